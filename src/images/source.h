// Where a picture file's bytes come from while it is decoded: pulled in pieces, so a large file is never held
// whole, with the first bytes looked at before any decoder takes them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace images {

class Source {
 public:
  virtual ~Source() = default;

  /// Up to n bytes into out; fewer only at the end of the data or after a failure.
  size_t read(unsigned char* out, size_t n);
  /// Up to n bytes into out, as many as come at once: 0 only at the end of the data or after a failure.
  size_t readSome(unsigned char* out, size_t n);
  /// The first n bytes (fewer when the data is shorter), left to be read again.
  std::span<const unsigned char> peek(size_t n);
  /// A read asked for more than the data holds: a decoder's failure then means the file is cut short.
  bool ended() const { return ended_; }
  /// Why the data could not be read, in plain words; empty while it can.
  const std::string& failure() const { return failure_; }
  /// Bytes handed out by read so far.
  size_t consumed() const { return consumed_; }
  /// From now on a copy is kept of the bytes read while they are fewer than most.
  void keepUpTo(size_t most) { keepMost_ = most; }
  /// The whole data, read to its end, when it is shorter than keepUpTo's most; empty otherwise.
  std::vector<unsigned char> keptWhole();

 protected:
  /// The next bytes of the data into out, at most n: 0 at its end or on a failure (then fail() is called).
  virtual size_t fill(unsigned char* out, size_t n) = 0;
  void fail(std::string reason) { failure_ = std::move(reason); }

 private:
  size_t fillAll(unsigned char* out, size_t n);
  void took(const unsigned char* out, size_t got);

  std::vector<unsigned char> head_;  // peeked and not yet read
  std::vector<unsigned char> kept_;
  size_t keepMost_ = 0;
  size_t headAt_ = 0;
  size_t consumed_ = 0;
  bool ended_ = false;
  std::string failure_;
};

/// A source over bytes in memory.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const unsigned char> data) : data_(data) {}

 protected:
  size_t fill(unsigned char* out, size_t n) override;

 private:
  std::span<const unsigned char> data_;
  size_t at_ = 0;
};

}  // namespace images
