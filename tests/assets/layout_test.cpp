// The manifest's picture sizes against the layouts the screens build: what is tapped does not
// overlap, stays on screen, and what sits inside a panel fits in it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "support.h"

namespace packtest {
namespace {

// A screen's layer is squeezed to 0.8 vertically and lifted for the banner, which makes layer
// heights from -125 to 1152 visible (the whole 768 x 1024 screen).
constexpr float kVisibleBottom = -125, kVisibleTop = 1152;

struct Placed {
  const char* picture;
  float x, y, scale = 1;
};

struct Bounds {
  float minX, minY, maxX, maxY;
  bool overlaps(const Bounds& o) const {
    return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
  }
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& p : entries(manifest(), "pictures"))
      sizes_[p["name"]] = {p["width"].get<float>(), p["height"].get<float>()};
  }
  // Centred on its position, as every sprite of these screens is.
  Bounds bounds(const Placed& p) const {
    const auto it = sizes_.find(p.picture);
    EXPECT_TRUE(it != sizes_.end()) << p.picture << " is not in the manifest";
    if (it == sizes_.end()) return {p.x, p.y, p.x, p.y};
    const float w = it->second.first * p.scale / 2, h = it->second.second * p.scale / 2;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
  }
  std::pair<float, float> size(const char* picture) const { return sizes_.at(picture); }

  void expectApartAndOnScreen(const std::vector<Placed>& nodes) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Bounds b = bounds(nodes[i]);
      EXPECT_TRUE(b.minX >= 0 && b.maxX <= 768 && b.minY >= kVisibleBottom && b.maxY <= kVisibleTop)
          << nodes[i].picture << " at (" << nodes[i].x << ", " << nodes[i].y
          << ") leaves the screen";
      for (size_t j = i + 1; j < nodes.size(); ++j)
        EXPECT_FALSE(b.overlaps(bounds(nodes[j])))
            << nodes[i].picture << " at (" << nodes[i].x << ", " << nodes[i].y << ") overlaps "
            << nodes[j].picture << " at (" << nodes[j].x << ", " << nodes[j].y << ")";
    }
  }
  // Children positioned in the parent's own space, from its bottom-left corner.
  void expectInside(const char* parent, const std::vector<Placed>& children) const {
    const auto [w, h] = size(parent);
    for (const auto& c : children) {
      const Bounds b = bounds(c);
      EXPECT_TRUE(b.minX >= 0 && b.minY >= 0 && b.maxX <= w && b.maxY <= h)
          << c.picture << " at (" << c.x << ", " << c.y << ") sticks out of " << parent;
    }
  }

 private:
  std::map<std::string, std::pair<float, float>> sizes_;
};

constexpr float kTopBar = 950 + 120;  // buttons are lifted for the squeezed layout

