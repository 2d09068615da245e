#pragma once
// Guards for what comes from files: every loader reads through these first.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

// Whether `path` is there but is no plain file (a pipe, a device, a folder). Opening a pipe
// blocks until something writes to it, and a device can be read for ever: a loader refuses
// both before it opens them.
inline bool isSpecialFile(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

// A plain file open for reading: the one way the engine opens what it loads. The open never
// blocks (a pipe would wait for a writer) and the check is made on the open descriptor, so the
// file cannot be swapped for a pipe or a device between the check and the read. Symlinks are
// followed: what they point at is checked.
class PlainFile {
 public:
  // Nothing, with the reason in *why ("missing", "cannot open", "not a file", "larger than N
  // MB"), unless `path` is a plain file of at most maxBytes.
  static std::optional<PlainFile> open(const std::string& path, std::uint64_t maxBytes,
                                       std::string* why = nullptr);
  PlainFile(PlainFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  PlainFile& operator=(PlainFile&& other) noexcept;
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  ~PlainFile();

  // The size when it was opened.
  std::uint64_t size() const { return size_; }
  // Up to n bytes from where the last read ended; 0 at the end, -1 on an error.
  long read(void* buffer, std::size_t n);
  // The rest of the file, as long as it stays within maxBytes (a file may grow while it is
  // read); nothing otherwise, the reason in *why.
  std::optional<std::string> readAll(std::uint64_t maxBytes, std::string* why = nullptr);

 private:
  PlainFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The largest file of each kind that more than one loader reads. Larger ones are refused before
// they are read.
inline constexpr std::size_t kMaxManifestBytes = 16u << 20;
inline constexpr std::size_t kMaxAtlasBytes = 16u << 20;
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;
// Large CJK fonts run to a few tens of MB.
inline constexpr std::size_t kMaxFontFileBytes = 64u << 20;

// Whether a file changed since it was last looked at: its size, time and identity. A file that
// is not there has no stamp.
struct FileStamp {
  std::uint64_t size = 0, device = 0, inode = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& o) const { return device == o.device && inode == o.inode; }
};
std::optional<FileStamp> fileStamp(const std::string& path);

// "larger than N MB", as the guard words it.
std::string largerThan(std::uint64_t maxBytes);

// The whole file, or nothing with the reason in *why ("cannot open", "not a file", "larger than N
// MB") when it cannot be read or is larger than maxBytes. Never reads more than maxBytes + 1 bytes.
std::optional<std::string> readFileAtMost(const std::string& path, std::size_t maxBytes,
                                          std::string* why = nullptr);

// nlohmann copies and compares nested values recursively, so a deep enough file overflows
// the stack long after it has parsed. No real export or manifest nests anywhere near this deep.
inline constexpr int kMaxJsonDepth = 64;

// Whether no array or object in `text` nests deeper than maxDepth. A quick scan of the
// brackets outside strings, so it is safe on text that is not JSON at all.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace eng
