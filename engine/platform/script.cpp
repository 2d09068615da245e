/*
 * Turns script text into a list of commands, completely, before a caller can run the first. Each
 * line loses its comment, is split into words and becomes one ScriptCommand; the operation decides
 * how many words must follow and which fields they fill. The first bad line ends the parse with
 * its file, number and reason. loadScript puts the reading of the file in front of this and
 * reports its own failures in the same ScriptError form.
 */
#include "platform/script.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/input_limits.h"

namespace eng::platform {
namespace {
// The whole word must be a number: "12px" stops strtof at 'p' and is refused. "inf", "nan" and
// values too large for a float are refused by isfinite. `out` changes only on success.
bool number(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}
// Takes whole numbers from 1 to 1000000, a range in which a float holds every integer exactly, so
// the cast loses nothing. "3.0" and "1e3" count as whole; "2.5" and "0" do not.
bool integer(const std::string& s, int& out) {
  float v;
  if (!number(s, v) || v != std::floor(v) || v < 1 || v > 1e6f) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text,
                                                      const std::string& fileName,
                                                      ScriptError* error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) -> std::optional<std::vector<ScriptCommand>> {
    if (error) *error = ScriptError{fileName, lineNo, msg};
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number matches the line seen in
    // an editor.
    ++lineNo;
    // Cuts at the first '#' anywhere in the line, so a picture or shot name cannot contain one.
    // Messages that quote `raw` show the line without its comment.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptCommand c{};
    c.line = lineNo;
    // "tap-layer" and friends: the plain command, with its points in the screen layer.
    static const std::string kLayerSuffix = "-layer";
    std::string op = w[0];
    if (op.size() > kLayerSuffix.size() &&
        op.compare(op.size() - kLayerSuffix.size(), kLayerSuffix.size(), kLayerSuffix) == 0) {
      // "tap-layer" becomes "tap" with inLayer set. The suffix is taken off only for the five
      // commands with points, so "wait-layer" remains whole and ends as an unknown command.
      const std::string plain = op.substr(0, op.size() - kLayerSuffix.size());
      if (plain == "tap" || plain == "down" || plain == "move" || plain == "up" ||
          plain == "drag") {
        op = plain;
        c.inLayer = true;
      }
    }
    // The word as written, so that an error about "tap-layer" does not speak of "tap".
    const std::string& name = w[0];
    // Counts the words after the command. It has to be checked before `nums` or a direct w[...]
    // access, neither of which tests the bounds.
    auto args = [&](std::size_t n) { return w.size() - 1 == n; };
    auto nums = [&](std::size_t from, std::size_t n, float* dst) {
      for (std::size_t i = 0; i < n; ++i)
        if (!number(w[from + i], dst[i])) return false;
      return true;
    };
    float v[4] = {};
    if (op == "wait") {
      if (!args(1)) return fail("wait takes SECONDS");
      if (!nums(1, 1, v) || v[0] < 0) return fail("bad number of seconds: '" + w[1] + "'");
      // Longer waits would run for hours of frames; no real session needs more than a day.
      if (v[0] > kMaxWaitSeconds)
        return fail("a wait is at most one day (86400 seconds): '" + w[1] + "'");
      c.kind = ScriptCommand::Kind::Wait;
      c.a = v[0];
    } else if (op == "tap" || op == "down" || op == "move" || op == "up") {
      if (!args(2)) return fail(name + " takes X Y");
      if (!nums(1, 2, v)) return fail("bad coordinate in '" + raw + "'");
      c.kind = op == "tap"    ? ScriptCommand::Kind::Tap
               : op == "down" ? ScriptCommand::Kind::Down
               : op == "move" ? ScriptCommand::Kind::Move
                              : ScriptCommand::Kind::Up;
      c.a = v[0];
      c.b = v[1];
    } else if (op == "drag") {
      if (!args(5)) return fail(name + " takes X1 Y1 X2 Y2 STEPS");
      if (!nums(1, 4, v)) return fail("bad coordinate in '" + raw + "'");
      if (!integer(w[5], c.steps)) return fail("bad number of steps: '" + w[5] + "'");
      c.kind = ScriptCommand::Kind::Drag;
      c.a = v[0];
      c.b = v[1];
      c.c = v[2];
      c.d = v[3];
    } else if (op == "back" || op == "quit" || op == "background" || op == "foreground") {
      if (!args(0)) return fail(op + " takes no arguments");
      c.kind = op == "back"         ? ScriptCommand::Kind::Back
               : op == "quit"       ? ScriptCommand::Kind::Quit
               : op == "background" ? ScriptCommand::Kind::Background
                                    : ScriptCommand::Kind::Foreground;
    } else if (op == "shot") {
      if (!args(1)) return fail("shot takes NAME");
      // The name becomes part of a path in the shots folder, hence no separator and no "..".
      if (w[1].find('/') != std::string::npos || w[1].find("..") != std::string::npos)
        return fail("a shot name is a plain file name: '" + w[1] + "'");
      c.kind = ScriptCommand::Kind::Shot;
      c.text = w[1];
    } else if (op == "tap-sprite" || op == "down-sprite" || op == "drag-sprite") {
      // Picture names may contain spaces ("Tap Button.png"): the numbers come last, drag's
      // X Y STEPS after an optional N. A picture name never ends in a bare number.
      const bool drag = op == "drag-sprite";
      const std::string usage = op + (drag ? " takes PICTURE [N] X Y STEPS" : " takes PICTURE [N]");
      std::size_t last = w.size();
      if (drag) {
        if (w.size() < 5) return fail(usage);
        // Index of X, counted from the end because the picture's length is unknown. "drag-sprite
        // Tap Button.png 2 100 200 10" has 7 words, so `last` is 4: X is w[4], Y is w[5] and STEPS
        // is w[6].
        last = w.size() - 3;
        if (!nums(last, 2, v)) return fail("bad coordinate in '" + raw + "'");
        if (!integer(w.back(), c.steps)) return fail("bad number of steps: '" + w.back() + "'");
        // The destination goes into c and d, as for a plain drag; a and b stay 0 because the start
        // is the sprite's centre, found when the command runs.
        c.c = v[0];
        c.d = v[1];
      }
      if (last < 2) return fail(usage);
      c.kind = op == "tap-sprite"    ? ScriptCommand::Kind::TapSprite
               : op == "down-sprite" ? ScriptCommand::Kind::DownSprite
                                     : ScriptCommand::Kind::DragSprite;
      float any = 0;
      // At least one word must remain for the picture, so "tap-sprite 7" looks for a picture
      // called "7". In the drag example w[3] is "2": it becomes nth, `last` drops to 3 and the
      // picture is "Tap Button.png". A number such as 0 or 1.5 is an error, not part of the name.
      if (last > 2 && number(w[last - 1], any)) {
        if (!integer(w[last - 1], c.nth)) return fail("bad sprite number '" + w[last - 1] + "'");
        --last;
      }
      for (std::size_t i = 1; i < last; ++i) c.text += (i > 1 ? " " : "") + w[i];
    } else {
      return fail("unknown command '" + op + "'");
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, ScriptError* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ScriptCommand>> {
    if (error) *error = ScriptError{path, 0, why};
    return std::nullopt;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fail("a folder, not a script");
  std::string why;
  const auto text = readFileAtMost(path, kMaxScriptBytes, &why);
  if (!text) {
    // These tests compare the wording of readFileAtMost's reasons, so a change of those texts must
    // be repeated here; an unmatched reason falls through to the general message.
    if (why == "not a file") return fail("not a plain file, not a script");
    if (why.rfind("larger than", 0) == 0) return fail("the script is " + why);
    return fail("cannot read the script");
  }
  return parseScript(*text, path, error);
}

}  // namespace eng::platform
