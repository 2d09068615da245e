#pragma once
// A VM for the JVM tests: started once per process with -Xcheck:jni, its printing captured so a
// test can see whether JNI was misused (unchecked exceptions and the like).
#include <gtest/gtest.h>
#include <jvmti.h>

#include <string>

#include "jni/jni_helper.h"
#include "jni/jvm_backend.h"

namespace jnitest {

inline std::string& vmMessages() {
  static std::string messages;
  return messages;
}

// nullptr (and a failed assertion) if the VM cannot start.
inline eng::jni::JvmBackend* testVm(const char* jar) {
  static eng::jni::JvmBackend* vm = [jar] {
    eng::jni::JvmBackend::captureMessages(&vmMessages());
    std::string error;
    auto* b =
        eng::jni::JvmBackend::start(eng::jni::findNearExecutable(jar), {"-Xcheck:jni"}, &error);
    EXPECT_NE(b, nullptr) << error;
    return b;
  }();
  return vm;
}

// The JNI local references the calling thread holds, as the VM's own heap walk reports them (its
// JNI-local roots): a count that does not hang on what a JDK build prints. -1 if the VM offers
// no such walk.
inline int localReferenceCount(JavaVM* vm, JNIEnv* env) {
  jvmtiEnv* ti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&ti), JVMTI_VERSION_1_2) != JNI_OK || !ti) return -1;
  jvmtiCapabilities caps{};
  caps.can_tag_objects = 1;
  if (ti->AddCapabilities(&caps) != JVMTI_ERROR_NONE) return -1;
  constexpr jlong kThisThread = 0x7e57;
  jthread self = nullptr;
  if (ti->GetCurrentThread(&self) != JVMTI_ERROR_NONE) return -1;
  const jvmtiError tagged = ti->SetTag(self, kThisThread);
  env->DeleteLocalRef(self);
  if (tagged != JVMTI_ERROR_NONE) return -1;
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind,
                                         const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                                         jlong*, jlong*, jint, void* count) -> jint {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_tag == kThisThread)
      ++*static_cast<int*>(count);
    return 0;  // roots only: nothing is followed further
  };
  int count = 0;
  if (ti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) return -1;
  return count;
}

// Calls a static method directly, without the code under test: test plumbing only.
inline jobject callJava(JNIEnv* env, const char* cls, const char* method, const char* sig,
                        jstring a = nullptr, jstring b = nullptr) {
  jclass c = env->FindClass(cls);
  EXPECT_NE(c, nullptr) << cls;
  if (!c) {
    env->ExceptionClear();
    return nullptr;
  }
  jmethodID m = env->GetStaticMethodID(c, method, sig);
  EXPECT_NE(m, nullptr) << method << sig;
  jobject out = nullptr;
  if (m) {
    const std::string s = sig;
    if (s.back() == 'V') {
      env->CallStaticVoidMethod(c, m, a, b);
    } else {
      out = env->CallStaticObjectMethod(c, m, a, b);
    }
  }
  EXPECT_FALSE(env->ExceptionCheck());
  env->ExceptionClear();
  env->DeleteLocalRef(c);
  return out;
}

inline std::string callJavaString(JNIEnv* env, const char* cls, const char* method) {
  jobject r = callJava(env, cls, method, "()Ljava/lang/String;");
  if (!r) return {};
  const char* chars = env->GetStringUTFChars(static_cast<jstring>(r), nullptr);
  std::string out = chars;
  env->ReleaseStringUTFChars(static_cast<jstring>(r), chars);
  env->DeleteLocalRef(r);
  return out;
}

}  // namespace jnitest
