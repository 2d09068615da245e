/*
 * Holds the program's help text and turns its argument vector into a ShellOptions. The parser
 * walks the words once from left to right; a flag sets a bool, while an option with a value also
 * consumes the following word, and numeric or named values are checked before they are stored. The
 * first problem ends the walk with false and a message, so the caller must disregard a struct that
 * may be half filled by then. Rules between options are tested after the walk, which makes the
 * order of the words irrelevant to them.
 */
#include "platform/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace eng::platform {

// `name` goes in three times: after "Usage:" and in both forms of the default data folder.
// Neighbouring literals join into one string, so a `+` is needed only around `name`. An option
// added to parseOptions needs its own line here, as the two lists are not connected.
std::string usage(const std::string& name) {
  return "Usage: " + name +
         " [options]\n"
         "  (no options)            open the game in a window (without a display: play the\n"
         "                          demo session headless, its screenshots in build/demo-shots)\n"
         "  --headless              run without a window or sound (with --script, or the demo)\n"
         "  --window                a window or nothing: exit 3 when none can be opened\n"
         "  --script FILE           play a scripted session (commands below)\n"
         "  --trace FILE.jsonl      write the session trace (JSON lines)\n"
         "  --shots DIR             where 'shot NAME' writes NAME.png; a script's shots need it\n"
         "  --scene-shots           also write scene-NN-CLASS.png of every screen the session\n"
         "                          reaches, half a second after it has come in\n"
         "  --seed N                seed of the shared random engine, 0 to 4294967295\n"
         "                          (default 1 in sessions)\n"
         "  --data-dir DIR          where the saved game lives\n"
         "                          (default $XDG_DATA_HOME/" +
         name + " or ~/.local/share/" + name +
         ")\n"
         "  --assets DIR            the asset folder (default: the generated pack)\n"
         "  --texture-budget MIB    pictures nothing shows are released past this much memory\n"
         "                          (default 48 in a window, 24 headless; 0 keeps every picture)\n"
         "  --frame-size WxH        the device frame in pixels (default: 1080x1920 in a window,\n"
         "                          768x1024 in scripted sessions and their screenshots)\n"
         "  --renderer KIND         the window's renderer: gl (SDL's), software (the engine's\n"
         "                          own), or auto (default: gl unless that GL draws on the\n"
         "                          processor itself, as under Xvfb)\n"
         "  --java                  call the Java side through an embedded JVM\n"
         "  --check-assets DIR      check every asset of the manifest in DIR, exit 0 when all is "
         "well\n"
         "  --describe-skeleton F   print what a skeleton .json holds and what the game needs\n"
         "  --version               the name and version\n"
         "  --help                  this text\n"
         "\n"
         "Script commands (one a line, '#' starts a comment; points in design units,\n"
         "768 x 1024, origin bottom left):\n"
         "  wait SECONDS            run frames for that long (at most one day)\n"
         "  tap X Y | down X Y | move X Y | up X Y\n"
         "  drag X1 Y1 X2 Y2 STEPS\n"
         "  tap-layer X Y | down-layer X Y | move-layer X Y | up-layer X Y |\n"
         "  drag-layer X1 Y1 X2 Y2 STEPS\n"
         "                          the same, with points in the running screen's layer\n"
         "  tap-sprite PICTURE [N]  tap the N-th visible sprite showing PICTURE\n"
         "  down-sprite PICTURE [N] press it (move and up go on from there)\n"
         "  drag-sprite PICTURE [N] X Y STEPS\n"
         "                          drag it to X Y in STEPS moves\n"
         "  back                    the back key\n"
         "  background | foreground what minimising and restoring the window do\n"
         "  shot NAME               write the frame to the shots folder as NAME.png\n"
         "  quit                    end the session\n"
         "\n"
         "In the window: F11 or Alt+Enter toggles fullscreen; Escape or Backspace is the back "
         "key.\n";
}

