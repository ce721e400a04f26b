// A GetProperty reply as any X server may send it: a value is only ever within the bytes the reply carries.
#include "check.h"
#include "facts/x11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply = fuzz::asText(data, size);
  if (std::optional<facts::Property> p = facts::parsePropertyReply(reply)) {
    FUZZ_CHECK(p->format == 8 || p->format == 16 || p->format == 32);
    FUZZ_CHECK(fuzz::within(p->value, reply.substr(32)));
    FUZZ_CHECK(p->value.size() % (p->format / 8) == 0);
  }
  return 0;
}
