// The lookup / call / release layer on the host backend.
#include "jni/jni_helper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jni/host_backend.h"
#include "support.h"

namespace {

using eng::jni::Args;
using eng::jni::JType;
using eng::jni::MethodInfo;
using eng::jni::Value;

// Installs a backend of its own for each test. Methods made with define() put their arguments in
// received, so a test can tell a call that reached the Java side from one that was stopped before
// it.
class HostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setSimTime(0);
    eng::jni::setBackend(&host);
  }
  void TearDown() override { eng::jni::setBackend(nullptr); }

  // Defines cls.name(sig) answering `result` and remembering its arguments.
  void define(const std::string& cls, const std::string& name, const std::string& sig,
              Value result = {}) {
    // The answer is captured by copy, since the parameter is gone by the time the method is
    // called.
    host.define(cls, name, sig, [this, result](const Args& args) {
      received.push_back(args);
      return result;
    });
  }

  eng::jni::HostBackend host;
  std::vector<Args> received;
  jnitest::JavaTrace trace;
};

TEST(Signature, ParsesWhatCrossesAndRejectsMalformedText) {
  struct Case {
    const char* sig;
    bool ok;
    std::vector<JType> params;
    JType result;
  };
  const JType I = JType::Int, S = JType::String, V = JType::Void, U = JType::Unsupported;
  // Two outcomes must be kept apart. Well-formed types that cannot cross, such as Z, an array or
  // another object, parse successfully as Unsupported, and "[I" counts as one parameter. Malformed
  // text fails: a missing return type, text after it, void as a parameter, a class name without
  // its semicolon or an unknown letter.
  const Case cases[] = {
      {"()V", true, {}, V},
      {"(I)V", true, {I}, V},
      {"(IIII)V", true, {I, I, I, I}, V},
      {"(Ljava/lang/String;)V", true, {S}, V},
      {"()Ljava/lang/String;", true, {}, S},
      {"(ILjava/lang/String;I)I", true, {I, S, I}, I},
      {"(Z)V", true, {U}, V},
      {"([I)V", true, {U}, V},
      {"(Ljava/lang/Object;)D", true, {U}, U},
      {"", false, {}, U},
      {"V", false, {}, U},
      {"(I", false, {}, U},
      {"()", false, {}, U},
      {"()VV", false, {}, U},
      {"(V)V", false, {}, U},
      {"(Ljava/lang/String)V", false, {}, U},
      {"(Q)V", false, {}, U},
  };
  for (const Case& c : cases) {
    std::vector<JType> params;
    JType result;
    EXPECT_EQ(eng::jni::parseSignature(c.sig, params, result), c.ok) << c.sig;
    // After a failed parse the outputs are not compared, so callers should not rely on them.
    if (!c.ok) continue;
    EXPECT_EQ(params, c.params) << c.sig;
    EXPECT_EQ(result, c.result) << c.sig;
  }
}

TEST_F(HostCalls, LookupNeedsTheExactClassNameAndSignature) {
  define("com/x/Bridge", "show", "(I)V");
  struct Case {
    const char* cls;
    const char* method;
    const char* sig;
    bool found;
  };
  // Names are matched as they stand: case counts, and dots are not turned into slashes. A null for
  // any of the three parts means not found.
  const Case cases[] = {
      {"com/x/Bridge", "show", "(I)V", true},   {"com/x/Bridge", "show", "()V", false},
      {"com/x/Bridge", "show", "(I)I", false},  {"com/x/Bridge", "show", "(J)V", false},
      {"com/x/Bridge", "Show", "(I)V", false},  {"com/x/bridge", "show", "(I)V", false},
      {"com.x.Bridge", "show", "(I)V", false},  {"com/x/Other", "show", "(I)V", false},
      {nullptr, "show", "(I)V", false},         {"com/x/Bridge", nullptr, "(I)V", false},
      {"com/x/Bridge", "show", nullptr, false},
  };
  for (const Case& c : cases) {
    MethodInfo info;
    EXPECT_EQ(eng::jni::getStaticMethodInfo(info, c.cls, c.method, c.sig), c.found)
        << (c.cls ? c.cls : "null") << " " << (c.method ? c.method : "null") << " "
        << (c.sig ? c.sig : "null");
    EXPECT_EQ(info.found(), c.found);
    // Releasing is allowed whether or not the lookup found something, so callers need no special
    // case.
    eng::jni::release(info);
  }
  // A lookup alone must neither run the method nor write a trace line; only a call does.
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(trace.lines().empty());
}

