#pragma once
// The frame every screen shares: listeners, the reduced-height layout, the banner check,
// the layer tag, the analytics event, the touch lock, the delayed SetTouch / ReplaceScean,
// and the button behaviour common to all screens.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/action.h"
#include "core/event.h"
#include "core/scene.h"
#include "toolkit/Parking.h"
#include "toolkit/Routes.h"
#include "toolkit/TopBar.h"
#include "ui/sprite.h"

namespace eng {
class Label;
}

// Opacity codes carried by interactive sprites (they look the same on screen).
namespace Opacity {
constexpr int Idle = 255;       // buttons: reacts; choice items: not armed yet
constexpr int Armed = 254;      // buttons: pressed, leaving; choice items: reacts
constexpr int Pressed = 253;    // buttons: action running; choice items: chosen
constexpr int MoreGames = 250;  // the more-games button during its press
}  // namespace Opacity

constexpr int kLayerTag = 1000;

// The top-bar buttons, all at z 20 (Next may take 100) and y 950 + BtnPosI5 where they show.
enum class TopBar {
  Home,       // (60, y)
  Level,      // (60, y)
  MoreGames,  // (180, y), idling from the start
  Back,       // (60, y) in the food shop; parked elsewhere
  Next,       // parked; its owner moves it on screen when a task is done
  Done,       // parked; showDoneButton puts it at (700, y), pulsing
  Replay,     // parked; its owner places it
};
// The y of the top bar's buttons where they show.
float topBarY();

struct FrameOptions {
  // Loading screen and exit popup: no banner adjustment, no tag, no analytics event.
  bool bannerAdjust = true;
  bool tagAndEvent = true;
  // Which size decides the squeeze axis: the device frame (most screens), or the visible
  // size / always vertical (popups, the river and flying games, wardrobe, yoga).
  enum class Axis { ByWinSize, AlwaysVertical } axis = Axis::ByWinSize;
  int toolPos = 120;  // the flying game lifts its tools by 130
};

class ScreenFrame : public eng::Layer {
 public:
  explicit ScreenFrame(const char* className) { setName(className); }
  const std::string& className() const { return getName(); }

  // Screen set-up; the factory drops the layer when it returns false.
  virtual bool init() = 0;

  // Touch and key handlers (the touch-down handler claims every touch).
  virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
  virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
  virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
  virtual void onKeyReleased(int keyCode, eng::Event* event);
  // Clears the touch lock and arms the choice items.
  virtual void SetTouch(float dt);
  // Leaves as the screen's own rules say.
  virtual void ReplaceScean(float dt);

  // The screen's one touch lock (the frame's busy flag): set when a tap starts something that
  // must not start twice; what it keeps out is each screen's own rule.
  bool touchLocked = false;

  // The standard button feedback: scale 0.7 over 0.2 s, elastic back to 1 over 0.5 s.
  static eng::ActionPtr pressAnimation();
  // The press, then a fade back to `opacity` over `fade` seconds (toggles: 0 s).
  static eng::ActionPtr pressAnimationThenFade(float fade, int opacity = Opacity::Idle);
  // The short press of arrows and small buttons: scale 0.9 over 0.1 s, back to 1 over 0.15 s.
  static eng::ActionPtr shortPress();
  static void playEffect(const char* file);
  // Looped effects belong to the screen whose node starts them: each one still on stops when
  // that screen's scene is taken off the stack (replaced or popped), whatever action or timer
  // would have stopped it. One started by a screen already gone stops at once.
  static unsigned startLoop(eng::Node* owner, const std::string& file);
  static void stopLoop(unsigned id);
  // The endless 3D sway about the vertical axis: to -degrees, 0, +degrees, 0, each `leg` s.
  static eng::ActionPtr swayForever(float leg, float degrees);
  // The pulse of Done buttons and the title's buttons: to 0.9 over 0.5 s and back, for ever.
  static eng::ActionPtr pulseForever();
  // "UI_Done.png" to its place, pulsing.
  static void showDoneButton(eng::Node* done);
  // "UI_Next.png" to (700, 950 + BtnPosI5), opacity 255, repeating the press animation for ever.
  static void showNextButton(eng::Node* next);
  // The end-of-activity celebration: "vac_snd_8.mp3" or "vac_snd_9.mp3" (uniform), then
  // "Level Complete particle.mp3", and "PC_Particle1.plist" on `layer` at (512, 384), z 500.
  static void playCelebration(eng::Node* layer);

