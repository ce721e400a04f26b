#include "facts/clock.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace facts {

std::string formatDateTime(const std::tm& local) {
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
  return buf;
}

std::optional<TerminalSize> terminalSizeOf(unsigned columns, unsigned rows) {
  if (columns == 0 || rows == 0) return std::nullopt;
  return TerminalSize{columns, rows};
}

std::string formatTerminalSize(const std::optional<TerminalSize>& size) {
  if (!size) return {};
  return std::to_string(size->columns) + "x" + std::to_string(size->rows);
}

std::string datetime() {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return {};
  std::tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) return {};
  return formatDateTime(local);
}

std::optional<TerminalSize> readTerminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return terminalSizeOf(size.ws_col, size.ws_row);
}

void TerminalSizeFact::json(const Value& size, sys::JsonWriter& w) {
  if (!size) {
    w.null();
    return;
  }
  w.beginObject();
  w.key("columns").unsignedInteger(size->columns);
  w.key("rows").unsignedInteger(size->rows);
  w.endObject();
}

}  // namespace facts
