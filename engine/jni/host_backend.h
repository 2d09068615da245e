#pragma once
// Backend without a JVM: static "Java" methods implemented in C++, keyed exactly like a VM
// resolves them, by (class, name, signature).
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "jni/jni_helper.h"

namespace eng::jni {

using HostMethod = std::function<Value(const Args& args)>;

class HostBackend : public Backend {
 public:
  // Adds or replaces a method.
  void define(const std::string& cls, const std::string& name, const std::string& sig,
              HostMethod fn);
  void remove(const std::string& cls, const std::string& name, const std::string& sig);
  void clear();
  bool has(const std::string& cls, const std::string& name, const std::string& sig) const;

  bool lookup(MethodInfo& info) override;
  Value invoke(MethodInfo& info, const Args& args) override;
  void release(MethodInfo& info) override;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, HostMethod> methods_;
};

// The process-wide host backend: empty until the game defines its stand-ins.
HostBackend& hostBackend();

}  // namespace eng::jni
