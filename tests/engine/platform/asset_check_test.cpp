#include "platform/asset_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/image.h"
#include "support/temp_dir.h"

using eng::platform::AssetProblem;
using eng::platform::checkAssetManifest;
using eng::platform::checkAssets;

namespace {

std::string problemsOf(const std::vector<AssetProblem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.file + ": " + p.problem + "\n";
  return out;
}

// Manifests that once crashed the check (a deep entry overflowed the stack when copied, a
// width as text threw, a huge width was cast) and files whose decoders crashed: each gives
// a problem naming what is wrong and the check goes on.
TEST(AssetCheck, HostileManifestsAndFilesAreProblemsNotCrashes) {
  testsupport::TempDir dir;
  ASSERT_TRUE(eng::savePng(eng::Image(4, 2, {0, 0, 255, 255}), dir.file("ok.png")));
  dir.write("gif.png", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
  struct Case {
    const char* what;
    std::string manifest;
    const char* says;
  } cases[] = {
      {"entry nested 200000 deep",
       R"({"pictures": [)" + std::string(200000, '[') + std::string(200000, ']') + "]}",
       "manifest.json: the manifest nests deeper than 64 levels"},
      {"width as text", R"({"pictures": [{"name": "ok.png", "width": "4", "height": 2}]})",
       "ok.png: \"width\" in the manifest is not a whole number"},
      {"width past any int", R"({"pictures": [{"name": "ok.png", "width": 1e300, "height": 2}]})",
       "ok.png: \"width\" in the manifest is not a whole number"},
      {"another format named .png", R"({"pictures": ["gif.png"]})",
       "gif.png: is a GIF file; save it as PNG"},
      {"a size that differs", R"({"pictures": [{"name": "ok.png", "width": 5, "height": 5}]})",
       "ok.png: is 4 x 2, the layouts expect 5 x 5"},
      // Shapes the check once skipped in silence, passing a manifest that checked nothing.
      {"screens that are not a list", R"({"screens": 5})", "manifest.json: lists no assets"},
      {"a name that is a number", R"({"pictures": [{"name": 5}, "ok.png"]})",
       "manifest.json: 1 entry has no file name"},
      {"a name leaving the folder", R"({"sounds": ["../../etc/passwd"]})",
       "../../etc/passwd: names a file outside the asset folder"},
      {"an absolute name", R"({"pictures": ["/etc/passwd"]})",
       "/etc/passwd: names a file outside the asset folder"},
  };
  for (const auto& c : cases) {
    int checked = -1;
    const std::string problems =
        problemsOf(checkAssetManifest(dir.str(), c.manifest, "manifest.json", &checked));
    EXPECT_NE(problems.find(c.says), std::string::npos) << c.what << ":\n" << problems;
    EXPECT_GE(checked, 0) << c.what;
  }
}

// Opening a pipe blocks until something writes to it: a pipe in a delivery once hung the
// check. Pipes and folders where files should be are refused before they are opened.
TEST(AssetCheck, APipeOrAFolderInAFilesPlaceIsAProblemNotAHang) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("manifest.json").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("sk.atlas").c_str(), 0600), 0);
  dir.write("sk.json", R"({"skeleton": {"spine": "3.8"}, "bones": [{"name": "root"}]})");
  std::filesystem::create_directory(dir.file("folder.png"));
  EXPECT_EQ(problemsOf(checkAssets(dir.str(), dir.file("manifest.json"))),
            dir.file("manifest.json") + ": the manifest cannot be read (not a file)\n");
  EXPECT_EQ(problemsOf(checkAssetManifest(dir.str(), R"({"pictures": ["pipe.png", "folder.png"]})",
                                          "manifest.json")),
            "pipe.png: not a file\nfolder.png: not a file\n");
  EXPECT_EQ(problemsOf(checkAssetManifest(dir.str(), R"({"skeletons": ["sk"]})", "manifest.json")),
            "sk.atlas: not a file\n");
}

// Pictures saved in another format under their .png name say what they are.
TEST(AssetCheck, APictureInAnotherFormatIsNamedByWhatItIs) {
  testsupport::TempDir dir;
  const struct {
    const char* file;
    std::string bytes;
    const char* says;
  } kinds[] = {
      {"a.png", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11),
       "is a JPEG file; save it as PNG"},
      {"b.png", std::string("GIF87a\x01\x00\x01\x00", 10), "is a GIF file; save it as PNG"},
      {"c.png", std::string("BM\x3a\x00\x00\x00\x00\x00", 8), "is a BMP file; save it as PNG"},
      {"d.png", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "is a WebP file; save it as PNG"},
      {"e.png", std::string("II*\x00\x08\x00\x00\x00", 8), "is a TIFF file; save it as PNG"},
      {"f.png", std::string("MM\x00*\x00\x00\x00\x08", 8), "is a TIFF file; save it as PNG"},
      // A RIFF that is no WebP (a WAV) and plain junk stay what the game says of them.
      {"g.png", std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), "not a picture the game reads"},
      {"h.png", "just some text", "not a picture the game reads"},
  };
  std::string list;
  for (const auto& k : kinds) {
    dir.write(k.file, k.bytes);
    list += std::string(list.empty() ? "" : ", ") + "\"" + k.file + "\"";
  }
  const std::string problems =
      problemsOf(checkAssetManifest(dir.str(), "{\"pictures\": [" + list + "]}", "m"));
  for (const auto& k : kinds)
    EXPECT_NE(problems.find(std::string(k.file) + ": " + k.says + "\n"), std::string::npos)
        << k.file << ":\n"
        << problems;
}

// Slips of case and of the art's common prefix are as near as a typing slip, either way round.
TEST(AssetCheck, TheClosestNameForgivesCaseAndTheCommonPrefix) {
  const std::vector<std::string> names = {"QRVN_031020_Fv_Fridge1.png", "QRVN_031020_CS_Char1.png",
                                          "UI_Home.png", "Tap Button.mp3"};
  const struct {
    const char* file;
    const char* near;
  } cases[] = {
      {"qrvn_031020_fv_fridge1.png", "QRVN_031020_Fv_Fridge1.png"},
      {"CS_Char1.png", "QRVN_031020_CS_Char1.png"},
      {"cs_char1.PNG", "QRVN_031020_CS_Char1.png"},
      {"UI_Hom.png", "UI_Home.png"},
      {"tap button.mp3", "Tap Button.mp3"},
      {"Char1.png", ""},  // more than the prefix is gone: another file
      {"Sketch of the cat.png", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eng::platform::closestName(c.file, names), c.near) << c.file;
}

TEST(AssetCheck, AnIntactPictureOfTheRightSizeIsNoProblem) {
  testsupport::TempDir dir;
  ASSERT_TRUE(eng::savePng(eng::Image(4, 2, {0, 0, 255, 255}), dir.file("ok.png")));
  int checked = 0;
  const auto problems = checkAssetManifest(
      dir.str(), R"({"pictures": [{"name": "ok.png", "width": 4, "height": 2}]})", "m", &checked);
  EXPECT_TRUE(problems.empty()) << problemsOf(problems);
  EXPECT_EQ(checked, 1);
}

}  // namespace
