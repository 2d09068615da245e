#pragma once
// The wardrobe: the character stands in the room; five category buttons slide in on the left,
// a panel of five items per category comes in on the right, and an item dresses the character
// through the slots of its skeleton. Items 3 to 5 are unlocked for the run through the
// wardrobe's own video offer. The body answers taps; Next leaves through the loading scene.
#include <array>
#include <string>
#include <vector>

#include "activities/ActivityFrame.h"
#include "toolkit/BodyReactions.h"
#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/skeleton_node.h"

class View5 : public ActivityFrame {
 public:
  static constexpr int kCategories = 4;  // 1 outfits, 2 hair, 3 shoes, 4 face accessory
  static constexpr int kItems = 5;
  static constexpr eng::Vec2 kPanelPlace{685, 410};

  View5() : ActivityFrame("View5") { touchLocked = true; }
  static eng::ScenePtr createScene() { return makeScreenScene<View5>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

  // The five category buttons (0 undresses); acts on a release.
  void SmallBtnPressed(eng::Node* sender, eng::ui::TouchEventType type);
  // The twenty item buttons; acts on a release.
  void PnlBtnPressed(eng::Node* sender, eng::ui::TouchEventType type);
  void setAllTouch();

  // The slots that item `item` of `category` shows, and those the category hides before it
  // (for character 1, the boy, or 2, the girl).
  static std::vector<std::string> itemSlots(int charNo, int category, int item);
  static std::vector<std::string> categorySlots(int charNo, int category);

  int shownCategory() const { return shownCategory_; }
  int offeredCategory() const { return offeredCategory_; }
  eng::ui::Button* categoryButton(int b) const { return categoryButtons_[b]; }
  eng::ui::Button* itemButton(int category, int item) const {
    return items_[category - 1][item - 1];
  }
  eng::Sprite* videoIcon(int category, int item) const { return icons_[category - 1][item - 1]; }
  eng::ui::ScrollView* itemList(int category) const { return lists_[category - 1]; }
  eng::Sprite* background() const { return background_; }
  eng::Sprite* panel() const { return panel_; }
  eng::Sprite* dimmer() const { return dimmer_; }
  eng::Sprite* offer() const { return offer_; }
  eng::Sprite* offerYes() const { return yes_; }
  eng::Sprite* offerNo() const { return no_; }
  eng::SkeletonNode* character() const { return character_; }
  const BodyReactions& body() const { return body_; }

 private:
  void buildItemLists();
  void hideCategory(int category, bool keepDefaultHair = false);
  void dress(int category, int item);
  void openOffer(int category);
  void closeOffer(bool granted);
  bool offerClosed() const;

  int shownCategory_ = 0;
  int offeredCategory_ = 0;

  eng::Sprite* background_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
  BodyReactions body_;
  std::array<eng::ui::Button*, 5> categoryButtons_{};
  eng::Sprite* panel_ = nullptr;
  std::array<eng::ui::ScrollView*, kCategories> lists_{};
  std::array<std::array<eng::ui::Button*, kItems>, kCategories> items_{};
  std::array<std::array<eng::Sprite*, kItems>, kCategories> icons_{};
  eng::Sprite* dimmer_ = nullptr;
  eng::Sprite* offer_ = nullptr;
  eng::Sprite* yes_ = nullptr;
  eng::Sprite* no_ = nullptr;
};
