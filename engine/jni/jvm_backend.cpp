/*
 * Runs static Java calls through a JVM that is either started here or adopted from the process.
 * start and adopt yield the one shared instance; lookup stores the thread's JNIEnv, a local class
 * reference and the method ID in the info, invoke converts the arguments and calls, and release
 * drops the reference. Around the call, invoke brings the desktop host class up to date and then
 * collects its overlays. Those handles belong to a thread, so lookup, invoke and release of an
 * info must happen on the same one. Java exceptions are cleared, not passed on.
 */
#include "jni/jvm_backend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <system_error>

#include "core/trace.h"
#include "core/view.h"

namespace eng::jni {
namespace {

// The two entry points libjvm exports, looked up when first needed: from a VM already in the
// process (a Java launcher's), else from the JDK the build found.
struct JvmLibrary {
  // Either both pointers are set, or both are null and problem says why, so start needs to test
  // only one.
  decltype(&JNI_CreateJavaVM) create = nullptr;
  decltype(&JNI_GetCreatedJavaVMs) created = nullptr;
  std::string problem;
};

const JvmLibrary& jvmLibrary() {
  // Resolved once per process; a failure is kept as well and is not tried again.
  static const JvmLibrary lib = [] {
    JvmLibrary l;
    // Whether the VM is already in the process is a flag of its own: glibc's RTLD_DEFAULT, the
    // handle that finds it there, is a null pointer, the same as a failed dlopen.
    void* handle = RTLD_DEFAULT;
    const bool inProcess = dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs") != nullptr;
    if (!inProcess) {
      handle = dlopen(ENG_JVM_LIBRARY, RTLD_NOW);
      if (!handle) {
        const char* why = dlerror();
        l.problem = std::string("cannot open ") + ENG_JVM_LIBRARY + ": " + (why ? why : "?");
        return l;
      }
    }
    l.create = reinterpret_cast<decltype(l.create)>(dlsym(handle, "JNI_CreateJavaVM"));
    l.created = reinterpret_cast<decltype(l.created)>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (!l.create || !l.created) {
      l.create = nullptr;
      l.created = nullptr;
      l.problem = std::string(ENG_JVM_LIBRARY) + " lacks the JNI entry points";
    }
    return l;
  }();
  return lib;
}

// Set once, by start or adopt, and not replaced afterwards.
JvmBackend* g_instance = nullptr;
bool g_createFailed = false;  // a failed JNI_CreateJavaVM cannot be retried in-process

// Guards the sink pointer and the text appended through it, since VM threads print too.
std::mutex g_messageMutex;
std::string* g_messageSink = nullptr;

// The VM prints through this (also from its own threads).
jint JNICALL jvmPrint(FILE* fp, const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so that pass runs on a copy and args is left for the real one.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return size;
  // One byte more for the terminating null, cut off again below: three characters need a buffer of
  // four.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(size));
  std::lock_guard<std::mutex> lock(g_messageMutex);
  if (g_messageSink) {
    *g_messageSink += text;
  } else {
    std::fputs(text.c_str(), fp ? fp : stderr);
  }
  return size;
}

// Each entry must exist: "a.jar:b.jar" fails if either file is missing, and "a.jar::b.jar" fails
// for its empty entry.
bool classPathExists(const std::string& classPath) {
  if (classPath.empty()) return false;
  std::stringstream entries(classPath);
  std::string entry;
  std::error_code ec;
  while (std::getline(entries, entry, ':')) {
    if (entry.empty() || !std::filesystem::exists(entry, ec)) return false;
  }
  return true;
}

// Java exceptions are not inspected, but one left pending would break every later JNI call.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// Takes over the local reference and deletes it, so obj must not be used afterwards. A null object
// gives "".
std::string takeString(JNIEnv* env, jobject obj) {
  if (!obj) return {};
  auto* str = static_cast<jstring>(obj);
  std::string out;
  if (const char* chars = env->GetStringUTFChars(str, nullptr)) {
    out = chars;
    env->ReleaseStringUTFChars(str, chars);
  } else {
    clearException(env);
  }
  env->DeleteLocalRef(obj);
  return out;
}

}  // namespace

JvmBackend::JvmBackend(JavaVM* vm, std::string classPath)
    : vm_(vm), classPath_(std::move(classPath)) {}

JvmBackend* JvmBackend::instance() { return g_instance; }

JvmBackend* JvmBackend::start(const std::string& classPath, const std::vector<std::string>& options,
                              std::string* error) {
  auto fail = [error](const std::string& why) -> JvmBackend* {
    if (error) *error = why;
    return nullptr;
  };
  if (g_instance) {
    // An adopted VM has an empty classPath_ and so accepts any request; a started one accepts only
    // the path it was started with.
    if (g_instance->classPath_.empty() || g_instance->classPath_ == classPath) return g_instance;
    return fail("a VM with class path " + g_instance->classPath_ + " is already running");
  }
  const JvmLibrary& lib = jvmLibrary();
  if (!lib.created) return fail(lib.problem);
  JavaVM* running = nullptr;
  jsize count = 0;
  // A VM already in the process is taken whatever classPath says, which is why the path is checked
  // only further down.
  if (lib.created(&running, 1, &count) == JNI_OK && count > 0) return adopt(running);
  if (g_createFailed) return fail("the VM failed to start earlier in this process");
  if (!classPathExists(classPath)) return fail("class path not found: '" + classPath + "'");

  std::vector<std::string> texts;
  texts.push_back("-Djava.class.path=" + classPath);
  texts.push_back("-Xrs");  // leave SIGINT / SIGTERM to the game
  texts.insert(texts.end(), options.begin(), options.end());
  std::vector<JavaVMOption> vmOptions;
  // The options point into the strings of texts, so texts must be complete before this loop:
  // adding to it later could move them.
  for (std::string& t : texts) vmOptions.push_back(JavaVMOption{t.data(), nullptr});
  // Under this option name the VM takes the second member as the function to print through.
  static char kPrintHook[] = "vfprintf";
  vmOptions.push_back(JavaVMOption{kPrintHook, reinterpret_cast<void*>(&jvmPrint)});

  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  init.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  void* envOut = nullptr;
  if (lib.create(&vm, &envOut, &init) != JNI_OK) {
    g_createFailed = true;
    return fail("JNI_CreateJavaVM failed");
  }
  g_instance = new JvmBackend(vm, classPath);
  g_instance->findDesktopHost(static_cast<JNIEnv*>(envOut));
  return g_instance;
}

// Asked again for the same VM it returns the existing instance; for a different one it returns
// null, as there is one instance per process.
JvmBackend* JvmBackend::adopt(JavaVM* vm) {
  if (g_instance) return g_instance->vm_ == vm ? g_instance : nullptr;
  if (!vm) return nullptr;
  g_instance = new JvmBackend(vm, "");
  if (JNIEnv* e = g_instance->env()) g_instance->findDesktopHost(e);
  return g_instance;
}

// The string must outlive the capture, because jvmPrint appends to it until another call replaces
// the pointer. Null sends the text back to the stream.
void JvmBackend::captureMessages(std::string* sink) {
  std::lock_guard<std::mutex> lock(g_messageMutex);
  g_messageSink = sink;
}

namespace {
// Threads attached here detach when they end, so the VM keeps no record of dead threads.
struct AttachedThread {
  // Set only after env() has attached the thread itself; a thread that was attached by other means
  // keeps null here and is not detached.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread t_attached;
}  // namespace

JNIEnv* JvmBackend::env() {
  void* out = nullptr;
  const jint rc = vm_->GetEnv(&out, JNI_VERSION_1_6);
  if (rc == JNI_OK) return static_cast<JNIEnv*>(out);
  // Only a detached thread can be helped by attaching; any other code means there is no usable
  // JNIEnv.
  if (rc != JNI_EDETACHED) return nullptr;
  if (vm_->AttachCurrentThread(&out, nullptr) != JNI_OK) return nullptr;
  t_attached.vm = vm_;
  return static_cast<JNIEnv*>(out);
}

void JvmBackend::findDesktopHost() {
  if (JNIEnv* e = env()) findDesktopHost(e);
}

// Forgets the old class before looking for the new one, so a failure on the way leaves the bridge
// off. A non-null desktopHost_ means that all three method IDs are set.
void JvmBackend::findDesktopHost(JNIEnv* e) {
  if (desktopHost_) e->DeleteGlobalRef(desktopHost_);
  desktopHost_ = nullptr;
  sync_ = setDataDir_ = takeOverlays_ = nullptr;
  syncedDataDir_.clear();
  const std::string& name = desktopBridge().className;
  if (name.empty()) return;
  jclass local = e->FindClass(name.c_str());
  if (clearException(e) || !local) return;
  sync_ = e->GetStaticMethodID(local, "sync", "(DI)V");
  // JNI lookups must not run with an exception pending, so it is cleared between them. A method
  // that is missing leaves its ID null, and the class is then not used.
  if (!clearException(e))
    setDataDir_ = e->GetStaticMethodID(local, "setDataDir", "(Ljava/lang/String;)V");
  if (!clearException(e))
    takeOverlays_ = e->GetStaticMethodID(local, "takeOverlays", "()Ljava/lang/String;");
  clearException(e);
  if (sync_ && setDataDir_ && takeOverlays_)
    desktopHost_ = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
}

void JvmBackend::syncDesktop(JNIEnv* e) {
  if (!desktopHost_) return;
  e->CallStaticVoidMethod(desktopHost_, sync_, static_cast<jdouble>(simTime()),
                          static_cast<jint>(frameSize().height));
  clearException(e);
  const auto& dataDir = desktopBridge().dataDir;
  const std::string dir = dataDir ? dataDir() : std::string();
  // Both start out empty, so Java hears nothing until there is a folder to report.
  if (dir == syncedDataDir_) return;
  jstring jdir = e->NewStringUTF(dir.c_str());
  if (clearException(e) || !jdir) return;
  e->CallStaticVoidMethod(desktopHost_, setDataDir_, jdir);
  // Recorded only on success, so a setDataDir that threw is tried again at the next call.
  if (!clearException(e)) syncedDataDir_ = dir;
  e->DeleteLocalRef(jdir);
}

void JvmBackend::collectOverlays(JNIEnv* e) {
  if (!desktopHost_) return;
  jobject list = e->CallStaticObjectMethod(desktopHost_, takeOverlays_);
  if (clearException(e)) return;
  std::stringstream kinds(takeString(e, list));
  std::string kind;
  // "a\n\nb" reports a and then b; the blank line is skipped.
  while (std::getline(kinds, kind)) {
    if (!kind.empty() && desktopBridge().overlay) desktopBridge().overlay(kind);
  }
}

bool JvmBackend::lookup(MethodInfo& info) {
  JNIEnv* e = env();
  if (!e) return false;
  // An exception left by earlier Java code on this thread would upset FindClass, so it is dropped
  // first.
  clearException(e);
  jclass cls = e->FindClass(info.className.c_str());
  if (clearException(e) || !cls) return false;
  jmethodID mid = e->GetStaticMethodID(cls, info.methodName.c_str(), info.signature.c_str());
  if (clearException(e) || !mid) {
    // A failed lookup must hold nothing, since its caller will not call release().
    e->DeleteLocalRef(cls);
    return false;
  }
  info.env = e;
  info.classID = cls;
  info.methodID = mid;
  return true;
}

Value JvmBackend::invoke(MethodInfo& info, const Args& args) {
  auto* e = static_cast<JNIEnv*>(info.env);
  auto cls = static_cast<jclass>(info.classID);
  auto mid = static_cast<jmethodID>(info.methodID);
  if (!e || !cls || !mid) return {};
  // Comes before the call so that the Java method already sees the current time and data folder.
  syncDesktop(e);

  std::vector<jvalue> jargs(args.size());
  // Local references last until native code returns to Java, which may not happen on this thread,
  // so the strings made here are noted and deleted after the call.
  std::vector<jobject> made;
  bool ok = true;
  for (size_t i = 0; i < args.size() && ok; ++i) {
    if (const int* n = std::get_if<int>(&args[i])) {
      jargs[i].i = static_cast<jint>(*n);
      continue;
    }
    jstring s = e->NewStringUTF(std::get<std::string>(args[i]).c_str());
    if (clearException(e) || !s) {
      // The Java method is then not called, but strings already made are still deleted and the
      // empty result reads as 0 or "".
      ok = false;
      break;
    }
    made.push_back(s);
    jargs[i].l = s;
  }

  Value out;
  if (ok) {
    switch (info.result) {
      case JType::Void:
        e->CallStaticVoidMethodA(cls, mid, jargs.data());
        clearException(e);
        break;
      case JType::Int: {
        const jint r = e->CallStaticIntMethodA(cls, mid, jargs.data());
        // After an exception the returned number means nothing, so 0 stands in for it.
        out = clearException(e) ? 0 : static_cast<int>(r);
        break;
      }
      case JType::String: {
        jobject r = e->CallStaticObjectMethodA(cls, mid, jargs.data());
        if (clearException(e)) {
          if (r) e->DeleteLocalRef(r);
          out = std::string();
        } else {
          out = takeString(e, r);
        }
        break;
      }
      case JType::Unsupported:
        break;
    }
  }
  for (jobject ref : made) e->DeleteLocalRef(ref);
  // Runs after a failed call too, and only once the result has been copied into out.
  collectOverlays(e);
  return out;
}

void JvmBackend::release(MethodInfo& info) {
  auto* e = static_cast<JNIEnv*>(info.env);
  if (e && info.classID) e->DeleteLocalRef(static_cast<jclass>(info.classID));
  // With the handles cleared, a second release does nothing, and invoke returns an empty value
  // before touching the VM.
  info.classID = nullptr;
  info.methodID = nullptr;
  info.env = nullptr;
}

}  // namespace eng::jni
