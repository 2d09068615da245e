/*
 * Checks loading a skeleton, hiding and showing its slots by name or by part of a name, and the
 * trace events these calls send out. The fixture writes a tiny skeleton to a temporary directory
 * and loads it, and the tests read the slot alphas back in index order. Some tests capture stderr
 * to compare log lines, others register a trace observer to collect JSON events. There is one
 * observer setting for the whole program, so a test that registers one has to remove it again
 * before the object it writes to is gone.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/trace.h"
#include "support/temp_dir.h"
#include "toolkit_fixture.h"
#include "ui/skeleton_node.h"

using eng::Vec2;

namespace {

// A tiny export: four slots on one bone, two empty animations, no attachments.
std::string writeSkeleton(const testsupport::TempDir& dir) {
  // The result is the path without an extension, as GetSpineAnimation takes it. The slots get
  // indices 0 to 3 in the order listed, and later tests depend on that: Hair_1 is 0, Shirt_5 is 1,
  // Hair_b_1 is 2 and G_1 is 3.
  const std::string base = dir.file("tk_dress");
  std::ofstream(base + ".json") << R"({
    "skeleton": {"spine": "3.8.99"},
    "bones": [{"name": "root"}],
    "slots": [{"name": "Hair_1", "bone": "root"}, {"name": "Shirt_5", "bone": "root"},
              {"name": "Hair_b_1", "bone": "root"}, {"name": "G_1", "bone": "root"}],
    "animations": {"idle": {}, "Look_dwon": {}}
  })";
  // No slot has an attachment, so an atlas without regions is enough. Both streams are
  // temporaries, closed at the end of their statements, so the files are complete when the path is
  // returned.
  std::ofstream(base + ".atlas") << "\n";
  return base;
}

std::vector<float> alphas(const eng::SkeletonNode* sk) {
  std::vector<float> out;
  for (int i = 0; i < static_cast<int>(sk->slotNames().size()); ++i)
    out.push_back(sk->slotAlpha(i));
  return out;
}

// The newline that ends the last log line does not produce an empty entry, so the result can be
// compared with a plain list.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

// Gives each test a loaded skeleton with its four slots at alpha 1. The base SetUp has to run
// first because it provides the layer the skeleton is added to, and a failed load ends the test
// before its body runs.
class SlotsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    sk = Gen.GetSpineAnimation(layer.get(), 0.5f, writeSkeleton(dir), {300, 200}, "Look_dwon");
    ASSERT_TRUE(sk->loaded());
  }
  // Lives as long as the test, so the skeleton files are still there when a test loads them a
  // second time.
  testsupport::TempDir dir;
  eng::SkeletonNode* sk = nullptr;
};

TEST_F(SlotsTest, SkeletonIsLoadedAnimatedAndAdded) {
  EXPECT_EQ(sk->getParent(), layer.get());
  EXPECT_EQ(sk->currentAnimation(1), "Look_dwon") << "track 1";
  EXPECT_EQ(sk->getScale(), 0.5f);
  EXPECT_EQ(sk->getPosition(), Vec2(300, 200));
  EXPECT_EQ(sk->getLocalZOrder(), 0);
}

TEST_F(SlotsTest, NamedSlotIsHiddenAndShownByAlpha) {
  Gen.HideSlot(sk, "Shirt_5");
  Gen.HideSlot(sk, "G_1");
  EXPECT_EQ(alphas(sk), (std::vector<float>{1, 0, 1, 0}));
  Gen.ShowSlot(sk, "G_1");
  EXPECT_EQ(alphas(sk), (std::vector<float>{1, 0, 1, 1}));
}

TEST_F(SlotsTest, UnknownSlotNameIsIgnored) {
  Gen.HideSlot(sk, "Shirt_9");
  Gen.HideSlot(sk, "Hair");  // only a part of a name: not an exact match
  Gen.ShowSlot(sk, "");
  EXPECT_EQ(alphas(sk), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(SlotsTest, SubstringFormsActOnEveryMatchAndLogEachStep) {
  ::testing::internal::CaptureStderr();
  // Each slot logs its name and the search text whether it matches or not; a Hidden line with the
  // index follows on a match. That makes two lines for Shirt_5 and three for Hair_1.
  Gen.HideSlotSubStr(sk, "Hair");
  const auto hidden = lines(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(alphas(sk), (std::vector<float>{0, 1, 0, 1}));
  const std::string tag = "D/GeneratorClass2: ";
  EXPECT_EQ(hidden, (std::vector<std::string>{
                        tag + "Slot Hair_1",
                        tag + "Str Hair",
                        tag + "Hidden 0",
                        tag + "Slot Shirt_5",
                        tag + "Str Hair",
                        tag + "Slot Hair_b_1",
                        tag + "Str Hair",
                        tag + "Hidden 2",
                        tag + "Slot G_1",
                        tag + "Str Hair",
                    }));

  ::testing::internal::CaptureStderr();
  // The show form logs matches only. "_1" is found in slots 0, 2 and 3; Shirt_5 does not match and
  // is at 1 because it was never hidden.
  Gen.ShowSlotSubStr(sk, "_1");
  const auto shown = lines(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(alphas(sk), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(shown, (std::vector<std::string>{tag + "show 0", tag + "show 2", tag + "show 3"}));
}

// Builds its own harness and scene, since the fixture insists on a skeleton that loads. The suite
// has another name because tests of one suite must share a fixture class.
TEST(SlotsMissing, MissingSkeletonGivesAnAddedEmptyNodeThatIgnoresCalls) {
  eng::Harness h;
  auto scene = eng::Scene::create();
  eng::Director::get().runWithScene(scene);
  eng::SkeletonNode* sk =
      Gen.GetSpineAnimation(scene.get(), 0.7f, "tk_no_such_skeleton", {300, 200}, "idle");
  ASSERT_NE(sk, nullptr);
  EXPECT_FALSE(sk->loaded());
  EXPECT_EQ(sk->getParent(), scene.get());
  EXPECT_EQ(sk->getScale(), 0.7f);
  EXPECT_EQ(sk->getPosition(), Vec2(300, 200));
  EXPECT_EQ(sk->currentAnimation(1), "");
  ::testing::internal::CaptureStderr();
  Gen.HideSlot(sk, "Hair_1");
  Gen.ShowSlot(sk, "Hair_1");
  Gen.HideSlotSubStr(sk, "Hair");
  Gen.ShowSlotSubStr(sk, "Hair");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no slots, nothing tested";
  EXPECT_TRUE(sk->slotNames().empty());
  h.advance(0.5);  // an empty skeleton ticks harmlessly
}

namespace {
// The "anim" and "slot" trace lines, without their time stamp, while alive.
class SkeletonTraceLog {
 public:
  // The observer is handed the address of this object, so the log must stay where it is while
  // registered. The destructor unregisters it, after which no event can reach a dead object.
  SkeletonTraceLog() { eng::trace::setObserver(&observe, this); }
  ~SkeletonTraceLog() { eng::trace::setObserver(nullptr, nullptr); }
  std::vector<nlohmann::json> events;

 private:
  // Static, so that it can be passed as a plain function; the object comes back through the
  // untyped pointer.
  static void observe(const nlohmann::json& ev, void* self) {
    const std::string kind = ev.value("kind", "");
    if (kind != "anim" && kind != "slot") return;
    // The event is const, so the time stamp is removed from a copy. Without it, events can be
    // compared for equality.
    nlohmann::json copy = ev;
    copy.erase("t");
    static_cast<SkeletonTraceLog*>(self)->events.push_back(copy);
  }
};
}  // namespace

TEST_F(SlotsTest, AnimationsAndSlotChangesAreTracedWithTheSkeletonsBaseName) {
  // Created after SetUp has loaded the first skeleton, so that skeleton's own animation event is
  // not in the list.
  SkeletonTraceLog log;
  auto* again = Gen.GetSpineAnimation(layer.get(), 1.f, dir.file("tk_dress"), {0, 0}, "idle");
  // 0.25 and 0.5 are exact in binary, so the traced floats equal the double literals expected
  // below.
  again->addAnimation(1, "Look_dwon", false, 0.25f);
  Gen.HideSlot(again, "Shirt_5");
  Gen.HideSlot(again, "Shirt_9");  // no such slot: nothing changes, nothing traced
  // Both Hair slots are already at alpha 1, yet two events are expected: setting an alpha is
  // traced even if the value stays the same.
  Gen.ShowSlotSubStr(again, "Hair");
  again->setSlotAlpha(3, 0.5f);  // a fade step
  again->setSlotAlpha(3, 7.f);   // clamped, as drawn
  using J = nlohmann::json;
  // The skeleton is named by the last part of its path, without the directory. The alpha of 7
  // appears as 1, the value after clamping.
  EXPECT_EQ(log.events,
            (std::vector<J>{
                {{"kind", "anim"},
                 {"skeleton", "tk_dress"},
                 {"op", "set"},
                 {"track", 1},
                 {"animation", "idle"},
                 {"loop", true},
                 {"delay", 0.0}},
                {{"kind", "anim"},
                 {"skeleton", "tk_dress"},
                 {"op", "add"},
                 {"track", 1},
                 {"animation", "Look_dwon"},
                 {"loop", false},
                 {"delay", 0.25}},
                {{"kind", "slot"}, {"skeleton", "tk_dress"}, {"slot", "Shirt_5"}, {"alpha", 0.0}},
                {{"kind", "slot"}, {"skeleton", "tk_dress"}, {"slot", "Hair_1"}, {"alpha", 1.0}},
                {{"kind", "slot"}, {"skeleton", "tk_dress"}, {"slot", "Hair_b_1"}, {"alpha", 1.0}},
                {{"kind", "slot"}, {"skeleton", "tk_dress"}, {"slot", "G_1"}, {"alpha", 0.5}},
                {{"kind", "slot"}, {"skeleton", "tk_dress"}, {"slot", "G_1"}, {"alpha", 1.0}},
            }));
}

TEST(SlotsMissing, AnAnimationAskedOfAMissingSkeletonIsStillTraced) {
  eng::Harness h;
  auto scene = eng::Scene::create();
  eng::Director::get().runWithScene(scene);
  SkeletonTraceLog log;
  // The request is traced before or regardless of whether anything could be loaded, so a trace
  // still shows which animation was wanted.
  eng::SkeletonNode* sk =
      Gen.GetSpineAnimation(scene.get(), 1.f, "tk_no_such_skeleton", {0, 0}, "idle");
  Gen.HideSlot(sk, "Hair_1");
  ASSERT_EQ(log.events.size(), 1u) << "the set only: a missing skeleton has no slots";
  EXPECT_EQ(log.events[0]["skeleton"], "tk_no_such_skeleton");
  EXPECT_EQ(log.events[0]["animation"], "idle");
}

TEST_F(SlotsTest, ANameTheSkeletonLacksIsTracedOncePerSkeletonAndName) {
  std::vector<nlohmann::json> missing;
  // The lambda captures nothing, so it converts to a plain function; the vector travels as the
  // user pointer.
  eng::trace::setObserver(
      [](const nlohmann::json& ev, void* out) {
        if (ev.value("kind", "") == "slot-missing")
          static_cast<std::vector<nlohmann::json>*>(out)->push_back(ev);
      },
      &missing);
  // Six calls with one unknown name, three hiding and three showing, give a single event. Hide and
  // show therefore share one record of what has been reported.
  for (int i = 0; i < 3; ++i) {
    Gen.HideSlot(sk, "Pant_once_1");
    Gen.ShowSlot(sk, "Pant_once_1");
  }
  Gen.ShowSlot(sk, "Pant_once_2");
  Gen.ShowSlot(sk, "Hair_1");  // present: not reported
  // Unregistered before the first ASSERT, which would leave the test on failure while the observer
  // still pointed at the local vector.
  eng::trace::setObserver(nullptr, nullptr);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0]["skeleton"], "tk_dress");
  EXPECT_EQ(missing[0]["slot"], "Pant_once_1");
  EXPECT_EQ(missing[1]["slot"], "Pant_once_2");
  EXPECT_EQ(alphas(sk), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(SlotsTest, AnAnimationTheSkeletonLacksIsTracedOncePerSkeletonAndName) {
  std::vector<nlohmann::json> missing;
  eng::trace::setObserver(
      [](const nlohmann::json& ev, void* out) {
        if (ev.value("kind", "") == "anim-missing")
          static_cast<std::vector<nlohmann::json>*>(out)->push_back(ev);
      },
      &missing);
  // Setting and adding share the same record: the second request for Pose_once_1 is not reported,
  // though it comes through the other call and with another loop value.
  sk->setAnimation(1, "Pose_once_1", false);
  sk->addAnimation(1, "Pose_once_1", true, 0.f);
  sk->addAnimation(1, "Look_dwon", true, 0.f);  // present: not reported
  sk->setAnimation(1, "Pose_once_2", true);
  h.advance(0.2);  // nothing to play, nothing breaks
  // As in the slot test, the observer goes before an ASSERT can return early and destroy the
  // vector.
  eng::trace::setObserver(nullptr, nullptr);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0]["skeleton"], "tk_dress");
  EXPECT_EQ(missing[0]["animation"], "Pose_once_1");
  EXPECT_EQ(missing[1]["animation"], "Pose_once_2");
}
