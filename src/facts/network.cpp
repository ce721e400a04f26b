/*
 * Finds the machine's local address, the one on the interface that outgoing packets would use.
 * readLocalAddress asks the kernel over netlink for the route to a probe address, IPv4 first and
 * IPv6 only when IPv4 has no route, then matches the answer against the getifaddrs list. If
 * netlink does not answer the IPv4 question, /proc/net/route and two ioctls serve instead. Where
 * no route is found, the first IPv4 address that is up and not loopback is taken. IPv4 addresses
 * and masks are kept in host byte order, IPv6 addresses as 16 bytes in network order.
 */
#include "facts/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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
  // A view into the line that was split, so it must be copied to outlive the table's text.
  std::string_view iface;
  uint32_t destination = 0, flags = 0, metric = 0, mask = 0;
};

// All of text as a number in base; nothing for anything else.
std::optional<uint32_t> parseField(std::string_view text, int base) {
  std::optional<uint64_t> value = sys::parseUnsigned(text, base);
  // The parser gives 64 bits; a larger figure is refused here, since the cast would silently cut
  // it.
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

std::optional<RouteLine> splitRouteLine(std::string_view line) {
  std::string_view fields[8];
  // The columns are Iface, Destination, Gateway, Flags, RefCnt, Use, Metric and Mask. Addresses
  // and flags are hexadecimal, the metric is decimal.
  if (splitBlankFields(line, fields) < 8) return std::nullopt;
  std::optional<uint32_t> destination = parseField(fields[1], 16), flags = parseField(fields[3], 16),
                          metric = parseField(fields[6], 10), mask = parseField(fields[7], 16);
  if (!destination || !flags || !metric || !mask) return std::nullopt;
  return RouteLine{fields[0], *destination, *flags, *metric, *mask};
}

// A default route packets can leave by: to 0.0.0.0/0 (not a VPN's 0.0.0.0/1), up, not unreachable or prohibited,
// and through a device (a blackhole route has "*").
bool isUsableDefault(const RouteLine& r) {
  // Flags of 0003 pass; 0201 is up but has the reject bit and fails.
  return r.destination == 0 && r.mask == 0 && (r.flags & kRouteUp) != 0 && (r.flags & kRouteReject) == 0 &&
         r.iface != "*";
}

// Copied out, since an ifaddrs entry holds a plain sockaddr.
uint32_t ipv4Of(const sockaddr* address) {
  sockaddr_in in{};
  std::memcpy(&in, address, sizeof in);
  // Host order puts the first octet in the top byte, which dotted and prefixLength rely on.
  return ntohl(in.sin_addr.s_addr);
}

}  // namespace

std::string defaultRouteInterface(std::string_view routeTable) {
  std::string found;
  // Compared only once found is set, so the first usable route is taken whatever its metric.
  uint32_t bestMetric = 0;
  // The first line of the table holds column names, not a route.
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

// The first match in list order wins. With a route interface only the name counts, not whether it
// is up or loopback; the address family is not looked at in either case, so a caller that wants
// one family must filter the list first.
std::optional<InterfaceAddress> chooseLocalAddress(std::string_view routeInterface,
                                                   const std::vector<InterfaceAddress>& addresses) {
  for (const InterfaceAddress& a : addresses) {
    bool chosen = routeInterface.empty() ? a.up && !a.loopback : a.name == routeInterface;
    if (chosen) return a;
  }
  return std::nullopt;
}

std::string addressText(const InterfaceAddress& a) {
  if (!a.ipv6) return dotted(a.address);
  // INET6_ADDRSTRLEN includes the terminating NUL.
  char text[INET6_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET6, a.address6.data(), text, sizeof text) == nullptr) return {};
  return text;
}

int addressPrefix(const InterfaceAddress& a) { return a.ipv6 ? a.prefix6 : prefixLength(a.netmask); }

std::string withPrefix(const InterfaceAddress& a) { return addressText(a) + "/" + std::to_string(addressPrefix(a)); }

