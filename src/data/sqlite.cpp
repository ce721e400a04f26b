#include "data/sqlite.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace data::sqlite {

namespace {

constexpr uint8_t kInteriorTable = 0x05;
constexpr uint8_t kLeafTable = 0x0D;
// The schema columns up to rootpage: a row whose first four columns need more than this is not ours.
constexpr size_t kSchemaPrefixLimit = size_t{64} * 1024;

uint32_t be16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 8 | static_cast<uint8_t>(b[at + 1]);
}
uint32_t be32(std::string_view b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

/// A big-endian varint of one to nine bytes at pos; pos moves past it. Nothing when it runs off the end.
std::optional<uint64_t> varint(std::string_view b, size_t& pos) {
  uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    if (pos >= b.size()) return std::nullopt;
    auto byte = static_cast<uint8_t>(b[pos++]);
    if (i == 8) return v << 8 | byte;
    v = v << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) return v;
  }
  return v;
}

/// The bytes a record value of this serial type takes; nothing for the reserved types 10 and 11.
std::optional<uint64_t> serialSize(uint64_t type) {
  static constexpr uint8_t kSmall[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  if (type < 10) return kSmall[type];
  if (type < 12) return std::nullopt;
  return (type - 12) / 2;
}

/// The part of a table leaf cell's payload of size payload that is kept on its page.
uint64_t localPayload(uint64_t payload, uint32_t usable) {
  uint64_t maxLocal = usable - 35;
  if (payload <= maxLocal) return payload;
  uint64_t minLocal = (uint64_t{usable} - 12) * 32 / 255 - 23;
  uint64_t k = minLocal + (payload - minLocal) % (usable - 4);
  return k <= maxLocal ? k : minLocal;
}

struct PageHeader {
  uint8_t type = 0;
  uint32_t cellCount = 0;
  uint32_t rightChild = 0;  ///< interior pages only
  size_t cellPointers = 0;  ///< offset of the cell pointer array in the page
};

std::optional<PageHeader> parsePageHeader(std::string_view page, uint32_t pageNo, uint32_t usable) {
  size_t at = pageNo == 1 ? 100 : 0;
  PageHeader h;
  h.type = static_cast<uint8_t>(page[at]);
  if (h.type != kInteriorTable && h.type != kLeafTable) return std::nullopt;
  size_t headerSize = h.type == kInteriorTable ? 12 : 8;
  h.cellCount = be16(page, at + 3);
  if (h.type == kInteriorTable) h.rightChild = be32(page, at + 8);
  h.cellPointers = at + headerSize;
  if (h.cellPointers + 2 * size_t{h.cellCount} > usable) return std::nullopt;
  return h;
}

/// The offset of cell i, checked to leave room for at least minBytes of cell on the usable part of the page.
std::optional<size_t> cellOffset(std::string_view page, const PageHeader& h, uint32_t i, uint32_t usable,
                                 size_t minBytes) {
  size_t at = be16(page, h.cellPointers + 2 * size_t{i});
  if (at < h.cellPointers + 2 * size_t{h.cellCount} || at + minBytes > usable) return std::nullopt;
  return at;
}

/// What a walk may still read, in pages and in bytes: the first bounds the reads, the second what they copy.
struct Budget {
  uint32_t pages;
  uint64_t bytes;
  /// Whether one more page of size bytes may be read; it is charged when it may.
  bool take(uint32_t size) {
    if (pages == 0 || bytes < size) return false;
    --pages;
    bytes -= size;
    return true;
  }
};

// What a count may cost, whatever the file holds. The rows of a real Sigmd5 table take a few hundred pages and
// its schema a few pages of a few dozen rows whose first columns lie on their leaf; the bounds are far above
// that, and keep any database to a few tens of milliseconds (measured: 32,768 pages of 512 bytes in 35 ms).
constexpr Budget kTableBudget{32768, uint64_t{64} << 20};   ///< the counted table's b-tree
constexpr Budget kSchemaBudget{16384, uint64_t{8} << 20};   ///< the schema b-tree
constexpr Budget kOverflowBudget{2048, uint64_t{1} << 20};  ///< overflow pages, over all the schema's rows
constexpr uint32_t kSchemaCells = 65536;                    ///< schema rows looked at

/// Walks the table b-tree from root, handing each leaf page to onLeaf; false when the tree is not sound, the
/// budget runs out or onLeaf returns false.
bool walkTable(const ReadPage& readPage, uint32_t pageCount, uint32_t usable, uint32_t root, Budget budget,
               const std::function<bool(std::string_view page, const PageHeader&)>& onLeaf) {
  std::unordered_set<uint32_t> visited;
  std::vector<uint32_t> pending{root};
  std::string page;
  while (!pending.empty()) {
    uint32_t p = pending.back();
    pending.pop_back();
    if (p == 0 || p > pageCount || !visited.insert(p).second || !budget.take(usable) || !readPage(p, page)) {
      return false;
    }
    std::optional<PageHeader> h = parsePageHeader(page, p, usable);
    if (!h) return false;
    if (h->type == kLeafTable) {
      if (!onLeaf(page, *h)) return false;
      continue;
    }
    for (uint32_t i = 0; i < h->cellCount; ++i) {
      std::optional<size_t> at = cellOffset(page, *h, i, usable, 4);
      if (!at) return false;
      pending.push_back(be32(page, *at));
    }
    pending.push_back(h->rightChild);
  }
  return true;
}

/// text as the database stores it: the ASCII names searched for, widened for a UTF-16 database.
std::string encoded(std::string_view text, uint32_t encoding) {
  if (encoding != 2 && encoding != 3) return std::string(text);
  std::string wide;
  for (char c : text) {
    wide += encoding == 2 ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return wide;
}

/// The schema walk's reader of pages and what it has left to spend.
struct SchemaWalk {
  const ReadPage& readPage;
  uint32_t pageCount;
  uint32_t usable;
  Budget overflow = kOverflowBudget;
  uint32_t cellsLeft = kSchemaCells;
};

/// A cell's payload, read from its page and then from its overflow chain only as far as asked; each overflow
/// page is charged to the walk.
class Payload {
 public:
  Payload(SchemaWalk& walk, std::string_view local, uint32_t overflow, uint64_t size)
      : walk_(walk), local_(local), next_(overflow), size_(size) {}

  uint64_t size() const { return size_; }

  /// The first n bytes; nothing when n is past the payload's end, the chain ends early or the walk's overflow
  /// budget is spent.
  std::optional<std::string_view> prefix(uint64_t n) {
    if (n > size_) return std::nullopt;
    if (n <= local_.size()) return local_.substr(0, static_cast<size_t>(n));
    if (joined_.empty()) joined_ = local_;
    std::string page;
    while (joined_.size() < n) {
      if (next_ == 0 || next_ > walk_.pageCount || !walk_.overflow.take(walk_.usable) || !walk_.readPage(next_, page)) {
        return std::nullopt;
      }
      next_ = be32(page, 0);
      joined_.append(page, 4, walk_.usable - 4);
    }
    return std::string_view(joined_).substr(0, static_cast<size_t>(n));
  }

  /// The varint at pos, reading no further than it reaches; pos moves past it.
  std::optional<uint64_t> varintAt(size_t& pos) {
    std::optional<std::string_view> b = prefix(std::min<uint64_t>(pos + 9, size_));
    return b ? varint(*b, pos) : std::nullopt;
  }

 private:
  SchemaWalk& walk_;
  std::string_view local_;
  std::string joined_;  ///< the local part and the overflow pages read so far, once the local part is not enough
  uint32_t next_;
  uint64_t size_;
};

/// Whether a schema row's payload describes the table wanted; its root page when it does.
struct SchemaMatch {
  bool broken = false;
  uint32_t root = 0;
};

SchemaMatch matchSchemaRow(Payload& payload, const std::string& type, const std::string& name) {
  // The record header: its size, then the serial types of type, name, tbl_name and rootpage; the rest of
  // the header (the sql column) is never read.
  size_t pos = 0;
  std::optional<uint64_t> headerSize = payload.varintAt(pos);
  if (!headerSize || *headerSize > kSchemaPrefixLimit || *headerSize > payload.size()) return {true};
  uint64_t types[4];
  uint64_t sizes[4];
  uint64_t end = *headerSize;
  for (int i = 0; i < 4; ++i) {
    std::optional<uint64_t> t = payload.varintAt(pos);
    std::optional<uint64_t> s = t ? serialSize(*t) : std::nullopt;
    if (!s || pos > *headerSize) return {true};
    types[i] = *t;
    sizes[i] = *s;
    end += *s;
  }
  bool isText = types[0] >= 13 && types[0] % 2 == 1 && types[1] >= 13 && types[1] % 2 == 1;
  bool isInt = types[3] >= 1 && types[3] <= 6;
  if (!isText || !isInt || sizes[0] != type.size() || sizes[1] != name.size()) return {};
  if (end > kSchemaPrefixLimit || end > payload.size()) return {true};
  size_t at = *headerSize;
  std::optional<std::string_view> r = payload.prefix(at + sizes[0] + sizes[1]);
  if (!r) return {true};
  if (r->substr(at, sizes[0]) != type || r->substr(at + sizes[0], sizes[1]) != name) return {};
  r = payload.prefix(end);
  if (!r) return {true};
  at = end - sizes[3];
  uint64_t root = 0;
  for (uint64_t i = 0; i < sizes[3]; ++i) root = root << 8 | static_cast<uint8_t>((*r)[at + i]);
  // A root page is a positive 32-bit number; anything else cannot be walked.
  if (root == 0 || root > UINT32_MAX || (static_cast<uint8_t>((*r)[at]) & 0x80) != 0) return {true};
  return {false, static_cast<uint32_t>(root)};
}

/// The root page of the table named table, from the schema b-tree on page 1.
std::optional<uint32_t> findTable(const ReadPage& readPage, uint32_t pageCount, const Header& header,
                                  std::string_view table) {
  const std::string type = encoded("table", header.encoding);
  const std::string name = encoded(table, header.encoding);
  const uint32_t usable = header.usableSize;
  SchemaWalk walk{readPage, pageCount, usable};
  std::vector<bool> seen;
  uint32_t root = 0;
  bool sound =
      walkTable(readPage, pageCount, usable, 1, kSchemaBudget, [&](std::string_view page, const PageHeader& h) {
        // Cells may not be shared: one cell pointed at from every slot of a page is read once, and refused.
        seen.assign(usable, false);
        for (uint32_t i = 0; i < h.cellCount && root == 0; ++i) {
          std::optional<size_t> at = cellOffset(page, h, i, usable, 2);
          if (!at || seen[*at] || walk.cellsLeft == 0) return false;
          seen[*at] = true;
          --walk.cellsLeft;
          size_t pos = *at;
          std::string_view usablePage = page.substr(0, usable);
          std::optional<uint64_t> payloadSize = varint(usablePage, pos);
          if (!payloadSize || !varint(usablePage, pos)) return false;
          uint64_t local = localPayload(*payloadSize, usable);
          uint32_t overflow = 0;
          if (pos + local + (local < *payloadSize ? 4 : 0) > usable) return false;
          if (local < *payloadSize) overflow = be32(page, pos + local);
          Payload payload(walk, usablePage.substr(pos, local), overflow, *payloadSize);
          SchemaMatch m = matchSchemaRow(payload, type, name);
          if (m.broken) return false;
          root = m.root;
        }
        return true;
      });
  if (!sound || root == 0) return std::nullopt;
  return root;
}

struct WalHeader {
  bool bigEndian = false;  ///< checksum words are read big-endian
  uint32_t pageSize = 0;
  uint32_t salt1 = 0, salt2 = 0;
  uint32_t sum1 = 0, sum2 = 0;
};

uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

/// The log's running checksum over data, a multiple of 8 bytes, continued from s1 and s2.
void walChecksum(std::string_view data, bool bigEndian, uint32_t& s1, uint32_t& s2) {
  for (size_t i = 0; i + 8 <= data.size(); i += 8) {
    uint32_t x0 = bigEndian ? be32(data, i) : le32(data, i);
    uint32_t x1 = bigEndian ? be32(data, i + 4) : le32(data, i + 4);
    s1 += x0 + s2;
    s2 += x1 + s1;
  }
}

std::optional<WalHeader> parseWalHeader(std::string_view b) {
  uint32_t magic = be32(b, 0);
  if ((magic & 0xFFFFFFFE) != 0x377F0682 || be32(b, 4) != 3007000) return std::nullopt;
  WalHeader h;
  h.bigEndian = (magic & 1) != 0;
  h.pageSize = be32(b, 8);
  h.salt1 = be32(b, 16);
  h.salt2 = be32(b, 20);
  uint32_t s1 = 0, s2 = 0;
  walChecksum(b.substr(0, 24), h.bigEndian, s1, s2);
  if (s1 != be32(b, 24) || s2 != be32(b, 28)) return std::nullopt;
  h.sum1 = s1;
  h.sum2 = s2;
  return h;
}

/// Where the newest committed copy of each page lies in the log, and the database size the last commit left.
struct LogPages {
  std::unordered_map<uint32_t, uint64_t> pages;  ///< page number to the offset of its data in the log
  uint32_t pageCount = 0;                        ///< 0 when the log holds no commit
  uint32_t committedFrames = 0;                  ///< the frames up to the last commit
};

/// The committed frames of the log, of its first frameLimit frames.
LogPages indexWal(const ReadAt& readWal, uint64_t walSize, uint32_t pageSize, uint32_t frameLimit) {
  LogPages index;
  std::string buf;
  if (walSize < 32 || !readWal(0, 32, buf)) return index;
  std::optional<WalHeader> h = parseWalHeader(buf);
  if (!h || h->pageSize != pageSize) return index;
  uint32_t s1 = h->sum1, s2 = h->sum2;
  // The frames since the last commit, in log order. A list, not a map: emptied at every commit, a map would
  // cost as many buckets as its largest transaction ever held, each time.
  std::vector<std::pair<uint32_t, uint64_t>> uncommitted;
  const uint64_t frameSize = 24 + uint64_t{pageSize};
  // Whether the frame at offset at is valid; it is then taken in.
  auto takeFrame = [&](std::string_view frame, uint64_t at) {
    uint32_t page = be32(frame, 0);
    uint32_t commitSize = be32(frame, 4);
    if (page == 0 || be32(frame, 8) != h->salt1 || be32(frame, 12) != h->salt2) return false;
    walChecksum(frame.substr(0, 8), h->bigEndian, s1, s2);
    walChecksum(frame.substr(24), h->bigEndian, s1, s2);
    if (s1 != be32(frame, 16) || s2 != be32(frame, 20)) return false;
    uncommitted.emplace_back(page, at + 24);
    if (commitSize != 0) {
      for (const auto& [p, offset] : uncommitted) index.pages[p] = offset;
      index.committedFrames += static_cast<uint32_t>(uncommitted.size());
      uncommitted.clear();
      index.pageCount = commitSize;
    }
    return true;
  };
  // Frames are read 1 MiB at a time: a read for each frame took two and a half times as long (a log of 69 MB
  // at 512-byte pages: 130 ms against 50 ms).
  const uint64_t framesPerRead = std::max<uint64_t>(1, (uint64_t{1} << 20) / frameSize);
  walSize = std::min(walSize, 32 + uint64_t{frameLimit} * frameSize);
  for (uint64_t at = 32; at + frameSize <= walSize;) {
    const uint64_t frames = std::min(framesPerRead, (walSize - at) / frameSize);
    if (!readWal(at, frames * frameSize, buf)) break;
    for (uint64_t i = 0; i < frames; ++i, at += frameSize) {
      if (!takeFrame(std::string_view(buf).substr(i * frameSize, frameSize), at)) return index;
    }
  }
  return index;
}

}  // namespace

std::optional<Header> parseHeader(std::string_view b) {
  if (b.size() < 100 || b.substr(0, 16) != std::string_view("SQLite format 3\0", 16)) return std::nullopt;
  Header h;
  uint32_t size = be16(b, 16);
  h.pageSize = size == 1 ? 65536 : size;
  if (h.pageSize < 512 || (h.pageSize & (h.pageSize - 1)) != 0) return std::nullopt;
  auto writeVersion = static_cast<uint8_t>(b[18]);
  auto readVersion = static_cast<uint8_t>(b[19]);
  if (writeVersion < 1 || writeVersion > 2 || readVersion < 1 || readVersion > 2) return std::nullopt;
  if (b[21] != 64 || b[22] != 32 || b[23] != 32) return std::nullopt;
  h.usableSize = h.pageSize - static_cast<uint8_t>(b[20]);
  if (h.usableSize < 480) return std::nullopt;
  // The count in the header holds only when written by a version that also set the change counter.
  if (be32(b, 92) == be32(b, 24)) h.pageCount = be32(b, 28);
  h.encoding = be32(b, 56);
  if (h.encoding == 0) h.encoding = 1;
  if (h.encoding > 3) return std::nullopt;
  return h;
}

std::optional<uint64_t> countTableRows(const ReadPage& readPage, uint32_t pageCount, const Header& header,
                                       std::string_view table) {
  std::optional<uint32_t> root = findTable(readPage, pageCount, header, table);
  if (!root) return std::nullopt;
  uint64_t rows = 0;
  bool sound = walkTable(readPage, pageCount, header.usableSize, *root, kTableBudget,
                         [&](std::string_view, const PageHeader& h) {
                           rows += h.cellCount;
                           return true;
                         });
  if (!sound) return std::nullopt;
  return rows;
}

std::optional<uint64_t> countRows(const ReadAt& readMain, uint64_t mainSize, const ReadAt& readWal, uint64_t walSize,
                                  std::string_view table, uint32_t walFrames) {
  std::string first;
  if (mainSize < 100 || !readMain(0, 100, first)) return std::nullopt;
  std::optional<Header> header = parseHeader(first);
  if (!header) return std::nullopt;
  const uint32_t pageSize = header->pageSize;
  LogPages wal;
  if (readWal && walFrames > 0) wal = indexWal(readWal, walSize, pageSize, walFrames);
  if (walFrames != kWholeLog && wal.committedFrames != walFrames) return std::nullopt;
  ReadPage readPage = [&](uint32_t page, std::string& out) {
    auto it = wal.pages.find(page);
    if (it != wal.pages.end()) return readWal(it->second, pageSize, out);
    return readMain(uint64_t{page - 1} * pageSize, pageSize, out);
  };
  uint32_t pageCount = wal.pageCount;
  if (pageCount == 0) pageCount = header->pageCount;
  if (pageCount == 0) pageCount = static_cast<uint32_t>(std::min<uint64_t>(mainSize / pageSize, UINT32_MAX));
  // The log may hold a newer page 1, whose header then describes the database.
  std::string page1;
  if (!readPage(1, page1)) return std::nullopt;
  header = parseHeader(page1);
  if (!header || header->pageSize != pageSize) return std::nullopt;
  return countTableRows(readPage, pageCount, *header, table);
}

std::optional<WalIndex> parseWalIndex(std::string_view shm) {
  if (shm.size() < kWalIndexBytes || shm.substr(0, 48) != shm.substr(48, 48)) return std::nullopt;
  auto u32 = [&](size_t at) { return std::endian::native == std::endian::big ? be32(shm, at) : le32(shm, at); };
  if (u32(0) != 3007000 || shm[12] == 0) return std::nullopt;
  uint32_t s1 = 0, s2 = 0;
  walChecksum(shm.substr(0, 40), std::endian::native == std::endian::big, s1, s2);
  if (s1 != u32(40) || s2 != u32(44)) return std::nullopt;
  WalIndex index;
  index.change = u32(8);
  index.maxFrame = u32(16);
  index.backfilled = u32(96);
  for (size_t i = 0; i < 5; ++i) index.readMarks[i] = u32(100 + 4 * i);
  return index;
}

std::optional<uint32_t> chooseReadMark(const WalIndex& index) {
  std::optional<uint32_t> best;
  for (uint32_t i = 1; i < 5; ++i) {
    uint32_t mark = index.readMarks[i];
    if (mark <= index.maxFrame && (!best || mark > index.readMarks[*best])) best = i;
  }
  if (!best && index.backfilled == index.maxFrame) best = 0;
  return best;
}

}  // namespace data::sqlite
