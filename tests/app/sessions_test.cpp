// Whole sessions of the pellmore command on fresh data directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "render/image.h"
#include "support/session_run.h"

namespace fs = std::filesystem;

namespace {
using testsupport::ofKind;
using testsupport::runPellmore;
using testsupport::Session;

// The process id keeps test processes that run at the same time apart. Whatever is left under the
// same name is removed first, because a data folder from an earlier run would count as already
// seeded and change what the session does. Calling it twice with one name in one process therefore
// wipes the first folder. The caller removes the folder at its end.
fs::path tempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("pellmore-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

// Both sessions get the same data folder, and that folder is the only thing the first one hands to
// the second. The first must write 22 store lines, the last of them a flush, and the second none.
TEST(Sessions, FreshDataDirectorySeedsOnceAndTheSecondSessionDoesNot) {
  const fs::path base = tempDir("seed");
  const fs::path data = base / "data";
  const Session first = runPellmore("wait 1\nquit\n", data);
  ASSERT_EQ(first.code, 0) << first.output;
  const auto store = ofKind(first, "store");
  ASSERT_EQ(store.size(), 22u);
  EXPECT_EQ(store.front()["key"], "IsOnce");
  EXPECT_EQ(store.back()["op"], "flush");
  // Seeding, music at 0.7, the banner, then the loading scene.
  std::vector<std::string> order;
  // Events of four kinds go into one list so that their order against each other can be compared,
  // which ofKind alone would lose. Of the store lines only the flush is taken, or the seeded keys
  // would fill the list. The kind is tested before the other fields because the trace is const
  // here, and reading an absent key of a const JSON object is not allowed.
  for (const auto& e : first.trace) {
    if (e["kind"] == "store" && e["op"] == "flush") order.push_back("flush");
    if (e["kind"] == "sound") order.push_back(e["op"]);
    if (e["kind"] == "java" && e["method"] == "bannerAdTop") order.push_back("banner");
    if (e["kind"] == "scene") order.push_back(e["scene"]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"flush", "music", "music-volume", "banner",
                                             "LoadingScreen"}));
  // The statistics line appears once and closes the trace; other tests read it with trace.back().
  EXPECT_EQ(ofKind(first, "stats").size(), 1u);
  EXPECT_EQ(first.trace.back()["kind"], "stats");

  const Session second = runPellmore("wait 1\nquit\n", data);
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_TRUE(ofKind(second, "store").empty());
  fs::remove_all(base);
}

// The first line of the script is valid, yet the trace stays empty: the whole script is read
// before any of it is played. A script that cannot be read as commands gives exit code 2, while a
// command that fails during play gives 1.
TEST(Sessions, BadScriptStopsBeforeAnythingRuns) {
  const fs::path base = tempDir("bad");
  const Session r = runPellmore("wait 1\nfly 3 4\n", base / "data");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("script.txt:2: unknown command 'fly'"), std::string::npos) << r.output;
  EXPECT_TRUE(r.trace.empty());
  fs::remove_all(base);
}

// The same point is tapped twice, once in screen and once in layer coordinates. The design picture
// is 1024 high, so y 1070 lies 46 above it and the plain tap must open nothing. The layer tap goes
// through the running screen's own transform and must open the settings.
TEST(Sessions, LayerPointsAreMappedThroughTheRunningScreensLayerAtAnyFrameSize) {
  const fs::path base = tempDir("layer");
  // The title's settings button, where the screen places it: in the squeezed layer, above
  // the design picture's top edge, so the plain tap hits nothing.
  const std::string plain = "wait 10\ntap 60 1070\nwait 1\nquit\n";
  const std::string layer = "wait 10\ntap-layer 60 1070\nwait 1\nquit\n";
  auto scenes = [](const Session& r) {
    std::vector<std::string> out;
    for (const auto& e : ofKind(r, "scene")) out.push_back(e["scene"]);
    return out;
  };
  const std::vector<std::string> opened{"LoadingScreen", "MainScreen", "AllPopup"};
  const Session p = runPellmore(plain, base / "plain");
  ASSERT_EQ(p.code, 0) << p.output;
  EXPECT_EQ(scenes(p), (std::vector<std::string>{"LoadingScreen", "MainScreen"}));
  // The empty string leaves the frame at its default size. The other two are a taller and a wider
  // shape than the design, so a mapping that is right for one shape only would be found out.
  for (const char* size : {"", "--frame-size 1080x1920", "--frame-size 2048x1536"}) {
    const Session r = runPellmore(layer, base / "layer", size);
    ASSERT_EQ(r.code, 0) << size << r.output;
    EXPECT_EQ(scenes(r), opened) << size;
    // Emptying the folder lets each frame size begin with the same fresh session as the one before
    // it.
    fs::remove_all(base / "layer");
  }
  fs::remove_all(base);
}

TEST(Sessions, ALayerPointWithNoScreenLayerStopsTheSessionNamingTheLine) {
  const fs::path base = tempDir("nolayer");
  // The loading scene carries no screen layer.
  const Session r = runPellmore("wait 1\n\ndrag-layer 10 10 50 50 3\nwait 20\n", base / "data");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("script.txt:3: no screen layer (tag 1000) in the running scene "
                          "LoadingScreen"),
            std::string::npos)
      << r.output;
  ASSERT_FALSE(r.trace.empty());
  // The first wait ends at 1 s. Had the session gone on to the wait of 20, the last time would be
  // near 21.
  EXPECT_LT(r.trace.back()["t"].get<double>(), 1.1) << "nothing after the failed line ran";
  fs::remove_all(base);
}

namespace {
// Into the bathroom's mirror view, where the paste tube waits to be dragged onto the brush.
const std::string kToTheMirror =
    "wait 10\ntap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 1.5\n"
    "tap-sprite QRVN_031020_CS_Char2.png\nwait 1.5\ntap-sprite QRVN_031020_LVL_Box.png 1\n"
    "wait 1.5\ntap-layer 370 -40\nwait 2.1\ntap-layer 152 656\nwait 1.6\n";
// What the game did, without the times of the touches themselves.
std::vector<nlohmann::json> reactions(const Session& r) {
  // The lines kept still carry their times, so two sessions compare equal only if the same things
  // happened at the same moments. The stats line has to go because its wall clock figures differ
  // from run to run.
  std::vector<nlohmann::json> out;
  for (const auto& e : r.trace)
    if (e["kind"] != "stats" && e["kind"] != "touch-ignored") out.push_back(e);
  return out;
}
}  // namespace

