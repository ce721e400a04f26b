/*
 * Hands out bytes in order: first those peek pulled ahead into head_, then fresh ones from the
 * derived class's fill. Both read and readSome pass what they deliver through took, which counts
 * it and may copy it, so peeked bytes count only once read. Coming up short sets ended_, which
 * peek and keptWhole clear again.
 */
#include "images/source.h"

#include <algorithm>
#include <cstring>

namespace images {

size_t Source::fillAll(unsigned char* out, size_t n) {
  size_t got = 0;
  while (got < n && failure_.empty()) {
    const size_t some = fill(out + got, n - got);
    if (some == 0) break;
    got += some;
  }
  if (got < n) ended_ = true;
  return got;
}

size_t Source::read(unsigned char* out, size_t n) {
  size_t got = 0;
  if (headAt_ < head_.size()) {
    got = std::min(n, head_.size() - headAt_);
    std::memcpy(out, head_.data() + headAt_, got);
    headAt_ += got;
  }
  if (got < n) got += fillAll(out + got, n - got);
  took(out, got);
  return got;
}

size_t Source::readSome(unsigned char* out, size_t n) {
  // A fill of 0 bytes would look like the end of the data, so n == 0 goes to read, which then
  // leaves ended_ alone.
  if (headAt_ < head_.size() || n == 0) return read(out, std::min(n, head_.size() - headAt_));
  const size_t got = failure_.empty() ? fill(out, n) : 0;
  if (got == 0) ended_ = true;
  took(out, got);
  return got;
}

void Source::took(const unsigned char* out, size_t got) {
  // With keepMost_ at 10, reads of 6 and then 4 drop the copy, as 10 is not below 10; consumed_
  // then stays ahead of the empty kept_, so copying never resumes.
  if (consumed_ == kept_.size() && kept_.size() + got < keepMost_) {
    kept_.insert(kept_.end(), out, out + got);
  } else {
    std::vector<unsigned char>().swap(kept_);
  }
  consumed_ += got;
}

std::span<const unsigned char> Source::peek(size_t n) {
  const size_t held = head_.size() - headAt_;
  if (held < n) {
    // Dropping the bytes already read moves the storage, so a span from an earlier peek no longer
    // holds.
    head_.erase(head_.begin(), head_.begin() + static_cast<std::ptrdiff_t>(headAt_));
    headAt_ = 0;
    head_.resize(n);
    head_.resize(held + fillAll(head_.data() + held, n - held));
    // Looking ahead is not asking for more than there is.
    ended_ = false;
  }
  return std::span<const unsigned char>(head_).subspan(headAt_, std::min(n, head_.size() - headAt_));
}

std::vector<unsigned char> Source::keptWhole() {
  unsigned char piece[4096];
  // A short piece means the end; a dropped copy stops the loop early, so data over the limit is
  // not read through.
  while (consumed_ == kept_.size() && failure_.empty() && read(piece, sizeof piece) == sizeof piece) {
  }
  if (consumed_ != kept_.size() || !failure_.empty()) return {};
  ended_ = false;
  return std::move(kept_);
}

size_t MemorySource::fill(unsigned char* out, size_t n) {
  const size_t some = std::min(n, data_.size() - at_);
  if (some == 0) return 0;  // no bytes, maybe no buffer: memcpy takes no null pointer even for none
  std::memcpy(out, data_.data() + at_, some);
  at_ += some;
  return some;
}

}  // namespace images