// Lays out one message: netlink header, rtmsg, then a single RTA_DST attribute with the address.
// An IPv4 request takes 16 + 12 + 4 + 4 = 36 bytes, an IPv6 one 48. The address must be 4 or 16
// bytes in network order, as its size alone picks the family.
std::string routeRequest(std::span<const uint8_t> address, uint32_t sequence) {
  const size_t attribute = RTA_LENGTH(address.size());
  // Filled with zeros, so any alignment padding goes out as zeros too.
  std::string request(NLMSG_SPACE(sizeof(rtmsg)) + RTA_SPACE(address.size()), '\0');
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(sizeof(rtmsg)) + RTA_SPACE(address.size()));
  header.nlmsg_type = RTM_GETROUTE;
  header.nlmsg_flags = NLM_F_REQUEST;
  header.nlmsg_seq = sequence;
  rtmsg route{};
  route.rtm_family = address.size() == 16 ? AF_INET6 : AF_INET;
  // The full length, 32 or 128 bits, asks for the route to this one host rather than to a network.
  route.rtm_dst_len = static_cast<unsigned char>(address.size() * 8);
  rtattr destination{};
  destination.rta_len = static_cast<unsigned short>(attribute);
  destination.rta_type = RTA_DST;
  std::memcpy(request.data(), &header, sizeof header);
  std::memcpy(request.data() + NLMSG_HDRLEN, &route, sizeof route);
  char* at = request.data() + NLMSG_SPACE(sizeof(rtmsg));
  std::memcpy(at, &destination, sizeof destination);
  std::memcpy(at + RTA_LENGTH(0), address.data(), address.size());
  return request;
}

// Keeps two outcomes apart that callers treat differently: nothing means there was no usable
// reply, while an answer whose found is not set means the kernel replied that no route exists. The
// first message that settles the matter ends the walk.
std::optional<RouteAnswer> parseRouteReply(std::string_view bytes, uint32_t sequence) {
  // Every length is checked against what is there: the bytes are the kernel's, but read as if they were not.
  while (bytes.size() >= sizeof(nlmsghdr)) {
    nlmsghdr header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    // A length below the header's size could stop the loop from advancing, and one beyond the
    // bytes would read past the end.
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > bytes.size()) return std::nullopt;
    const std::string_view body =
        bytes.substr(NLMSG_HDRLEN, header.nlmsg_len - std::min<size_t>(header.nlmsg_len, NLMSG_HDRLEN));
    // Messages start on aligned offsets, but the last may lack its padding, hence the min.
    // Advancing before the checks below lets each continue go on to the next message.
    bytes.remove_prefix(std::min<size_t>(NLMSG_ALIGN(header.nlmsg_len), bytes.size()));
    if (header.nlmsg_seq != sequence) continue;
    if (header.nlmsg_type == NLMSG_ERROR) {
      // An error code: no route (ENETUNREACH, EHOSTUNREACH, ...); 0 is a bare acknowledgement.
      if (body.size() < sizeof(int)) return std::nullopt;
      int error = 0;
      std::memcpy(&error, body.data(), sizeof error);
      if (error == 0) continue;
      return RouteAnswer{};
    }
    if (header.nlmsg_type != RTM_NEWROUTE || body.size() < sizeof(rtmsg)) continue;
    rtmsg route{};
    std::memcpy(&route, body.data(), sizeof route);
    RouteAnswer answer;
    // Other route types, such as blackhole or unreachable, are replies too, but no packet can
    // leave by them.
    answer.found = route.rtm_type == RTN_UNICAST || route.rtm_type == RTN_LOCAL;
    std::string_view attributes = body.substr(std::min<size_t>(NLMSG_ALIGN(sizeof(rtmsg)), body.size()));
    while (attributes.size() >= sizeof(rtattr)) {
      rtattr attribute{};
      std::memcpy(&attribute, attributes.data(), sizeof attribute);
      // A malformed attribute ends the list, but what was read before it is kept.
      if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size()) break;
      const std::string_view value = attributes.substr(RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0));
      if (attribute.rta_type == RTA_OIF && value.size() == sizeof(uint32_t)) {
        uint32_t index = 0;
        std::memcpy(&index, value.data(), sizeof index);
        answer.interfaceIndex = static_cast<int>(index);
      } else if (attribute.rta_type == RTA_PREFSRC && (value.size() == 4 || value.size() == 16)) {
        // Kept as raw bytes in network order, the form answerAddress compares against.
        answer.source = std::string(value);
      }
      attributes.remove_prefix(std::min<size_t>(RTA_ALIGN(attribute.rta_len), attributes.size()));
    }
    // Interface indexes start at 1, so without a positive one there is no interface to look up.
    if (answer.interfaceIndex <= 0) answer.found = false;
    return answer;
  }
  return std::nullopt;
}