// A tap on nothing the screen listens to is traced where it landed; the sprite commands grab a
// picture by name and do what the point commands do from its centre.
TEST(Sessions, SpriteCommandsGrabAPictureAndATouchOnNothingIsTraced) {
  // The probe session comes first because the other sessions need the brush's position in screen
  // coordinates, and only the layer point is known in advance. The tap is ignored at this stage of
  // the game, so the trace line it leaves gives the converted point.
  const fs::path base = tempDir("sprites");
  // The brush does nothing before the paste is on it: its screen point comes back in the trace.
  const Session probe = runPellmore(kToTheMirror + "tap-layer 191 97\nquit\n", base / "probe");
  ASSERT_EQ(probe.code, 0) << probe.output;
  const auto ignored = ofKind(probe, "touch-ignored");
  ASSERT_EQ(ignored.size(), 1u) << "only the tap on the brush did nothing";
  EXPECT_EQ(ignored[0]["scene"], "BathRoomView");
  // The x comes back as it was given, 191, because at this frame size the layer is squeezed in
  // height only. The y does change, so it is read from the trace below instead of being written
  // down here.
  EXPECT_EQ(ignored[0]["x"], 191.0);
  EXPECT_FALSE(ignored[0].contains("fade"));
  const double x = ignored[0]["x"], y = ignored[0]["y"];
  // The point has to be script text again. Six decimals keep the rounding far below a pixel, so
  // the three sessions aim at the same spot.
  char brush[64];
  std::snprintf(brush, sizeof brush, "%.6f %.6f", x, y);

  // The extra second lets what the drop sets going show up in the trace before the session ends.
  const std::string after = "wait 1\nquit\n";
  // The reference run: the tube is dragged from its layer point to the brush's layer point. The
  // next session makes the same drag with the same final 20, but starts from the picture's name
  // and ends at the probed screen point.
  const Session byLayer =
      runPellmore(kToTheMirror + "drag-layer 570 109 191 97 20\n" + after, base / "layer");
  const Session byDrag = runPellmore(
      kToTheMirror + "drag-sprite QRVN_031020_BathV_Tool2.png " + brush + " 20\n" + after,
      base / "drag");
  // Pressed by name, then carried by the plain commands.
  const Session byDown = runPellmore(kToTheMirror + "down-sprite QRVN_031020_BathV_Tool2.png 1\n" +
                                         "move " + brush + "\nup " + brush + "\n" + after,
                                     base / "down");
  // The list holds pointers so that the sessions and their traces are not copied.
  for (const Session* r : {&byLayer, &byDrag, &byDown}) ASSERT_EQ(r->code, 0) << r->output;
  // The paste reached the brush: the carry of step 0 is done, the same way each time.
  const auto care = ofKind(byLayer, "care");
  ASSERT_FALSE(care.empty());
  EXPECT_EQ(care[0]["op"], "done");
  // These two drags must agree in every reaction and its time. The third session carries the tube
  // in a single move, so its times may differ, and below only the number of care lines and the
  // first one's result and step are compared.
  EXPECT_EQ(reactions(byDrag), reactions(byLayer));
  const auto downCare = ofKind(byDown, "care");
  ASSERT_EQ(downCare.size(), care.size());
  EXPECT_EQ(downCare[0]["op"], "done");
  EXPECT_EQ(downCare[0]["step"], care[0]["step"]);
  // An ignored touch here would mean that the named picture's centre was not a place where the
  // tube can be grabbed.
  EXPECT_TRUE(ofKind(byDrag, "touch-ignored").empty());

  // A picture not on the screen stops the session at its line.
  const Session none = runPellmore("wait 7\ndrag-sprite UI_Next.png 3 1 1 2\n", base / "none");
  EXPECT_EQ(none.code, 1);
  // The title is up after 7 s, so the message names it as the scene that was searched. The number
  // 3 asks for the third visible sprite of that picture.
  EXPECT_NE(none.output.find("script.txt:2: no visible sprite 'UI_Next.png' number 3 in "
                             "MainScreen"),
            std::string::npos)
      << none.output;
  fs::remove_all(base);
}

// The scene is left running for a second with no input, so the animation and slot lines come from
// the loading scene setting itself up.
TEST(Sessions, TheTraceShowsWhatTheSkeletonsDo) {
  const fs::path base = tempDir("skeletons");
  const Session r = runPellmore("wait 1\nquit\n", base / "data");
  ASSERT_EQ(r.code, 0) << r.output;
  // The loading scene's girl laughs on track 1 in her default clothes.
  const auto anims = ofKind(r, "anim");
  ASSERT_FALSE(anims.empty());
  EXPECT_EQ(anims[0]["skeleton"], "QRVN_031020_girl_d");
  EXPECT_EQ(anims[0]["op"], "set");
  EXPECT_EQ(anims[0]["track"], 1);
  EXPECT_EQ(anims[0]["animation"], "Laugh_2");
  EXPECT_EQ(anims[0]["loop"], true);
  std::map<std::string, double> alpha;  // the last alpha of each slot
  // A later line for a slot overwrites the earlier one, so the map ends with the clothes the girl
  // is left in, whatever was switched on and off on the way there.
  for (const auto& e : ofKind(r, "slot")) {
    EXPECT_EQ(e["skeleton"], "QRVN_031020_girl_d");
    alpha[e["slot"]] = e["alpha"];
  }
  EXPECT_EQ(alpha["Shirt_5"], 1.0);
  EXPECT_EQ(alpha["Shose_1"], 1.0);
  EXPECT_EQ(alpha["Shirt_1"], 0.0);
  EXPECT_EQ(alpha["Hair_b_4"], 0.0);
  fs::remove_all(base);
}

// Plays the demo script from the source tree, so a change to that script may need the expected
// scenes, times and shot names here changed with it.
TEST(Sessions, TheDemoReachesEveryScreenAndWritesItsShots) {
  const fs::path base = tempDir("demo");
  std::ifstream demo(std::string(PELLMORE_SOURCE_DIR) + "/tools/scripts/demo.txt");
  // The empty braces stand for the end-of-stream iterator, so the whole file is read, line ends
  // included. The line numbers in any error message then match the script.
  const std::string script((std::istreambuf_iterator<char>(demo)), {});
  const Session r = runPellmore(script, base / "data", "--shots " + (base / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> scenes;
  for (const auto& e : ofKind(r, "scene")) scenes.push_back(e["scene"]);
  // The title is listed a second time because leaving the settings makes it the running scene
  // again, and the trace notes each change of running scene, whether or not the scene is new.
  EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "MainScreen", "AllPopup",
                                              "MainScreen", "CharSelection", "LevelScreen",
                                              "MiniLvlScreen", "LevelScreen"}));
  EXPECT_EQ(ofKind(r, "asset-missing").size(), 0u);

  // The banner is asked for at 0 with the loading scene; the title arrives at 6 s in a 0.5 s fade.
  const auto sceneEvents = ofKind(r, "scene");
  // The -1 means not found yet, and the test for it keeps the first banner call even if later ones
  // follow. If there is none, -1 fails the comparison with 0.
  double bannerAt = -1;
  for (const auto& e : ofKind(r, "java"))
    if (e["method"] == "bannerAdTop" && bannerAt < 0) bannerAt = e["t"];
  EXPECT_EQ(bannerAt, 0.0);
  EXPECT_EQ(sceneEvents[0]["t"], 0.0);
  EXPECT_EQ(sceneEvents[1]["t"], 6.0);
  EXPECT_EQ(sceneEvents[1]["fade"], 0.5);
  // Every screen built sends its analytics event once; the loading scene sends none.
  std::vector<std::string> analytics;
  for (const auto& e : ofKind(r, "java"))
    if (e["method"] == "firebase_event") analytics.push_back(e["args"][0]);
  // Six events stand against eight scene changes. The loading scene sends none, and the title is
  // not built again when the settings close. The hub does appear twice, because it is built anew
  // on the way back from the chooser.
  EXPECT_EQ(analytics, (std::vector<std::string>{"MainScreen", "AllPopup", "CharSelection",
                                                 "LevelScreen", "MiniLvlScreen", "LevelScreen"}));
  // The chooser's tile: its tap sound, the interstitial 0.19 s later (the next frame at or
  // after it) and the chooser at 0.2 s without a fade.
  const auto chooser = std::find_if(sceneEvents.begin(), sceneEvents.end(),
                                    [](const auto& e) { return e["scene"] == "MiniLvlScreen"; });
  ASSERT_NE(chooser, sceneEvents.end());
  // The two loops search in different ways. The first keeps overwriting and so ends with the last
  // tap sound before the chooser, while the second stops at the first advert after that tap. If
  // neither were found, both would stay at -1, and their difference of 0 would fail the lower
  // bound of 0.19.
  double tapAt = -1, adAt = -1;
  for (const auto& e : ofKind(r, "sound"))
    if (e["op"] == "effect" && e["file"] == "Tap Button.mp3" && e["t"] < (*chooser)["t"])
      tapAt = e["t"];
  for (const auto& e : ofKind(r, "java"))
    if (e["method"] == "interstitialAd" && e["t"] > tapAt && adAt < 0) adAt = e["t"];
  // At 60 frames a second the 11th frame after the tap is at 0.183 s and the 12th at 0.2 s. An
  // advert due at 0.19 s therefore comes at 0.2 s, inside the upper bound of about 0.208. The
  // extra thousandth allows for times that are traced to three decimals.
  const double frame = 1.0 / 60;
  EXPECT_GE(adAt - tapAt, 0.19 - 1e-3);
  EXPECT_LE(adAt - tapAt, 0.19 + frame + 1e-3);
  EXPECT_NEAR((*chooser)["t"].get<double>() - tapAt, 0.2, 1e-3);
  // The chooser replaces the hub at once, unlike the title, which has its half-second fade checked
  // above.
  EXPECT_EQ((*chooser)["fade"], 0.0);

  for (const char* shot : {"01-loading", "02-title", "03-settings", "04-character-selection",
                           "05-hub", "06-chooser", "07-hub-again"})
    EXPECT_TRUE(fs::exists(base / "shots" / (std::string(shot) + ".png"))) << shot;
  fs::remove_all(base);
}

