// Netlink replies to a route lookup: the interface and source address the kernel names, and the request bytes.
#include <string>

#include "check.h"
#include "facts/network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  for (uint32_t sequence : {1U, 0U}) {
    std::optional<facts::RouteAnswer> answer = facts::parseRouteReply(bytes, sequence);
    if (!answer) continue;
    FUZZ_CHECK(answer->source.empty() || answer->source.size() == 4 || answer->source.size() == 16);
    FUZZ_CHECK(!answer->found || answer->interfaceIndex > 0);
    facts::InterfaceAddress a;
    a.name = "d0";
    std::optional<facts::InterfaceAddress> chosen = facts::answerAddress(*answer, "d0", false, {a});
    FUZZ_CHECK(chosen && chosen->name == "d0");
  }
  // A request for any 4 or 16 bytes reads back as one message of its own length.
  if (size == 4 || size == 16) {
    const std::string request = facts::routeRequest(std::span<const uint8_t>(data, size), 7);
    FUZZ_CHECK(request.size() % 4 == 0 && !facts::parseRouteReply(request, 8));
  }
  return 0;
}
