// The local address: the address the kernel would send from to a public address, as netlink tells it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// One address of an interface, as getifaddrs(3) lists it: IPv4 address and netmask in host byte order, or an
/// IPv6 address (network byte order) and its prefix length.
struct InterfaceAddress {
  std::string name;
  bool up = false;
  bool loopback = false;
  uint32_t address = 0;
  uint32_t netmask = 0;
  bool ipv6 = false;
  std::array<uint8_t, 16> address6{};
  int prefix6 = 0;
};

/// The route lookup's destinations: public addresses of the documentation ranges, 203.0.113.9 and
/// 2001:db8::9, for which the kernel picks the route a packet to the internet would take.
inline constexpr std::array<uint8_t, 4> kProbeAddress4 = {203, 0, 113, 9};
inline constexpr std::array<uint8_t, 16> kProbeAddress6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};

/// A netlink RTM_GETROUTE request (a lookup, as "ip route get" makes) for the route to address, 4 or 16 bytes.
/// fibMatch asks for the table entry that matches instead (RTM_F_FIB_MATCH, "ip route get fibmatch"): for an
/// address of the machine, its local route, whose interface is the one that holds the address.
std::string routeRequest(std::span<const uint8_t> address, uint32_t sequence, bool fibMatch = false);
/// What the kernel answered: whether there is a route, and its outgoing interface and preferred source.
struct RouteAnswer {
  bool found = false;
  int interfaceIndex = 0;
  std::string source;  ///< the address bytes; empty when the answer names none
};
/// The answer to request sequence among netlink reply bytes; nothing when they hold none.
std::optional<RouteAnswer> parseRouteReply(std::string_view bytes, uint32_t sequence);

/// A netlink RTM_GETADDR dump request for the addresses of family (AF_INET, AF_INET6) on the interface of
/// interfaceIndex, or on every interface for 0; a kernel that checks requests strictly dumps that interface
/// alone, any other every one.
std::string addressDumpRequest(int family, int interfaceIndex, uint32_t sequence);
/// One address of a dump: its interface, its own address bytes (IFA_LOCAL, else IFA_ADDRESS) and prefix length.
struct DumpedAddress {
  int interfaceIndex = 0;
  std::string address;
  int prefixLength = 0;
};
/// What one read of the replies to dump request sequence holds: its addresses, and whether the dump ended there
/// (its NLMSG_DONE, or an error in its place).
struct AddressDumpPart {
  std::vector<DumpedAddress> addresses;
  bool done = false;
};
AddressDumpPart parseAddressDump(std::string_view bytes, uint32_t sequence);
/// Of a dump's addresses, the one that is source on interfaceIndex (on any interface for 0); nothing without it.
std::optional<DumpedAddress> findAddress(const std::vector<DumpedAddress>& addresses, std::string_view source,
                                         int interfaceIndex);
/// A dumped address as the interface interfaceName holds it.
InterfaceAddress interfaceAddress(const DumpedAddress& dumped, std::string interfaceName);
/// "192.168.1.23" or "2001:db8:1::5".
std::string addressText(const InterfaceAddress& address);
/// 24 for 255.255.255.0; an IPv6 address's own prefix length.
int addressPrefix(const InterfaceAddress& address);

/// The interface of the default route (to 0.0.0.0 with mask 0, up, not rejecting, through a device) of the lowest
/// metric in /proc/net/route text, the first listed of equal ones; empty when there is none.
std::string defaultRouteInterface(std::string_view routeTable);
/// The number of leading one bits of netmask: 24 for 255.255.255.0.
int prefixLength(uint32_t netmask);
/// The first address of routeInterface, or, when there is no default route, of the first interface that is up
/// and not loopback; nothing when there is no such address.
std::optional<InterfaceAddress> chooseLocalAddress(std::string_view routeInterface,
                                                   const std::vector<InterfaceAddress>& addresses);
/// "192.168.1.23": an address in host byte order as dotted decimal.
std::string dotted(uint32_t address);
/// "192.168.1.23/24", "2001:db8:1::5/64".
std::string withPrefix(const InterfaceAddress& address);
/// The local address as the localIp keyword chooses it: the source address of the kernel's route to 203.0.113.9
/// (else, when that names no source, to 2001:db8::9), asked over netlink, with the interface that holds it and
/// its prefix length there; with no route for either, the first IPv4 address of an interface that is up and not
/// loopback. Where netlink is refused, /proc/net/route's default route.
std::optional<InterfaceAddress> readLocalAddress(Context& context);
/// The same from /proc/net/route and ioctls alone, for where netlink is refused.
std::optional<InterfaceAddress> readLocalAddressFromTable(Context& context);
/// "192.168.1.23/24" for the first address of routeInterface, or, when there is no default route, of the
/// first interface that is up and not loopback; empty when there is no such address.
std::string localIpValue(std::string_view routeInterface, const std::vector<InterfaceAddress>& addresses);

/// The localIp keyword: "192.168.1.23/24"; the interface, the address and its prefix length in the JSON.
struct LocalIp {
  using Value = std::optional<InterfaceAddress>;
  static Value read(Context& context) { return readLocalAddress(context); }
  static std::string display(const Value& address) { return address ? withPrefix(*address) : std::string(); }
  static void json(const Value& address, sys::JsonWriter& w);
};

}  // namespace facts
