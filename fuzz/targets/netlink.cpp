// Netlink replies to a route lookup and to an address dump: the interface and source address the kernel names,
// the addresses a dump lists, and the request bytes.
#include <sys/socket.h>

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
  }
  for (uint32_t sequence : {1U, 0U}) {
    const facts::AddressDumpPart part = facts::parseAddressDump(bytes, sequence);
    for (const facts::DumpedAddress& a : part.addresses) {
      FUZZ_CHECK(a.address.size() == 4 || a.address.size() == 16);
      const facts::InterfaceAddress shown = facts::interfaceAddress(a, "d0");
      FUZZ_CHECK(shown.ipv6 == (a.address.size() == 16) && !facts::addressText(shown).empty());
      FUZZ_CHECK(facts::findAddress(part.addresses, a.address, 0).has_value());
    }
  }
  // A request for any 4 or 16 bytes reads back as one message of its own length.
  if (size == 4 || size == 16) {
    const std::string request = facts::routeRequest(std::span<const uint8_t>(data, size), 7);
    FUZZ_CHECK(request.size() % 4 == 0 && !facts::parseRouteReply(request, 8));
    FUZZ_CHECK(facts::parseAddressDump(facts::addressDumpRequest(AF_INET, 3, 7), 7).addresses.empty());
  }
  return 0;
}
