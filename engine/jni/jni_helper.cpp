/*
 * Carries static Java calls from C++ to the current backend. getStaticMethodInfo parses the
 * signature and lets the backend resolve the method; the callStatic functions then go through
 * dispatch, and release gives the handles back. An info remembers the backend that resolved it, so
 * setBackend changes later lookups and not infos already found. The rest chooses the backend,
 * finds files near the executable and holds the desktop bridge settings.
 */
#include "jni/jni_helper.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/executable.h"
#include "core/trace.h"
#include "jni/host_backend.h"

#ifdef ENG_JNI_JVM
#include "jni/jvm_backend.h"
#endif

namespace eng::jni {
namespace {

// Not owned; null means the host backend, a choice backend() makes on each call.
Backend* g_backend = nullptr;

constexpr const char* kStringType = "Ljava/lang/String;";

// Reads one type at sig[pos]; advances pos past it.
bool parseType(const std::string& sig, size_t& pos, JType& out) {
  if (pos >= sig.size()) return false;
  const char c = sig[pos];
  if (c == 'L') {
    const size_t end = sig.find(';', pos);
    if (end == std::string::npos) return false;
    // Another class is still well-formed, so parsing goes on; the call itself is refused later by
    // dispatch.
    out = sig.compare(pos, end - pos + 1, kStringType) == 0 ? JType::String : JType::Unsupported;
    pos = end + 1;
    return true;
  }
  if (c == '[') {
    ++pos;
    JType element;
    if (!parseType(sig, pos, element) || element == JType::Void) return false;
    out = JType::Unsupported;
    return true;
  }
  switch (c) {
    case 'V':
      out = JType::Void;
      break;
    case 'I':
      out = JType::Int;
      break;
    case 'Z':
    case 'B':
    case 'C':
    case 'S':
    case 'J':
    case 'F':
    case 'D':
      out = JType::Unsupported;
      break;
    default:
      return false;
  }
  ++pos;
  return true;
}

bool argsFit(const MethodInfo& info, const Args& args) {
  if (args.size() != info.params.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const JType want = info.params[i];
    if (want == JType::Int && !std::holds_alternative<int>(args[i])) return false;
    if (want == JType::String && !std::holds_alternative<std::string>(args[i])) return false;
    // An Arg holds only an int or a string, so a method with any other parameter type can be found
    // but not called.
    if (want != JType::Int && want != JType::String) return false;
  }
  return true;
}

// The one place every call passes: checks, trace line, backend.
bool dispatch(MethodInfo& info, JType expected, const Args& args, Value& out) {
  // Tested before the trace line, so refused calls leave no "java" event.
  if (!info.found() || info.result != expected || !argsFit(info, args)) return false;
  nlohmann::json jargs = nlohmann::json::array();
  for (const Arg& a : args) {
    if (const int* i = std::get_if<int>(&a)) {
      jargs.push_back(*i);
    } else {
      jargs.push_back(std::get<std::string>(a));
    }
  }
  trace::emit("java", {{"class", info.className},
                       {"method", info.methodName},
                       {"sig", info.signature},
                       {"args", std::move(jargs)}});
  out = info.backend->invoke(info, args);
  return true;
}

}  // namespace

// On false, params may hold what was read before the fault: "(IV)V" leaves one Int in it.
bool parseSignature(const std::string& sig, std::vector<JType>& params, JType& result) {
  params.clear();
  result = JType::Unsupported;
  if (sig.empty() || sig[0] != '(') return false;
  size_t pos = 1;
  while (pos < sig.size() && sig[pos] != ')') {
    JType t;
    if (!parseType(sig, pos, t) || t == JType::Void) return false;
    params.push_back(t);
  }
  if (pos >= sig.size()) return false;
  ++pos;
  if (!parseType(sig, pos, result) || pos != sig.size()) return false;
  return true;
}

bool getStaticMethodInfo(MethodInfo& info, const char* cls, const char* method, const char* sig) {
  // Overwrites any handles without releasing them, so a found info must go through release()
  // before it is used again.
  info = MethodInfo{};
  if (cls == nullptr || method == nullptr || sig == nullptr) return false;
  info.className = cls;
  info.methodName = method;
  info.signature = sig;
  // An unparsable signature still goes to the backend, which refuses it like a VM would.
  parseSignature(info.signature, info.params, info.result);
  Backend& b = backend();
  if (!b.lookup(info)) {
    info.env = info.classID = info.methodID = nullptr;
    return false;
  }
  // Set last, since found() tests this field alone.
  info.backend = &b;
  return true;
}

void callStaticVoid(MethodInfo& info, const Args& args) {
  Value v;
  dispatch(info, JType::Void, args, v);
}

int callStaticInt(MethodInfo& info, const Args& args) {
  Value v;
  if (!dispatch(info, JType::Int, args, v)) return 0;
  const int* i = std::get_if<int>(&v);
  // A host method may return another kind than its signature names; that reads as 0.
  return i ? *i : 0;
}

std::string callStaticString(MethodInfo& info, const Args& args) {
  Value v;
  if (!dispatch(info, JType::String, args, v)) return {};
  std::string* s = std::get_if<std::string>(&v);
  return s ? std::move(*s) : std::string();
}

void release(MethodInfo& info) {
  // An info that was not found, or was already released, has no backend, so nothing is released
  // twice.
  if (info.backend) info.backend->release(info);
  info.backend = nullptr;
  info.env = info.classID = info.methodID = nullptr;
}

Backend& backend() { return g_backend ? *g_backend : hostBackend(); }
void setBackend(Backend* b) { g_backend = b; }

bool jvmAvailable() {
#ifdef ENG_JNI_JVM
  return true;
#else
  return false;
#endif
}

bool useJvm(const std::string& jarPath) {
#ifdef ENG_JNI_JVM
  std::string error;
  JvmBackend* jvm = JvmBackend::start(jarPath, {}, &error);
  if (!jvm) return false;
  setBackend(jvm);
  return true;
#else
  (void)jarPath;
  return false;
#endif
}

std::string findNearExecutable(const std::string& relative) {
  namespace fs = std::filesystem;
  const std::string exe = executablePath();
  if (exe.empty()) return {};
  std::error_code ec;
  fs::path dir = fs::path(exe).parent_path();
  // The build puts binaries a few folders below the build root (tests/jni/...).
  for (int level = 0; level < 5 && !dir.empty(); ++level) {
    const fs::path candidate = dir / relative;
    if (fs::exists(candidate, ec)) return candidate.string();
    // The root is its own parent, so further rounds would test the same folder again.
    if (dir == dir.root_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

namespace {
DesktopBridge& bridge() {
  static DesktopBridge* b = new DesktopBridge;  // read by calls during static teardown too
  return *b;
}
}  // namespace

void setDesktopBridge(DesktopBridge b) {
  // Stored before the VM is told, because findDesktopHost reads the class name back through
  // desktopBridge().
  bridge() = std::move(b);
#ifdef ENG_JNI_JVM
  if (JvmBackend* vm = JvmBackend::instance()) vm->findDesktopHost();
#endif
}

const DesktopBridge& desktopBridge() { return bridge(); }

}  // namespace eng::jni
