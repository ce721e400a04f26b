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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "facts/context.h"
#include "facts/fields.h"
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

namespace {

/// Calls visit(header, body) for each whole message of netlink reply bytes, until it returns false. Every length
/// is checked against what is there: the bytes are the kernel's, but read as if they were not. False when the
/// bytes end in a message cut short or of a length that lies.
template <typename Visit>
bool forEachMessage(std::string_view bytes, Visit visit) {
  while (bytes.size() >= sizeof(nlmsghdr)) {
    nlmsghdr header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > bytes.size()) return false;
    const std::string_view body = bytes.substr(NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
    bytes.remove_prefix(std::min<size_t>(NLMSG_ALIGN(header.nlmsg_len), bytes.size()));
    if (!visit(header, body)) return true;
  }
  return bytes.empty();
}

/// Calls visit(type, value) for each attribute that follows a fixed header of size bytes in body; an attribute
/// whose length lies ends them.
template <typename Visit>
void forEachAttribute(std::string_view body, size_t header, Visit visit) {
  std::string_view attributes = body.substr(std::min(NLMSG_ALIGN(header), body.size()));
  while (attributes.size() >= sizeof(rtattr)) {
    rtattr attribute{};
    std::memcpy(&attribute, attributes.data(), sizeof attribute);
    if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size()) return;
    visit(attribute.rta_type, attributes.substr(RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0)));
    attributes.remove_prefix(std::min<size_t>(RTA_ALIGN(attribute.rta_len), attributes.size()));
  }
}

/// The error code of an NLMSG_ERROR body (0 is a bare acknowledgement); nothing when it is too short to hold one.
std::optional<int> errorCode(std::string_view body) {
  if (body.size() < sizeof(int)) return std::nullopt;
  int error = 0;
  std::memcpy(&error, body.data(), sizeof error);
  return error;
}

/// A request of type with the fixed header fixed and the attributes after it.
template <typename Fixed>
std::string request(uint16_t type, uint16_t flags, uint32_t sequence, const Fixed& fixed,
                    std::string_view attributes = {}) {
  std::string bytes(NLMSG_SPACE(sizeof(Fixed)), '\0');
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(bytes.size() + attributes.size());
  header.nlmsg_type = type;
  header.nlmsg_flags = flags;
  header.nlmsg_seq = sequence;
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + NLMSG_HDRLEN, &fixed, sizeof fixed);
  bytes += attributes;
  return bytes;
}

}  // namespace

std::string routeRequest(std::span<const uint8_t> address, uint32_t sequence, bool fibMatch) {
  rtmsg route{};
  route.rtm_family = address.size() == 16 ? AF_INET6 : AF_INET;
  route.rtm_dst_len = static_cast<unsigned char>(address.size() * 8);
  if (fibMatch) route.rtm_flags = RTM_F_FIB_MATCH;
  std::string destination(RTA_SPACE(address.size()), '\0');
  rtattr attribute{};
  attribute.rta_len = static_cast<unsigned short>(RTA_LENGTH(address.size()));
  attribute.rta_type = RTA_DST;
  std::memcpy(destination.data(), &attribute, sizeof attribute);
  std::memcpy(destination.data() + RTA_LENGTH(0), address.data(), address.size());
  return request(RTM_GETROUTE, NLM_F_REQUEST, sequence, route, destination);
}

std::optional<RouteAnswer> parseRouteReply(std::string_view bytes, uint32_t sequence) {
  std::optional<RouteAnswer> answer;
  forEachMessage(bytes, [&](const nlmsghdr& header, std::string_view body) {
    if (header.nlmsg_seq != sequence) return true;
    if (header.nlmsg_type == NLMSG_ERROR) {
      // An error code: no route (ENETUNREACH, EHOSTUNREACH, ...).
      const std::optional<int> error = errorCode(body);
      if (!error) return false;
      if (*error == 0) return true;
      answer = RouteAnswer{};
      return false;
    }
    if (header.nlmsg_type != RTM_NEWROUTE || body.size() < sizeof(rtmsg)) return true;
    rtmsg route{};
    std::memcpy(&route, body.data(), sizeof route);
    RouteAnswer found;
    found.found = route.rtm_type == RTN_UNICAST || route.rtm_type == RTN_LOCAL;
    forEachAttribute(body, sizeof(rtmsg), [&](unsigned short type, std::string_view value) {
      if (type == RTA_OIF && value.size() == sizeof(uint32_t)) {
        uint32_t index = 0;
        std::memcpy(&index, value.data(), sizeof index);
        found.interfaceIndex = static_cast<int>(index);
      } else if (type == RTA_PREFSRC && (value.size() == 4 || value.size() == 16)) {
        found.source = std::string(value);
      }
    });
    if (found.interfaceIndex <= 0) found.found = false;
    answer = std::move(found);
    return false;
  });
  return answer;
}

