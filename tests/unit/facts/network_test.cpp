#include "facts/network.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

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
  EXPECT_EQ(defaultRouteInterface(std::string("\0\0garbage\n\0", 11)), "");
}

TEST(PrefixLength, LeadingOnesOfTheMask) {
  struct Case {
    uint32_t mask;
    int length;
  } cases[] = {{0xffffff00, 24}, {0xffffffff, 32}, {0, 0}, {0x80000000, 1}, {0xfffffffe, 31}, {0xff00ff00, 8}};
  for (const auto& c : cases) EXPECT_EQ(prefixLength(c.mask), c.length) << std::hex << c.mask;
}

TEST(LocalIpValue, RouteInterfaceElseFirstUpNonLoopback) {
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
  EXPECT_EQ(localIpValue("", {{"e", true, false, 0xffffffff, 0}}), "255.255.255.255/0");
}

}  // namespace
}  // namespace facts
