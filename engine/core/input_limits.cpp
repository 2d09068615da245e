/*
 * Opens and reads files under a size limit, and scans JSON text for nesting depth.
 * PlainFile::open() checks the kind and size and hands back an owner of the descriptor; readAll()
 * then enforces the limit again on the bytes that really arrive. Failures come back as an empty
 * optional, with a short reason where the caller passed a string for it.
 */
#include "core/input_limits.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace eng {

std::string largerThan(std::uint64_t maxBytes) {
  // The shift rounds down to whole MB: 16777216 gives 16, and a limit under 1 MB reads as 0.
  return "larger than " + std::to_string(maxBytes >> 20) + " MB";
}

std::optional<PlainFile> PlainFile::open(const std::string& path, std::uint64_t maxBytes,
                                         std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<PlainFile> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Looked at before it is opened too: opening some devices does something by itself.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(errno == ENOENT ? "missing" : "cannot open");
  if (!S_ISREG(st.st_mode)) return fail("not a file");
  // The path may have become a pipe since the check above, and O_NONBLOCK keeps the open from
  // waiting for a writer. O_NOCTTY keeps a terminal from becoming the controlling one, and
  // O_CLOEXEC closes the descriptor on exec.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno == ENOENT ? "missing" : "cannot open");
  // Owns the descriptor from here on, so each early return below closes it.
  PlainFile file(fd, 0);
  if (::fstat(fd, &st) != 0) return fail("cannot open");
  if (!S_ISREG(st.st_mode)) return fail("not a file");
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    if (why) *why = largerThan(maxBytes);
    return std::nullopt;
  }
  // A plain file reads the same either way; blocking reads are what the callers expect.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  return file;
}

PlainFile& PlainFile::operator=(PlainFile&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before it is overwritten, and the source is set to -1 so that
    // its destructor does not close the one taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

PlainFile::~PlainFile() {
  if (fd_ >= 0) ::close(fd_);
}

long PlainFile::read(void* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, n);
    // A read interrupted by a signal before any data arrived is simply tried again.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

std::optional<std::string> PlainFile::readAll(std::uint64_t maxBytes, std::string* why) {
  std::string out;
  out.reserve(static_cast<std::size_t>(std::min(size_, maxBytes)));
  char buf[65536];
  for (;;) {
    const long got = read(buf, sizeof buf);
    if (got < 0) {
      if (why) *why = "cannot read";
      return std::nullopt;
    }
    if (got == 0) return out;
    out.append(buf, static_cast<std::size_t>(got));
    // Counted on real bytes, since the file may have grown after its size was taken; exactly
    // maxBytes still passes.
    if (out.size() > maxBytes) {
      if (why) *why = largerThan(maxBytes);
      return std::nullopt;
    }
  }
}

std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Seconds and nanoseconds join into one number: 2 s and 5 ns become 2000000005.
  return FileStamp{static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<std::string> readFileAtMost(const std::string& path, std::size_t maxBytes,
                                          std::string* why) {
  std::string reason;
  auto file = PlainFile::open(path, maxBytes, &reason);
  if (!file) {
    // The loaders' own words: a missing file is one they cannot open.
    if (why) *why = reason == "missing" ? "cannot open" : reason;
    return std::nullopt;
  }
  return file->readAll(maxBytes, why);
}

bool jsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 1, "[[" fails at the second bracket, while "[][]" passes because each closer
      // steps back.
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace eng