// Prefers the address the kernel would send from. If the answer named no source, or one that is
// not listed, the interface's first address of the wanted family is used; nothing if it has none.
std::optional<InterfaceAddress> answerAddress(const RouteAnswer& answer, std::string_view interfaceName, bool ipv6,
                                              const std::vector<InterfaceAddress>& addresses) {
  std::optional<InterfaceAddress> first;
  for (const InterfaceAddress& a : addresses) {
    if (a.name != interfaceName || a.ipv6 != ipv6) continue;
    std::string bytes(ipv6 ? 16 : 4, '\0');
    if (ipv6) {
      std::memcpy(bytes.data(), a.address6.data(), 16);
    } else {
      const uint32_t network = htonl(a.address);
      std::memcpy(bytes.data(), &network, 4);
    }
    if (bytes == answer.source) return a;
    if (!first) first = a;
  }
  return first;
}

// Works only on what it is given, without asking the system; empty when no address fits.
std::string localIpValue(std::string_view routeInterface, const std::vector<InterfaceAddress>& addresses) {
  std::optional<InterfaceAddress> a = chooseLocalAddress(routeInterface, addresses);
  return a ? withPrefix(*a) : std::string();
}

namespace {

// The route interface's first IPv4 address by two ioctls: the same address getifaddrs(3) lists first for it,
// at a third of the cost (getifaddrs dumps every link and address of the machine: 150 us against 45 here).
// Nothing when the interface has no IPv4 address or the ioctls cannot be made.
std::optional<InterfaceAddress> routeInterfaceAddress(const std::string& name) {
  // ifr_name holds IFNAMSIZ bytes with the NUL, so a name of that length would leave no room for
  // it. The zeroed request supplies the NUL.
  if (name.size() >= IFNAMSIZ) return std::nullopt;
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::nullopt;
  ifreq request{};
  std::memcpy(request.ifr_name, name.data(), name.size());
  InterfaceAddress a;
  a.name = name;
  bool ok = ::ioctl(s, SIOCGIFADDR, &request) == 0;
  // ifr_addr and ifr_netmask share storage in ifreq, so the address has to be copied out before
  // the next ioctl overwrites it. The name lies outside that storage and serves both calls.
  if (ok) a.address = ipv4Of(&request.ifr_addr);
  ok = ok && ::ioctl(s, SIOCGIFNETMASK, &request) == 0;
  if (ok) a.netmask = ipv4Of(&request.ifr_netmask);
  ::close(s);
  if (!ok) return std::nullopt;
  return a;
}

}  // namespace