namespace {
// The desktop draws the loaded top banner as a dark strip across the top of the frame.
bool bannerShown(const fs::path& shot) {
  // One pixel close to the top left corner decides: it lies in the strip when the banner is up and
  // in the game's own picture when it is not. A channel value of 60 or more in red, green or blue
  // means no banner. A picture that cannot be loaded also counts as no banner.
  const auto image = eng::loadImageFile(shot.string());
  if (!image) return false;
  const eng::Rgba c = image->at(10, 10);
  return c.r < 60 && c.g < 60 && c.b < 60;
}
}  // namespace

// The same script is played once with the host backend and once with the JVM. Each session has its
// own data folder, so both begin unseeded, and its own folder for shots.
TEST(Sessions, TheJvmGivesTheSameJavaLinesAndBannerAsTheHostBackend) {
  // GTEST_SKIP returns from the test, so nothing below runs in a build without the backend.
  if (!PELLMORE_JVM_BUILT) GTEST_SKIP() << "built without the JVM backend";
  const fs::path base = tempDir("java");
  // Before 2 s the banner has not loaded; after it, it has.
  const std::string script =
      "wait 1\nshot early\nwait 2\nshot loaded\nwait 5\n"
      "tap-sprite QRVN_031020_MainS_MoreBtn.png\nwait 1\n"
      "tap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 2\nquit\n";
  const Session host =
      runPellmore(script, base / "host", "--shots " + (base / "host-shots").string());
  const Session jvm =
      runPellmore(script, base / "jvm", "--java --shots " + (base / "jvm-shots").string());
  ASSERT_EQ(host.code, 0) << host.output;
  ASSERT_EQ(jvm.code, 0) << jvm.output;
  // A JVM that fails to start falls back to the host backend; that would compare host to host.
  EXPECT_EQ(jvm.output.find("JVM could not be started"), std::string::npos) << jvm.output;
  // The lines are compared whole: method, arguments and time. The check that there are any comes
  // first, since two empty lists would be equal and prove nothing.
  const auto a = ofKind(host, "java"), b = ofKind(jvm, "java");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // The early shot is at 1 s and the loaded one at 3 s, on either side of the banner's arrival at
  // 2 s. Checking both shows that the strip appears, and not only that the two backends look
  // alike.
  for (const char* shots : {"host-shots", "jvm-shots"}) {
    EXPECT_FALSE(bannerShown(base / shots / "early.png")) << shots;
    EXPECT_TRUE(bannerShown(base / shots / "loaded.png")) << shots;
  }
  fs::remove_all(base);
}

namespace {
// Runs the pellmore command with arguments; the exit code and what it printed.
Session runCommand(const std::string& args, const fs::path& dir) {
  // Standard output and errors both end up in this one file, which each call overwrites, so a
  // caller that needs the text later must keep the returned session. The arguments go to the shell
  // without quoting, so they are split at spaces and paths must not contain any. The trace stays
  // empty, as this helper does not read one.
  const fs::path out = dir / "cmd-out.txt";
  const std::string cmd =
      testsupport::launchCommand(PELLMORE_BIN) + " " + args + " >" + out.string() + " 2>&1";
  Session r;
  // The result of system is a wait status and not the exit code itself: on Linux an exit with 2
  // comes back as 512. The macros take the code out, and -1 marks an end without an exit code,
  // which matches none of the codes the tests expect.
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream o(out);
  r.output.assign(std::istreambuf_iterator<char>(o), {});
  return r;
}
// The generated pack lies beside the folder that holds the program: a program at
// build/app/pellmore would have its pack at build/pack. Tests that need the pack skip themselves
// when it has not been generated.
const fs::path kPack = fs::path(PELLMORE_BIN).parent_path().parent_path() / "pack";
}  // namespace

// Holds the trace to the form its readers depend on. Each line needs a numeric t and a text kind,
// and the final stats line needs its full set of fields.
TEST(Sessions, EveryTraceLineHasItsTimeAndKind) {
  const fs::path base = tempDir("format");
  const Session r = runPellmore("wait 6.5\ntap 10 10\nquit\n", base / "data");
  ASSERT_EQ(r.code, 0) << r.output;
  ASSERT_FALSE(r.trace.empty());
  for (const auto& e : r.trace) {
    // This has to be an ASSERT with contains in front: the lines below read the fields from a
    // const object, where an absent key must not be looked up.
    ASSERT_TRUE(e.contains("t") && e["t"].is_number()) << e.dump();
    ASSERT_TRUE(e.contains("kind") && e["kind"].is_string()) << e.dump();
    const double t = e["t"];
    // A time such as 6.533 gives 6533 when multiplied by 1000, and a fourth decimal would leave a
    // remainder. The tolerance is only for floating point error.
    EXPECT_NEAR(t * 1000, std::round(t * 1000), 1e-6) << e.dump();  // three decimals
  }
  const auto stats = r.trace.back();
  for (const char* f :
       {"frames", "sim_seconds", "wall_seconds", "first_frame_ms", "slowest_frame_ms",
        "work_p50_ms", "work_p99_ms", "work_max_ms", "work_over_16ms", "work_over_8ms",
        "draw_p50_ms", "draw_p99_ms", "late_presents", "peak_rss_kb"})
    EXPECT_TRUE(stats.contains(f)) << f;
  // The median cannot exceed the 99th percentile, nor that the maximum. The figures themselves
  // depend on the machine, so only their order is checked.
  EXPECT_LE(stats["work_p50_ms"].get<double>(), stats["work_p99_ms"].get<double>());
  EXPECT_LE(stats["work_p99_ms"].get<double>(), stats["work_max_ms"].get<double>());
  EXPECT_EQ(stats["late_presents"], 0) << "nothing is presented headless";
  EXPECT_GT(stats["first_frame_ms"].get<double>(), 0.0);
  // The wait of 6.5 s is 390 frames, and the tap with what follows it adds two. 392 frames of a
  // sixtieth of a second are 6.5333 s, which the trace rounds to 6.533.
  EXPECT_EQ(stats["sim_seconds"], 6.533);
  fs::remove_all(base);
}

// The untouched pack must pass first. Otherwise the problems found in the damaged copy could have
// been there all along.
TEST(AssetChecks, TheGeneratedPackPassesAndABrokenDeliveryIsReported) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("check");
  const Session good = runCommand("--check-assets " + kPack.string(), base);
  EXPECT_EQ(good.code, 0) << good.output;
  EXPECT_NE(good.output.find(", 0 problems"), std::string::npos) << good.output;

  const fs::path broken = base / "delivery";
  // The damage is done to a copy, because other tests read the same pack.
  fs::copy(kPack, broken, fs::copy_options::recursive);
  fs::remove(broken / "UI_Home.png");
  // Opening an existing file this way empties it, so the text replaces the picture. The unnamed
  // stream closes at the end of the statement, and the bytes are on disk before the command
  // starts.
  std::ofstream(broken / "QRVN_031020_LVL_Box.png") << "not a picture";
  std::ofstream(broken / "EventParticle1.plist") << "<plist><dict><key>x";
  // Files that are there and not empty, but that the game could not use.
  std::ofstream(broken / "fonts/arial.ttf") << "no font in here";
  std::ofstream(broken / "EventCompleteSFX4.mp3") << "twenty random bytes!";
  fs::remove(broken / "QRVN_031020_girl_d.png");  // the girl's atlas page
  const Session bad = runCommand("--check-assets " + broken.string(), base);
  // One run has to report all six damaged files, so the check may not stop at the first problem.
  // Problems in a delivery give exit code 1; a folder that cannot be used at all gives 2, as other
  // tests show.
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.output.find("UI_Home.png: missing"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("QRVN_031020_LVL_Box.png: not a picture"), std::string::npos);
  EXPECT_NE(bad.output.find("EventParticle1.plist:"), std::string::npos);
  EXPECT_NE(bad.output.find("fonts/arial.ttf: not a font"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("EventCompleteSFX4.mp3: not a sound"), std::string::npos);
  EXPECT_NE(bad.output.find("QRVN_031020_girl_d.png: page of QRVN_031020_girl_d.atlas: missing"),
            std::string::npos);
  fs::remove_all(base);
}

