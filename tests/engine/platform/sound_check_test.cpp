// --check-assets on sounds: the same gate the game plays them through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/asset_check.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace {

TEST(SoundCheck, EachHostileSoundIsAProblemNamingWhatItIs) {
  testsupport::TempDir dir;
  auto hostile = soundfiles::hostileSounds();
  for (const auto& h : hostile) dir.write(h.name, h.bytes);
  // Opening a named pipe for reading blocks until a writer comes, and none ever does here, so a
  // check that simply opened it would hang. That is one reason for the time limit below.
  ASSERT_EQ(mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
  // Added after the files are written, or the loop would have put a regular file under the pipe's
  // name.
  hostile.push_back({"pipe.mp3", "", "not a file"});
  std::string manifest = R"({"sounds": [)";
  // Each name leaves a comma behind it; the missing sound closes the list without one, which keeps
  // the JSON valid.
  for (const auto& h : hostile) manifest += "\"" + h.name + "\",";
  manifest += R"("missing.mp3"]})";
  std::vector<eng::platform::AssetProblem> problems;
  int checked = 0;
  testsupport::withinSeconds(60, "the sound check", [&] {
    problems = eng::platform::checkAssetManifest(dir.str(), manifest, "manifest.json", &checked);
  });
  // The pipe is already among the hostile sounds, so the one extra is missing.mp3: a file that
  // isn't there still counts as checked.
  EXPECT_EQ(checked, static_cast<int>(hostile.size()) + 1);
  const auto problemOf = [&](const std::string& file) {
    for (const auto& p : problems)
      if (p.file == file) return p.problem;
    return std::string();
  };
  for (const auto& h : hostile) {
    // These sounds must pass with no problem at all. They need a branch of their own, since
    // searching for an empty text succeeds in any string and would prove nothing.
    if (h.says.empty()) {
      EXPECT_EQ(problemOf(h.name), "") << h.name;
    } else {
      EXPECT_NE(problemOf(h.name).find(h.says), std::string::npos)
          << h.name << ": " << problemOf(h.name);
    }
  }
  EXPECT_EQ(problemOf("missing.mp3"), "missing");
}

// A sound that plays but is not what its name says is told, apart from the problems: one line
// each for a few, one line for many.
TEST(SoundCheck, ASoundWhoseNameLiesIsToldButIsNoProblem) {
  testsupport::TempDir dir;
  // Two sounds with a wrong name that still play, one honest WAV, and one file of a kind the game
  // refuses.
  dir.write("manifest.json", R"({"sounds": ["tap.mp3", "song.mp3", "drum.wav", "bell.ogg"]})");
  dir.write("tap.mp3", soundfiles::wav({}));
  dir.write("song.mp3", soundfiles::oggVorbis(2205));
  dir.write("drum.wav", soundfiles::wav({}));
  dir.write("bell.ogg", soundfiles::midiDivisionZero());
  testing::internal::CaptureStdout();
  const int code = eng::platform::checkAssetsCommand(dir.str(), "pellmore");
  const std::string out = testing::internal::GetCapturedStdout();
  // The refused bell.ogg alone makes the code 1; the run further down has only misnamed sounds and
  // ends with 0.
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("bell.ogg: is a MIDI file under an .ogg name, not a sound the game plays\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("tap.mp3: is a WAV sound under an .mp3 name (the game plays it)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("song.mp3: is an Ogg Vorbis sound under an .mp3 name (the game plays it)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("drum.wav:"), std::string::npos) << out;
  EXPECT_NE(out.find("4 assets checked, 1 problem\n"), std::string::npos) << out;

  // Five misnamed sounds are past the point where each gets its own line: the first is named and
  // the other 5 - 1 = 4 are counted. The files of the first run stay in the folder but no longer
  // matter, as the new manifest doesn't list them.
  for (int i = 0; i < 5; ++i) dir.write("t" + std::to_string(i) + ".mp3", soundfiles::wav({}));
  dir.write("manifest.json", R"({"sounds": ["t0.mp3", "t1.mp3", "t2.mp3", "t3.mp3", "t4.mp3"]})");
  testing::internal::CaptureStdout();
  EXPECT_EQ(eng::platform::checkAssetsCommand(dir.str(), "pellmore"), 0);
  const std::string many = testing::internal::GetCapturedStdout();
  EXPECT_NE(many.find("5 sounds are another kind than their names say (the game plays them): "
                      "t0.mp3 is a WAV sound under an .mp3 name, and 4 more\n"),
            std::string::npos)
      << many;
}

}  // namespace
