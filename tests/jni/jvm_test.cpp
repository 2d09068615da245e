// Vellora and AdmobManager through a real VM, against Java test doubles that record each call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <thread>

#include "ads/AdmobManager.h"
#include "ads/Vellora.h"
#include "app/JavaClasses.h"
#include "core/view.h"
#include "host/desktop/java_side.h"
#include "jni/host_backend.h"
#include "jvm_support.h"
#include "support.h"

namespace {

constexpr const char* kJar = "java/pellmore-java-test.jar";
// Class name in JNI form, with slashes. Its static methods script the Java doubles and hand back
// what they recorded.
constexpr const char* kLog = "com/pellmore/testing/CallLog";

// Each test talks to the same VM and the same Java call log, so SetUp has to empty both the log
// and the captured VM messages before the test body runs.
class Jvm : public ::testing::Test {
 protected:
  void SetUp() override {
    vm = jnitest::testVm(kJar);
    ASSERT_NE(vm, nullptr);
    env = vm->env();
    ASSERT_NE(env, nullptr);
    jnitest::callJava(env, kLog, "reset", "()V");
    jnitest::vmMessages().clear();
    eng::setSimTime(0);
    // allOperations() expects the icon rectangle as scaled for this frame; another size would
    // change those four integers.
    eng::setFrameSize(jnitest::kIconFrameWidth, jnitest::kIconFrameHeight);
    eng::jni::setBackend(vm);
  }
  void TearDown() override {
    eng::jni::setBackend(nullptr);
    eng::setFrameSize(768, 1024);
    EXPECT_TRUE(jnitest::vmMessages().empty()) << "the VM reported JNI misuse:\n"
                                               << jnitest::vmMessages().substr(0, 1500);
  }

  // The calls since the last reset, one per line and joined by newlines; an empty string when
  // there were none.
  std::string recorded() { return jnitest::callJavaString(env, kLog, "recorded"); }

  // Makes "Class.method" return `value` (nullptr: a null string).
  void setResult(const std::string& method, const char* value) {
    jstring m = env->NewStringUTF(method.c_str());
    // A null value stays a Java null, which the tests tell apart from an empty string.
    jstring v = value ? env->NewStringUTF(value) : nullptr;
    jnitest::callJava(env, kLog, "setResult", "(Ljava/lang/String;Ljava/lang/String;)V", m, v);
    // This native thread has no Java caller to return to, so local references stay until they are
    // deleted or the thread detaches.
    env->DeleteLocalRef(m);
    if (v) env->DeleteLocalRef(v);
  }

  // Makes the named double throw when called. The call is still recorded, as the exception test's
  // expected log shows.
  void throwFrom(const std::string& method) {
    jstring m = env->NewStringUTF(method.c_str());
    jnitest::callJava(env, kLog, "throwFrom", "(Ljava/lang/String;)V", m);
    env->DeleteLocalRef(m);
  }

  eng::jni::JvmBackend* vm = nullptr;
  JNIEnv* env = nullptr;
};

TEST_F(Jvm, EveryOperationReachesItsJavaMethodWithTheExactArguments) {
  jnitest::JavaTrace trace;
  for (const jnitest::Operation& op : jnitest::allOperations()) {
    // Both records are emptied for each operation, so a stray extra call is blamed on the
    // operation that made it.
    jnitest::callJava(env, kLog, "reset", "()V");
    trace.clear();
    op.run();
    EXPECT_EQ(recorded(), jnitest::doubleLine(op)) << op.name;
    ASSERT_EQ(trace.lines().size(), 1u) << op.name;
    EXPECT_EQ(jnitest::withoutTime(trace.lines()[0]), nlohmann::json({{"kind", "java"},
                                                                      {"class", op.cls},
                                                                      {"method", op.method},
                                                                      {"sig", op.sig},
                                                                      {"args", op.args}}))
        << op.name;
  }
}

TEST_F(Jvm, BannerHeightTextIsReadAsADecimalInteger) {
  // Leading blanks are skipped and reading stops at the first non-digit, so "42px" gives 42; text
  // without a leading number, empty text and null all give 0.
  const std::pair<const char*, int> cases[] = {
      {"90", 90}, {"", 0}, {"abc", 0}, {" 42", 42}, {"42px", 42}, {nullptr, 0},
  };
  for (const auto& [text, height] : cases) {
    setResult("VelloraBridge.bannerHeight", text);
    EXPECT_EQ(Vellora::getBannerHeight(), height) << (text ? text : "null");
  }
  setResult("AdmobManager.GetBannerHeight", "90");
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 90);
  // The AdMob method returns an int, not text, and a negative value comes through unchanged.
  setResult("AdmobManager.GetBannerHeight", "-1");
  EXPECT_EQ(AdmobManager::GetBannerHeight(), -1);
}