// Without --window a missing display is no failure: the script is played headless and the exit
// code is 0. With --window the same situation ends with code 3, so a caller who needs to see a
// window is not misled by a headless run.
TEST(Sessions, WithoutADisplayAWindowedRunFallsBackUnlessAWindowIsRequired) {
  const fs::path base = tempDir("nowindow");
  std::ofstream(base / "quick.txt") << "wait 1\nquit\n";
  const std::string common =
      "--script " + (base / "quick.txt").string() + " --data-dir " + (base / "data").string();
  // The variables are removed for the started program only. This lets the test give the same
  // result on a developer's desktop, where a display does exist.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  // runCommand does not fit here because the env prefix has to stand before the launch command.
  // Both runs write to the same file, so each reads its text back before the next one starts.
  auto run = [&](const std::string& extra) {
    const fs::path out = base / "out.txt";
    const int status = std::system((noDisplay + testsupport::launchCommand(PELLMORE_BIN) + " " +
                                    common + extra + " >" + out.string() + " 2>&1")
                                       .c_str());
    std::ifstream o(out);
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          std::string(std::istreambuf_iterator<char>(o), {}));
  };
  const auto [fallbackCode, fallback] = run("");
  EXPECT_EQ(fallbackCode, 0) << fallback;
  EXPECT_NE(fallback.find("playing the script headless"), std::string::npos) << fallback;
  const auto [requiredCode, required] = run(" --window");
  EXPECT_EQ(requiredCode, 3) << required;
  EXPECT_NE(required.find("no window could be opened"), std::string::npos) << required;
  fs::remove_all(base);
}

// The whole output is parsed as JSON, so a single stray line printed among it would fail the test.
TEST(AssetChecks, DescribeSkeletonPrintsSlotsAndAnimations) {
  const fs::path girl = kPack / "QRVN_031020_girl_d.json";
  if (!fs::exists(girl)) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("describe");
  const Session r = runCommand("--describe-skeleton " + girl.string(), base);
  ASSERT_EQ(r.code, 0) << r.output;
  const auto j = nlohmann::json::parse(r.output);
  const auto& slots = j["slots"];
  EXPECT_NE(std::find(slots.begin(), slots.end(), "Shirt_5"), slots.end());
  // The flag becomes true only if the animation is listed and also lasts longer than zero, so an
  // entry without any length does not pass.
  bool laugh = false;
  for (const auto& a : j["animations"])
    if (a["name"] == "Laugh_2") laugh = a["duration"].get<double>() > 0;
  EXPECT_TRUE(laugh);
  // The text breaks off inside an array, as a half-copied file would. The command must fail with
  // exactly one line, which is counted by its line end.
  std::ofstream(base / "cut.json") << "{\"bones\": [";
  const Session bad = runCommand("--describe-skeleton " + (base / "cut.json").string(), base);
  EXPECT_NE(bad.code, 0);
  EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1) << bad.output;
  fs::remove_all(base);
}

// A newcomer's first ./dev play on a machine without a display: nothing alarming, and the
// demo's pictures in the build folder, which the last line names.
TEST(Sessions, WithoutADisplayTheDemoSaysNothingAlarmingAndShootsIntoTheBuild) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("firstplay");
  // No script is named, so the program chooses the demo by itself. XDG_RUNTIME_DIR is removed
  // along with the display variables, because a bare machine lacks it too and a complaint about it
  // must not reach the player.
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " +
      testsupport::launchCommand(PELLMORE_BIN) + " --data-dir " + (base / "data").string() + " >" +
      (base / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream o(base / "out.txt");
  const std::string output((std::istreambuf_iterator<char>(o)), {});
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
  EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;
  // The canonical form has links and dots resolved, so it matches the spelling the program prints.
  // It needs an existing path, which the manifest check at the top has made sure of. The folder
  // lies outside the temporary one, so the pictures remain after the test.
  const fs::path shots = fs::canonical(kPack.parent_path()) / "demo-shots";
  EXPECT_NE(output.find("screenshots in " + shots.string() + "\n"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(shots / "02-title.png"));
  EXPECT_FALSE(fs::exists(base / "data" / "demo-shots"));
  fs::remove_all(base);
}

// Five seconds are spent in the background between 7 s and 1 s of play. The two sound lines must
// therefore carry the same time, and the whole session must come to 8 s and not 13.
TEST(Sessions, TheBackgroundStopsTimeAndSoundAndTheForegroundResumesThem) {
  const fs::path base = tempDir("background");
  const Session r =
      runPellmore("wait 7\nbackground\nwait 5\nforeground\nwait 1\nquit\n", base / "data");
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> ops;
  double away = -1, back = -1;
  for (const auto& e : ofKind(r, "sound")) {
    ops.push_back(e["op"]);
    if (e["op"] == "background") away = e["t"];
    if (e["op"] == "foreground") back = e["t"];
  }
  // This comes before the comparison because both times start at -1, and without any background or
  // foreground line they would be equal as well.
  ASSERT_GE(away, 0) << "no background line";
  EXPECT_EQ(away, back) << "no game time passes in the background";
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "background"), 1);
  // The music started at launch is not started again: the foreground resumes it.
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "music"), 1);
  // The slack of 0.02 is a little more than one frame of 0.0167 s, room for a command that takes a
  // frame of its own.
  EXPECT_NEAR(r.trace.back()["sim_seconds"].get<double>(), 8.0, 0.02);
  // Scenes are untouched: the title arrived at 6 s and is still the running scene.
  const auto scenes = ofKind(r, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes.back()["scene"], "MainScreen");
  fs::remove_all(base);
}

// The same script is played twice, with and without a frame size, each time into its own data and
// shot folders. Left alone, a shot has the design's 768 by 1024; with --frame-size it takes the
// size that was asked for.
TEST(Sessions, ShotsAreTheDesignPictureUnlessAFrameSizeIsGiven) {
  const fs::path base = tempDir("shotsize");
  const std::string script = "wait 7\nshot title\nquit\n";
  const Session design = runPellmore(script, base / "d1", "--shots " + (base / "a").string());
  const Session phone =
      runPellmore(script, base / "d2", "--frame-size 1080x1920 --shots " + (base / "b").string());
  ASSERT_EQ(design.code, 0) << design.output;
  ASSERT_EQ(phone.code, 0) << phone.output;
  const auto a = eng::loadImageFile((base / "a" / "title.png").string());
  const auto b = eng::loadImageFile((base / "b" / "title.png").string());
  // The sizes are read through a and b below, so the test has to stop here if either picture
  // failed to load.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->width, 768);
  EXPECT_EQ(a->height, 1024);
  EXPECT_EQ(b->width, 1080);
  EXPECT_EQ(b->height, 1920);
  fs::remove_all(base);
}

