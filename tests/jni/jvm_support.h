#pragma once
// A VM for the JVM tests: started once per process with -Xcheck:jni, its printing captured so a
// test can see whether JNI was misused (leaked local references, unchecked exceptions).
#include <gtest/gtest.h>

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
