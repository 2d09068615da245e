#include "house/bathroom/BathRoomView.h"

#include <string_view>

#include "app/Globals.h"
#include "house/bathroom/BathDecorView.h"
#include "house/bathroom/BathMirrorView.h"
#include "house/bathroom/BathTubView.h"
#include "store/key_value_store.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
const RoomTable kBathRoomTable{
    3,
    0.5f,
    "QRVN_031020_Shop_Item%d%d.png",
    0,
    nullptr,
    {
        {"WallNO", {510, 770}, 10.f},
        {"TubNO", {452, 185}, 10.f},
        {"BasingNo", {133, 646}, 10.f},
    },
};

// Which views draw a picture of the bathroom's (a bit for each view), and for which stored
// design; 0 for a name the bathroom does not know.
struct Drawn {
  unsigned views = 0;
  const char* designKey = nullptr;
  int design = -1;
};
constexpr unsigned bit(int view) { return 1u << view; }

Drawn drawnBy(std::string_view name) {
  constexpr std::string_view kShopItem = "QRVN_031020_Shop_Item", kBath = "QRVN_031020_BathV_";
  if (name.starts_with(kShopItem)) return {bit(BathRoomView::RoomView)};
  if (!name.starts_with(kBath)) return {};
  name.remove_prefix(kBath.size());
  // A design picture: a kind, its design's digit, the rest.
  const auto design = [&name](std::string_view kind, const char* key, unsigned views, Drawn& out) {
    if (!name.starts_with(kind) || name.size() <= kind.size()) return false;
    const char d = name[kind.size()];
    if (d < '0' || d > '9') return false;
    out = {views, key, d - '0'};
    return true;
  };
  constexpr unsigned room = bit(BathRoomView::RoomView), mirror = bit(BathRoomView::MirrorView),
                     tub = bit(BathRoomView::BathView);
  Drawn d;
  if (design("MBG", "WallNO", room, d) || design("Basing", "BasingNo", room, d) ||
      design("BGF", "WallNO", tub, d) || design("BG", "WallNO", tub, d))
    return d;
  if (design("Bath", "TubNO", tub, d)) {
    // The room shows the tub still: its back, first frame, front and shade.
    const std::string_view part = name.substr(5);
    for (std::string_view still : {"Bck.", "Anim1.", "Frnt.", "Shade."})
      if (part.starts_with(still)) d.views |= room;
    return d;
  }
  for (std::string_view t : {"WaterDrop", "ToolTab", "S2"})
    if (name.starts_with(t)) return {tub};
  for (std::string_view m : {"BashingBG", "Mirror", "Tool", "UTool", "Ch2ZoomBG", "Cavities"})
    if (name.starts_with(m)) return {mirror};
  return {};
}
}  // namespace

bool BathRoomView::drawsSoon(const std::string& picture) {
  const Drawn d = drawnBy(picture);
  if (d.views == 0) return true;
  const bool placing = ItemPurchase;
  const int view = RSCENENO;
  // The room leads to the mirror, the mirror to the tub.
  const unsigned soon = (view >= RoomView && view <= BathView ? bit(view) : 0u) |
                        (!placing && view >= RoomView && view < BathView ? bit(view + 1) : 0u);
  if (!(d.views & soon)) return false;
  // Shop items show only in the placement popup; while placing, any design may be chosen.
  if (picture.starts_with("QRVN_031020_Shop_Item")) return placing && view == RoomView;
  if (!d.designKey || (placing && (d.views & bit(RoomView)) && view == RoomView)) return true;
  return store().getInteger(d.designKey) == d.design;
}

BathRoomView::BathRoomView() : RoomFrame("BathRoomView", kBathRoomTable) {}

BathRoomView::~BathRoomView() = default;

bool BathRoomView::init() {
  if (!initFrame()) return false;
  shopCategory = Wall;
  view_ = RSCENENO;
  switch (view_) {
    case RoomView:
      decor_ = std::make_unique<BathDecorView>(*this);
      decor_->build();
      for (int c : {Wall, Basin, Tub}) applyDesign(c);
      buildRoomBar();
      if (ItemPurchase) buildGridPopup(kMarkersStep, kItemsStep);
      break;
    case MirrorView:
      mirror_ = std::make_unique<BathMirrorView>(*this, care_, [this] { rebuild(BathView); });
      mirror_->build();
      break;
    case BathView:
      tub_ = std::make_unique<BathTubView>(*this, care_, [this] { showNextButton(nextButton()); });
      tub_->build();
      break;
    default:
      // No view of that number: only the top bar (so the child can still leave), no step.
      buildCommonNodes();
      return true;
  }
  buildCommonNodes();
  if (mirror_) {
    mirror_->defineSteps();
  } else if (tub_) {
    tub_->defineSteps();
  } else if (ItemPurchase) {
    enterPlacementMode();
    showCategoryHints();
    careStep = kMarkersStep;
  } else {
    careStep = kBasinStep;
  }
  touchLocked = true;
  requestSetTouch(1.f);
  return true;
}

void BathRoomView::applyDesign(int category) {
  if (decor_) decor_->applyDesign(category, design(category));
}

void BathRoomView::buildCommonNodes() {
  care_.addDragSprite();
  buildGridTopBar();
  care_.addProbe(1.f);
  care_.addHitArea(3.f);
}

void BathRoomView::SetTouch(float) {
  if (view_ != RoomView) {
    care_.arm();
    return;
  }
  touchLocked = false;
  if (armGridStep() || careStep != kBasinStep) return;
  decor_->armBasin();
}

void BathRoomView::AllTouchManager() { touchLocked = false; }

bool BathRoomView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // The top bar reacts whatever the lock. Next (at 700) and the popup's back (at 60) never
  // share a place, so the bar's rows go first.
  // clang-format off
  const BarButton bar[] = {
      // button           armed press        effects         mark sound       locks  does
      {levelButton(),     255,  Press::Long, Fx::PauseTwice, 254, Snd::Other, false, exitPopup()},
      {moreGamesButton(), 255,  Press::Long, Fx::Keep,       250, Snd::Other, false, moreGames()},
      {nextButton(),      255,  Press::Long, Fx::Pause,      254, Snd::Other, false, throughLoading(1)},
  };
  // clang-format on
  if (pressTopBar(bar, p) || gridBackTouch(p) || gridDoneTouch(p)) return true;
  if (touchLocked) return true;
  if (view_ == RoomView)
    roomTouch(p);
  else
    care_.touchDown(p);
  return true;
}

void BathRoomView::roomTouch(Vec2 p) {
  if (ItemPurchase) {
    // Only the markers and the popup's items: the bar is parked and the basin rests.
    if (!markerTouch(p)) gridItemTouch(p);
    return;
  }
  if (tabTouch(p)) return;
  if (hitWith(decor_->basin(), p, Opacity::Armed)) {
    clearHints();
    decor_->pressBasin();
    touchLocked = true;
    rebuild(MirrorView);
    return;
  }
  homeOrCartTouch(p);
}

void BathRoomView::onTouchMoved(Touch* touch, Event*) { care_.touchMove(touchPoint(touch)); }

void BathRoomView::onTouchEnded(Touch* touch, Event*) { care_.touchUp(touchPoint(touch)); }

void BathRoomView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}

void BathRoomView::rebuild(int view) {
  RSCENENO = view;
  replaceOwnScene(&createScene, 0.5f);
}
