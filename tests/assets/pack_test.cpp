// The whole pack, generated from the project's manifest: every file the game loads is there
// and is what the game's loaders expect.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "full_pack.h"

namespace packtest {
namespace {

using nlohmann::json;

// Checks the generated pack against the manifest it came from, taking the expected names, sizes
// and settings from the manifest and the results from the files. Pictures, sounds, skeletons with
// their atlases, particle files and fonts are each opened in their own format. The readers for
// waves and atlas text only fill plain structs and leave the judging to the tests, which must
// therefore look at the result before relying on it. The last test goes the other way, from the
// files on disk back to the manifest.
TEST_F(FullPackTest, EveryPictureIsAPngOfItsManifestSize) {
  const auto pictures = entries(m, "pictures");
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(pictures.empty());
  for (const auto& p : pictures) {
    const Picture pic(pack() / p["name"].get<std::string>());
    EXPECT_EQ(pic.width(), p["width"].get<int>()) << p["name"];
    EXPECT_EQ(pic.height(), p["height"].get<int>()) << p["name"];
  }
}

TEST_F(FullPackTest, TheBoyAndTheGirlAreToldApartByCaptionColourAndHair) {
  // The selection cards: their own colours, each lettered with who it is.
  const Picture boy(pack() / "QRVN_031020_CS_Char1.png"), girl(pack() / "QRVN_031020_CS_Char2.png");
  // Compares channels rather than exact colours, so the shades may be retuned as long as the boy's
  // card stays clearly blue and the girl's clearly reddish.
  const Rgba b = boy.at(20, 280), g = girl.at(20, 280);
  EXPECT_GT(b.b, b.r + 60);
  EXPECT_GT(g.r, g.b + 30);
  std::map<std::string, std::string> captions;
  for (const auto& p : entries(m, "pictures"))
    if (p.contains("caption")) captions[p["name"]] = p["caption"];
  // A card without a caption reads as an empty string here and fails the comparison instead of
  // throwing.
  EXPECT_EQ(captions["QRVN_031020_CS_Char1.png"], "Boy");
  EXPECT_EQ(captions["QRVN_031020_CS_Char2.png"], "Girl");
  // Every skeleton pair: the girl's long hair, and hair of another colour.
  for (const auto& [boyName, girlName] :
       {std::pair{"QRVN_031020_boy_d", "QRVN_031020_girl_d"},
        std::pair{"QRVN_031020_boy_yoga", "QRVN_031020_girl_yoga"},
        std::pair{"QRVN_031020_Bath_Char1", "QRVN_031020_Bath_Char2"}}) {
    const auto hasLongHair = [&](const char* name) {
      const json j = skeletonJson(name);
      for (const auto& s : j["slots"])
        if (s["name"] == "body_hair_long") return true;
      return false;
    };
    EXPECT_FALSE(hasLongHair(boyName)) << boyName;
    EXPECT_TRUE(hasLongHair(girlName)) << girlName;
    std::string boyHair, girlHair;
    for (const auto& s : entries(m, "skeletons")) {
      if (s["name"] == boyName) boyHair = s.value("hair", "");
      if (s["name"] == girlName) girlHair = s.value("hair", "");
    }
    // A name that is missing from the manifest, or has no "hair", leaves this empty, so the
    // comparison below cannot pass on a boy that was never found.
    EXPECT_FALSE(boyHair.empty()) << boyName;
    EXPECT_NE(boyHair, girlHair) << girlName;
  }
}

struct Wave {
  // Stays false when the header is not the expected one, so this is the flag to test before using
  // the other fields.
  bool pcm16Mono = false;
  int rate = 0;
  std::vector<std::int16_t> samples;
};

Wave readWave(const fs::path& file) {
  const std::string b = readFile(file);
  Wave w;
  // Assembles a little-endian number from single bytes: 44 AC 00 00 gives 0xAC44, or 44100. The
  // cast to unsigned char keeps bytes above 0x7F from being sign-extended into the higher bits.
  const auto u32 = [&](size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
  };
  // The length is tested first because the checks after it read up to byte 43. Only the plain
  // 44-byte header is accepted, with "data" right behind the format block, and both stored sizes
  // must agree with the file: one of 22094 bytes must hold 22086 at offset 4 and 22050 at offset
  // 40.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0 || u32(4) != b.size() - 8 || u32(40) != b.size() - 44)
    return w;
  // Each read covers two 16-bit fields. At offset 20 the low half is the format, 1 for PCM, and
  // the high half the channel count; at offset 32 the high half is the bits per sample.
  w.pcm16Mono = (u32(20) & 0xffff) == 1 && (u32(20) >> 16) == 1 && (u32(32) >> 16) == 16;
  w.rate = static_cast<int>(u32(24));
  w.samples.resize((b.size() - 44) / 2);
  // Copies the bytes unchanged, so the values come out right on a little-endian machine.
  std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  return w;
}

TEST_F(FullPackTest, EverySoundIsAShortWaveAndMusicLoopsWithoutAClick) {
  std::set<std::string> distinct;
  const auto sounds = entries(m, "sounds");
  for (const auto& s : sounds) {
    const std::string name = s["name"];
    const Wave w = readWave(pack() / name);
    // Must be fatal: an unreadable file leaves the rate at 0 and the sample list empty, and the
    // lines below divide by the one and read from the other.
    ASSERT_TRUE(w.pcm16Mono) << name;
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    if (s["kind"] == "music") {
      EXPECT_GE(seconds, 2.0) << name;
      EXPECT_LE(seconds, 3.0) << name;
      // The loop jumps from the last sample to the first. With both within 300 of zero, on a scale
      // that reaches 32767, the step is under 600 and is not heard as a click.
      EXPECT_LT(std::abs(w.samples.front()), 300) << name;
      EXPECT_LT(std::abs(w.samples.back()), 300) << name;
    } else {
      EXPECT_NEAR(seconds, s.value("seconds", 0.3), 0.01) << name;
    }
    EXPECT_GT(*std::max_element(w.samples.begin(), w.samples.end()), 3000) << name << " is silent";
    // Collects whole file contents, so two sounds with identical bytes shrink the set and the
    // count at the end no longer matches.
    distinct.insert(readFile(pack() / name));
  }
  // A pitch of its own per name, so each sound can be told apart by ear.
  EXPECT_EQ(distinct.size(), sounds.size());
}

TEST_F(FullPackTest, SkeletonsHaveEverySlotAndAnimationTheGameUses) {
  for (const auto& s : entries(m, "skeletons")) {
    const std::string name = s["name"];
    const json j = skeletonJson(name);
    // Searching backwards from position 0 can only match at the start, which makes this a "begins
    // with" test: "3.8.1" passes and "4.3.8" does not.
    EXPECT_EQ(j["skeleton"]["spine"].get<std::string>().rfind("3.8", 0), 0u) << name;
    std::set<std::string> slots, animations;
    for (const auto& slot : j["slots"]) slots.insert(slot["name"]);
    for (const auto& [a, body] : j["animations"].items()) animations.insert(a);
    // The check runs one way: the skeleton may have slots of its own, such as the body's, that the
    // manifest does not list.
    for (const auto& slot : s["slots"]) EXPECT_TRUE(slots.count(slot)) << name << " " << slot;
    for (const auto& a : s["animations"]) EXPECT_TRUE(animations.count(a)) << name << " " << a;
  }
}

// The atlas text in either layout this game reads: page name, "size:", then regions with
// "xy:" and "size:".
struct AtlasText {
  std::string page;
  int width = 0, height = 0;
  // Region name to x, y, width and height, in that order.
  std::map<std::string, std::array<int, 4>> regions;
};

// Goes line by line and remembers the last region name, to which the lines below it belong. The
// first line without a colon is the page and later ones are regions. Keys other than "xy" and
// "size" are skipped.
AtlasText readAtlas(const std::string& text) {
  AtlasText a;
  std::istringstream in(text);
  std::string line, region;
  while (std::getline(in, line)) {
    const bool indented = !line.empty() && line[0] == ' ';
    if (line.empty()) continue;
    if (line.find(':') == std::string::npos) {
      (a.page.empty() ? a.page : region) = line;
      continue;
    }
    int x = 0, y = 0;
    // The leading blank in the format matches any amount of white space, even none, so one pattern
    // serves both layouts. Indentation then tells the two kinds apart: "size: 256, 128" is the
    // page's, and the same line indented belongs to the current region.
    if (std::sscanf(line.c_str(), " size: %d, %d", &x, &y) == 2) {
      if (indented) {
        a.regions[region][2] = x, a.regions[region][3] = y;
      } else {
        a.width = x, a.height = y;
      }
    } else if (std::sscanf(line.c_str(), " xy: %d, %d", &x, &y) == 2) {
      a.regions[region][0] = x, a.regions[region][1] = y;
    }
  }
  return a;
}

TEST_F(FullPackTest, EverySlotShowsARegionOfItsAtlasPage) {
  for (const auto& s : entries(m, "skeletons")) {
    const std::string name = s["name"];
    const json j = skeletonJson(name);
    const AtlasText atlas = readAtlas(readFile(pack() / (name + ".atlas")));
    ASSERT_EQ(atlas.page, name + ".png");
    const Picture page(pack() / atlas.page);
    ASSERT_EQ(page.width(), atlas.width) << name;
    ASSERT_EQ(page.height(), atlas.height) << name;
    const json& skin = j["skins"][0];
    ASSERT_EQ(skin["name"], "default");
    for (const auto& slot : j["slots"]) {
      // A slot without a set-up attachment would stay empty when the game shows it.
      const std::string att = slot.value("attachment", "");
      ASSERT_FALSE(att.empty()) << name << " " << slot["name"];
      const json& a = skin["attachments"][slot["name"].get<std::string>()][att];
      // Fatal because the lookup below throws for an unknown name.
      ASSERT_TRUE(atlas.regions.count(att)) << name << " " << att;
      const auto [x, y, w, h] = atlas.regions.at(att);
      EXPECT_EQ(w, a["width"].get<int>()) << att;
      EXPECT_EQ(h, a["height"].get<int>()) << att;
      EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= page.width() && y + h <= page.height()) << att;
      int painted = 0;
      for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) painted += page.at(px, py).a > 0;
      // At least a twentieth of the region must show: for 60 x 40 pixels that is more than 120. A
      // few stray pixels do not count as a picture.
      EXPECT_GT(painted, w * h / 20) << att << " is blank on the page";
    }
  }
}