TEST_F(Jvm, LoadedFlagsAreTrueOnlyForExactlyYES) {
  // The comparison is exact: lower case, a trailing blank, empty text and null all count as not
  // loaded.
  const std::pair<const char*, bool> cases[] = {
      {"YES", true}, {"yes", false}, {"YES ", false}, {"", false}, {nullptr, false},
  };
  for (const auto& [text, loaded] : cases) {
    setResult("VelloraBridge.isAlertLoaded", text);
    setResult("VelloraBridge.isIconLoaded", text);
    EXPECT_EQ(Vellora::isAlertADLoaded(), loaded) << (text ? text : "null");
    EXPECT_EQ(Vellora::isIconADLoaded(), loaded) << (text ? text : "null");
  }
}

TEST_F(Jvm, AnalyticsNameArrivesAsExactlyThatText) {
  Vellora::firebase_event("LevelScreen");
  // A two-byte and a three-byte UTF-8 sequence. For such characters JNI's modified UTF-8 has the
  // same bytes as standard UTF-8, so the text must come back byte for byte.
  Vellora::firebase_event("Caf\xc3\xa9 \xe2\x98\x85");
  EXPECT_EQ(recorded(),
            "PellmoreActivity.firebase_event(\"LevelScreen\")\n"
            "PellmoreActivity.firebase_event(\"Caf\xc3\xa9 \xe2\x98\x85\")");
}

TEST_F(Jvm, MissingClassMethodOrSignatureIsNotFoundAndLeavesNoException) {
  const std::string bridge = java_classes::kAdsBridge;
  struct Case {
    std::string cls;
    const char* method;
    const char* sig;
  };
  // Each case is wrong in one way: an unknown class, dots for slashes, an unknown method, wrong
  // letter case, a wrong return type, a wrong parameter type, a missing parameter, and a signature
  // that does not parse.
  const Case cases[] = {
      {"com/pellmore/ads/Missing", "bannerAdTop", "()V"},
      {"com.pellmore.ads.VelloraBridge", "bannerAdTop", "()V"},
      {bridge, "noSuchMethod", "()V"},
      {bridge, "BannerAdTop", "()V"},
      {bridge, "bannerHeight", "()I"},
      {bridge, "showIconAd", "(IIIF)V"},
      {bridge, "showRectangleBanner", "()V"},
      {bridge, "bannerAdTop", "("},
  };
  jnitest::JavaTrace trace;
  for (const Case& c : cases) {
    eng::jni::MethodInfo info;
    EXPECT_FALSE(eng::jni::getStaticMethodInfo(info, c.cls.c_str(), c.method, c.sig))
        << c.cls << " " << c.method << c.sig;
    // A failed JNI lookup raises a Java exception, and most JNI calls are not allowed while one is
    // pending, so the lookup has to clear it.
    EXPECT_FALSE(env->ExceptionCheck()) << c.method << c.sig;
    // Calling through and releasing a MethodInfo whose lookup failed must do nothing, and an int
    // call gives 0; the empty trace and call log below confirm that nothing reached Java.
    eng::jni::callStaticVoid(info);
    EXPECT_EQ(eng::jni::callStaticInt(info), 0);
    eng::jni::release(info);
  }
  EXPECT_TRUE(trace.lines().empty());
  EXPECT_EQ(recorded(), "");
  // The VM is still usable.
  Vellora::showMoreApps();
  EXPECT_EQ(recorded(), "VelloraBridge.moreApps()");
}