TEST_F(HostCalls, CallPassesArgumentsAndTracesOneJavaLine) {
  define("com/x/Bridge", "mixed", "(ILjava/lang/String;I)V");
  // 1.25 has an exact binary form, so the time in the trace can be compared for equality.
  eng::setSimTime(1.25);
  MethodInfo info;
  ASSERT_TRUE(
      eng::jni::getStaticMethodInfo(info, "com/x/Bridge", "mixed", "(ILjava/lang/String;I)V"));
  eng::jni::callStaticVoid(info, {-7, std::string("h\xc3\xa9 \"x\""), 0});
  eng::jni::release(info);

  ASSERT_EQ(received.size(), 1u);
  // The string holds a two-byte UTF-8 character and quotation marks, which must arrive without
  // escaping or conversion. The same text is expected in the trace.
  EXPECT_EQ(received[0], (Args{-7, std::string("h\xc3\xa9 \"x\""), 0}));
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_EQ(trace.lines()[0], nlohmann::json({{"t", 1.25},
                                              {"kind", "java"},
                                              {"class", "com/x/Bridge"},
                                              {"method", "mixed"},
                                              {"sig", "(ILjava/lang/String;I)V"},
                                              {"args", {-7, "h\xc3\xa9 \"x\"", 0}}}));
}

TEST_F(HostCalls, ResultsComeBackByKind) {
  define("C", "n", "()I", Value{42});
  define("C", "s", "()Ljava/lang/String;", Value{std::string("text")});
  // The answer is the text "42" for a method declared to return an int. It must read as 0, because
  // a wrong kind is not converted.
  define("C", "wrongKind", "()I", Value{std::string("42")});
  define("C", "nothing", "()Ljava/lang/String;");

  MethodInfo info;
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "n", "()I"));
  EXPECT_EQ(eng::jni::callStaticInt(info), 42);
  eng::jni::release(info);
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "s", "()Ljava/lang/String;"));
  EXPECT_EQ(eng::jni::callStaticString(info), "text");
  eng::jni::release(info);
  // A stand-in answering the wrong kind reads as the kind's zero, as a null string does.
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "wrongKind", "()I"));
  EXPECT_EQ(eng::jni::callStaticInt(info), 0);
  eng::jni::release(info);
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "nothing", "()Ljava/lang/String;"));
  EXPECT_EQ(eng::jni::callStaticString(info), "");
  eng::jni::release(info);
  // All four methods did run, including the two whose answers read as zero or empty: the kind of a
  // result is checked after the call, not before it.
  EXPECT_EQ(received.size(), 4u);
}

TEST_F(HostCalls, CallsThatDoNotFitTheSignatureAreRefused) {
  define("C", "v", "()V");
  define("C", "i", "(I)I", Value{5});
  define("C", "s", "(Ljava/lang/String;)Ljava/lang/String;", Value{std::string("x")});
  // Lookup compares signature text only, so this method is found even though a boolean cannot
  // cross. The refusal comes at the call.
  define("C", "z", "(Z)V");
  struct Case {
    const char* name;
    const char* method;
    const char* sig;
    std::function<void(MethodInfo&)> call;
  };
  // Each call differs from its signature in one way: return kind, number of arguments, kind of
  // argument or an unsupported type. The helper gives back its zero value, and the method is never
  // entered.
  const Case cases[] = {
      {"int helper on void", "v", "()V",
       [](MethodInfo& m) { EXPECT_EQ(eng::jni::callStaticInt(m), 0); }},
      {"string helper on void", "v", "()V",
       [](MethodInfo& m) { EXPECT_EQ(eng::jni::callStaticString(m), ""); }},
      {"void helper on int", "i", "(I)I", [](MethodInfo& m) { eng::jni::callStaticVoid(m, {1}); }},
      {"too few arguments", "i", "(I)I",
       [](MethodInfo& m) { EXPECT_EQ(eng::jni::callStaticInt(m), 0); }},
      {"too many arguments", "i", "(I)I",
       [](MethodInfo& m) {
         EXPECT_EQ(eng::jni::callStaticInt(m, {1, 2}), 0);
       }},
      {"string for int", "i", "(I)I",
       [](MethodInfo& m) { EXPECT_EQ(eng::jni::callStaticInt(m, {std::string("1")}), 0); }},
      {"int for string", "s", "(Ljava/lang/String;)Ljava/lang/String;",
       [](MethodInfo& m) { EXPECT_EQ(eng::jni::callStaticString(m, {1}), ""); }},
      {"type that does not cross", "z", "(Z)V",
       [](MethodInfo& m) { eng::jni::callStaticVoid(m, {1}); }},
  };
  for (const Case& c : cases) {
    MethodInfo info;
    ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", c.method, c.sig)) << c.name;
    // Each case checks its own return value. The shared checks below then show that nothing
    // reached the method or the trace; as no case adds to either list, they need no clearing
    // between cases.
    c.call(info);
    eng::jni::release(info);
    EXPECT_TRUE(received.empty()) << c.name;
    EXPECT_TRUE(trace.lines().empty()) << c.name;
  }
}

