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

std::string formatTerminalSize(unsigned columns, unsigned rows) {
  if (columns == 0 || rows == 0) return {};
  return std::to_string(columns) + "x" + std::to_string(rows);
}

std::string datetime() {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return {};
  std::tm local{};
  if (::localtime_r(&now.tv_sec, &local) == nullptr) return {};
  return formatDateTime(local);
}

std::string terminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return formatTerminalSize(size.ws_col, size.ws_row);
}

}  // namespace facts
