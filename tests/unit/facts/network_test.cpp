#include "facts/network.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace facts {
namespace {

// The parser drops the first line unread, so each table needs this in front or its first route
// would be lost.
constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\t\t\n";

TEST(DefaultRouteInterface, UsableDefaultRouteOfLowestMetric) {
  struct Case {
    const char* lines;
    const char* iface;
  } cases[] = {
      {"wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
       "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n",
       "wlan0"},
      // A route to a network first, then two defaults: the first default wins.
      {"eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
       "eth1\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
       "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
       "eth1"},
      // A default route without RTF_UP is skipped.
      {"eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
       "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
       "wlan0"},
      {"eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", ""},
      // Malformed lines: too few fields, flags that are not hexadecimal.
      {"eth0\t00000000\n", ""},
      {"eth0\t00000000\t0101A8C0\t00x3\t0\n", ""},
      {"eth0 00000000 0101A8C0 0003 0 0 100 00000000\n", "eth0"},
      {"eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\n", ""},
      // VPN-style halves 0.0.0.0/1 and 128.0.0.0/1 listed first are not the default route.
      {"tun0\t00000000\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n"
       "tun0\t00000080\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n"
       "d0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       "d0"},
      // A blackhole default (no device) and an unreachable one (RTF_REJECT) are skipped.
      {"*\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
       "*\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n"
       "lo\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n"
       "d0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       "d0"},
      // The lowest metric wins, wherever it is listed; of equal metrics, the first.
      {"wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
       "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
       "eth1\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       "eth0"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(defaultRouteInterface(std::string(kHeader) + c.lines), c.iface) << c.lines;
  // The first line is the header, whatever it holds.
  EXPECT_EQ(defaultRouteInterface("eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\n"), "");
  // The length is given because the text starts with NUL bytes; without it the string would be
  // empty and repeat an earlier case.
  EXPECT_EQ(defaultRouteInterface(std::string("\0\0garbage\n\0", 11)), "");
}

// The mask is in host byte order and counting stops at the first zero bit, so 0xff00ff00 gives 8,
// not 16.
TEST(PrefixLength, LeadingOnesOfTheMask) {
  struct Case {
    uint32_t mask;
    int length;
  } cases[] = {{0xffffff00, 24}, {0xffffffff, 32}, {0, 0}, {0x80000000, 1}, {0xfffffffe, 31}, {0xff00ff00, 8}};
  for (const auto& c : cases) EXPECT_EQ(prefixLength(c.mask), c.length) << std::hex << c.mask;
}

TEST(LocalIpValue, RouteInterfaceElseFirstUpNonLoopback) {
  // Order matters here: both wlan0 entries qualify, and the expected .23 shows that the first one
  // is taken. With no route, lo is passed over as loopback and eth0 as down before wlan0 is
  // reached.
  const std::vector<InterfaceAddress> addresses = {
      {"lo", true, true, 0x7f000001, 0xff000000},
      {"eth0", false, false, 0x0a000005, 0xff000000},
      {"wlan0", true, false, 0xc0a80117, 0xffffff00},
      {"wlan0", true, false, 0xc0a80118, 0xffffff00},
  };
  struct Case {
    const char* route;
    const char* value;
  } cases[] = {
      {"wlan0", "192.168.1.23/24"},
      {"eth0", "10.0.0.5/8"},  // the route's interface counts even when it is marked down
      {"", "192.168.1.23/24"},
      {"tun0", ""},  // a default route by an interface without an IPv4 address
  };
  for (const auto& c : cases) EXPECT_EQ(localIpValue(c.route, addresses), c.value) << c.route;
  EXPECT_EQ(localIpValue("", {{"lo", true, true, 0x7f000001, 0xff000000}}), "");
  EXPECT_EQ(localIpValue("", {}), "");
  // The extremes of both numbers: all address bits set, and a zero mask that must still print as
  // /0.
  EXPECT_EQ(localIpValue("", {{"e", true, false, 0xffffffff, 0}}), "255.255.255.255/0");
}

// A netlink message of type with body, as the kernel frames it.
std::string message(uint16_t type, uint32_t sequence, const std::string& body) {
  // The 16 bytes are a nlmsghdr; flags and port id stay zero. The length field counts header and
  // body but not the padding, which only aligns the next message: a body of 5 bytes gives length
  // 21 in a string of 24.
  std::string m(16, '\0');
  const uint32_t length = static_cast<uint32_t>(16 + body.size());
  std::memcpy(m.data(), &length, 4);
  std::memcpy(m.data() + 4, &type, 2);
  std::memcpy(m.data() + 8, &sequence, 4);
  m += body;
  m.resize((m.size() + 3) & ~size_t{3}, '\0');
  return m;
}

// Framed like a message but with a 4-byte header: the length includes the header and leaves out
// the padding, so a 4-byte value has length 8.
std::string attribute(uint16_t type, const std::string& value) {
  std::string a(4, '\0');
  const uint16_t length = static_cast<uint16_t>(4 + value.size());
  std::memcpy(a.data(), &length, 2);
  std::memcpy(a.data() + 2, &type, 2);
  a += value;
  a.resize((a.size() + 3) & ~size_t{3}, '\0');
  return a;
}

// RTM_NEWROUTE for a unicast route by interface index with source, in family.
std::string routeReply(uint32_t sequence, int index, const std::string& source, unsigned char type = RTN_UNICAST) {
  rtmsg r{};
  // The family follows from the source size, so an empty source makes an IPv4 route.
  r.rtm_family = source.size() == 16 ? AF_INET6 : AF_INET;
  r.rtm_type = type;
  std::string body(reinterpret_cast<const char*>(&r), sizeof r);
  const uint32_t oif = static_cast<uint32_t>(index);
  // Placed ahead of RTA_OIF so that the parser has to step over an attribute to find the
  // interface. Moving it would also break the fixed offset used in NoAnswerInWhatIsNoReply.
  body += attribute(RTA_TABLE, std::string("\x64\0\0\0", 4));
  body += attribute(RTA_OIF, std::string(reinterpret_cast<const char*>(&oif), 4));
  if (!source.empty()) body += attribute(RTA_PREFSRC, source);
  return message(RTM_NEWROUTE, sequence, body);
}

TEST(RouteReply, InterfaceAndSourceOfTheAnswer) {
  const std::string vpn("\x0a\x08\x00\x02", 4);
  std::optional<RouteAnswer> a = parseRouteReply(routeReply(1, 3, vpn), 1);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->found);
  EXPECT_EQ(a->interfaceIndex, 3);
  EXPECT_EQ(a->source, vpn);
  // An IPv6 source; an acknowledgement and another request's answer before it are passed over.
  const std::string six(reinterpret_cast<const char*>(kProbeAddress6.data()), 16);
  // An NLMSG_ERROR with code 0 is an acknowledgement, not a failure. The 16 zero bytes after the
  // code fill the place of the request header that the kernel echoes.
  const int ok = 0;
  a = parseRouteReply(
      message(NLMSG_ERROR, 1, std::string(reinterpret_cast<const char*>(&ok), 4) + std::string(16, '\0')) +
          routeReply(2, 9, vpn) + routeReply(1, 4, six),
      1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->interfaceIndex, 4);
  EXPECT_EQ(a->source, six);
  // The kernel's "no route": an error code.
  const int unreachable = -ENETUNREACH;
  a = parseRouteReply(
      message(NLMSG_ERROR, 1, std::string(reinterpret_cast<const char*>(&unreachable), 4) + std::string(16, '\0')), 1);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->found);
  // A route that rejects, or one with no interface, is no way out.
  EXPECT_FALSE(parseRouteReply(routeReply(1, 3, vpn, RTN_UNREACHABLE), 1)->found);
  // Interface indexes start at 1, so 0 names no interface.
  EXPECT_FALSE(parseRouteReply(routeReply(1, 0, vpn), 1)->found);
}

TEST(RouteReply, NoAnswerInWhatIsNoReply) {
  // An empty optional means that the bytes hold no answer to request 1; an answer with found false
  // means that the reply was read but offers no way out. The reply is 52 bytes: 16 header, 12
  // rtmsg and three attributes of 8.
  const std::string reply = routeReply(1, 3, std::string("\x0a\x08\x00\x02", 4));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"another request's answer", routeReply(5, 3, "")},
      {"cut short", reply.substr(0, reply.size() - 1)},
      {"a header only", reply.substr(0, 16)},
      {"a length past the bytes",
       [&] {
         std::string b = reply;
         // Overwrites the low byte of the length on a little-endian machine: 127 is claimed where
         // 52 bytes exist.
         b[0] = '\x7f';
         return b;
       }()},
      {"a length shorter than a header",
       [&] {
         std::string b = reply;
         b[0] = '\x08';
         return b;
       }()},
      {"our own request", routeRequest(kProbeAddress4, 1)},
  };
  for (const Case& c : cases) EXPECT_FALSE(parseRouteReply(c.bytes, 1)) << c.what;
  // An attribute whose length lies ends the attributes, not the answer.
  std::string lying = reply;
  // Skips the header, the rtmsg and the RTA_TABLE attribute to reach the length of RTA_OIF at byte
  // 36. Claiming 127 bytes there loses the interface, hence found is false below.
  lying[16 + 12 + 8] = '\x7f';
  std::optional<RouteAnswer> a = parseRouteReply(lying, 1);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->found);
}

