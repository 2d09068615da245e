// The two characters of the title: how they are dressed and the animations queued on them.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/random.h"
#include "title_fixture.h"
#include "toolkit/GeneratorClass2.h"
#include "ui/skeleton_node.h"

namespace {
constexpr float kIdleLoop = 0.8f;  // so the first tick (3 s) falls inside a loop
constexpr float kOtherLoop = 0.5f;

// Four families times five numbers give twenty names, and Hair_0 makes twenty-one, all appended
// after the character's own slots. The dress test looks slots up by name, and alphaOf fails on a
// name that is not in the skeleton.
std::vector<std::string> withCommonSlots(std::vector<std::string> own) {
  for (int i = 1; i <= 5; ++i)
    for (const char* f : {"Shose_", "Shirt_", "G_", "Hair_"}) own.push_back(f + std::to_string(i));
  own.push_back("Hair_0");
  return own;
}

// A skeleton with the given slots and every animation of the title, looping at known lengths.
void writeSkeleton(const std::filesystem::path& dir, const std::string& name,
                   const std::vector<std::string>& slots) {
  nlohmann::json j;
  j["skeleton"] = {{"spine", "3.8.99"}};
  j["bones"] = nlohmann::json::array({{{"name", "root"}}});
  j["slots"] = nlohmann::json::array();
  for (const auto& s : slots) j["slots"].push_back({{"name", s}, {"bone", "root"}});
  // In a Spine skeleton the time of the last key sets an animation's length, so one root rotation
  // with keys at 0 and at the wanted length makes a loop of exactly that many seconds.
  auto anim = [](float length) {
    return nlohmann::json{
        {"bones",
         {{"root",
           {{"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", length}, {"angle", 5}}}}}}}}};
  };
  j["animations"]["Idle_eb_happy"] = anim(kIdleLoop);
  for (const char* a : MainScreen::kAnimations) j["animations"][a] = anim(kOtherLoop);
  // The temporary stream dies at the end of this statement, which flushes and closes the file
  // before the title gets to read it.
  std::ofstream(dir / (name + ".json")) << j.dump();
}

// A missing skeleton is reported without stopping the test and comes back as null, so callers
// assert the pointer before they use it.
eng::SkeletonNode* skeletonOf(const eng::Harness& h, const std::string& name) {
  for (eng::Node* n : h.findByPicture(name + ".json"))
    if (auto* s = dynamic_cast<eng::SkeletonNode*>(n)) return s;
  ADD_FAILURE() << "no skeleton " << name;
  return nullptr;
}

float alphaOf(const eng::SkeletonNode* s, const std::string& slot) {
  const int i = s->findSlot(slot);
  EXPECT_GE(i, 0) << slot;
  return s->slotAlpha(i);
}
}  // namespace

