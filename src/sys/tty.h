// The terminal the display goes to: whether it can be asked, a quiet mode for reading its answers, and one
// exchange of queries and answers.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// Where a terminal on standard output can be asked from.
enum class TerminalAccess {
  none,         ///< standard output is not a terminal (a pipe or a file)
  unreachable,  ///< a terminal on standard output that cannot be asked: no controlling terminal, another one, or a
                ///< background job (which a read of it would stop)
  askable,      ///< standard input, or /dev/tty, is that terminal and this process is in its foreground
};

/// The terminal on standard output and a descriptor to ask it through. Standard input is used when it is that
/// terminal; otherwise the controlling terminal (/dev/tty) when it is the same device, held open until
/// destroyed.
class TerminalLink {
 public:
  TerminalLink() = default;
  ~TerminalLink();
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;

  /// Finds the terminal (once; later calls give the same answer).
  TerminalAccess open();
  /// The descriptor to read answers from and write queries to; -1 unless askable.
  int fd() const { return fd_; }

 private:
  TerminalAccess find();

  std::optional<TerminalAccess> access_;  ///< once found
  int fd_ = -1;
  int ownedFd_ = -1;  ///< /dev/tty, when it was opened
};

/// The size of one character cell in pixels as TIOCGWINSZ on standard output tells it; 0 where it does not.
struct CellPixels {
  unsigned width = 0;
  unsigned height = 0;
};
CellPixels cellPixelsFromWindowSize();

/// The size of the terminal on standard output in character cells, by TIOCGWINSZ; 0 where it does not tell.
struct WindowCells {
  unsigned columns = 0;
  unsigned rows = 0;
};
WindowCells windowCells();

/// While one is active, the terminal hands over every byte at once and echoes nothing; output processing is
/// left alone. The old settings come back when it is restored, when it is destroyed (dropping input nobody
/// read), and when an ending signal ends the run (see atEndingSignal). One at a time.
class QuietTerminal {
 public:
  QuietTerminal() = default;
  ~QuietTerminal() { restore(true); }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

  /// Makes the terminal on fd quiet; false when its settings could not be read or changed (nothing changed then).
  bool begin(int fd);
  bool active() const { return active_; }
  /// Puts the old settings back; with discardInput, input the terminal sent that nobody read is dropped.
  void restore(bool discardInput);

 private:
  bool active_ = false;
};

/// The terminal of a run that asks it: the link, and the quiet mode over it (restored before the link closes).
struct Terminal {
  TerminalLink link;
  QuietTerminal quiet;
};

/// Writes queries to the terminal on fd in one write, then reads it until complete says the bytes read so far
/// are whole, or until limit has passed; returns what was read.
std::string exchangeWithTerminal(int fd, std::string_view queries, std::chrono::milliseconds limit,
                                 const std::function<bool(std::string_view)>& complete);

}  // namespace sys
