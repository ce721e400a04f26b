// The terminal on standard input and output: whether there is one, a quiet mode for reading its answers, and
// one exchange of queries and answers.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace sys {

/// True when standard input and standard output are the same terminal and this process is in its foreground
/// process group (a background job that read it would be stopped).
bool stdioIsForegroundTerminal();

/// The size of one character cell in pixels as TIOCGWINSZ on standard output tells it; 0 where it does not.
struct CellPixels {
  unsigned width = 0;
  unsigned height = 0;
};
CellPixels cellPixelsFromWindowSize();

/// While one is active, the terminal on standard input hands over every byte at once and echoes nothing;
/// output processing is left alone. The old settings come back when it is restored, when it is destroyed
/// (dropping input nobody read), and when an ending signal ends the run (see atEndingSignal). One at a time.
class QuietTerminal {
 public:
  QuietTerminal() = default;
  ~QuietTerminal() { restore(true); }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

  /// Makes the terminal quiet; false when its settings could not be read or changed (nothing changed then).
  bool begin();
  bool active() const { return active_; }
  /// Puts the old settings back; with discardInput, input the terminal sent that nobody read is dropped.
  void restore(bool discardInput);

 private:
  bool active_ = false;
};

/// Writes queries to standard output in one write, then reads standard input until complete says the bytes
/// read so far are whole, or until limit has passed; returns what was read.
std::string exchangeWithTerminal(std::string_view queries, std::chrono::milliseconds limit,
                                 const std::function<bool(std::string_view)>& complete);

}  // namespace sys
