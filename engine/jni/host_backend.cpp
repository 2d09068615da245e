#include "jni/host_backend.h"

namespace eng::jni {

void HostBackend::define(const std::string& cls, const std::string& name, const std::string& sig,
                         HostMethod fn) {
  methods_[Key{cls, name, sig}] = std::move(fn);
}

void HostBackend::remove(const std::string& cls, const std::string& name, const std::string& sig) {
  methods_.erase(Key{cls, name, sig});
}

void HostBackend::clear() { methods_.clear(); }

bool HostBackend::has(const std::string& cls, const std::string& name,
                      const std::string& sig) const {
  return methods_.count(Key{cls, name, sig}) != 0;
}

bool HostBackend::lookup(MethodInfo& info) {
  return has(info.className, info.methodName, info.signature);
}

Value HostBackend::invoke(MethodInfo& info, const Args& args) {
  // Looked up again (not kept from lookup) so a method redefined in between cannot dangle; a
  // copy runs, so the method may redefine itself.
  auto it = methods_.find(Key{info.className, info.methodName, info.signature});
  if (it == methods_.end() || !it->second) return {};
  HostMethod fn = it->second;
  return fn(args);
}

void HostBackend::release(MethodInfo&) {}

HostBackend& hostBackend() {
  // Lives for the process: calls may come from static teardown.
  static HostBackend* backend = new HostBackend;
  return *backend;
}

}  // namespace eng::jni
