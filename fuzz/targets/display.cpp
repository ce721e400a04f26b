// The line printer over a logo and a layout of print statements: the first two bytes give the length of
// the logo, the rest is the layout file. Standard output goes to a memory file that is checked afterwards;
// run with -close_fd_mask=2, as every undefined format token is reported on standard error (replay a crash
// without it to see which property failed).
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "app/layout.h"
#include "check.h"
#include "sys/text.h"
#include "sys/utf8.h"
#include "utils/args/args.h"
#include "utils/printing/logo.h"
#include "utils/printing/printer.h"
#include "utils/printing/state.h"

namespace {

int display = -1;

std::string readDisplay() {
  std::string s;
  off_t size = ::lseek(display, 0, SEEK_END);
  s.resize(static_cast<size_t>(size));
  FUZZ_CHECK(::pread(display, s.data(), s.size(), 0) == size);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  display = ::memfd_create("display", 0);
  FUZZ_CHECK(display >= 0 && ::dup2(display, STDOUT_FILENO) == STDOUT_FILENO);
  utils::args::colors = {{"red", "\x1b[38:2::255:0:0m"}, {"bold", "<bold>"}};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace utils::printing;
  if (size < 2) return 0;
  const size_t logoSize = std::min<size_t>(size - 2, data[0] | data[1] << 8);
  const std::string_view logo = fuzz::asText(data + 2, logoSize);
  const std::string_view layout = fuzz::asText(data + 2 + logoSize, size - 2 - logoSize);

  utils::args::options.shoulduwuify = data[0] & 1;
  utils::args::options.hascolor = data[1] & 1;
  utils::args::options.usepng = false;
  logoLines = splitLogo(logo);
  logoWidth = measureLogo(logoLines);
  logoIndex = 0;
  isInProgressLine = false;
  // Standard output shares the memory file's offset, so rewinding it rewinds both.
  FUZZ_CHECK(::ftruncate(display, 0) == 0 && ::lseek(display, 0, SEEK_SET) == 0);

  size_t statements = 0;
  sys::forEachSplit(layout, '\n', [&](std::string_view line) {
    auto s = app::parseStatement(line);
    // Info statements run outside programs and may end the process; the printer is what is tested here.
    if (!s || s->action == "info" || s->action == "infoln") return;
    app::handlePrint(s->action, s->format, s->rest);
    ++statements;
  });
  CutePrintEnd();

  const std::string shown = readDisplay();
  // Every row begun has its logo cell, and every row but one still in progress has its line feed.
  FUZZ_CHECK(logoIndex >= logoLines.size());
  FUZZ_CHECK(fuzz::countOf(shown, '\n') == logoIndex - (isInProgressLine ? 1 : 0));
  FUZZ_CHECK(shown.starts_with(logoLines[0] + "  "));
  if (statements == 0) {
    std::string expected;
    for (const std::string& row : logoLines)
      expected.append(row).append(static_cast<size_t>(logoWidth) - sys::codePointCount(row), ' ').append("\n");
    FUZZ_CHECK(shown == expected);
  }
  return 0;
}