std::string addressDumpRequest(int family, int interfaceIndex, uint32_t sequence) {
  ifaddrmsg address{};
  address.ifa_family = static_cast<unsigned char>(family);
  address.ifa_index = static_cast<unsigned>(interfaceIndex);
  return request(RTM_GETADDR, NLM_F_REQUEST | NLM_F_DUMP, sequence, address);
}

AddressDumpPart parseAddressDump(std::string_view bytes, uint32_t sequence) {
  AddressDumpPart part;
  const bool whole = forEachMessage(bytes, [&](const nlmsghdr& header, std::string_view body) {
    if (header.nlmsg_seq != sequence) return true;
    if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) {
      part.done = true;
      return false;
    }
    if (header.nlmsg_type != RTM_NEWADDR || body.size() < sizeof(ifaddrmsg)) return true;
    ifaddrmsg fixed{};
    std::memcpy(&fixed, body.data(), sizeof fixed);
    DumpedAddress a;
    a.interfaceIndex = static_cast<int>(fixed.ifa_index);
    a.prefixLength = fixed.ifa_prefixlen;
    std::string_view local, peer;
    forEachAttribute(body, sizeof(ifaddrmsg), [&](unsigned short type, std::string_view value) {
      if (value.size() != 4 && value.size() != 16) return;
      if (type == IFA_LOCAL) local = value;
      if (type == IFA_ADDRESS) peer = value;
    });
    // IFA_ADDRESS is the far end of a point-to-point link, where IFA_LOCAL is there.
    a.address = std::string(local.empty() ? peer : local);
    if (!a.address.empty()) part.addresses.push_back(std::move(a));
    return true;
  });
  // A dump cut short ends here: nothing more of it can be read in step.
  if (!whole) part.done = true;
  return part;
}

std::optional<DumpedAddress> findAddress(const std::vector<DumpedAddress>& addresses, std::string_view source,
                                         int interfaceIndex) {
  for (const DumpedAddress& a : addresses) {
    if (a.address == source && (interfaceIndex == 0 || a.interfaceIndex == interfaceIndex)) return a;
  }
  return std::nullopt;
}

