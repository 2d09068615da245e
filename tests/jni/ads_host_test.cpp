// Vellora and AdmobManager against host-backend doubles that record every call.
#include <gtest/gtest.h>

#include <map>

#include "ads/AdmobManager.h"
#include "ads/Vellora.h"
#include "app/JavaClasses.h"
#include "core/view.h"
#include "jni/host_backend.h"
#include "support.h"

namespace {

using eng::jni::Args;
using eng::jni::Value;
using jnitest::Operation;

// One call as the double received it. Arguments are kept as a JSON array, so integers and strings
// can be compared directly with the array an Operation expects.
struct Call {
  std::string cls, method, sig;
  nlohmann::json args;
};

class AdsOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setSimTime(0);
    // The frame size enters the conversion of the icon rectangle to pixels, so it has to be set
    // before the table's operations run.
    eng::setFrameSize(jnitest::kIconFrameWidth, jnitest::kIconFrameHeight);
    // Every method of the table answers, so an operation calling the wrong one is seen.
    for (const Operation& op : jnitest::allOperations()) record(op.cls, op.method, op.sig);
    eng::jni::setBackend(&host);
  }
  void TearDown() override {
    // The double is a member of this fixture, so the global backend must stop pointing at it
    // before it is destroyed.
    eng::jni::setBackend(nullptr);
    eng::setFrameSize(768, 1024);
  }

  void record(const std::string& cls, const std::string& method, const std::string& sig) {
    // Class, method and signature are captured by copy because the lambda runs long after record()
    // has returned and its reference parameters have ended.
    host.define(cls, method, sig, [=, this](const Args& args) -> Value {
      nlohmann::json j = nlohmann::json::array();
      for (const auto& a : args) {
        if (const int* i = std::get_if<int>(&a)) {
          j.push_back(*i);
        } else {
          // Whatever is not an int is taken to be a string; another kind of value would make
          // std::get throw.
          j.push_back(std::get<std::string>(a));
        }
      }
      calls.push_back({cls, method, sig, j});
      // Prepared answers are looked up at call time and by method name alone, so a test can set or
      // change one after SetUp. Without one, the answer is the zero of the signature's return
      // type.
      auto it = results.find(method);
      if (it != results.end()) return it->second;
      if (sig == "()I") return 0;
      if (sig == "()Ljava/lang/String;") return std::string();
      return {};
    });
  }

  eng::jni::HostBackend host;
  std::vector<Call> calls;
  std::map<std::string, Value> results;
  jnitest::JavaTrace trace;
};

TEST_F(AdsOnHost, EveryOperationMakesOneCallWithTheExactMethodAndArguments) {
  for (const Operation& op : jnitest::allOperations()) {
    // Both records are emptied for each operation, so a size of 1 proves that this operation made
    // exactly one call and one trace line.
    calls.clear();
    trace.clear();
    op.run();
    ASSERT_EQ(calls.size(), 1u) << op.name;
    EXPECT_EQ(calls[0].cls, op.cls) << op.name;
    EXPECT_EQ(calls[0].method, op.method) << op.name;
    EXPECT_EQ(calls[0].sig, op.sig) << op.name;
    EXPECT_EQ(calls[0].args, op.args) << op.name;
    ASSERT_EQ(trace.lines().size(), 1u) << op.name;
    EXPECT_EQ(jnitest::withoutTime(trace.lines()[0]), nlohmann::json({{"kind", "java"},
                                                                      {"class", op.cls},
                                                                      {"method", op.method},
                                                                      {"sig", op.sig},
                                                                      {"args", op.args}}))
        << op.name;
  }
}

TEST_F(AdsOnHost, IconRectangleIsConvertedToPixelsAndTruncatedTowardZero) {
  eng::setFrameSize(768, 1024);
  Vellora::showIconAd(10.9f, 0.99f, 767.9f, 1.5f);
  eng::setFrameSize(384, 512);  // half scale
  // At half scale -3 becomes -1.5 and then -1, where rounding down would give -2. The others go 5
  // to 2.5 to 2, 7 to 3.5 to 3, and 1 to 0.5 to 0.
  Vellora::showIconAd(-3.f, 5.f, 7.f, 1.f);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, nlohmann::json({10, 0, 767, 1}));
  EXPECT_EQ(calls[1].args, nlohmann::json({-1, 2, 3, 0}));
}

