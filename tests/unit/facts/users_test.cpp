/*
 * Checks the list of logged-in users, from the raw bytes of a utmp file to the joined names.
 * Records are built byte by byte at fixed offsets, so the parser is tested without the system's
 * own utmp.
 */
#include "facts/users.h"

#include <gtest/gtest.h>

#include <cstring>

namespace facts {
namespace {

std::string record(int16_t type, int32_t pid, std::string_view user, int32_t seconds, int32_t micros = 0) {
  std::string r(kUtmpRecordSize, '\0');
  std::memcpy(r.data(), &type, sizeof type);
  std::memcpy(r.data() + 4, &pid, sizeof pid);
  // A name of 32 characters fills its field and leaves no NUL to end it, so the parser must stop
  // at the field's end.
  std::memcpy(r.data() + 44, user.data(), std::min<size_t>(user.size(), 32));
  std::memcpy(r.data() + 340, &seconds, sizeof seconds);
  std::memcpy(r.data() + 344, &micros, sizeof micros);
  return r;
}

TEST(ParseUtmp, UserProcessesOnly) {
  // Two of the seven records count: type 7 with a name. The last is cut to 383 bytes and must be
  // dropped, not read past its end.
  const std::string bytes = record(2, 0, "reboot", 10) + record(7, 100, "ann", 20, 5) + record(6, 101, "LOGIN", 30) +
                            record(8, 102, "bob", 40) + record(7, 103, "", 50) +
                            record(7, 104, std::string(32, 'x'), 60) + record(7, 105, "cy", 70).substr(0, 383);
  std::vector<Login> logins = parseUtmp(bytes);
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0].user, "ann");
  EXPECT_EQ(logins[0].pid, 100);
  EXPECT_EQ(logins[0].seconds, 20);
  EXPECT_EQ(logins[0].micros, 5);
  EXPECT_EQ(logins[1].user, std::string(32, 'x'));
  EXPECT_TRUE(parseUtmp("").empty());
}

TEST(LoggedInUsers, DistinctInLoginOrder) {
  using Names = std::vector<std::string>;
  auto all = [](pid_t) { return true; };
  std::vector<Login> logins = {
      {"bob", 1, 300, 0}, {"ann", 2, 100, 0}, {"bob", 3, 50, 0}, {"cy", 4, 100, 0}, {"dee", 5, 100, 9}};
  // A user's earliest login sets the place: bob's at 50 comes before ann's at 100. dee follows cy
  // by 9 microseconds.
  EXPECT_EQ(loggedInUsers(logins, all), (Names{"bob", "ann", "cy", "dee"}));
  // With process 3 gone, bob's login at 300 is what remains, so he moves to the end.
  EXPECT_EQ(loggedInUsers(logins, [](pid_t pid) { return pid != 3; }), (Names{"ann", "cy", "dee", "bob"}));
  EXPECT_EQ(loggedInUsers({}, all), Names{});
  // The display joins names with ", "; a name holding one is still one name.
  EXPECT_EQ(loggedInUsers({{"li, wei", 1, 1, 0}, {"ann", 2, 2, 0}}, all), (Names{"li, wei", "ann"}));
  EXPECT_EQ(formatUsers({"li, wei", "ann"}), "li, wei, ann");
  EXPECT_EQ(formatUsers({}), "");
}

}  // namespace
}  // namespace facts