class CharactersTest : public TitleTest {
 protected:
  // The skeleton files and the asset root must be in place before startTitle builds the screen,
  // which is why the tests call it themselves afterwards. The process id in the directory name
  // keeps test processes running side by side from removing each other's files.
  void SetUp() override {
    TitleTest::SetUp();
    dir_ =
        std::filesystem::temp_directory_path() / ("pellmore-title-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::vector<std::string> girl = {"Hair_b_1", "Hair_b_2", "Hair_b_3", "Hair_b_4", "Hair_b_5"};
    for (int i = 1; i <= 5; ++i)
      for (const char* f : {"Shirt_%_l_s", "Shirt_%_r_s"}) {
        // The percent sign marks the place of the number: with i = 3, Shirt_%_l_s becomes
        // Shirt_3_l_s.
        std::string s = f;
        s.replace(s.find('%'), 1, std::to_string(i));
        girl.push_back(s);
      }
    std::vector<std::string> boy;
    for (int i = 1; i <= 5; ++i) {
      boy.push_back("Pant_" + std::to_string(i));
      boy.push_back("Shirt_" + std::to_string(i) + "_l_s");
      boy.push_back("Shirt_" + std::to_string(i) + "_r_s");
    }
    writeSkeleton(dir_, "QRVN_031020_girl_d", withCommonSlots(girl));
    writeSkeleton(dir_, "QRVN_031020_boy_d", withCommonSlots(boy));
    eng::textureCache().setAssetRoot(dir_.string());
  }
  // The skeleton files go last, once the base fixture has finished its own teardown.
  void TearDown() override {
    TitleTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
};

// Alpha 0 is a hidden slot and 1 a shown one. The shown numbers differ between parts: the boy has
// shirt 5 with the sleeves of 4, and the girl has Hair_b pieces 2 and 3. One number applied to
// every part would therefore fail.
TEST_F(CharactersTest, AreDressedForTheTitle) {
  startTitle();
  h.advance(0.5);  // the idle animation has been applied a few times
  eng::SkeletonNode* boy = skeletonOf(h, "QRVN_031020_boy_d");
  eng::SkeletonNode* girl = skeletonOf(h, "QRVN_031020_girl_d");
  ASSERT_TRUE(boy && girl && boy->loaded() && girl->loaded());
  struct Case {
    eng::SkeletonNode* who;
    const char* slot;
    float alpha;
  };
  const Case cases[] = {
      {boy, "Hair_1", 0},       {boy, "Shirt_2", 0},     {boy, "Pant_3", 0},
      {boy, "Shose_4", 0},      {boy, "G_5", 0},         {boy, "Shirt_1_l_s", 0},
      {boy, "Shirt_5_r_s", 0},  {boy, "Shirt_4_l_s", 1}, {boy, "Shirt_4_r_s", 1},
      {boy, "Shose_1", 1},      {boy, "Shirt_5", 1},     {boy, "Pant_5", 1},
      {boy, "Hair_0", 1},       {girl, "Shirt_1", 0},    {girl, "Shirt_2_l_s", 0},
      {girl, "Shirt_5_r_s", 0}, {girl, "Hair_4", 0},     {girl, "Shose_5", 0},
      {girl, "G_1", 0},         {girl, "Shose_1", 1},    {girl, "Shirt_5", 1},
      {girl, "Hair_b_1", 0},    {girl, "Hair_b_2", 1},   {girl, "Hair_b_3", 1},
      {girl, "Hair_b_4", 0},    {girl, "Hair_b_5", 0},   {girl, "Hair_0", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(alphaOf(c.who, c.slot), c.alpha) << (c.who == boy ? "boy " : "girl ") << c.slot;
  EXPECT_EQ(boy->currentAnimation(1), "Idle_eb_happy");
  EXPECT_EQ(girl->currentAnimation(1), "Idle_eb_happy");
}

TEST_F(CharactersTest, EveryThreeSecondsEachQueuesOneDrawnAnimationAfterItsCurrentLoop) {
  constexpr unsigned kSeed = 7;
  constexpr int kTicks = 3;
  // The draws the screen should make from the shared engine: girl, boy, girl, boy...
  eng::setRandomSeed(kSeed);
  std::vector<std::string> girlWants = {"Idle_eb_happy"}, boyWants = {"Idle_eb_happy"};
  for (int k = 0; k < kTicks; ++k) {
    girlWants.push_back(MainScreen::kAnimations[static_cast<std::size_t>(eng::randomInt(0, 9))]);
    boyWants.push_back(MainScreen::kAnimations[static_cast<std::size_t>(eng::randomInt(0, 9))]);
  }
  // The seed is picked so every hand-over shows, and the girl-then-boy order matters.
  for (int k = 1; k <= kTicks; ++k) {
    // Seen::note records a name only when it changes, so two equal draws in a row would merge into
    // one entry and index k would no longer stand for tick k.
    ASSERT_NE(girlWants[k], girlWants[k - 1]);
    ASSERT_NE(boyWants[k], boyWants[k - 1]);
  }
  ASSERT_NE(girlWants, boyWants);
  // The prediction used up six draws, two for each of three ticks. Seeding again rewinds the
  // engine, and the lists hold only if the screen draws nothing else from it first.
  eng::setRandomSeed(kSeed);

  startTitle();
  eng::SkeletonNode* girl = skeletonOf(h, "QRVN_031020_girl_d");
  eng::SkeletonNode* boy = skeletonOf(h, "QRVN_031020_boy_d");
  ASSERT_TRUE(girl && boy && girl->loaded() && boy->loaded());
  struct Seen {
    std::vector<std::string> names;
    std::vector<double> at;
    void note(const std::string& n, double t) {
      if (names.empty() || names.back() != n) {
        names.push_back(n);
        at.push_back(t);
      }
    }
  } girlSaw, boySaw;
  // Stopping at 9.5 s takes in the third hand-over at 9.2 s and stays clear of the next tick at 12
  // s.
  while (h.time() < 3.0 * kTicks + 0.5) {
    girlSaw.note(girl->currentAnimation(1), h.time());
    boySaw.note(boy->currentAnimation(1), h.time());
    h.frame();
  }
  EXPECT_EQ(girlSaw.names, girlWants);
  EXPECT_EQ(boySaw.names, boyWants);
  // Tick at 3 s, inside the idle loop that ends at 3.2 s; later ticks inside a 0.5 s loop
  // that ends 0.2 s after them.
  ASSERT_EQ(girlSaw.at.size(), 4u);
  // A change is noticed at a frame boundary, so it can show up to one step late; the tiny extra
  // absorbs rounding.
  const double tol = eng::Harness::kStep + 1e-6;
  for (int k = 1; k <= kTicks; ++k) {
    // After the hand-over at 3.2 s, loops of 0.5 s end at 3.7, 4.2 and so on up to 6.2, the first
    // end after the tick at 6 s. The same sum gives 9.2.
    EXPECT_NEAR(girlSaw.at[k], 3.0 * k + 0.2, tol) << "hand-over " << k;
    EXPECT_EQ(girlSaw.at[k], boySaw.at[k]);
  }
}
