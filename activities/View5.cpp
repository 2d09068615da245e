/*
 * Runs a dressing room in which buttons show and hide slots on a skeleton character. A category
 * button brings in the panel with its list, and an item button either dresses the character or,
 * while its video icon is visible, opens an offer. Dressing hides the whole category before
 * showing the item's slots, so two items of one category are not worn together. Two gates guard
 * input: touchLocked, set during the entrance and after category taps, and the opacity of offer_,
 * which tells whether the offer is closed, moving or ready for an answer.
 */
#include "activities/View5.h"

#include "ads/AdmobManager.h"
#include "app/Globals.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"

using namespace eng;
using eng::ui::Button;
using eng::ui::ScrollView;
using eng::ui::TouchEventType;

namespace {
constexpr float kCellHeight[View5::kCategories] = {200, 100, 100, 100};
// Layer positions of the burst, indexed by category - 1: hair at 808 is the highest, shoes at 206
// the lowest.
constexpr Vec2 kBurst[View5::kCategories] = {{385, 445}, {379, 808}, {382, 206}, {383, 701}};
constexpr Size kListSize{125, 405};
constexpr Vec2 kListPlace{15, 20};
constexpr int kCategoryButtons = 5;

bool isBoy(int charNo) { return charNo == 1; }
// Items whose hair needs a second slot. Any character number other than 1 counts as the girl.
bool hasBackHair(int charNo, int item) {
  return !isBoy(charNo) && (item == 1 || item == 4 || item == 5);
}
// The item buttons carry category and item in their tag.
int itemTag(int category, int item) { return category * 10 + item; }
}  // namespace

// These names are looked up on the skeleton, so the spelling has to stay as it is, including
// "Shose". For the girl, hair 4 gives Hair_4 and Hair_b_4, while the boy gets Hair_4 alone. An
// unknown category gives an empty list.
std::vector<std::string> View5::itemSlots(int charNo, int category, int item) {
  std::vector<std::string> out;
  switch (category) {
    case 1:
      // The boy's fourth outfit has no sleeves of its own.
      if (!(isBoy(charNo) && item == 4)) {
        out.push_back(FormatName("Shirt_%d_l_s", item));
        out.push_back(FormatName("Shirt_%d_r_s", item));
      }
      out.push_back(FormatName("Shirt_%d", item));
      out.push_back(FormatName("Pant_%d", item));
      break;
    case 2:
      out.push_back(FormatName("Hair_%d", item));
      if (hasBackHair(charNo, item)) out.push_back(FormatName("Hair_b_%d", item));
      break;
    case 3:
      out.push_back(FormatName("Shose_%d", item));
      break;
    case 4:
      out.push_back(FormatName("G_%d", item));
      break;
    default:
      break;
  }
  return out;
}

// Collects the slots of all five items, so the caller need not remember what was worn. Outfits
// come to 20 names for the girl and 18 for the boy, whose fourth outfit adds no sleeves.
std::vector<std::string> View5::categorySlots(int charNo, int category) {
  std::vector<std::string> out;
  if (category == 2) out.push_back("Hair_0");  // the default hair goes under any other
  for (int item = 1; item <= kItems; ++item)
    for (std::string& s : itemSlots(charNo, category, item)) out.push_back(std::move(s));
  return out;
}

