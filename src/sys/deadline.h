// A wall-clock bound on a library that waits on a socket without end (xcb reads a reply, or a connection's
// set-up, with poll and no timeout).
#pragma once

#include <chrono>

namespace sys {

/// While alive, a timer that at the deadline, and every 50 ms after it, shuts down the watched socket, or
/// before one is watched the sockets opened since the deadline was armed: a library blocked on one then reads
/// the end of the stream and gives up. One at a time; the timer's signal (SIGALRM) reaches the handler that was
/// there before whenever it comes from anywhere else.
class SocketDeadline {
 public:
  explicit SocketDeadline(std::chrono::milliseconds wait);
  ~SocketDeadline();
  SocketDeadline(const SocketDeadline&) = delete;
  SocketDeadline& operator=(const SocketDeadline&) = delete;

  /// From now on the deadline shuts down fd alone.
  void watch(int fd);
  /// The time left, zero once the deadline has passed.
  std::chrono::milliseconds left() const;
  /// Whether the timer is running: false when no timer could be made, and then nothing bounds the wait.
  bool armed() const { return armed_; }

 private:
  std::chrono::steady_clock::time_point end_;
  bool armed_ = false;
};

}  // namespace sys