TEST_F(FullPackTest, EveryAnimationMovesBonesInItsOwnWay) {
  std::set<std::string> bones;
  for (const auto& s : entries(m, "skeletons")) {
    const json j = skeletonJson(s["name"]);
    for (const auto& b : j["bones"]) bones.insert(b["name"]);
    std::map<std::string, std::string> seen;  // timelines -> first animation with them
    for (const auto& [name, anim] : j["animations"].items()) {
      double last = 0;
      bool moves = false;
      for (const auto& [bone, timelines] : anim["bones"].items()) {
        EXPECT_TRUE(bones.count(bone)) << name << " " << bone;
        for (const auto& [kind, keys] : timelines.items())
          for (const auto& k : keys) {
            last = std::max(last, k.value("time", 0.0));
            // A key that leaves a value out counts as zero, so a timeline made only of rest poses
            // does not pass as movement.
            moves = moves || k.value("angle", 0.0) != 0 || k.value("x", 0.0) != 0 ||
                    k.value("y", 0.0) != 0;
          }
      }
      EXPECT_TRUE(moves) << name;
      EXPECT_GE(last, 0.5) << name;
      EXPECT_LE(last, 2.0) << name;
      // The dumped text has its object keys sorted, so equal animations give equal text. On a
      // repeat, emplace keeps the earlier entry, and its name goes into the message.
      const auto [it, fresh] = seen.emplace(anim.dump(), name);
      EXPECT_TRUE(fresh) << name << " moves exactly like " << it->second;
    }
  }
}