TEST(RouteRequest, AsTheKernelReadsIt) {
  const std::string request = routeRequest(kProbeAddress4, 7);
  // Header, rtmsg and one RTA_DST attribute of 4 + 4 bytes; for IPv6 the attribute grows to 4 +
  // 16.
  ASSERT_EQ(request.size(), 16u + 12u + 8u);
  nlmsghdr h{};
  std::memcpy(&h, request.data(), sizeof h);
  EXPECT_EQ(h.nlmsg_len, request.size());
  EXPECT_EQ(h.nlmsg_type, RTM_GETROUTE);
  EXPECT_EQ(h.nlmsg_flags, NLM_F_REQUEST);
  EXPECT_EQ(h.nlmsg_seq, 7u);
  rtmsg r{};
  std::memcpy(&r, request.data() + 16, sizeof r);
  EXPECT_EQ(r.rtm_family, AF_INET);
  EXPECT_EQ(r.rtm_dst_len, 32);
  EXPECT_EQ(request.substr(28), attribute(RTA_DST, std::string("\xcb\x00\x71\x09", 4)));
  EXPECT_EQ(routeRequest(kProbeAddress6, 1).size(), 16u + 12u + 20u);
}

TEST(RouteRequest, FibMatchAsksForTheTableEntry) {
  rtmsg r{};
  std::memcpy(&r, routeRequest(kProbeAddress4, 1, true).data() + 16, sizeof r);
  EXPECT_EQ(r.rtm_flags, unsigned{RTM_F_FIB_MATCH});
  std::memcpy(&r, routeRequest(kProbeAddress4, 1).data() + 16, sizeof r);
  EXPECT_EQ(r.rtm_flags, 0u);
}

