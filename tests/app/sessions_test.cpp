// Whole sessions of the pellmore command on fresh data directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Session {
  int code = -1;
  std::vector<nlohmann::json> trace;
  std::string output;
};

fs::path tempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("pellmore-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

Session runPellmore(const std::string& script, const fs::path& dataDir,
                    const std::string& extra = "") {
  const fs::path dir = dataDir.parent_path();
  const fs::path scriptFile = dir / "script.txt", traceFile = dir / "trace.jsonl",
                 outFile = dir / "out.txt";
  std::ofstream(scriptFile) << script;
  const std::string cmd = std::string(PELLMORE_BIN) + " --headless --script " +
                          scriptFile.string() + " --trace " + traceFile.string() + " --data-dir " +
                          dataDir.string() + " " + extra + " >" + outFile.string() + " 2>&1";
  Session r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream t(traceFile);
  for (std::string line; std::getline(t, line);)
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  std::ifstream o(outFile);
  r.output.assign(std::istreambuf_iterator<char>(o), {});
  return r;
}

std::vector<nlohmann::json> ofKind(const Session& r, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : r.trace)
    if (e["kind"] == kind) out.push_back(e);
  return out;
}
}  // namespace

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
  for (const auto& e : first.trace) {
    if (e["kind"] == "store" && e["op"] == "flush") order.push_back("flush");
    if (e["kind"] == "sound") order.push_back(e["op"]);
    if (e["kind"] == "java" && e["method"] == "bannerAdTop") order.push_back("banner");
    if (e["kind"] == "scene") order.push_back(e["scene"]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"flush", "music", "music-volume", "banner",
                                             "LoadingScreen"}));
  EXPECT_EQ(ofKind(first, "stats").size(), 1u);
  EXPECT_EQ(first.trace.back()["kind"], "stats");

  const Session second = runPellmore("wait 1\nquit\n", data);
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_TRUE(ofKind(second, "store").empty());
  fs::remove_all(base);
}

TEST(Sessions, BadScriptStopsBeforeAnythingRuns) {
  const fs::path base = tempDir("bad");
  const Session r = runPellmore("wait 1\nfly 3 4\n", base / "data");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("script.txt:2: unknown command 'fly'"), std::string::npos) << r.output;
  EXPECT_TRUE(r.trace.empty());
  fs::remove_all(base);
}

TEST(Sessions, TheDemoReachesEveryScreenAndWritesItsShots) {
  const fs::path base = tempDir("demo");
  std::ifstream demo(std::string(PELLMORE_SOURCE_DIR) + "/tools/scripts/demo.txt");
  const std::string script((std::istreambuf_iterator<char>(demo)), {});
  const Session r = runPellmore(script, base / "data", "--shots " + (base / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> scenes;
  for (const auto& e : ofKind(r, "scene")) scenes.push_back(e["scene"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "MainScreen", "AllPopup",
                                              "MainScreen", "CharSelection", "LevelScreen",
                                              "MiniLvlScreen", "LevelScreen"}));
  EXPECT_EQ(ofKind(r, "asset-missing").size(), 0u);
  for (const char* shot : {"01-loading", "02-title", "03-settings", "04-character-selection",
                           "05-hub", "06-chooser", "07-hub-again"})
    EXPECT_TRUE(fs::exists(base / "shots" / (std::string(shot) + ".png"))) << shot;
  fs::remove_all(base);
}

TEST(Sessions, TheJvmGivesTheSameJavaLinesAsTheHostBackend) {
  if (!PELLMORE_JVM_BUILT) GTEST_SKIP() << "built without the JVM backend";
  const fs::path base = tempDir("java");
  const std::string script =
      "wait 8\ntap-sprite QRVN_031020_MainS_MoreBtn.png\nwait 1\n"
      "tap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 2\nquit\n";
  const Session host = runPellmore(script, base / "host");
  const Session jvm = runPellmore(script, base / "jvm", "--java");
  ASSERT_EQ(host.code, 0) << host.output;
  ASSERT_EQ(jvm.code, 0) << jvm.output;
  const auto a = ofKind(host, "java"), b = ofKind(jvm, "java");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  fs::remove_all(base);
}
