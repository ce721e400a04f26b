#include "data/sqlite_file.h"

#include <time.h>

#include <algorithm>

#include "data/sqlite.h"
#include "sys/files.h"

namespace data::sqlite {

namespace {

// The lock bytes of a database file, where every version of SQLite has them.
constexpr uint64_t kPendingByte = 0x40000000;
constexpr uint64_t kSharedFirst = kPendingByte + 2;
constexpr uint64_t kSharedSize = 510;

// A writer holds the locks that stop a try for moments (a checkpoint, a commit in rollback mode): 20 tries, 5 ms
// apart, wait out any of them.
constexpr int kTries = 20;
constexpr long kPauseNs = 5'000'000;

/// The files as they are now, to tell whether a read without a read mark saw one state of them.
struct Look {
  std::optional<sys::FileVersion> main, wal, shm;
  std::string mainHeader, walHeader, shmHeader;
  bool operator==(const Look&) const = default;
};

std::string head(const std::string& path, uint64_t length) {
  std::optional<sys::PagedFile> f = sys::PagedFile::open(path);
  std::string out;
  if (!f || !f->readAt(0, static_cast<size_t>(std::min(length, f->size())), out)) return {};
  return out;
}

Look look(const std::string& path) {
  return {sys::fileVersion(path), sys::fileVersion(path + "-wal"), sys::fileVersion(path + "-shm"),
          head(path, 100),        head(path + "-wal", 32),         head(path + "-shm", 48)};
}

std::optional<WalIndex> readWalIndex(const sys::PagedFile& shm) {
  std::string bytes;
  return shm.readAt(0, kWalIndexBytes, bytes) ? parseWalIndex(bytes) : std::nullopt;
}

/// One try: the count, or again set when another program's locks or writes stood in its way.
struct Try {
  bool again = false;
  uint64_t rows = 0;
};

Try readOnce(const std::string& path, std::string_view table) {
  std::optional<sys::PagedFile> main = sys::PagedFile::open(path);
  if (!main) return {};
  // The shared lock: the pending byte for a moment (a writer waiting for its exclusive lock holds it), then
  // the shared range. It keeps a closing connection from copying the log into the file and removing it.
  if (!main->tryLockShared(kPendingByte, 1)) return {true};
  const bool shared = main->tryLockShared(kSharedFirst, kSharedSize);
  main->unlock(kPendingByte, 1);
  if (!shared) return {true};

  // While a connection keeps the wal-index, a read mark at most its last commit keeps checkpoints from copying
  // newer frames into the file and from restarting the log; the snapshot is then that commit.
  uint32_t walFrames = kWholeLog;
  bool marked = false;
  std::optional<sys::PagedFile> shm = sys::PagedFile::open(path + "-shm");
  if (shm) {
    // Shared, the in-use lock also keeps a connection that opens now from setting the index up afresh.
    if (!shm->tryLockShared(kWalInUseLock, 1)) return {true};
    if (shm->lockedByOthers(kWalInUseLock, 1)) {
      std::optional<WalIndex> index = readWalIndex(*shm);
      std::optional<uint32_t> mark = index ? chooseReadMark(*index) : std::nullopt;
      if (!mark || !shm->tryLockShared(kWalReadLock0 + *mark, 1)) return {true};
      // The index may have moved on between the look and the lock.
      std::optional<WalIndex> now = readWalIndex(*shm);
      if (!now || now->change != index->change || now->readMarks[*mark] != index->readMarks[*mark] ||
          (*mark == 0 && now->backfilled != now->maxFrame)) {
        return {true};
      }
      walFrames = *mark == 0 ? 0 : index->maxFrame;
      marked = true;
    } else {
      shm.reset();  // an index that no connection keeps may be stale: the files are compared instead
    }
  }
  const Look before = marked ? Look{} : look(path);
  std::optional<sys::PagedFile> wal;
  if (walFrames > 0) wal = sys::PagedFile::open(path + "-wal");
  auto readMain = [&](uint64_t offset, size_t length, std::string& out) { return main->readAt(offset, length, out); };
  ReadAt readWal;
  if (wal) readWal = [&](uint64_t offset, size_t length, std::string& out) { return wal->readAt(offset, length, out); };
  std::optional<uint64_t> rows = countRows(readMain, main->size(), readWal, wal ? wal->size() : 0, table, walFrames);
  if (!marked && look(path) != before) return {true};
  return {false, rows.value_or(0)};
}

}  // namespace

std::optional<uint64_t> countFileRows(const std::string& path, std::string_view table) {
  for (int i = 0; i < kTries; ++i) {
    if (i > 0) {
      const struct timespec pause = {0, kPauseNs};
      ::nanosleep(&pause, nullptr);
    }
    Try t = readOnce(path, table);
    if (!t.again) return t.rows;
  }
  return std::nullopt;
}

}  // namespace data::sqlite
