#include "facts/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "facts/common.h"
#include "sys/files.h"
#include "sys/text.h"

namespace facts {

namespace {

// RTF_UP and RTF_REJECT of <linux/route.h>.
constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

// The blank- or tab-separated fields of one route table line, up to the mask.
struct RouteLine {
  std::string_view iface;
  uint32_t destination = 0, flags = 0, metric = 0, mask = 0;
};

// All of text as a number in base; nothing for anything else.
std::optional<uint32_t> parseField(std::string_view text, int base) {
  std::optional<uint64_t> value = sys::parseUnsigned(text, base);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

std::optional<RouteLine> splitRouteLine(std::string_view line) {
  std::string_view fields[8];
  if (splitBlankFields(line, fields) < 8) return std::nullopt;
  std::optional<uint32_t> destination = parseField(fields[1], 16), flags = parseField(fields[3], 16),
                          metric = parseField(fields[6], 10), mask = parseField(fields[7], 16);
  if (!destination || !flags || !metric || !mask) return std::nullopt;
  return RouteLine{fields[0], *destination, *flags, *metric, *mask};
}

// A default route packets can leave by: to 0.0.0.0/0 (not a VPN's 0.0.0.0/1), up, not unreachable or prohibited,
// and through a device (a blackhole route has "*").
bool isUsableDefault(const RouteLine& r) {
  return r.destination == 0 && r.mask == 0 && (r.flags & kRouteUp) != 0 && (r.flags & kRouteReject) == 0 &&
         r.iface != "*";
}

// Copied out, since an ifaddrs entry holds a plain sockaddr.
uint32_t ipv4Of(const sockaddr* address) {
  sockaddr_in in{};
  std::memcpy(&in, address, sizeof in);
  return ntohl(in.sin_addr.s_addr);
}

}  // namespace

std::string defaultRouteInterface(std::string_view routeTable) {
  std::string found;
  uint32_t bestMetric = 0;
  bool header = true;
  sys::forEachSplit(routeTable, '\n', [&](std::string_view line) {
    if (header) {
      header = false;
      return;
    }
    std::optional<RouteLine> route = splitRouteLine(line);
    // The lowest metric wins; of equal ones, the first listed.
    if (!route || !isUsableDefault(*route) || (!found.empty() && route->metric >= bestMetric)) return;
    found = route->iface;
    bestMetric = route->metric;
  });
  return found;
}

int prefixLength(uint32_t netmask) {
  int length = 0;
  while (length < 32 && (netmask & (uint32_t{1} << (31 - length))) != 0) ++length;
  return length;
}

std::string dotted(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
         std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

std::optional<InterfaceAddress> chooseLocalAddress(std::string_view routeInterface,
                                                   const std::vector<InterfaceAddress>& addresses) {
  for (const InterfaceAddress& a : addresses) {
    bool chosen = routeInterface.empty() ? a.up && !a.loopback : a.name == routeInterface;
    if (chosen) return a;
  }
  return std::nullopt;
}

std::string withPrefix(const InterfaceAddress& a) {
  return dotted(a.address) + "/" + std::to_string(prefixLength(a.netmask));
}

std::string localIpValue(std::string_view routeInterface, const std::vector<InterfaceAddress>& addresses) {
  std::optional<InterfaceAddress> a = chooseLocalAddress(routeInterface, addresses);
  return a ? withPrefix(*a) : std::string();
}

namespace {

// The route interface's first IPv4 address by two ioctls: the same address getifaddrs(3) lists first for it,
// at a third of the cost (getifaddrs dumps every link and address of the machine: 150 us against 45 here).
// Nothing when the interface has no IPv4 address or the ioctls cannot be made.
std::optional<InterfaceAddress> routeInterfaceAddress(const std::string& name) {
  if (name.size() >= IFNAMSIZ) return std::nullopt;
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::nullopt;
  ifreq request{};
  std::memcpy(request.ifr_name, name.data(), name.size());
  InterfaceAddress a;
  a.name = name;
  bool ok = ::ioctl(s, SIOCGIFADDR, &request) == 0;
  if (ok) a.address = ipv4Of(&request.ifr_addr);
  ok = ok && ::ioctl(s, SIOCGIFNETMASK, &request) == 0;
  if (ok) a.netmask = ipv4Of(&request.ifr_netmask);
  ::close(s);
  if (!ok) return std::nullopt;
  return a;
}

}  // namespace

std::optional<InterfaceAddress> readLocalAddress() {
  std::string route = defaultRouteInterface(sys::readKernelFile("/proc/net/route").value_or(""));
  if (!route.empty()) return routeInterfaceAddress(route);
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<InterfaceAddress> addresses;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_name == nullptr) continue;
    InterfaceAddress a;
    a.name = i->ifa_name;
    a.up = (i->ifa_flags & IFF_UP) != 0;
    a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    a.address = ipv4Of(i->ifa_addr);
    if (i->ifa_netmask != nullptr) a.netmask = ipv4Of(i->ifa_netmask);
    addresses.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  return chooseLocalAddress(route, addresses);
}

std::string localIp() {
  std::optional<InterfaceAddress> a = readLocalAddress();
  return a ? withPrefix(*a) : std::string();
}

void LocalIp::json(const Value& address, sys::JsonWriter& w) {
  if (!address) {
    w.null();
    return;
  }
  w.beginObject();
  w.key("interface").string(address->name);
  w.key("address").string(dotted(address->address));
  w.key("prefixLength").integer(prefixLength(address->netmask));
  w.endObject();
}

}  // namespace facts