// An ordinary file takes the folder's place, so the folder cannot be made under that name. The
// trouble is reported against the script's second line, where the first shot is, and the exit code
// is 1 as for other commands that fail during play. The second shot must not be tried.
TEST(Sessions, AShotFolderThatCannotBeWrittenFailsAtTheFirstShot) {
  const fs::path base = tempDir("noshots");
  std::ofstream(base / "taken") << "a file where the folder should be";
  const Session r = runPellmore("wait 1\nshot one\nwait 1\nshot two\nquit\n", base / "data",
                                "--shots " + (base / "taken").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("script.txt:2: cannot write the screenshot"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("two.png"), std::string::npos) << "the session stopped: " << r.output;
  fs::remove_all(base);
}

// Each mistake must give exit code 2 together with a text that names it. The cases cover scripts,
// options that exclude each other, values, asset folders and a script that does not fit its
// options.
TEST(Sessions, CommandLineMistakesExitWithTwoAndSayWhatIsWrong) {
  const fs::path base = tempDir("cmdline");
  fs::create_directories(base / "folder");
  std::ofstream(base / "quick.txt") << "wait 0.5\nquit\n";
  std::ofstream(base / "afile") << "x";
  std::ofstream(base / "shot.txt") << "wait 0.5\nshot here\nquit\n";
  // The text ends with the --assets option itself, so that a case only adds the folder. The rest
  // is a valid session, which leaves the asset folder as the one thing that can be wrong.
  const std::string session = "--headless --data-dir " + (base / "data").string() + " --script " +
                              (base / "quick.txt").string() + " --assets ";
  // The seed case uses 4294967296, which is 2 to the power of 32 and so one more than an unsigned
  // 32-bit number can hold. The case with a bare --data-dir ends where its value should follow.
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--headless --script " + (base / "folder").string(), "a folder, not a script"},
      {"--headless --script " + (base / "none.txt").string(), "cannot read the script"},
      {"--headless --window", "--headless and --window"},
      {"--seed 4294967296", "bad seed"},
      {"--data-dir", "--data-dir needs a folder"},
      {session + (base / "nowhere").string(),
       "the asset folder " + (base / "nowhere").string() + " does not exist"},
      {session + (base / "afile").string(), (base / "afile").string() + " is not a folder"},
      {session + (base / "folder").string(),
       "the asset folder " + (base / "folder").string() + " holds none of the game's"},
      {"--headless --script " + (base / "shot.txt").string() + " --trace " +
           (base / "shot.jsonl").string(),
       (base / "shot.txt").string() + ":2: 'shot' needs --shots DIR"},
  };
  for (const auto& c : cases) {
    const Session r = runCommand(c.args, base);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  // The shot case asks for a trace file too. Its absence shows that the script was held against
  // the options before the session opened anything.
  EXPECT_FALSE(fs::exists(base / "shot.jsonl")) << "the session never started";
  // The path is relative on purpose: a shot without a folder would land in the directory the tests
  // are run from.
  EXPECT_FALSE(fs::exists("here.png"));
  const Session version = runCommand("--version", base);
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the name.
  EXPECT_EQ(version.output.rfind("pellmore ", 0), 0u) << version.output;
  const Session help = runCommand("--help", base);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("background | foreground"), std::string::npos) << help.output;
  fs::remove_all(base);
}

namespace {
// The shell's command -v succeeds only if the program can be found, and its own output is thrown
// away. Tests that need a virtual display skip themselves when this is false.
bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A session in a window on a virtual display, silent.
Session runInWindow(const std::string& script, const fs::path& dataDir,
                    const std::string& extra = "") {
  // This text goes in front of the program's command line. The variables select SDL's dummy audio
  // driver and name a suppression file for the leak checker. With -a, xvfb-run looks for a free
  // display number, so several of these sessions can run side by side. The screen of 800 by 1100
  // has room for the whole 768 by 1024 design picture.
  const std::string launch =
      "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + std::string(PELLMORE_SOURCE_DIR) +
      "/tests/app/window.lsan" + " xvfb-run -a -s '-screen 0 800x1100x24' ";
  return testsupport::runPellmoreAs(launch, "--window", script, dataDir, extra);
}
}  // namespace

// The number of frames goes on growing while the window is away, and only the drawing stops. Both
// figures are therefore taken from the stats line and subtracted.
TEST(Sessions, AMinimisedWindowDrawsNothing) {
  if (!haveXvfb()) GTEST_SKIP() << "no xvfb-run";
  const fs::path base = tempDir("minimised");
  const Session r =
      runInWindow("wait 0.5\nbackground\nwait 1\nforeground\nwait 0.5\nquit\n", base / "data");
  ASSERT_EQ(r.code, 0) << r.output;
  const auto& stats = r.trace.back();
  // The background command's own frame and the second of frames after it draw nothing.
  const int frames = stats["frames"], drawn = stats["drawn_frames"];
  // One second of waiting is 60 frames, and the frame of the background command itself makes 61.
  EXPECT_EQ(frames - drawn, 61) << stats.dump();
  fs::remove_all(base);
}

// Two cases name a renderer and must get it, and the third leaves the choice to the program. Every
// session has to leave exactly one window line that says which one draws.
TEST(Sessions, EitherWindowRendererDrawsEveryFrameAndXvfbGetsTheEnginesOwn) {
  if (!haveXvfb()) GTEST_SKIP() << "no xvfb-run";
  const fs::path base = tempDir("renderer");
  struct Case {
    const char* option;
    const char* drawnBy;
  } cases[] = {
      {"--renderer software", "software"},
      {"--renderer gl", "gl"},
      // Xvfb has no direct rendering: its GL would draw on the processor.
      {"", "software"},
  };
  for (const auto& c : cases) {
    const Session r =
        runInWindow("wait 0.5\ntap 384 512\nwait 0.5\nquit\n", base / "data", c.option);
    ASSERT_EQ(r.code, 0) << c.option << "\n" << r.output;
    const auto window = ofKind(r, "window");
    ASSERT_EQ(window.size(), 1u) << c.option;
    EXPECT_EQ(window[0]["renderer"], c.drawnBy) << c.option;
    const auto& stats = r.trace.back();
    // Two waits of half a second make 30 frames each, and the tap adds two more, 62 in all. Drawn
    // frames and frames must be the same number, as the window is never put away.
    EXPECT_EQ(stats["drawn_frames"], 62) << c.option << " " << stats.dump();
    EXPECT_EQ(stats["frames"], 62) << c.option;
    // Every frame drew, so every frame's drawing is within the frames' work.
    EXPECT_GT(stats["draw_p50_ms"].get<double>(), 0.0) << c.option;
    EXPECT_LE(stats["draw_p50_ms"].get<double>(), stats["work_p50_ms"].get<double>()) << c.option;
    EXPECT_LE(stats["draw_p99_ms"].get<double>(), stats["work_p99_ms"].get<double>()) << c.option;
    // The three cases share one data folder, so it is cleared for each to begin as a first
    // session.
    fs::remove_all(base / "data");
  }
  // A headless session has no window to say anything about.
  const Session headless = runPellmore("wait 0.5\nquit\n", base / "data");
  EXPECT_TRUE(ofKind(headless, "window").empty());
  fs::remove_all(base);
}