TEST(AddressDumpRequest, AsTheKernelReadsIt) {
  const std::string request = addressDumpRequest(AF_INET6, 12, 3);
  ASSERT_EQ(request.size(), 16u + sizeof(ifaddrmsg));
  nlmsghdr h{};
  std::memcpy(&h, request.data(), sizeof h);
  EXPECT_EQ(h.nlmsg_len, request.size());
  EXPECT_EQ(h.nlmsg_type, RTM_GETADDR);
  EXPECT_EQ(h.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
  EXPECT_EQ(h.nlmsg_seq, 3u);
  ifaddrmsg a{};
  std::memcpy(&a, request.data() + 16, sizeof a);
  EXPECT_EQ(a.ifa_family, AF_INET6);
  EXPECT_EQ(a.ifa_index, 12u);
  // A strict kernel refuses a dump request with anything else set.
  EXPECT_EQ(a.ifa_prefixlen + a.ifa_flags + a.ifa_scope, 0);
}

// RTM_NEWADDR for an address of interface index with prefix length, as the kernel lists it.
std::string addressMessage(uint32_t sequence, int index, int prefix, const std::string& local,
                           const std::string& peer) {
  ifaddrmsg a{};
  a.ifa_family = local.size() == 16 || peer.size() == 16 ? AF_INET6 : AF_INET;
  a.ifa_prefixlen = static_cast<unsigned char>(prefix);
  a.ifa_index = static_cast<unsigned>(index);
  std::string body(reinterpret_cast<const char*>(&a), sizeof a);
  if (!peer.empty()) body += attribute(IFA_ADDRESS, peer);
  if (!local.empty()) body += attribute(IFA_LOCAL, local);
  body += attribute(IFA_LABEL, std::string("d0:1\0", 5));
  return message(RTM_NEWADDR, sequence, body);
}

TEST(AddressDump, AddressesUntilTheEnd) {
  const std::string d0("\xc0\xa8\x01\x17", 4), ptp("\x0a\x00\x00\x01", 4), far("\x0a\x00\x00\x02", 4);
  const std::string six("\x20\x01\x0d\xb8\0\1\0\0\0\0\0\0\0\0\0\5", 16);
  const int done = 0;
  const std::string end = message(NLMSG_DONE, 4, std::string(reinterpret_cast<const char*>(&done), 4));
  // A point-to-point link's own address is IFA_LOCAL, its IFA_ADDRESS the far end; IPv6 gives IFA_ADDRESS alone.
  AddressDumpPart part = parseAddressDump(addressMessage(4, 2, 24, d0, d0) + addressMessage(9, 5, 8, far, far) +
                                              addressMessage(4, 3, 32, ptp, far) + addressMessage(4, 4, 64, "", six),
                                          4);
  ASSERT_EQ(part.addresses.size(), 3u);
  EXPECT_FALSE(part.done);
  EXPECT_EQ(part.addresses[0].interfaceIndex, 2);
  EXPECT_EQ(part.addresses[0].address, d0);
  EXPECT_EQ(part.addresses[0].prefixLength, 24);
  EXPECT_EQ(part.addresses[1].address, ptp);
  EXPECT_EQ(part.addresses[2].address, six);
  EXPECT_EQ(withPrefix(interfaceAddress(part.addresses[0], "d0")), "192.168.1.23/24");
  EXPECT_EQ(withPrefix(interfaceAddress(part.addresses[1], "tun0")), "10.0.0.1/32");
  EXPECT_EQ(withPrefix(interfaceAddress(part.addresses[2], "d3")), "2001:db8:1::5/64");
  EXPECT_EQ(interfaceAddress(part.addresses[2], "d3").name, "d3");
  // Found by the address, on the interface asked for or on any.
  EXPECT_EQ(findAddress(part.addresses, ptp, 3)->prefixLength, 32);
  EXPECT_EQ(findAddress(part.addresses, ptp, 0)->interfaceIndex, 3);
  EXPECT_FALSE(findAddress(part.addresses, ptp, 2));
  EXPECT_FALSE(findAddress(part.addresses, far, 0));
  // The end of the dump, an error in its place, or bytes cut short end it; another request's end does not.
  part = parseAddressDump(addressMessage(4, 2, 24, d0, d0) + end + addressMessage(4, 3, 8, ptp, ptp), 4);
  EXPECT_TRUE(part.done);
  EXPECT_EQ(part.addresses.size(), 1u);
  EXPECT_FALSE(parseAddressDump(end, 5).done);
  const int refused = -EINVAL;
  EXPECT_TRUE(
      parseAddressDump(message(NLMSG_ERROR, 4, std::string(reinterpret_cast<const char*>(&refused), 4)), 4).done);
  const std::string whole = addressMessage(4, 2, 24, d0, d0);
  part = parseAddressDump(whole + whole.substr(0, whole.size() - 4), 4);
  EXPECT_TRUE(part.done);
  EXPECT_EQ(part.addresses.size(), 1u);
  // An address of another length, or none, is no address.
  EXPECT_TRUE(parseAddressDump(addressMessage(4, 2, 24, "abc", ""), 4).addresses.empty());
  EXPECT_TRUE(parseAddressDump(addressMessage(4, 2, 24, "", ""), 4).addresses.empty());
}

TEST(InterfaceAddress, PrefixLengthsAsNetmasks) {
  struct Case {
    int prefix;
    uint32_t netmask;
  } cases[] = {{0, 0}, {1, 0x80000000}, {24, 0xffffff00}, {32, 0xffffffff}, {200, 0xffffffff}};
  for (const auto& c : cases) {
    const InterfaceAddress a = interfaceAddress({1, std::string("\x7f\0\0\1", 4), c.prefix}, "lo");
    EXPECT_EQ(a.netmask, c.netmask) << c.prefix;
    EXPECT_EQ(a.address, 0x7f000001u);
  }
}

}  // namespace
}  // namespace facts