namespace {

// Waits this long for the kernel's answer, which it gives before the request's send returns.
constexpr int kNetlinkWaitMs = 1000;

/// The kernel's answer to a route lookup; nothing where netlink is refused or gives no answer.
std::optional<RouteAnswer> askRoute(std::span<const uint8_t> address) {
  const int s = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (s < 0) return std::nullopt;
  // Each call has a socket of its own and sends one request, so a fixed number is enough to
  // recognise the reply.
  constexpr uint32_t kSequence = 1;
  const std::string request = routeRequest(address, kSequence);
  // A port ID of 0, left by the zeroing, addresses the kernel itself.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::optional<RouteAnswer> answer;
  ssize_t sent = -1;
  // A signal can interrupt the call before anything is sent; only that failure is tried again.
  do {
    sent = ::sendto(s, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
  } while (sent < 0 && errno == EINTR);
  if (sent == static_cast<ssize_t>(request.size())) {
    std::string reply(8192, '\0');
    pollfd ready{s, POLLIN, 0};
    int polled = 0;
    do {
      polled = ::poll(&ready, 1, kNetlinkWaitMs);
    } while (polled < 0 && errno == EINTR);
    // poll also returns 1 for an error on the socket, and MSG_DONTWAIT keeps recv from blocking if
    // no data is there after all. A timeout leaves got at -1 and the answer empty.
    const ssize_t got = polled == 1 ? ::recv(s, reply.data(), reply.size(), MSG_DONTWAIT) : -1;
    if (got > 0) answer = parseRouteReply(std::string_view(reply.data(), static_cast<size_t>(got)), kSequence);
  }
  ::close(s);
  return answer;
}

/// The addresses of every interface, IPv4 and IPv6, as getifaddrs(3) lists them; none when it fails.
std::vector<InterfaceAddress> listAddresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // getifaddrs lists an interface without an address with a null ifa_addr.
    if (i->ifa_addr == nullptr || i->ifa_name == nullptr) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    InterfaceAddress a;
    a.name = i->ifa_name;
    a.up = (i->ifa_flags & IFF_UP) != 0;
    a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    if (family == AF_INET) {
      a.address = ipv4Of(i->ifa_addr);
      if (i->ifa_netmask != nullptr) a.netmask = ipv4Of(i->ifa_netmask);
    } else {
      sockaddr_in6 in6{};
      std::memcpy(&in6, i->ifa_addr, sizeof in6);
      a.ipv6 = true;
      std::memcpy(a.address6.data(), &in6.sin6_addr, 16);
      if (i->ifa_netmask != nullptr) {
        std::memcpy(&in6, i->ifa_netmask, sizeof in6);
        // Adds up the one bits of all 16 bytes, which equals the prefix length for a contiguous
        // mask: ffff:ffff:ffff:ffff:: has 8 full bytes and gives 64. By now in6 holds the mask,
        // the address having been copied out above.
        for (uint8_t byte : std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&in6.sin6_addr), 16))
          a.prefix6 += __builtin_popcount(byte);
      }
    }
    addresses.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  return addresses;
}

/// The first IPv4 address of an interface that is up and not loopback.
std::optional<InterfaceAddress> firstUpAddress(const std::vector<InterfaceAddress>& addresses) {
  std::vector<InterfaceAddress> ipv4;
  for (const InterfaceAddress& a : addresses) {
    if (!a.ipv6) ipv4.push_back(a);
  }
  return chooseLocalAddress("", ipv4);
}

}  // namespace

std::optional<InterfaceAddress> readLocalAddressFromTable() {
  // A table that cannot be read counts as an empty one and leads to the address list below.
  std::string route = defaultRouteInterface(sys::readKernelFile("/proc/net/route").value_or(""));
  // Once a default route is known its interface decides: if that has no IPv4 address the result is
  // nothing, not another interface's address.
  if (!route.empty()) return routeInterfaceAddress(route);
  return firstUpAddress(listAddresses());
}

std::optional<InterfaceAddress> readLocalAddress() {
  const std::optional<RouteAnswer> ipv4 = askRoute(kProbeAddress4);
  // No answer at all means netlink did not work, so the table is read; an answer without a route
  // goes on to IPv6 instead.
  if (!ipv4) return readLocalAddressFromTable();
  std::optional<RouteAnswer> answer = ipv4;
  bool ipv6 = false;
  if (!answer->found) {
    answer = askRoute(kProbeAddress6);
    ipv6 = true;
  }
  const std::vector<InterfaceAddress> addresses = listAddresses();
  // Also taken when the IPv6 question got no answer, so a machine with neither route can still
  // show an address of its local network.
  if (!answer || !answer->found) return firstUpAddress(addresses);
  char name[IF_NAMESIZE] = {};
  // The interface can disappear between the kernel's answer and this lookup, which then gives
  // nothing.
  if (::if_indextoname(static_cast<unsigned>(answer->interfaceIndex), name) == nullptr) return std::nullopt;
  return answerAddress(*answer, name, ipv6, addresses);
}

std::string localIp() {
  std::optional<InterfaceAddress> a = readLocalAddress();
  return a ? withPrefix(*a) : std::string();
}

// The prefix length is a number beside the address here, where localIp joins the two with a slash.
void LocalIp::json(const Value& address, sys::JsonWriter& w) {
  if (!address) {
    w.null();
    return;
  }
  w.beginObject();
  w.key("interface").string(address->name);
  w.key("address").string(addressText(*address));
  w.key("prefixLength").integer(addressPrefix(*address));
  w.endObject();
}

}  // namespace facts