bool View5::init() {
  FrameOptions options;
  options.axis = FrameOptions::Axis::AlwaysVertical;
  if (!initFrame(options)) return false;

  const Size visible = Director::get().getVisibleSize();
  background_ =
      Gen.GetSprite(this, 1.f, "QRVN_021020_V5BG.png", {visible.width / 2, visible.height / 2});
  addActivityButtons();

  character_ =
      Gen.GetSpineAnimation(this, 0.9f, CHARNO == 1 ? "QRVN_031020_boy_d" : "QRVN_031020_girl_d",
                            {380, 155}, BodyReactions::kIdle);
  body_.build(this, kStandingBodyZones, 150);

  for (int b = 0; b < kCategoryButtons; ++b) {
    auto button = Button::create(FormatName("QRVN_021020_V5MainPnlBtn%d.png", b));
    button->setPosition(-130, 750.f - 125.f * static_cast<float>(b));
    button->setTag(b);
    button->addTouchEventListener([this](Node* s, TouchEventType t) { SmallBtnPressed(s, t); });
    categoryButtons_[b] = button.get();
    addChild(button);
  }

  panel_ = Gen.GetSprite(this, 1.f, "QRVN_021020_V5ScrollPanel.png");
  buildItemLists();

  dimmer_ = Gen.GetSprite(this, 1.f, "BlackBg.png", {384, 512}, 99, 0);
  // Starts at scale 0 with the Idle opacity, which means closed. The two answers are its children,
  // so they scale with it and are hit-tested in its own space.
  offer_ = Gen.GetSprite(this, 0.f, "WVidAdPopupL.png", {384, 512}, 99, Opacity::Idle);
  yes_ = Gen.GetSprite(offer_, 1.f, "WVidAdPopBtnY.png", {140, 100});
  no_ = Gen.GetSprite(offer_, 1.f, "WVidAdPopBtnN.png", {340, 100});

  // Every visit starts undressed, with the default hair.
  for (int c = 1; c <= kCategories; ++c) hideCategory(c, true);

  background_->runAction(seq(delayTime(1.f), callFunc([this] {
                               for (int b = 0; b < kCategoryButtons; ++b) {
                                 // The buttons start off screen at x = -130 and slide to 70, each
                                 // 0.25 s after the one before. The last ends 1 + 1 + 0.5 = 2.5 s
                                 // after init, before touches unlock at 3 s; the constructor had
                                 // locked them.
                                 categoryButtons_[b]->runAction(
                                     seq(delayTime(0.25f * static_cast<float>(b)), callFunc([] {
                                           if (MUSIC == 1) playEffect("entry_sfx.mp3");
                                         }),
                                         easeBackOut(moveBy(0.5f, {200, 0}))));
                               }
                               scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 2.f);
                             })));
  return true;
}

void View5::buildItemLists() {
  for (int c = 1; c <= kCategories; ++c) {
    const float h = kCellHeight[c - 1];
    auto list = ScrollView::create();
    list->setDirection(ScrollView::Direction::Vertical);
    list->setContentSize(kListSize);
    // Outfit cells are 200 high, giving 1000 points of content; the others give 500. Both exceed
    // the 405 high window, so each list can scroll.
    list->setInnerContainerSize({kListSize.width, kItems * h});
    list->setBounceEnabled(true);
    list->setScrollBarEnabled(false);
    list->setVisible(false);
    list->setPosition(kListPlace);
    for (int n = 1; n <= kItems; ++n) {
      // Character, category and item, one digit each.
      auto button =
          Button::create(FormatName("QRVN_021020_V5PnlBtn%d.png", CHARNO * 100 + c * 10 + n));
      // Counts down from the top because y grows upwards: with 200 high cells item 1 sits at 900
      // and item 5 at 100.
      button->setPosition(62.5f, kItems * h - h / 2 - static_cast<float>(n - 1) * h);
      button->setTag(itemTag(c, n));
      button->addTouchEventListener([this](Node* s, TouchEventType t) { PnlBtnPressed(s, t); });
      Sprite* icon = Gen.GetSprite(button.get(), 0.6f, "videoadbtnL.png",
                                   Gen.GetCenter(button.get()) + Vec2{0, 10});
      // DVID_CHECK is indexed from 1, unlike the icons_ array. The first two items never show an
      // icon; from the third on it shows until the flag is set. PnlBtnPressed goes by this
      // visibility, not by the flag.
      icon->setVisible(n >= 3 && DVID_CHECK[c][n] == 0);
      items_[c - 1][n - 1] = button.get();
      icons_[c - 1][n - 1] = icon;
      list->addChild(button);
    }
    lists_[c - 1] = list.get();
    panel_->addChild(list);
  }
}

void View5::setAllTouch() { touchLocked = false; }

// True only at Idle, so an offer that is growing, open or shrinking still blocks the buttons.
bool View5::offerClosed() const { return offer_->getOpacity() == Opacity::Idle; }

// The flag matters for category 2 alone. Undressing keeps Hair_0, whereas dress() hides it so that
// it does not show through the chosen hair.
void View5::hideCategory(int category, bool keepDefaultHair) {
  for (const std::string& slot : categorySlots(CHARNO, category))
    if (!(keepDefaultHair && slot == "Hair_0")) Gen.HideSlot(character_, slot);
}

