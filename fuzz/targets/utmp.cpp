// utmp file bytes: the login records and the distinct users of the live ones.
#include <set>
#include <string>

#include "check.h"
#include "facts/users.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::asText(data, size);
  const std::vector<facts::Login> logins = facts::parseUtmp(bytes);
  FUZZ_CHECK(logins.size() <= size / facts::kUtmpRecordSize);
  for (const facts::Login& l : logins) {
    FUZZ_CHECK(!l.user.empty() && l.user.size() <= 32 && l.user.find('\0') == std::string::npos);
  }
  // Half the processes alive, by their id: each live user once, none of the others.
  auto alive = [](pid_t pid) { return pid % 2 == 0; };
  const std::vector<std::string> names = facts::loggedInUsers(logins, alive);
  std::set<std::string> live;
  for (const facts::Login& l : logins) {
    if (alive(l.pid)) live.insert(l.user);
  }
  FUZZ_CHECK(names.size() == live.size() && std::set<std::string>(names.begin(), names.end()) == live);
  const std::string shown = facts::formatUsers(names);
  FUZZ_CHECK(names.empty() == shown.empty());
  return 0;
}