// Whatever the game shows must sit in front of what it covers.
TEST_F(FullPackTest, DressingSlotsAreDrawnInFrontOfTheBodyTheyCover) {
  struct Order {
    const char* front;
    const char* behind;
  };
  // Hair appears on both sides of the head: Hair_1 in front of it, Hair_b_1 behind.
  const Order orders[] = {{"Shirt_1", "body_torso"},     {"Shirt_1_l_s", "body_arm_l"},
                          {"Shirt_1_r_s", "body_arm_r"}, {"Hair_1", "body_head"},
                          {"G_1", "body_face"},          {"body_head", "Hair_b_1"},
                          {"Shose_1", "body_leg_l"},     {"Pant_1", "body_leg_r"}};
  for (const auto& s : entries(m, "skeletons")) {
    std::map<std::string, int> index;
    const json j = skeletonJson(s["name"]);
    // Spine draws slots in list order, later ones on top, so the position serves as depth. The
    // size is read before the insertion, which numbers the slots from 0.
    for (const auto& slot : j["slots"]) index.emplace(slot["name"], static_cast<int>(index.size()));
    for (const auto& o : orders) {
      // Not every skeleton has both slots of a pair. Asking first also keeps the lookups below
      // from adding a missing name at depth 0.
      if (index.count(o.front) && index.count(o.behind)) {
        EXPECT_GT(index[o.front], index[o.behind]) << s["name"] << ": " << o.front;
      }
    }
  }
}