TEST_F(HostCalls, NotFoundOrReleasedInfoMakesCallsDoNothing) {
  define("C", "n", "()I", Value{9});
  MethodInfo missing;
  // The method exists, but with another return type, so the info stays empty and calls made with
  // it fall back to the zero value.
  ASSERT_FALSE(eng::jni::getStaticMethodInfo(missing, "C", "n", "()Ljava/lang/String;"));
  EXPECT_EQ(eng::jni::callStaticString(missing), "");
  eng::jni::release(missing);

  MethodInfo info;
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "n", "()I"));
  EXPECT_EQ(eng::jni::callStaticInt(info), 9);
  eng::jni::release(info);
  EXPECT_FALSE(info.found());
  // Releasing empties the info, so using it again gives 0 instead of repeating the earlier 9. The
  // counts below confirm that only the first call went through.
  EXPECT_EQ(eng::jni::callStaticInt(info), 0);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(trace.lines().size(), 1u);
}

TEST_F(HostCalls, AFoundMethodRemovedBeforeTheCallReturnsNothing) {
  define("C", "n", "()I", Value{9});
  MethodInfo info;
  ASSERT_TRUE(eng::jni::getStaticMethodInfo(info, "C", "n", "()I"));
  // The info was found while the method existed, so the backend has to look again at call time and
  // cope with its absence.
  host.remove("C", "n", "()I");
  EXPECT_EQ(eng::jni::callStaticInt(info), 0);
  eng::jni::release(info);
  EXPECT_TRUE(received.empty());
}

TEST_F(HostCalls, SettingNoBackendRestoresTheHostDefault) {
  // The same address shows that the backend is used in place and not copied, so it must outlive
  // its use.
  EXPECT_EQ(&eng::jni::backend(), &host);
  eng::jni::setBackend(nullptr);
  EXPECT_EQ(&eng::jni::backend(), &eng::jni::hostBackend());
}

TEST_F(HostCalls, AJvmThatCannotBeStartedLeavesTheBackendAlone) {
  // Failure is reported by the return value alone; the backend in use is replaced only on success.
  EXPECT_FALSE(eng::jni::useJvm("/no/such/dir/pellmore-java.jar"));
  EXPECT_EQ(&eng::jni::backend(), &host);
#ifndef ENG_JNI_JVM
  // In a build without JVM support the request fails whatever path is given.
  EXPECT_FALSE(eng::jni::jvmAvailable());
  EXPECT_FALSE(eng::jni::useJvm(""));
  EXPECT_EQ(&eng::jni::backend(), &host);
#endif
}

TEST(FindNearExecutable, LooksBesideTheBinaryAndInItsParents) {
  namespace fs = std::filesystem;
  // On Linux this link gives the absolute path of the running binary, so the expected results do
  // not depend on where the test was started.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(eng::jni::findNearExecutable(exe.filename().string()), exe.string());
  // This binary sits in <build>/tests/jni.
  const fs::path cache = exe.parent_path().parent_path().parent_path() / "CMakeCache.txt";
  // Checked before the working directory changes: a failed ASSERT leaves the test at once and
  // would skip the line that restores it.
  ASSERT_TRUE(fs::exists(cache));
  const fs::path cwd = fs::current_path();
  // From the root directory a search relative to the working directory would miss the file, so a
  // match must come from walking up from the binary: tests/jni, then tests, then the build
  // directory.
  fs::current_path("/");
  EXPECT_EQ(eng::jni::findNearExecutable("CMakeCache.txt"), cache.string());
  fs::current_path(cwd);
  EXPECT_EQ(eng::jni::findNearExecutable("no/such/file.jar"), "");
}

}  // namespace
