#pragma once
// Backend on a real Java VM through JNI. Built only with the JVM enabled (ENG_JNI_JVM).
#include <jni.h>

#include <string>
#include <vector>

#include "jni/jni_helper.h"

namespace eng::jni {

class JvmBackend final : public Backend {
 public:
  // The process's VM backend. Adopts a VM that is already running in the process; otherwise
  // starts an embedded one with `classPath` (':'-separated, every entry must exist) and the
  // extra VM options (say "-Xcheck:jni"). A VM lives until the process ends and cannot be made
  // again, so later calls return the same backend when the class path matches and nullptr
  // otherwise. On failure `error` (if given) says why.
  static JvmBackend* start(const std::string& classPath,
                           const std::vector<std::string>& options = {},
                           std::string* error = nullptr);
  // A VM handed over by the platform (the app's VM on a phone).
  static JvmBackend* adopt(JavaVM* vm);
  static JvmBackend* instance();

  JavaVM* vm() const { return vm_; }
  // The calling thread's environment, attaching the thread if needed; nullptr if that fails.
  JNIEnv* env();
  const std::string& classPath() const { return classPath_; }
  // Whether the desktop bridge's class (desktopBridge()) is on the class path.
  bool hasDesktopHost() const { return desktopHost_ != nullptr; }
  // Looks the bridge's class up again (it was set after the VM started).
  void findDesktopHost();

  // The VM's own printing (-Xcheck:jni warnings and the like) goes to its stream unless a sink
  // is set; tests read it. Applies to VMs started here.
  static void captureMessages(std::string* sink);

  bool lookup(MethodInfo& info) override;
  Value invoke(MethodInfo& info, const Args& args) override;
  void release(MethodInfo& info) override;

 private:
  JvmBackend(JavaVM* vm, std::string classPath);
  void findDesktopHost(JNIEnv* env);
  void syncDesktop(JNIEnv* env);
  void collectOverlays(JNIEnv* env);

  JavaVM* vm_;
  std::string classPath_;
  jclass desktopHost_ = nullptr;  // global reference
  jmethodID sync_ = nullptr;
  jmethodID setDataDir_ = nullptr;
  jmethodID takeOverlays_ = nullptr;
  std::string syncedDataDir_;
};

}  // namespace eng::jni