// Fills `o` in place, so options absent from the command line keep what the caller put there, and
// an option given twice ends with its last value. `error` may be null and is written only on
// failure.
bool parseOptions(int argc, const char* const* argv, ShellOptions& o, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  // Starts at 1 because argv[0] is the program itself.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The next word is the value, unless it is missing or is the next option.
    auto value = [&](std::string& dst) {
      // On every refusal `dst` and `i` stay as they were, so the caller's message can name the
      // option that lacks its value.
      if (i + 1 >= argc) return false;
      const std::string v = argv[i + 1];
      // Only a double dash marks the next option: "--script --trace t.jsonl" fails with "--script
      // needs a file", whereas "--seed -5" gets past this point and is turned down later by the
      // digit check.
      if (v.empty() || v.rfind("--", 0) == 0) return false;
      dst = v;
      // `i` is the loop's own counter, captured by reference; stepping it here keeps the value
      // from being read as an option on the next round.
      ++i;
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.windowRequired = true;
    } else if (a == "--java") {
      o.java = true;
    } else if (a == "--scene-shots") {
      o.sceneShots = true;
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file");
    } else if (a == "--trace") {
      if (!value(o.trace)) return fail("--trace needs a file");
    } else if (a == "--shots") {
      if (!value(o.shots)) return fail("--shots needs a folder");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--assets") {
      if (!value(o.assets)) return fail("--assets needs a folder");
    } else if (a == "--texture-budget") {
      std::string v;
      if (!value(v)) return fail("--texture-budget needs a number of MiB");
      // Digits only, because strtoul by itself would accept a sign, leading blanks or trailing
      // text. Six digits at most (999999) also keep the conversion within range of a 32-bit
      // unsigned.
      const bool digits =
          !v.empty() && v.size() <= 6 &&
          std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) return fail("bad texture budget '" + v + "' (want a whole number of MiB)");
      // Zero is stored like any other number and means that pictures are never released; leaving
      // the option out keeps the optional empty, which selects a default instead.
      o.textureBudgetMiB = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    } else if (a == "--renderer") {
      std::string v;
      if (!value(v)) return fail("--renderer needs auto, gl or software");
      // The parser of renderer names returns an empty result for a word it does not know, so `*r`
      // below may be read only after this test.
      const auto r = parseWindowRenderer(v);
      if (!r) return fail("bad renderer '" + v + "' (want auto, gl or software)");
      o.renderer = *r;
    } else if (a == "--check-assets") {
      if (!value(o.checkAssets)) return fail("--check-assets needs a folder");
    } else if (a == "--describe-skeleton") {
      if (!value(o.describeSkeleton)) return fail("--describe-skeleton needs a file");
    } else if (a == "--seed") {
      std::string v;
      if (!value(v)) return fail("--seed needs a number");
      // Ten digits are as many as 4294967295 has. The longest accepted text, 9999999999, still
      // fits an unsigned long long, so strtoull cannot overflow and the range test below sees the
      // true number.
      const bool digits = v.size() <= 10 && std::all_of(v.begin(), v.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
      const unsigned long long n = digits ? std::strtoull(v.c_str(), nullptr, 10) : 0;
      // 4294967295 passes and 4294967296 fails, which keeps the cast to unsigned from wrapping
      // round to another seed.
      if (!digits || n > 4294967295ull)
        return fail("bad seed '" + v + "' (want a whole number from 0 to 4294967295)");
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--frame-size") {
      std::string v;
      if (!value(v)) return fail("--frame-size needs WxH");
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // Exactly three conversions are wanted: "1536x2048" yields 1536, 'x' and 2048. "1536" alone
      // yields one, and "1536x2048p" yields four because `extra` catches the trailing letter. The
      // signs that %d accepts are dealt with by the lower bound of 1, and 16384 is the largest
      // side allowed.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
          w < 1 || h < 1 || w > 16384 || h > 16384)
        return fail("bad frame size '" + v + "' (want WxH, e.g. 1536x2048)");
      // Both sides are stored together, and only once both are valid. The flag lets later code
      // tell a requested 768x1024 from the struct's default of the same size.
      o.frameWidth = w;
      o.frameHeight = h;
      o.frameSizeGiven = true;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  // Tested after the loop so that it holds whichever of the two came first.
  if (o.headless && o.windowRequired)
    return fail("--headless and --window contradict each other: choose one");
  return true;
}

}  // namespace eng::platform
