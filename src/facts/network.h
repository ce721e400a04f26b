// The local address: the IPv4 address of the interface the default route leaves by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// One IPv4 address of an interface, as getifaddrs(3) lists it; address and netmask in host byte order.
struct InterfaceAddress {
  std::string name;
  bool up = false;
  bool loopback = false;
  uint32_t address = 0;
  uint32_t netmask = 0;
};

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
/// "192.168.1.23/24".
std::string withPrefix(const InterfaceAddress& address);
/// The local address as the localIp keyword chooses it.
std::optional<InterfaceAddress> readLocalAddress();
/// "192.168.1.23/24" for the first address of routeInterface, or, when there is no default route, of the
/// first interface that is up and not loopback; empty when there is no such address.
std::string localIpValue(std::string_view routeInterface, const std::vector<InterfaceAddress>& addresses);

/// The localIp keyword: /proc/net/route, then the route interface's address by ioctl, or without a default route
/// the addresses getifaddrs(3) lists.
std::string localIp();

/// The localIp keyword: "192.168.1.23/24"; the interface, the address and its prefix length in the JSON.
struct LocalIp {
  using Value = std::optional<InterfaceAddress>;
  static Value read(Context&) { return readLocalAddress(); }
  static std::string display(const Value& address) { return address ? withPrefix(*address) : std::string(); }
  static void json(const Value& address, sys::JsonWriter& w);
};

}  // namespace facts
