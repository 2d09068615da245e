// Writes the seeds the generated pack cannot give: OUT/store/store.sqlite, a store as the
// game leaves it, OUT/particles/embedded.plist, an effect carrying its own texture, and
// OUT/sound/: a few sounds of each kind the game plays and of each it refuses.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/image.h"
#include "store/key_value_store.h"
#include "support/sound_files.h"

namespace fs = std::filesystem;

namespace {
// Compresses the whole input in one deflate call. Z_FINISH can complete in that single call only
// because the buffer is sized beforehand from deflateBound, with 32 bytes to spare; no loop hands
// zlib more room.
std::string gzip(const std::string& in) {
  z_stream zs{};
  // Window bits of 15 give the largest window; adding 16 makes zlib write a gzip header and
  // trailer instead of its own.
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, in.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit letters, filling a short last group
// with '='. The single byte 0x4D gives v = 0x4D0000, indices 19 and 16, so "TQ==".
std::string base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // The casts keep bytes of 0x80 and up from sign-extending where char is signed, which would
    // set higher bits of v.
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[v & 63] : '=';
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds OUT\n");
    return 2;
  }
  const fs::path out = argv[1];
  // The folders come first because an ofstream does not create missing ones; existing folders are
  // left as they are.
  fs::create_directories(out / "store");
  fs::create_directories(out / "particles");
  fs::create_directories(out / "sound");
  {
    // Small ones only: the largest seed sets how long the inputs the fuzzer tries may grow.
    using namespace soundfiles;
    std::vector<Hostile> sounds = hostileSounds();
    sounds.push_back({"tone.wav", wav({}), ""});
    sounds.push_back({"stereo.wav", wav({.channels = 2, .rate = 44100, .frames = 500}), ""});
    sounds.push_back({"float.wav", wav({.bits = 32, .tag = 3, .frames = 500}), ""});
    sounds.push_back({"tap.mp3", mp3Silence(6), ""});
    sounds.push_back({"low.mp3", mp3Silence(6, true), ""});
    sounds.push_back({"bell.ogg", oggVorbis(4410), ""});
    sounds.push_back({"stereo.ogg", oggVorbis(4410, 44100, 2), ""});
    // A sound of more than 65536 bytes is skipped without a message.
    for (const Hostile& s : sounds)
      if (s.bytes.size() <= (64u << 10))
        std::ofstream(out / "sound" / s.name, std::ios::binary) << s.bytes;
  }
  {
    eng::KeyValueStore store;
    if (!store.open((out / "store").string())) return 1;
    for (const char* key : {"WallNO", "ROOM_ITEM1", "SLampNO", "TubNO"}) store.setInteger(key, 2);
    store.setBool("MUSIC", true);
    store.close();
  }
  eng::Image dot(4, 4, {255, 200, 40, 255});
  dot.set(0, 0, {0, 0, 0, 0});
  // The picture passes through a file because savePng takes a path; it is removed once read back,
  // so only the plist stays as a seed.
  const fs::path png = out / "particles" / "dot.png.tmp";
  if (!eng::savePng(dot, png.string())) return 1;
  std::ifstream in(png, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(png);
  // The PNG is gzipped first and base64-encoded second: raw bytes could not stand in XML text,
  // while the base64 alphabet has no character that needs escaping.
  std::ofstream(out / "particles" / "embedded.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
         "<key>maxParticles</key><integer>50</integer>\n"
         "<key>particleLifespan</key><real>0.8</real>\n"
         "<key>particleLifespanVariance</key><real>0.2</real>\n"
         "<key>speed</key><real>120</real><key>angleVariance</key><real>180</real>\n"
         "<key>emitterType</key><integer>0</integer>\n"
         "<key>textureFileName</key><string>dot.png</string>\n"
         "<key>textureImageData</key><string>"
      << base64(gzip(bytes)) << "</string>\n</dict></plist>\n";
  return 0;
}