// Five files are spoiled in different ways, and the session must still reach the title and end
// with code 0. Each problem has to be traced once and printed once, even when several sprites or
// both scenes ask for the same file.
TEST(Sessions, ABrokenOrMissingFileIsWarnedAboutOnceAndTracedAndTheGameGoesOn) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("broken");
  const fs::path delivery = base / "delivery";
  fs::copy(kPack, delivery, fs::copy_options::recursive);
  fs::remove(delivery / "QRVN_031020_MainBGSFX.mp3");
  fs::remove(delivery / "QRVN_031020_Load_Dot.png");  // five dots: still one warning
  std::ofstream(delivery / "QRVN_031020_Load_BG.png", std::ios::trunc) << "not a picture";
  std::ofstream(delivery / "QRVN_031020_girl_d.json", std::ios::trunc) << "{\"bones\": [";
  // The boy loads without his atlas, and the title would show him as nothing at all.
  fs::rename(delivery / "QRVN_031020_boy_d.atlas", delivery / "QRVN_031020_boy_d.atlass");
  // The girl is loaded by the loading scene and again by the title.
  const Session r = runPellmore("wait 7\nquit\n", base / "data", "--assets " + delivery.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(ofKind(r, "scene").size(), 2u) << "the title came all the same";
  std::map<std::string, std::string> traced;
  for (const auto& e : ofKind(r, "asset-missing")) {
    // The count is taken before the entry is stored, so a second trace line for the same file is
    // caught here instead of quietly replacing the first.
    EXPECT_EQ(traced.count(e["file"]), 0u) << "traced twice: " << e.dump();
    traced[e["file"]] = e.value("problem", "");
  }
  EXPECT_EQ(traced["QRVN_031020_MainBGSFX.mp3"], "missing");
  EXPECT_EQ(traced["QRVN_031020_Load_Dot.png"], "missing");
  EXPECT_EQ(traced["QRVN_031020_Load_BG.png"], "not a picture the game reads");
  // Only the beginning is compared, because the text for the atlas may go on after this word.
  EXPECT_EQ(traced["QRVN_031020_boy_d.atlas"].rfind("missing", 0), 0u)
      << traced["QRVN_031020_boy_d.atlas"];
  bool skeleton = false;
  // The girl's file is looked for inside the key, so the check holds even if the traced name has a
  // path in front of it. The exact wording is left open; it only must not be empty.
  for (const auto& [file, problem] : traced)
    if (file.find("QRVN_031020_girl_d.json") != std::string::npos) skeleton = !problem.empty();
  EXPECT_TRUE(skeleton) << "a truncated skeleton is recorded with what is wrong";
  // The warning must consist of the same file and problem as the trace line, so the two reports
  // cannot drift apart. The second search starts one character after the first hit and must find
  // nothing more.
  for (const auto& [file, problem] : traced) {
    const std::string line = file + ": " + problem;
    const auto first = r.output.find(line);
    EXPECT_NE(first, std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find(line, first + 1), std::string::npos) << "warned twice: " << line;
  }

  // An atlas that does not parse is the atlas's problem, named once.
  std::ofstream(delivery / "QRVN_031020_boy_d.atlas") << "QRVN_031020_boy_d.png\nsize: abc\n";
  const Session atlas =
      runPellmore("wait 7\nquit\n", base / "data2", "--assets " + delivery.string());
  ASSERT_EQ(atlas.code, 0) << atlas.output;
  EXPECT_NE(atlas.output.find("warning: QRVN_031020_boy_d.atlas: line 2: "), std::string::npos)
      << atlas.output;
  // The skeleton file itself is sound, so it must not be named for a fault that lies in its atlas.
  EXPECT_EQ(atlas.output.find("boy_d.json"), std::string::npos) << atlas.output;
  fs::remove_all(base);
}

namespace {
// A small export under a name the game loads: one bone, one slot with one region, one animation.
void writeSmallSkeleton(const fs::path& dir, const std::string& name) {
  // The tests rely on what is absent here. The skin draws torso_gone, but the atlas below has a
  // region for torso only, and Idle_eb_normal is the single animation. The atlas names a page
  // picture that this function does not write. Files already there are overwritten, which lets a
  // test put this export in place of the pack's own.
  std::ofstream(dir / (name + ".json"), std::ios::trunc) << R"({
    "skeleton": {"spine": "3.8.99"},
    "bones": [{"name": "root"}, {"name": "hip", "parent": "root"}],
    "slots": [{"name": "body_torso", "bone": "hip", "attachment": "torso"}],
    "skins": [{"name": "default", "attachments": {"body_torso": {
      "torso": {"width": 10, "height": 10}, "torso_gone": {"width": 4, "height": 4}}}}],
    "animations": {"Idle_eb_normal": {}}
  })";
  std::ofstream(dir / (name + ".atlas"), std::ios::trunc)
      << "\n"
      << name << ".png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\n"
      << "repeat: none\ntorso\n  rotate: false\n  xy: 0, 0\n  size: 10, 10\n"
      << "  orig: 10, 10\n  offset: 0, 0\n  index: -1\n";
}
}  // namespace

// Checks the wording and the counting of the delivery report. The copy gets a misspelt name, a
// file that belongs to nothing, a small export in place of a full one, a missing particle file and
// an atlas that cannot be parsed.
TEST(AssetChecks, ADeliveryIsReportedAFileALineWithItsUnusedFilesAndWhoNeedsWhat) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("delivery");
  const fs::path d = base / "delivery";
  fs::copy(kPack, d, fs::copy_options::recursive);
  // One wrong letter has to show up twice in the report: as a missing file with a likely
  // candidate, and as an unused file with the name it was probably meant to have.
  fs::rename(d / "UI_Home.png", d / "UI_Hom.png");
  // Nothing in the game has a name like this, so it must be listed as unused without a suggestion.
  // The line end in the check below makes sure that none follows.
  std::ofstream(d / "Sketch of the cat.png") << "x";
  writeSmallSkeleton(d, "QRVN_031020_boy_yoga");
  fs::remove(d / "PC_Particle1.plist");
  std::ofstream(d / "QRVN_031020_boy_d.atlas", std::ios::trunc) << "x.png\nsize: abc\n";
  const Session r = runCommand("--check-assets " + d.string(), base);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("UI_Home.png: missing; the folder has UI_Hom.png, is that it?\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("UI_Hom.png is not used; did you mean UI_Home.png?"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Sketch of the cat.png is not used\n"), std::string::npos) << r.output;
  // Every slot and animation the yoga room drives that the export lacks, on one line.
  const std::string yoga = "QRVN_031020_boy_yoga.json: ";
  const auto at = r.output.find(yoga);
  ASSERT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(yoga, at + 1), std::string::npos) << "one line a file: " << r.output;
  // Cuts out the one report line from the skeleton's name up to the line end. The checks that
  // follow then cannot be satisfied by text that belongs to another file.
  const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
  EXPECT_NE(line.find("has no slot \"Hair_1\""), std::string::npos) << line;
  EXPECT_NE(line.find("(the yoga screen shows or hides them)"), std::string::npos) << line;
  EXPECT_NE(line.find("has no animation \"Idle_eb_happy\""), std::string::npos) << line;
  EXPECT_EQ(line.find("Idle_eb_normal"), std::string::npos) << "it has that one: " << line;
  // Its atlas lacks a region a skin draws; the particle file names itself once.
  EXPECT_NE(r.output.find("QRVN_031020_boy_yoga.atlas: has no region 'torso_gone' that the "
                          "skeleton draws\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("PC_Particle1.plist: missing\n"), std::string::npos) << r.output;
  // A malformed atlas is named as itself, its path not repeated.
  EXPECT_NE(r.output.find("QRVN_031020_boy_d.atlas: line 2: "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("QRVN_031020_boy_d.json"), std::string::npos) << r.output;
  // The five problems are the missing home button, the yoga skeleton, its atlas, the missing
  // particle file and the malformed atlas. Everything that one skeleton lacks counts as a single
  // problem. The misspelt button and the sketch are two of the three unused files; the third is
  // gone once the pack's own files are back below.
  EXPECT_NE(r.output.find("assets checked, 5 problems, 3 files not used\n"), std::string::npos)
      << r.output;

  // One problem is singular.
  fs::copy_file(kPack / "QRVN_031020_boy_yoga.json", d / "QRVN_031020_boy_yoga.json",
                fs::copy_options::overwrite_existing);
  fs::copy_file(kPack / "QRVN_031020_boy_yoga.atlas", d / "QRVN_031020_boy_yoga.atlas",
                fs::copy_options::overwrite_existing);
  // This copy needs no overwrite option because the file was removed above. For the others a file
  // is in the way, and without the option copy_file would fail.
  fs::copy_file(kPack / "PC_Particle1.plist", d / "PC_Particle1.plist");
  fs::copy_file(kPack / "QRVN_031020_boy_d.atlas", d / "QRVN_031020_boy_d.atlas",
                fs::copy_options::overwrite_existing);
  // Only the misspelt button is still wrong now, and it is enough to count one problem. The
  // misspelt file and the sketch stay unused.
  const Session one = runCommand("--check-assets " + d.string(), base);
  EXPECT_NE(one.output.find("assets checked, 1 problem, 2 files not used\n"), std::string::npos)
      << one.output;

  // A folder that is not there is one line, not one a missing asset.
  const Session none = runCommand("--check-assets " + (base / "nowhere").string(), base);
  // A folder that does not exist is a mistake on the command line and gives 2, unlike the 1 for a
  // folder whose contents have problems.
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(std::count(none.output.begin(), none.output.end(), '\n'), 1) << none.output;
  EXPECT_NE(none.output.find("does not exist"), std::string::npos) << none.output;
  fs::remove_all(base);
}

// A delivery made on another system, by hand: names in other case or without the art's
// prefix, a skeleton exported without some animations and a slot, another picture format.
TEST(AssetChecks, SlipsOfADeliveryAreNamedWithWhatTheyProbablyAre) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("slips");
  const fs::path d = base / "delivery";
  fs::copy(kPack, d, fs::copy_options::recursive);
  // Only the case of the letters differs here, and the next rename drops just the prefix. Both
  // must be recognised as the file that is missing.
  fs::rename(d / "QRVN_031020_Fv_Fridge1.png", d / "qrvn_031020_fv_fridge1.png");
  fs::rename(d / "QRVN_031020_CS_Char1.png", d / "CS_Char1.png");
  // Writing a literal to a stream ends at its zero byte, so the file holds only the four bytes ff
  // d8 ff e0. They are how a JPEG file starts, and they must be enough to name the format in spite
  // of the .png ending.
  std::ofstream(d / "UI_Next.png", std::ios::trunc) << "\xff\xd8\xff\xe0\x00\x10JFIF";
  const fs::path bath = d / "QRVN_031020_Bath_Char1.json";
  nlohmann::json j = nlohmann::json::parse(std::ifstream(bath));
  for (const char* a : {"Sleep_open", "Eating_2", "Me_water"}) j["animations"].erase(a);
  // The slot goes with its attachment and the bath's timeline for it.
  for (auto it = j["slots"].begin(); it != j["slots"].end(); ++it)
    if ((*it)["name"] == "Bubbels") {
      // Erasing makes the loop's iterator invalid, so the loop has to be left straight away.
      j["slots"].erase(it);
      break;
    }
  // The attachment and the timeline refer to the slot by name. If they stayed behind, the export
  // would contradict itself, and the check could report that instead of the missing slot.
  j["skins"][0]["attachments"].erase("Bubbels");
  j["animations"]["Bath_Idle_eb"]["slots"].erase("Bubbels");
  // The export is written back as valid JSON, so the report is about what it lacks and not about
  // how it reads.
  std::ofstream(bath, std::ios::trunc) << j.dump();
  const Session r = runCommand("--check-assets " + d.string(), base);
  EXPECT_EQ(r.code, 1);
  // Each expected text runs to the line end, so a report that says more than this would fail too.
  // For the bathroom skeleton this also fixes the order and the grouping: one slot, then one
  // animation, then two that share the same screens.
  for (const char* line : {
           "QRVN_031020_Fv_Fridge1.png: missing; the folder has qrvn_031020_fv_fridge1.png, is "
           "that it?\n",
           "QRVN_031020_CS_Char1.png: missing; the folder has CS_Char1.png, is that it?\n",
           "qrvn_031020_fv_fridge1.png is not used; did you mean QRVN_031020_Fv_Fridge1.png?\n",
           "CS_Char1.png is not used; did you mean QRVN_031020_CS_Char1.png?\n",
           "UI_Next.png: is a JPEG file; save it as PNG\n",
           // Only the screens that play or show it, in words that agree with their number.
           "QRVN_031020_Bath_Char1.json: has no slot \"Bubbels\" (the bathroom screen shows or "
           "hides it); has no animation \"Sleep_open\" (the bedroom screen plays it); has no "
           "animation \"Eating_2\" or \"Me_water\" (the kitchen and doctor screens play them)\n",
       })
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "in:\n" << r.output;
  fs::remove_all(base);
}

// An empty folder, or one of something else, is one line, its count the check's own.
TEST(AssetChecks, AnEmptyOrWrongFolderIsOneLineCountedAsTheCheckCounts) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("emptyfolder");
  // The number of assets is taken from a run on the good pack, so this test need not change when
  // the game gains a picture.
  const Session good = runCommand("--check-assets " + kPack.string(), base);
  const std::string checked = good.output.substr(0, good.output.find(" assets checked"));
  ASSERT_FALSE(checked.empty()) << good.output;
  // Keeps what follows the last line end before the words about assets. An output of "ok", a line
  // end and "250 assets checked" would give 250. With no line end the search gives npos, and
  // adding 1 wraps it to 0, so the whole text is kept.
  const std::string count = checked.substr(checked.find_last_of('\n') + 1);
  fs::create_directories(base / "empty");
  fs::create_directories(base / "photos");
  std::ofstream(base / "photos" / "holiday.jpg") << "x";
  // Both folders are tried with the asset check and with a normal headless start, because the two
  // must refuse them with the same single line and the same count.
  for (const char* folder : {"empty", "photos"}) {
    for (const char* option : {"--check-assets ", "--headless --assets "}) {
      const Session r = runCommand(option + (base / folder).string(), base);
      EXPECT_EQ(r.code, 2) << option << folder;
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
      EXPECT_NE(r.output.find("holds none of the game's " + count + " assets"), std::string::npos)
          << option << folder << ": " << r.output;
    }
  }
  fs::remove_all(base);
}