TEST_F(AdsOnHost, BannerHeightReadsTheTextAsADecimalInteger) {
  const std::pair<const char*, int> cases[] = {
      {"90", 90}, {"", 0},    {"abc", 0}, {" 42", 42}, {"42px", 42}, {"-3", -3},
      {"+7", 7},  {"007", 7}, {"4 2", 4}, {"x9", 0},   {"12.9", 12}, {"0", 0},
  };
  // Leading space and a sign are accepted, and reading stops at the first character that is not a
  // digit: "12.9" gives 12 and "4 2" gives 4. Text with no leading number gives 0 instead of an
  // error.
  for (const auto& [text, height] : cases) {
    results["bannerHeight"] = std::string(text);
    EXPECT_EQ(Vellora::getBannerHeight(), height) << '"' << text << '"';
  }
}

TEST_F(AdsOnHost, LoadedFlagsAreTrueOnlyForExactlyYES) {
  const std::pair<const char*, bool> cases[] = {
      {"YES", true},  {"yes", false}, {"YES ", false}, {" YES", false},
      {"Yes", false}, {"", false},    {"NO", false},   {"YESS", false},
  };
  // The comparison is exact, so a change of case or a single extra space reads as not loaded.
  for (const auto& [text, loaded] : cases) {
    results["isAlertLoaded"] = std::string(text);
    results["isIconLoaded"] = std::string(text);
    EXPECT_EQ(Vellora::isAlertADLoaded(), loaded) << '"' << text << '"';
    EXPECT_EQ(Vellora::isIconADLoaded(), loaded) << '"' << text << '"';
  }
}

TEST_F(AdsOnHost, AdmobBannerHeightIsTheIntAsReturned) {
  results["GetBannerHeight"] = 168;
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 168);
}

TEST_F(AdsOnHost, AnalyticsEventPassesTheNameUnchanged) {
  Vellora::firebase_event("LevelScreen");
  Vellora::firebase_event("");
  Vellora::firebase_event("Caf\xc3\xa9 View");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].args, nlohmann::json({"LevelScreen"}));
  EXPECT_EQ(calls[1].args, nlohmann::json({""}));
  EXPECT_EQ(calls[2].args, nlohmann::json({"Caf\xc3\xa9 View"}));
}

TEST(AdsWithoutJava, MissingMethodsMakeEveryOperationDoNothing) {
  eng::jni::HostBackend empty;
  // Same names, wrong signatures: a VM would not find these either.
  empty.define(java_classes::kAdsBridge, "bannerHeight", "()I",
               [](const Args&) -> Value { return 90; });
  empty.define(java_classes::kAdsBridge, "isAlertLoaded", "()Ljava/lang/Object;",
               [](const Args&) -> Value { return std::string("YES"); });
  empty.define(java_classes::kAdmobManager, "GetBannerHeight", "()Ljava/lang/String;",
               [](const Args&) -> Value { return std::string("90"); });
  empty.define(java_classes::kActivity, "firebase_event", "(Ljava/lang/Object;)V",
               [](const Args&) -> Value { return {}; });
  eng::jni::setBackend(&empty);
  jnitest::JavaTrace trace;
  for (const Operation& op : jnitest::allOperations()) op.run();
  // A lookup that ignored the return type would find the entries above and give 90 here.
  EXPECT_EQ(Vellora::getBannerHeight(), 0);
  EXPECT_FALSE(Vellora::isAlertADLoaded());
  EXPECT_FALSE(Vellora::isIconADLoaded());
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
  EXPECT_TRUE(trace.lines().empty());
  // The local backend is about to go out of scope, so it has to be unset first.
  eng::jni::setBackend(nullptr);
}

}  // namespace