TEST_F(FullPackTest, ParticleEffectsAreShortBurstsWithTheirPictureInThePack) {
  const auto particles = entries(m, "particles");
  ASSERT_FALSE(particles.empty());
  for (const auto& p : particles) {
    const std::string name = p["name"];
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((pack() / name).string().c_str()), tinyxml2::XML_SUCCESS) << name;
    const auto* dict = doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr;
    ASSERT_NE(dict, nullptr) << name;
    std::map<std::string, std::string> values;
    // A plist dictionary is a flat run of keys, each followed by its value. The value is taken as
    // the next element whatever its tag, since numbers and strings use different ones.
    for (const auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
      const auto* v = k->NextSiblingElement();
      ASSERT_NE(v, nullptr);
      // GetText returns null for an element without text, which must not reach std::string.
      values[k->GetText()] = v->GetText() ? v->GetText() : "";
    }
    EXPECT_EQ(values["emitterType"], "0") << name;
    // Allows 0.3 to 0.9. A missing key reads as an empty string, on which std::stod throws, so the
    // test fails in that case too.
    EXPECT_NEAR(std::stod(values["duration"]), 0.6, 0.3) << name;
    EXPECT_GT(std::stod(values["particleLifespan"]), 0) << name;
    const int count = std::stoi(values["maxParticles"]);
    EXPECT_TRUE(count >= 20 && count <= 200) << name;
    EXPECT_EQ(values["textureFileName"], p["texture"]) << name;
    EXPECT_GT(Picture(pack() / values["textureFileName"]).width(), 0) << name;
  }
}

TEST_F(FullPackTest, FontsOpenUnderTheNamesTheGameAsksFor) {
  ASSERT_EQ(TTF_Init(), 0);
  for (const auto& f : entries(m, "fonts")) {
    TTF_Font* font = TTF_OpenFont((pack() / f["name"].get<std::string>()).string().c_str(), 20);
    // Not fatal, so one bad font does not hide the others and TTF_Quit is still reached.
    EXPECT_NE(font, nullptr) << f["name"];
    if (font) TTF_CloseFont(font);
  }
  TTF_Quit();
}

TEST_F(FullPackTest, HoldsItsManifestAndNoFileTheManifestDoesNotList) {
  EXPECT_EQ(readFile(pack() / "manifest.json"), readFile(PACK_MANIFEST));
  // These two names stand in no manifest list, so they are added by hand.
  std::set<std::string> listed = {"manifest.json", ".pack-files"};
  for (const char* kind : {"pictures", "sounds", "particles", "fonts"})
    for (const auto& e : entries(m, kind)) listed.insert(e["name"].get<std::string>());
  for (const auto& s : entries(m, "skeletons"))
    for (const char* ext : {".json", ".atlas", ".png"})
      listed.insert(s["name"].get<std::string>() + ext);
  for (const auto& f : fs::recursive_directory_iterator(pack())) {
    if (f.is_regular_file()) {
      // The path relative to the pack is compared, so a file in a subfolder must be listed with
      // its folder.
      EXPECT_TRUE(listed.count(fs::relative(f.path(), pack()).string())) << f.path();
    }
  }
}

}  // namespace
}  // namespace packtest