void View5::SmallBtnPressed(Node* sender, TouchEventType type) {
  // An open offer answers first, whatever lies under it.
  if (type != TouchEventType::Ended || touchLocked || !offerClosed()) return;
  const int b = sender->getTag();
  touchLocked = true;
  playEffect("Tap Button.mp3");
  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.7f);

  // Button 0 has no list, so it must return before lists_[b - 1] is indexed. It restores Hair_0
  // explicitly, because an earlier hair choice has hidden it.
  if (b == 0) {
    Gen.ObjExitEffect(panel_, 2, 0.2f, 0.5f, true);
    Gen.ShowSlot(character_, "Hair_0");
    for (int c = 1; c <= kCategories; ++c) hideCategory(c, true);
    return;
  }
  for (ScrollView* list : lists_) list->setVisible(false);
  shownCategory_ = b;
  // The entry effect is skipped when the panel already stands in place, so changing category only
  // swaps the list.
  if (panel_->getPosition() != kPanelPlace)
    Gen.ObjEntryEffect(panel_, kPanelPlace, 2, 0.2f, 0.5f, true);
  ScrollView* list = lists_[b - 1];
  list->jumpToBottom();
  list->setVisible(true);
  list->scrollToTop(0.5f, true);
}

void View5::PnlBtnPressed(Node* sender, TouchEventType type) {
  if (type != TouchEventType::Ended || touchLocked || !offerClosed()) return;
  // Undoes itemTag: 34 becomes category 3, item 4. One digit per part works while there are fewer
  // than ten items. The range check protects the array indexes below.
  const int category = sender->getTag() / 10, item = sender->getTag() % 10;
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return;
  showNextLater();  // locked or not
  if (icons_[category - 1][item - 1]->isVisible())
    openOffer(category);
  else
    dress(category, item);
}

void View5::dress(int category, int item) {
  Gen.PlayCompPar(this, kBurst[category - 1], true);
  hideCategory(category);
  for (const std::string& slot : itemSlots(CHARNO, category, item)) Gen.ShowSlot(character_, slot);
}

void View5::openOffer(int category) {
  offeredCategory_ = category;
  offer_->setOpacity(Opacity::Pressed);
  dimmer_->runAction(fadeTo(0.7f, 255));
  Sprite* offer = offer_;
  offer_->runAction(seq(delayTime(0.2f), callFunc([] {
                          if (MUSIC == 1) playEffect("ZoomIn2.mp3");
                        }),
                        easeBackOut(scaleTo(0.5f, 1.f)),
                        callFunc([offer] { offer->setOpacity(Opacity::Armed); })));
}

void View5::closeOffer(bool granted) {
  // Closing: a second answer during the shrink would ask for a second video.
  offer_->setOpacity(Opacity::Pressed);
  dimmer_->runAction(fadeTo(0.7f, 0));
  // Idle returns only after the shrink, so offeredCategory_ cannot change before the grant uses
  // it. A grant frees the whole category at once, but dresses nothing: the item has to be tapped
  // again. Setting DVID_CHECK as well keeps the icons away when the lists are next built.
  offer_->runAction(seq(delayTime(0.2f), easeBackIn(scaleTo(0.5f, 0.f)), callFunc([this, granted] {
                          offer_->setOpacity(Opacity::Idle);
                          if (!granted) {
                            touchLocked = false;
                            return;
                          }
                          // The grant never waits on the video: there is no answer from it.
                          for (int n = 1; n <= kItems; ++n) {
                            icons_[offeredCategory_ - 1][n - 1]->setVisible(false);
                            DVID_CHECK[offeredCategory_][n] = 1;
                          }
                        })));
}

// An open offer is modal: a touch beside both answers stops at the offerClosed test. The activity
// buttons come before the lock test, which here holds back only the body's reactions.
bool View5::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  if (offer_->getOpacity() == Opacity::Armed) {
    const Vec2 q = offer_->convertToNodeSpace(touch->getLocation());
    if (hit(yes_, q)) {
      yes_->runAction(pressAnimation());
      playEffect("Tap Button.mp3");
      AdmobManager::ShowRewardedVideo();
      closeOffer(true);
      return true;
    }
    if (hit(no_, q)) {
      playEffect("Tap Button.mp3");
      no_->runAction(pressAnimation());
      closeOffer(false);
      return true;
    }
  }
  if (!offerClosed()) return true;
  if (pressActivityButtons(p)) return true;
  if (!touchLocked) body_.react(p, character_, background_);
  return true;
}
