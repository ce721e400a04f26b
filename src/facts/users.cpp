/*
 * Turns the login accounting file into a list of distinct user names. readUsers reads whole
 * records in batches, parseUtmp turns each batch into logins, and loggedInUsers orders them all by
 * start time before dropping ended sessions and repeated names. Batches are appended in file
 * order, which the stable sort relies on for ties.
 */
#include "facts/users.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

constexpr const char* kUtmp = "/var/run/utmp";
// Offsets in struct utmp (glibc, Linux): ut_type, ut_pid, ut_user[32], ut_tv (two 32-bit fields).
constexpr size_t kTypeAt = 0, kPidAt = 4, kUserAt = 44, kUserSize = 32, kTimeAt = 340;
constexpr int16_t kUserProcess = 7;
// Records read at a time, and at most: a utmp file has a slot per terminal line.
constexpr size_t kRecordsPerRead = 64;
constexpr uint64_t kMaxBytes = uint64_t{64} << 20;

template <typename T>
T fieldAt(std::string_view record, size_t at) {
  // Copied rather than cast, since the bytes at this offset need not be aligned for T.
  T value;
  std::memcpy(&value, record.data() + at, sizeof value);
  return value;
}

}  // namespace

std::vector<Login> parseUtmp(std::string_view bytes) {
  std::vector<Login> logins;
  for (size_t at = 0; at + kUtmpRecordSize <= bytes.size(); at += kUtmpRecordSize) {
    std::string_view record = bytes.substr(at, kUtmpRecordSize);
    if (fieldAt<int16_t>(record, kTypeAt) != kUserProcess) continue;
    std::string_view user = record.substr(kUserAt, kUserSize);
    // A name filling all 32 bytes has no NUL; find then gives npos and the whole field is kept.
    user = user.substr(0, user.find('\0'));
    if (user.empty()) continue;
    logins.push_back({std::string(user), fieldAt<int32_t>(record, kPidAt), fieldAt<int32_t>(record, kTimeAt),
                      fieldAt<int32_t>(record, kTimeAt + 4)});
  }
  return logins;
}

std::vector<std::string> loggedInUsers(std::vector<Login> logins, const std::function<bool(pid_t)>& alive) {
  std::stable_sort(logins.begin(), logins.end(), [](const Login& a, const Login& b) {
    return a.seconds != b.seconds ? a.seconds < b.seconds : a.micros < b.micros;
  });
  std::vector<std::string> names;
  // These views point into logins, which must stay unchanged while the set is in use.
  std::unordered_set<std::string_view> seen;
  for (const Login& l : logins) {
    // A dead session does not mark its name as seen, so a later live one still counts.
    if (seen.contains(l.user) || !alive(l.pid)) continue;
    seen.insert(l.user);
    names.push_back(l.user);
  }
  return names;
}

std::string formatUsers(const std::vector<std::string>& names) { return sys::join(names, ", "); }

// Signal 0 only probes: EPERM still proves the process exists, while a pid of 0 or below would
// address process groups.
std::vector<std::string> readUsers() {
  std::optional<sys::PagedFile> file = sys::PagedFile::open(kUtmp);
  if (!file) return {};
  std::vector<Login> logins;
  std::string piece;
  const uint64_t size = std::min(file->size(), kMaxBytes);
  for (uint64_t at = 0; at + kUtmpRecordSize <= size; at += kRecordsPerRead * kUtmpRecordSize) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(kRecordsPerRead * kUtmpRecordSize, size - at));
    // With 1000 bytes left, 768 are read: two records, without the 232-byte tail. A failed read
    // keeps the logins gathered so far.
    if (!file->readAt(at, length - length % kUtmpRecordSize, piece)) break;
    for (Login& l : parseUtmp(piece)) logins.push_back(std::move(l));
  }
  // A session whose process is gone was not logged out cleanly: who and users leave it out too.
  return loggedInUsers(std::move(logins), [](pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); });
}

}  // namespace facts