TEST_F(LayoutTest, TappableThingsOfEachScreenStayApartAndOnScreen) {
  struct Screen {
    const char* name;
    std::vector<Placed> nodes;
  };
  const Screen screens[] = {
      {"title",
       {{"QRVN_031020_MainS_SettingBtn.png", 60, kTopBar},
        {"QRVN_031020_MainS_MoreBtn.png", 700, kTopBar},
        {"QRVN_031020_MainS_PlayBtn.png", 131, -487 + 500},  // after its rise
        {"QRVN_031020_MainS_Title.png", 390, 1630 + 120 - 800, 0.9f}}},
      {"character selection",
       {{"QRVN_031020_CS_Char1.png", 582, 485},
        {"QRVN_031020_CS_Char2.png", 199, 485},
        {"QRVN_031020_CS_Char1Name.png", 586, 132},
        {"QRVN_031020_CS_Char2Name.png", 193, 132},
        {"QRVN_031020_CS_CSText.png", 389, 907},
        {"UI_Home.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar}}},
      {"hub, tiles landed",
       {{"QRVN_031020_LVL_Box.png", 210, 856},
        {"QRVN_031020_LVL_Box.png", 561, 856},
        {"QRVN_031020_LVL_Box.png", 140, 478},
        {"QRVN_031020_LVL_Box.png", 621, 478},
        {"QRVN_031020_LVL_Box.png", 210, 131},
        {"QRVN_031020_LVL_Box.png", 561, 151},
        {"UI_Home.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar}}},
      {"mini-game chooser",
       {{"QRVN_031020_MiniLvl_Lvl1.png", 192, 655},
        {"QRVN_031020_MiniLvl_Lvl2.png", 566, 655},
        {"QRVN_031020_MiniLvl_Lvl3.png", 192, 243},
        {"QRVN_031020_MiniLvl_Lvl4.png", 566, 243},
        {"QRVN_031020_MiniLvl_Title.png", 377, 960},
        {"UI_Level.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar}}},
      {"exit popup",
       {{"QRVN_031020_Adpopup_YesBtn.png", 128, 50 - 120},
        {"QRVN_031020_Adpopup_NoBtn.png", 640, 50 - 120},
        {"QRVN_031020_Adpopup_MoreGame.png", 384, 50 - 120},
        {"QRVN_031020_Adpopup_Text.png", 384, 190 - 120}}},
      {"settings popup",
       {{"QRVN_031020_PV_SettingPopup.png", 384, 512}, {"UI_Close.png", 694, 1031}}},
      // The flying game lifts its tools by 130.
      {"flying game",
       {{"UI_Level.png", 60, 130 + 950},
        {"UI_MoreGames.png", 180, kTopBar},
        {"Mini2Heart.png", 304, 130 + 975},
        {"Mini2Heart.png", 384, 130 + 975},
        {"Mini2Heart.png", 464, 130 + 975},
        {"QRVN_021020_V9ProgressB.png", 384, 130 + 900},
        {"Mini3LeftBtn.png", 100, 100 - 130},
        {"Mini3RightBtn.png", 668, 100 - 130}}},
      // The largest board: 5 x 6 boxes from (191, 695), 101 and 105 apart.
      {"colour-fill game",
       {{"UI_Level.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar},
        {"UI_Replay.png", 700, kTopBar},
        {"QRVN_031020_mini4box2.png", 191, 695},
        {"QRVN_031020_mini4box2.png", 292, 695},
        {"QRVN_031020_mini4box2.png", 191, 590},
        {"QRVN_031020_mini4box2.png", 595, 170}}},
      // Done while a style is picked, the bottle once it has come up, Next at the end.
      {"salon",
       {{"UI_Level.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar},
        {"UI_Next.png", 700, kTopBar},
        {"UI_Done.png", 692, 290},
        {"QRVN_031020_SV_Tool1.png", 402, 117}}},
      // Tooth care: the two tools on the shelf, then the four germs of the close-up.
      {"bathroom mirror",
       {{"QRVN_031020_BathV_Tool1.png", 191, 97},
        {"QRVN_031020_BathV_Tool2.png", 570, 109},
        {"UI_Level.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar}}},
      {"bathroom germs",
       {{"QRVN_031020_BathV_Cavities1.png", 445, 560, 0.6f},
        {"QRVN_031020_BathV_Cavities2.png", 313, 460, 0.6f},
        {"QRVN_031020_BathV_Cavities3.png", 440, 450, 0.6f},
        {"QRVN_031020_BathV_Cavities4.png", 308, 549, 0.6f}}},
      // The room buttons that the top bar shares with every activity.
      {"activity top bar",
       {{"UI_Level.png", 60, kTopBar},
        {"UI_MoreGames.png", 180, kTopBar},
        {"UI_Done.png", 700, kTopBar}}},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    expectApartAndOnScreen(s.nodes);
  }
}

TEST_F(LayoutTest, SettingsRowsFitTheirPanelWithoutTouching) {
  const std::vector<Placed> top = {{"QRVN_031020_PV_SetMusicIcon.png", 172, 662},
                                   {"QRVN_031020_PV_SetMusicTxt.png", 316, 667},
                                   {"QRVN_031020_PV_SetArrow.png", 425, 669},
                                   {"QRVN_031020_PV_SetONBtn.png", 539, 662}};
  const std::vector<Placed> bottom = {{"QRVN_031020_PV_SetSoundIconOn.png", 190, 429},
                                      {"QRVN_031020_PV_SetSoundText.png", 310, 422},
                                      {"QRVN_031020_PV_SetArrow.png", 425, 420},
                                      {"QRVN_031020_PV_SetOFFBtn.png", 541, 415}};
  std::vector<Placed> both = top;
  both.insert(both.end(), bottom.begin(), bottom.end());
  for (size_t i = 0; i < both.size(); ++i)
    for (size_t j = i + 1; j < both.size(); ++j)
      EXPECT_FALSE(bounds(both[i]).overlaps(bounds(both[j])))
          << both[i].picture << " and " << both[j].picture;
  // Either picture of a switch or an icon takes the same place.
  both.push_back({"QRVN_031020_PV_SetOFFBtn.png", 539, 662});
  both.push_back({"QRVN_031020_PV_SetONBtn.png", 541, 415});
  both.push_back({"QRVN_031020_PV_SetSoundIconOff.png", 190, 429});
  expectInside("QRVN_031020_PV_SettingPopup.png", both);
}

TEST_F(LayoutTest, LoadingBarKnobAndCaptionsFit) {
  const auto [frameW, frameH] = size("QRVN_031020_Load_ProgB.png");
  // The bar sits at the frame's centre; the knob travels from x 30 to 449 at height 32.
  expectInside("QRVN_031020_Load_ProgB.png",
               {{"QRVN_031020_Load_ProgF.png", frameW / 2, frameH / 2},
                {"QRVN_031020_Load_ProgDot.png", 30, 32},
                {"QRVN_031020_Load_ProgDot.png", 449, 32}});
  // Each caption with the three dots that follow it, under the frame.
  struct Caption {
    const char* picture;
    float firstDot;
  };
  for (const Caption c : {Caption{"QRVN_031020_Load_LoadingText.png", 500},
                          Caption{"QRVN_031020_Load_AdisLoad.png", 600}}) {
    SCOPED_TRACE(c.picture);
    expectApartAndOnScreen({{"QRVN_031020_Load_ProgB.png", 364, 73},
                            {c.picture, 358, -6},
                            {"QRVN_031020_Load_Dot.png", c.firstDot, -20},
                            {"QRVN_031020_Load_Dot.png", c.firstDot + 30, -20},
                            {"QRVN_031020_Load_Dot.png", c.firstDot + 60, -20}});
  }
}

TEST_F(LayoutTest, HubLabelsSitInsideTheirTiles) {
  const auto [w, h] = size("QRVN_031020_LVL_Box.png");
  std::vector<Placed> labels;
  static const char* kLabels[] = {"QRVN_031020_LVL_Lvl1.png", "QRVN_031020_LVL_Lvl2.png",
                                  "QRVN_031020_LVL_Lvl3.png", "QRVN_031020_LVL_Lvl4.png",
                                  "QRVN_031020_LVL_Lvl5.png", "QRVN_031020_LVL_Lvl6.png"};
  for (int i = 0; i < 6; ++i) labels.push_back({kLabels[i], w / 2, h / 2 - (i == 5 ? 15 : 30)});
  expectInside("QRVN_031020_LVL_Box.png", labels);
}

TEST_F(LayoutTest, SalonStandsFitTheirCellsAndHoldTheirStyles) {
  // Cells 266 wide in an inner container 304 high; the style and the girl's back picture at the
  // stand's centre, the style smaller than the stand so its frame can be touched apart.
  const auto [w, h] = size("QRVN_031020_SV_HairStand.png");
  EXPECT_LE(w, 266);
  EXPECT_LE(h, 304);
  for (int c = 1; c <= 2; ++c)
    for (int n = 1; n <= 5; ++n) {
      const std::string style =
          "QRVN_031020_SV_HairStandCh" + std::to_string(c) + "H" + std::to_string(n) + ".png";
      const auto [sw, sh] = size(style.c_str());
      EXPECT_LT(sw, w) << style;
      EXPECT_LT(sh, h) << style;
    }
  expectInside("QRVN_031020_SV_HairStand.png",
               {{"QRVN_031020_SV_HairStandCH2H1B.png", w / 2, h / 2},
                {"QRVN_031020_SV_HairStandCH2H2B.png", w / 2, h / 2},
                {"QRVN_031020_SV_HairStandCH2H4B.png", w / 2, h / 2}});
}

TEST_F(LayoutTest, TheSalonsHeadIsWhereItsToolsWork) {
  // The character's picture is centred on y 392 and stands on its bottom edge; the dollop (and
  // the zone of 120 x 120 on it) sits at (380, 970) in it. The foam's hint rubs along y 673
  // from x 292 to 437: the zone must lie across that line.
  for (const char* ch : {"QRVN_031020_SV_Char1.png", "QRVN_031020_SV_Char2.png"}) {
    const auto [w, h] = size(ch);
    const float x = 384 - w / 2 + 380, y = 392 - h / 2 + 970;
    EXPECT_LE(std::abs(y - 673), 60 - 20) << ch << ": the head at y " << y;
    EXPECT_TRUE(x - 60 < 437 && x + 60 > 292) << ch << ": the head at x " << x;
  }
  // The shower is held at (0.69, 0.88) of its picture and works 178 left of and 40 above the
  // finger, where its water starts: (115, 1047) in the picture.
  const auto [sw, sh] = size("QRVN_031020_SV_UseT2.png");
  EXPECT_NEAR(0.69f * sw - 178, 115, 5);
  EXPECT_NEAR(0.88f * sh + 40, 1047, 5);
}

TEST_F(LayoutTest, TheFlyingCourseCoversTheScreenFromItsStartToPastItsEnd) {
  // It stands on its bottom edge (at -130, under the screen's bottom) and scrolls until
  // y <= 130 - 2350; the move that crosses that line may carry it up to 75 further down.
  const auto [w, h] = size("Mini3BG.png");
  EXPECT_GE(w, 768);
  EXPECT_GE(130.f - 2350.f - 75.f + h, kVisibleTop);
  // The last pickup is met inside the course.
  EXPECT_GE(h, 2350.f);
}

TEST_F(LayoutTest, BackgroundsCoverTheWholeSqueezedScreen) {
  for (const auto& p : entries(manifest(), "pictures")) {
    const std::string name = p["name"];
    if (name.find("_BG.png") == std::string::npos) continue;
    const Bounds b = bounds({name.c_str(), 384, 512});
    EXPECT_TRUE(b.minX <= 0 && b.maxX >= 768 && b.minY <= kVisibleBottom && b.maxY >= kVisibleTop)
        << name;
  }
}

}  // namespace
}  // namespace packtest
