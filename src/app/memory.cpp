#include "app/memory.h"

#include <unistd.h>

#include <cerrno>

#include "sys/error.h"
#include "sys/files.h"
#include "sys/text.h"

namespace app {

namespace {

constexpr char kMeminfo[] = "/proc/meminfo";

// The value with blanks, then "kB", then blanks again removed.
std::string valueOf(std::string_view raw) {
  std::string s;
  sys::appendReplaced(s, sys::trimSpace(raw), "kB", "");
  return std::string(sys::trimSpace(s));
}

}  // namespace

MemoryInfo parseMeminfo(std::string_view text) {
  MemoryInfo info;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = sys::trimSpace(line.substr(0, colon));
    bool total = key == "MemTotal";
    if (!total && key != "MemFree") return;
    std::string_view second = line.substr(colon + 1);
    second = second.substr(0, second.find(':'));
    int64_t value = sys::parseDecimal(valueOf(second));
    (total ? info.totalKiB : info.freeKiB) = value;
  });
  return info;
}

std::string formatMemory(const MemoryInfo& info, bool used) {
  // Signed, as free can exceed total in an odd file, and 128 bits wide, as the difference of two 64-bit values
  // can overflow 64 bits; divided by 1024 it always fits again.
  __extension__ using Wide = __int128;
  Wide kib = used ? Wide(info.totalKiB) - info.freeKiB : Wide(info.totalKiB);
  return std::to_string(static_cast<int64_t>(kib / 1024));
}

std::optional<MemoryInfo> readMeminfo() {
  // Anything that opens is read, a directory too (its read fails and gives zeros); non-blocking, so a FIFO
  // without a writer reads as nothing instead of stalling the run.
  int fd = sys::openForReading(kMeminfo, sys::FileKind::any);
  if (fd < 0) return std::nullopt;
  // One read: the keys this probe needs are the first lines of the file.
  char buf[1024] = {};
  while (::read(fd, buf, sizeof buf) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return parseMeminfo(std::string_view(buf, sizeof buf));
}

std::string getMemory(bool used) {
  std::optional<MemoryInfo> info = readMeminfo();
  if (!info) throw sys::EndRun{sys::Error{"open", errno, kMeminfo}.describe() + "\n"};
  return formatMemory(*info, used);
}

}  // namespace app
