#pragma once
// Calls of static Java methods, looked up by class, method name and JNI signature.
//
// Callers follow one pattern:
//   eng::jni::MethodInfo info;
//   if (!eng::jni::getStaticMethodInfo(info, cls, "name", "(I)V")) return;
//   eng::jni::callStaticVoid(info, {1});
//   eng::jni::release(info);
//
// Two backends answer the lookup: a real JVM, and a host registry of C++ stand-ins (the
// default, so nothing needs a JVM unless asked). Both refuse a lookup whose signature does not
// match the method exactly, as a VM does.
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace eng::jni {

class Backend;

// Argument and result types that cross: int ("I") and java.lang.String.
using Arg = std::variant<int, std::string>;
using Args = std::vector<Arg>;
// What a method returns: nothing ("V"), an int, or a string (null arrives as "").
using Value = std::variant<std::monostate, int, std::string>;

// One type in a JNI signature, as far as calls through here care.
enum class JType { Void, Int, String, Unsupported };

struct MethodInfo {
  Backend* backend = nullptr;  // set when found; cleared by release
  // Backend handles: the JVM fills in the thread's JNIEnv*, a local jclass and the jmethodID.
  void* env = nullptr;
  void* classID = nullptr;
  void* methodID = nullptr;
  std::string className;
  std::string methodName;
  std::string signature;
  // Parsed from the signature; a call whose arguments do not fit is refused.
  std::vector<JType> params;
  JType result = JType::Unsupported;

  bool found() const { return backend != nullptr; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Resolves info.className / methodName / signature; false (and nothing held) if absent.
  virtual bool lookup(MethodInfo& info) = 0;
  // Args already match info.params; the result kind must follow info.result.
  virtual Value invoke(MethodInfo& info, const Args& args) = 0;
  // Drops whatever lookup holds (the JVM's local class reference).
  virtual void release(MethodInfo& info) = 0;
};

// Parses "(ILjava/lang/String;)V" into params and result; false if it is not a method signature.
bool parseSignature(const std::string& sig, std::vector<JType>& params, JType& result);

// Attaches the thread where needed and resolves the method; false means "not found", and the
// caller returns at once. A found info must be handed to release() afterwards.
bool getStaticMethodInfo(MethodInfo& info, const char* cls, const char* method, const char* sig);

// Each call is traced as a "java" line. A call on an info that was not found, whose signature
// returns another kind, or whose arguments do not fit the signature does nothing and yields
// 0 / "".
void callStaticVoid(MethodInfo& info, const Args& args = {});
int callStaticInt(MethodInfo& info, const Args& args = {});
std::string callStaticString(MethodInfo& info, const Args& args = {});

void release(MethodInfo& info);

// The backend lookups go to. nullptr restores the default host backend. Not owned.
Backend& backend();
void setBackend(Backend* b);

// Whether this build has the JVM backend.
bool jvmAvailable();
// Switches to a JVM with the given jar on its class path (the app's Java side; empty: none to
// be found, and the switch fails). Adopts a VM already running in the process; a VM started
// here cannot be restarted with another class path. False if it cannot be used, and the
// current backend stays.
bool useJvm(const std::string& jarPath);

// Looks for `relative` in the directory of the running executable and in its parents (a few
// levels), so a binary finds its files wherever it is started from. "" if not found.
std::string findNearExecutable(const std::string& relative);

// A desktop-only class of the app's Java side that the JVM backend keeps in step around every
// call: before it, its static sync(double simSeconds, int frameHeight) and, when the folder
// changed, setDataDir(String); after it, takeOverlays() gives the overlays asked for since,
// one a line, for `overlay`. A phone's Java side has no such class.
struct DesktopBridge {
  std::string className;  // slash form; "" for none
  std::function<std::string()> dataDir;
  std::function<void(const std::string& kind)> overlay;
};
// Set before the VM starts (a VM already running looks the class up again).
void setDesktopBridge(DesktopBridge bridge);
const DesktopBridge& desktopBridge();

}  // namespace eng::jni