// Describes the small export, whose contents are known to the last name. That allows whole lists
// to be compared, where the pack's girl could only be searched for single names.
TEST(AssetChecks, DescribeSkeletonTellsWhatTheExportHoldsAndWhatTheGameMisses) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("describe-game");
  writeSmallSkeleton(base, "QRVN_031020_boy_yoga");
  const Session r = runCommand(
      "--describe-skeleton " + (base / "QRVN_031020_boy_yoga.json").string() + " 2>/dev/null",
      base);
  ASSERT_EQ(r.code, 0) << r.output;
  const auto j = nlohmann::json::parse(r.output);
  EXPECT_EQ(j["version"], "3.8.99");
  EXPECT_EQ(j["bones"], (nlohmann::json{"root", "hip"}));
  // One name in braces still makes a JSON array of one element, not a plain string. The
  // parentheses around such lists keep the macro from splitting them at their commas.
  EXPECT_EQ(j["slots"], (nlohmann::json{"body_torso"}));
  ASSERT_EQ(j["skins"].size(), 1u);
  EXPECT_EQ(j["skins"][0]["name"], "default");
  EXPECT_EQ(j["skins"][0]["attachments"]["body_torso"], (nlohmann::json{"torso", "torso_gone"}));
  EXPECT_EQ(j["atlas"]["present"], true);
  ASSERT_EQ(j["atlas"]["pages"].size(), 1u);
  EXPECT_EQ(j["atlas"]["pages"][0]["file"], "QRVN_031020_boy_yoga.png");
  EXPECT_EQ(j["atlas"]["pages"][0]["present"], false) << "the page picture was not delivered";
  // The list names what the skins draw and not what the atlas holds. That is why torso_gone
  // appears although the atlas has no such region, marked as not present.
  EXPECT_EQ(j["atlas"]["regions"], (nlohmann::json{{{"name", "torso"}, {"present", true}},
                                                   {{"name", "torso_gone"}, {"present", false}}}));
  // The game's manifest knows this name: what the yoga room drives and this export lacks.
  ASSERT_TRUE(j.contains("game")) << r.output;
  EXPECT_EQ(j["game"]["needed_by"], "the yoga screen");
  // The name that the small export lacks must be in the list, and the one it has must not. The
  // animations below are checked in the same two directions.
  const auto& slots = j["game"]["missing_slots"];
  EXPECT_NE(std::find(slots.begin(), slots.end(), "Hair_1"), slots.end());
  EXPECT_EQ(std::find(slots.begin(), slots.end(), "body_torso"), slots.end());
  const auto& anims = j["game"]["missing_animations"];
  EXPECT_NE(std::find(anims.begin(), anims.end(), "Idle_eb_happy"), anims.end());
  EXPECT_EQ(std::find(anims.begin(), anims.end(), "Idle_eb_normal"), anims.end());

  // An atlas that does not parse: the export is still described, the atlas says what is wrong.
  std::ofstream(base / "QRVN_031020_boy_yoga.atlas", std::ios::trunc)
      << "QRVN_031020_boy_yoga.png\nsize: abc\n";
  const Session bad = runCommand(
      "--describe-skeleton " + (base / "QRVN_031020_boy_yoga.json").string() + " 2>/dev/null",
      base);
  // A broken atlas does not make the description fail: the exit code is 0, and the fault is stated
  // in the atlas part of the output.
  ASSERT_EQ(bad.code, 0) << bad.output;
  const auto b = nlohmann::json::parse(bad.output);
  EXPECT_EQ(b["slots"], (nlohmann::json{"body_torso"}));
  EXPECT_NE(b["atlas"].value("problem", "").find("line 2"), std::string::npos) << b["atlas"];
  // Without a readable atlas no region can be confirmed, so even torso, which was present before,
  // now counts as absent.
  EXPECT_EQ(b["atlas"]["regions"][0]["present"], false);
  fs::remove_all(base);
}