  // Leaving is final. Once the screen has started to leave (a replace asked for while it runs,
  // or a leave it has committed to, such as a delayed ReplaceScean), it takes no more touches
  // or keys and nothing from it changes the scene again: its delayed popups stay shut.
  bool leaving();
  // A leave that lands later (after a press animation, a delay): from now on it is final.
  void startLeaving() { leaving_ = true; }
  // The screen may change the scene now: it is the running one, it is not leaving, and no
  // other change waits for the end of this frame.
  bool mayChangeScene();
  // Pushes the popup `popup` builds, unless the screen may no longer change the scene (the
  // popup is then not even built). True when it was pushed.
  bool pushPopup(const SceneFactory& popup);
  // The screen replaced by its own next stage or view, unless it has started to leave: a
  // stage that ends after Next or a tab was pressed stays left. The next scene is built only
  // when it goes ahead, so no analytics event is sent for a screen that never runs. A popup
  // open over the screen does not stop it (the popup then closes over the new stage).
  void replaceOwnScene(const SceneFactory& next, float fade);
  // The popup pushed once `wait` (a press, a delay) has run on `node`, then `after` whether it
  // was pushed or not. It stays shut if by then the screen may no longer change the scene, or
  // if another popup was opened over it meanwhile (the back key during a Level press): one
  // press, one popup.
  void pushPopupAfter(eng::Node* node, eng::ActionPtr wait, SceneFactory popup,
                      std::function<void()> after = {});

  // Rooms, activities and mini-games: pause effects and push the exit confirmation popup.
  void openExitPopup();
  // The exit confirmation popup's scene, effects paused first.
  static eng::ScenePtr exitPopupPausingEffects();
  // A sprite whose picture is missing keeps a tap area of `size`, so the game can still be
  // played (and finished) without it.
  static void keepTapArea(eng::Sprite* sprite, eng::Size size);
  // Activities (1) and mini-games (2) leave through the loading scene.
  static void leaveThroughLoading(int levelNo, float fade = 0.5f);

 protected:
  // Frame steps 1 to 8: listeners, layout, banner check, tag and analytics event.
  bool initFrame(const FrameOptions& options = {});
  void requestSetTouch(float delay);
  // The screen leaves when ReplaceScean runs; it is leaving from now on.
  void requestReplaceScean(float delay);

  // The touch location in the layer's own space.
  eng::Vec2 touchPoint(eng::Touch* touch) const;
  static bool hit(const eng::Node* node, eng::Vec2 pointInParent);
  // Hit and opacity exactly `code`.
  static bool hitWith(const eng::Node* node, eng::Vec2 pointInParent, int code);

  // A top-bar button from the table; `parked` keeps a placed one off-screen until needed.
  eng::Sprite* addTopBarButton(TopBar which, bool parked = false, int z = 20);
  // A choice item tapped: unless the screen is locked or the item is not armed, its
  // "Tap Button.mp3" and press, every item marked chosen, and the lock set.
  // Returns whether the choice counts.
  bool chooseItem(std::span<eng::Sprite* const> items, std::size_t index);
  // The idle jump-and-squash loop of a more-games button.
  static void startMoreGamesIdle(eng::Node* button);
  // The screen's top bar: the first row whose button is hit with its armed opacity does what
  // its columns say (lock, effects, sound, mark, press, then its action). The row taken, or
  // null when the tap missed them all. A leaving row builds the next screen only then, so its
  // analytics event and sounds come after this screen's own.
  const BarButton* pressTopBar(std::span<const BarButton> bar, eng::Vec2 pointInLayer);

  // The games' one-time instruction: white with a soft black outline, parked until placed.
  eng::Label* addInstruction(const char* text, int z = 1);

 private:
  FrameOptions options_;
  bool leaving_ = false;
  unsigned popupsPushed_ = 0;
};

// The factory: a new scene with one new layer of the screen; without it if set-up fails.
template <class T>
eng::ScenePtr makeScreenScene() {
  auto scene = eng::Scene::create();
  auto layer = std::make_shared<T>();
  if (layer->init()) {
    scene->addChild(layer);
    scene->setScreenName(layer->className());
  }
  return scene;
}
