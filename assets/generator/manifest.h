#pragma once
// The asset manifest as the generator reads it: every picture, sound, skeleton, particle
// effect and font the game loads, grouped by the screen that owns it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class Shape { Rect, Round, Ellipse, Ring, Frame, Arrow, Hand };
enum class Direction { Down, Up, Left, Right };

struct Picture {
  std::string name, screen;
  int width = 0, height = 0;
  Shape shape = Shape::Rect;
  std::optional<Rgb> color;  // none: derived from the name
  int alpha = 255;
  // Where the shape is drawn, in pixels from the top-left; the rest stays transparent.
  std::array<int, 4> area{};  // x, y, width, height
  bool label = true;
  // What a player must recognise it by ("Kitchen"): lettered large, the stem small under it.
  std::string caption;
  Direction direction = Direction::Down;  // arrows
  std::array<float, 2> tip{0.5f, 1.f};    // hands: the fingertip, as an anchor point
};

struct Sound {
  std::string name, screen;
  bool music = false;
  float seconds = 0;  // 0: the kind's default
};

struct SkeletonEntry {
  std::string name, screen;
  std::vector<std::string> slots, animations;
  float height = 0;  // how tall the character stands at scale 1; 0: its natural height
  std::vector<std::string> hidden;  // slots drawn see-through until the game shows them
  // Tell the characters apart: the hair's colour (every Hair_ slot), long hair behind the head.
  std::optional<Rgb> hair;
  bool longHair = false;
};

struct Particle {
  std::string name, screen, texture;
  std::optional<Rgb> color;
};

struct Font {
  std::string name, screen;
  bool bold = false;
};

struct Manifest {
  std::vector<Picture> pictures;
  std::vector<Sound> sounds;
  std::vector<SkeletonEntry> skeletons;
  std::vector<Particle> particles;
  std::vector<Font> fonts;
};

// Reads and checks the whole file. On a problem returns nothing and sets *error to one line
// naming the entry ("screens[2].pictures[4] "UI_Home.png": ...").
std::optional<Manifest> readManifest(const std::string& path, std::string* error);

std::optional<Rgb> parseColor(const std::string& hex);

}  // namespace pack