// Runs the gallery tool over five small scripts, one of which fails and one of which must be left
// out. It then checks the exit code, the page, the shots and that nothing is left in the temporary
// folder.
TEST(Gallery, EverySessionScriptInTheFolderWithCaptionsAndNoTemporaryFolderLeft) {
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("gallery");
  const fs::path scripts = base / "scripts", tmp = base / "tmp", out = base / "out";
  fs::create_directories(scripts);
  fs::create_directories(tmp);
  // The scripts are written so that the plain order of names is not the wanted one: demo has to
  // come before a, although it sorts after it.
  std::ofstream(scripts / "demo.txt") << "wait 7\nshot title\nquit\n";
  std::ofstream(scripts / "a.txt") << "wait 1\nquit\n";
  std::ofstream(scripts / "a-again.txt") << "wait 1\nquit\n";
  std::ofstream(scripts / "window-smoke.txt") << "wait 1\nquit\n";
  std::ofstream(scripts / "broken.txt") << "wait 1\ntap-layer 1 1\n";  // no layer while loading
  // Run from the artist's own folder: the folders given are theirs, not the source tree's.
  fs::create_directory_symlink(fs::absolute(kPack), base / "delivery");
  // The tool is started from inside the temporary folder with relative names, so each of them must
  // be resolved against the caller's directory. TMPDIR points to a folder of the test's own, where
  // anything the tool forgets to remove can be seen.
  const std::string cmd = "cd " + base.string() + " && TMPDIR=" + tmp.string() + " " +
                          testsupport::emulatorEnvironment() + PELLMORE_SOURCE_DIR +
                          "/tools/make-gallery --bin " + PELLMORE_BIN +
                          " --assets delivery --scripts scripts --out out >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream o(base / "out.txt");
  const std::string output((std::istreambuf_iterator<char>(o)), {});
  // The failing script makes the tool end with 1, but the page must still be written and hold the
  // other sessions, as the checks below show.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << "one session failed\n" << output;
  EXPECT_NE(output.find("broken.txt failed"), std::string::npos) << output;
  std::ifstream in(out / "index.html");
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  // demo first, then by name with a-again right after a; never the window smoke test.
  const auto demo = html.find("<h2 id=\"demo\">demo</h2>"), a = html.find("<h2 id=\"a\">a</h2>"),
             again = html.find("<h2 id=\"a-again\">a-again</h2>"),
             broken = html.find("<h2 id=\"broken\">broken</h2>");
  ASSERT_NE(demo, std::string::npos) << html;
  // The position of a heading in the text stands for its place on the page, so these comparisons
  // check the order of the sessions.
  EXPECT_LT(demo, a);
  EXPECT_LT(a, again);
  EXPECT_LT(again, broken);
  EXPECT_EQ(html.find("window-smoke"), std::string::npos);
  EXPECT_NE(html.find("<figcaption><b>MainScreen</b>: the script's shot title, at 7.0 s"
                      "</figcaption>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<figcaption><b>LoadingScreen</b>: as it came in, at 0.5 s</figcaption>"),
            std::string::npos)
      << html;
  EXPECT_TRUE(fs::exists(out / "demo" / "title.png"));
  // a-again found the data folder a left: nothing was seeded a second time.
  std::ifstream t(out / "a-again" / "trace.jsonl");
  const std::string trace((std::istreambuf_iterator<char>(t)), {});
  EXPECT_EQ(trace.find("\"kind\":\"store\""), std::string::npos) << trace.substr(0, 400);
  EXPECT_TRUE(fs::is_empty(tmp)) << "the sessions' data folders are gone";

  // A folder of other files is never emptied to make room for a gallery.
  std::ofstream(base / "scripts" / "keep.txt") << "mine";
  // The scripts folder is now given as the output as well. The file keep.txt shows that it holds
  // someone's work, so the tool must refuse with 2 and leave everything in place.
  const std::string into = "cd " + base.string() + " && " + testsupport::emulatorEnvironment() +
                           PELLMORE_SOURCE_DIR + "/tools/make-gallery --bin " + PELLMORE_BIN +
                           " --scripts scripts --out scripts >/dev/null 2>&1";
  const int refused = std::system(into.c_str());
  EXPECT_EQ(WIFEXITED(refused) ? WEXITSTATUS(refused) : -1, 2);
  EXPECT_TRUE(fs::exists(base / "scripts" / "keep.txt"));
  EXPECT_TRUE(fs::exists(base / "scripts" / "demo.txt"));
  fs::remove_all(base);
}

// One picture missing from a delivery: the session that trips over it is the first thing on the
// page, with why it stopped and what it went without, and the command fails after writing it.
TEST(Gallery, ASessionStoppedByAMissingPictureComesFirstWithItsReason) {
  // The gallery plays the scripts against a delivery without the play button's picture. The demo
  // session never gets as far as the title and passes, while the play session goes wrong one step
  // after the other.
  if (!fs::exists(kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  const fs::path base = tempDir("gallery-missing");
  const fs::path scripts = base / "scripts", delivery = base / "delivery", out = base / "out";
  fs::create_directories(scripts);
  fs::copy(kPack, delivery, fs::copy_options::recursive);
  fs::remove(delivery / "QRVN_031020_MainS_PlayBtn.png");
  std::ofstream(scripts / "demo.txt") << "wait 1\nquit\n";
  // The title is up at 7 s. The tap on the missing play button leads nowhere, so the shot at 7 + 2
  // = 9 s still shows the title. The fifth line then asks for a picture of the next screen, which
  // is not there, and stops the session before its quit.
  std::ofstream(scripts / "play.txt")
      << "wait 7\ntap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 2\nshot selection\n"
         "tap-sprite QRVN_031020_CS_Char1.png\nquit\n";
  const std::string cmd = testsupport::emulatorEnvironment() + PELLMORE_SOURCE_DIR +
                          "/tools/make-gallery --bin " + PELLMORE_BIN + " --assets " +
                          delivery.string() + " --scripts " + scripts.string() + " --out " +
                          out.string() + " >" + (base / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream o(base / "out.txt");
  const std::string output((std::istreambuf_iterator<char>(o)), {});
  // The code is 1 although the page was written, so a script that calls the tool notices the
  // failure without reading the page.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
  EXPECT_NE(output.find("warning: QRVN_031020_MainS_PlayBtn.png: missing"), std::string::npos)
      << output;
  std::ifstream in(out / "index.html");
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  const auto failures = html.find("<h1>1 of 2 sessions failed</h1>");
  ASSERT_NE(failures, std::string::npos) << html;
  // The summary of failures must stand above the first session, although the failed one is not the
  // first to be played or shown.
  EXPECT_LT(failures, html.find("<h2 id=\"demo\">"));
  const auto marked = html.find("<a href=\"#play\">play</a>: exit status 1, stopped early");
  EXPECT_GT(marked, failures) << html;
  // The reason for the stop, the missing file and the scene at that moment must all be on the
  // page, so that the cause can be found there without opening the trace. The demo's own line,
  // finished with 0, shows that the two sessions are not mixed up.
  for (const char* says :
       {"play.txt:5: no visible sprite 'QRVN_031020_CS_Char1.png' number 1 in MainScreen",
        "asset-missing QRVN_031020_MainS_PlayBtn.png: missing", "MainScreen at 7.0",
        "<p class=\"stopped\">Stopped early, exit status 1: ", "<p>Finished, exit status 0.</p>",
        // The shot named for the selection shows the title, and says so.
        "<b>MainScreen</b>: the script's shot selection, at 9.0",
        "(1 touch since the shot before set nothing going)"})
    EXPECT_NE(html.find(says), std::string::npos) << says << "\n" << html;
  EXPECT_EQ(html.find("All 2 sessions finished"), std::string::npos);
  fs::remove_all(base);
}