TEST_F(Jvm, AJavaExceptionIsClearedAndValueOperationsReturnZero) {
  // Results other than zero are set first, so the zeros checked below can come from the exceptions
  // alone and not from a double's default.
  setResult("VelloraBridge.bannerHeight", "90");
  setResult("VelloraBridge.isAlertLoaded", "YES");
  setResult("AdmobManager.GetBannerHeight", "90");
  for (const char* m : {"VelloraBridge.bannerHeight", "VelloraBridge.isAlertLoaded",
                        "AdmobManager.GetBannerHeight", "VelloraBridge.moreApps"}) {
    throwFrom(m);
  }
  EXPECT_EQ(Vellora::getBannerHeight(), 0);
  EXPECT_FALSE(Vellora::isAlertADLoaded());
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
  Vellora::showMoreApps();
  EXPECT_FALSE(env->ExceptionCheck());
  // A method that was not told to throw still works after four exceptions in a row.
  Vellora::firebase_event("MainScreen");
  EXPECT_EQ(recorded(),
            "VelloraBridge.bannerHeight()\nVelloraBridge.isAlertLoaded()\n"
            "AdmobManager.GetBannerHeight()\nVelloraBridge.moreApps()\n"
            "PellmoreActivity.firebase_event(\"MainScreen\")");
}

TEST_F(Jvm, RepeatedCallsLeakNoLocalReferences) {
  const auto ops = jnitest::allOperations();
  // Taken as a baseline because the thread may already hold references; the test cares about the
  // difference.
  const int before = jnitest::localReferenceCount(vm->vm(), env);
  ASSERT_GE(before, 0) << "the VM offers no heap walk";
  // 40 rounds of 23 operations make 920 calls, so one reference leaked by any single operation
  // already shows up as 40.
  for (int round = 0; round < 40; ++round) {
    for (const jnitest::Operation& op : ops) op.run();
    // Keeps the Java call log from growing over the rounds; callJava() deletes the class reference
    // it takes.
    jnitest::callJava(env, kLog, "reset", "()V");
  }
  EXPECT_EQ(jnitest::localReferenceCount(vm->vm(), env), before);

  // The count sees a reference left behind, and one given back.
  jclass kept = env->FindClass(kLog);
  ASSERT_NE(kept, nullptr);
  // Without this check, a counter stuck at one number would pass the comparison above.
  EXPECT_EQ(jnitest::localReferenceCount(vm->vm(), env), before + 1);
  env->DeleteLocalRef(kept);
  EXPECT_EQ(jnitest::localReferenceCount(vm->vm(), env), before);
}

TEST_F(Jvm, CallsFromAnotherThreadAttachIt) {
  // A JNIEnv is valid on its own thread alone, so the call cannot borrow the main thread's and the
  // new thread must be attached to the VM first.
  std::thread worker([] { Vellora::showInterstitialAds(); });
  worker.join();
  EXPECT_EQ(recorded(), "VelloraBridge.interstitialAd()");
}

TEST_F(Jvm, TheVmCannotBeRestartedWithAnotherClassPath) {
  const std::string jar = eng::jni::findNearExecutable(kJar);
  ASSERT_FALSE(jar.empty());
  // Starting again with the same jar hands back the running VM; a different jar is refused with
  // nullptr, since a process cannot hold a second VM.
  EXPECT_EQ(eng::jni::JvmBackend::start(jar), vm);
  EXPECT_EQ(eng::jni::JvmBackend::start(desktop::javaJar()), nullptr);
  // Taking the VM backend out first makes the next checks meaningful: after the refused useJvm()
  // the host backend is the one in use, not a leftover VM.
  eng::jni::setBackend(nullptr);
  EXPECT_FALSE(eng::jni::useJvm(desktop::javaJar()));
  EXPECT_EQ(&eng::jni::backend(), &eng::jni::hostBackend());
  EXPECT_TRUE(eng::jni::useJvm(jar));
  EXPECT_EQ(&eng::jni::backend(), vm);
}

// These tests run a second time with libjvm preloaded (tests/jni/CMakeLists.txt), as a library
// inside an app's VM finds it: the bridge takes the VM's library from the process.
TEST_F(Jvm, WithTheVmPreloadedItsLibraryIsTheProcesssOwn) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload || std::string_view(preload).find("libjvm") == std::string_view::npos)
    GTEST_SKIP() << "only in the run with libjvm preloaded";
  // RTLD_DEFAULT searches the libraries loaded into the global scope, where a preloaded libjvm
  // puts its symbols.
  EXPECT_NE(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"), nullptr);
  Vellora::showMoreApps();
  EXPECT_EQ(recorded(), "VelloraBridge.moreApps()");
}

TEST_F(Jvm, TheTestDoublesAreNotTheDesktopSide) {
  // Only the app's jar carries the desktop host; nothing is synced into the doubles.
  EXPECT_FALSE(vm->hasDesktopHost());
}

}  // namespace
