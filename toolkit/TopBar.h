#pragma once
// The top bar as data: each screen lists its bar buttons as rows, and one dispatcher
// (ScreenFrame::pressTopBar) handles the tap. Where screens differ, a column says so.
#include "toolkit/Routes.h"

namespace eng {
class Sprite;
}

// What a button does once pressed.
struct BarAction {
  enum class Kind { MoreGames, Route, ExitPopup, Loading } kind;
  Route route = Route::Hub;  // Route: where it leads, in a 0.5 s fade
  int levelNo = 0;           // Loading: the LEVELNO the loading screen routes by
};
// The store page; the button fades back to its armed code after the press.
constexpr BarAction moreGames() { return {BarAction::Kind::MoreGames}; }
// Leaves at once for the route; the press runs on during the fade.
constexpr BarAction goTo(Route route) { return {BarAction::Kind::Route, route}; }
// The exit confirmation popup once the press is over, then the button back at 255.
constexpr BarAction exitPopup() { return {BarAction::Kind::ExitPopup}; }
// LEVELNO set and the loading screen in a 0.5 s fade.
constexpr BarAction throughLoading(int levelNo) {
  return {BarAction::Kind::Loading, Route::Loading, levelNo};
}

enum class Press {
  Long,        // scale 0.7 over 0.2 s, elastic back over 0.5 s; a popup comes 0.2 s after the tap
  LongFading,  // the same with a 0.7 s fade to 255 alongside
  Short,       // to 0.9 over 0.1 s, back over 0.15 s; a popup comes when it ends
  Brief,       // to 0.9 over 0.1 s, back over 0.1 s; likewise
  None,        // no press
};
// The sound effects already playing: left, paused, paused at the tap and again as the exit
// popup opens (what a gesture started in between stays silent too), or stopped.
enum class Fx { Keep, Pause, PauseTwice, Stop };
enum class Snd { Other, Tap, None };  // "Other button.mp3", "Tap Button.mp3", silent

// Opacity codes of the table: a tap counts whatever the button's opacity (armed), the
// opacity stays as it is (mark).
constexpr int kAny = -1;
constexpr int kKeep = -1;

struct BarButton {
  eng::Sprite* button;  // null: the screen has none
  int armed;            // the opacity a tap needs
  Press press;
  Fx effects;
  int mark;  // the opacity while pressed
  Snd sound;
  bool locks;  // sets touchLocked; an exit popup's row clears it again with the popup
  BarAction does;
};