InterfaceAddress interfaceAddress(const DumpedAddress& dumped, std::string interfaceName) {
  InterfaceAddress a;
  a.name = std::move(interfaceName);
  if (dumped.address.size() == 16) {
    a.ipv6 = true;
    std::memcpy(a.address6.data(), dumped.address.data(), 16);
    a.prefix6 = std::clamp(dumped.prefixLength, 0, 128);
    return a;
  }
  uint32_t network = 0;
  std::memcpy(&network, dumped.address.data(), sizeof network);
  a.address = ntohl(network);
  const int prefix = std::clamp(dumped.prefixLength, 0, 32);
  a.netmask = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
  return a;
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

// The kernel's replies: a dump's pieces are at most 32 KiB each, whatever the reader offers.
constexpr size_t kReplyBuffer = 32768;

/// One netlink socket for the lookups of a run, with strict checking of requests where the kernel has it, so
/// that an address dump can be of one interface.
class RouteSocket {
 public:
  RouteSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {
    const int on = 1;
    if (fd_ >= 0) ::setsockopt(fd_, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof on);
  }
  ~RouteSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;

  /// Whether netlink was granted.
  bool open() const { return fd_ >= 0; }

  /// The kernel's answer to a route lookup; nothing when it gives none.
  std::optional<RouteAnswer> route(std::span<const uint8_t> address, bool fibMatch) {
    const uint32_t sequence = ++sequence_;
    if (!send(routeRequest(address, sequence, fibMatch))) return std::nullopt;
    std::optional<std::string_view> reply = receive();
    return reply ? parseRouteReply(*reply, sequence) : std::nullopt;
  }

  /// The address that is source (4 or 16 bytes) on the interface of interfaceIndex, or on any for 0.
  std::optional<DumpedAddress> address(std::string_view source, int interfaceIndex) {
    const uint32_t sequence = ++sequence_;
    if (!send(addressDumpRequest(source.size() == 16 ? AF_INET6 : AF_INET, interfaceIndex, sequence)))
      return std::nullopt;
    std::optional<DumpedAddress> found;
    // The dump is read to its end, so that its rest does not meet the next request's reply.
    while (std::optional<std::string_view> reply = receive()) {
      AddressDumpPart part = parseAddressDump(*reply, sequence);
      if (!found) found = findAddress(part.addresses, source, interfaceIndex);
      if (part.done) break;
    }
    return found;
  }

 private:
  bool send(const std::string& request) const {
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = -1;
    do {
      sent =
          ::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(request.size());
  }

  /// One datagram of the kernel's replies; nothing when none comes in time.
  std::optional<std::string_view> receive() {
    pollfd ready{fd_, POLLIN, 0};
    int polled = 0;
    do {
      polled = ::poll(&ready, 1, kNetlinkWaitMs);
    } while (polled < 0 && errno == EINTR);
    if (polled != 1) return std::nullopt;
    buffer_.resize(kReplyBuffer);
    const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (got <= 0) return std::nullopt;
    return std::string_view(buffer_.data(), static_cast<size_t>(got));
  }

  int fd_;
  uint32_t sequence_ = 0;
  std::string buffer_;
};

/// The answer's source address with the interface that holds it, found by the address: its local route names
/// the interface, whose addresses alone are asked for (every interface's where that finds none).
std::optional<InterfaceAddress> sourceAddress(RouteSocket& netlink, const RouteAnswer& answer) {
  if (!answer.found || answer.source.empty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(answer.source.data());
  int owner = 0;
  std::optional<RouteAnswer> local = netlink.route(std::span<const uint8_t>(bytes, answer.source.size()), true);
  if (local && local->found) owner = local->interfaceIndex;
  std::optional<DumpedAddress> found = netlink.address(answer.source, owner);
  if (!found && owner != 0) found = netlink.address(answer.source, 0);
  char name[IF_NAMESIZE] = {};
  if (!found || ::if_indextoname(static_cast<unsigned>(found->interfaceIndex), name) == nullptr) return std::nullopt;
  return interfaceAddress(*found, name);
}

/// The IPv4 addresses of every interface, as getifaddrs(3) lists them; none when it fails.
std::vector<InterfaceAddress> listAddresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_name == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    InterfaceAddress a;
    a.name = i->ifa_name;
    a.up = (i->ifa_flags & IFF_UP) != 0;
    a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    a.address = ipv4Of(i->ifa_addr);
    if (i->ifa_netmask != nullptr) a.netmask = ipv4Of(i->ifa_netmask);
    addresses.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  return addresses;
}

/// The first IPv4 address of an interface that is up and not loopback.
std::optional<InterfaceAddress> firstUpAddress(const std::vector<InterfaceAddress>& addresses) {
  return chooseLocalAddress("", addresses);
}

}  // namespace

std::optional<InterfaceAddress> readLocalAddressFromTable(Context& context) {
  std::string route = defaultRouteInterface(context.files().read("/proc/net/route", kKernelFileLimit).value_or(""));
  if (!route.empty()) return routeInterfaceAddress(route);
  return firstUpAddress(listAddresses());
}

std::optional<InterfaceAddress> readLocalAddress(Context& context) {
  RouteSocket netlink;
  const std::optional<RouteAnswer> ipv4 = netlink.open() ? netlink.route(kProbeAddress4, false) : std::nullopt;
  if (!ipv4) return readLocalAddressFromTable(context);
  if (std::optional<InterfaceAddress> a = sourceAddress(netlink, *ipv4)) return a;
  const std::optional<RouteAnswer> ipv6 = netlink.route(kProbeAddress6, false);
  if (ipv6) {
    if (std::optional<InterfaceAddress> a = sourceAddress(netlink, *ipv6)) return a;
  }
  if (ipv4->found || (ipv6 && ipv6->found)) return std::nullopt;
  return firstUpAddress(listAddresses());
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
