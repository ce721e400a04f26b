// Who is logged in: the user-process records of the utmp file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/fact.h"

namespace facts {

/// One login session of a utmp file.
struct Login {
  std::string user;
  pid_t pid = 0;
  int64_t seconds = 0;  ///< when it began
  int32_t micros = 0;
};

/// The size of one utmp record on Linux, the same on 32- and 64-bit machines.
inline constexpr size_t kUtmpRecordSize = 384;

/// The USER_PROCESS records with a user name among whole records of a utmp file's bytes; the rest (and
/// a piece of a record at the end) is passed over.
std::vector<Login> parseUtmp(std::string_view bytes);
/// The distinct user names of the logins whose process alive() accepts, in the order their first session
/// began (file order among equal times).
std::vector<std::string> loggedInUsers(std::vector<Login> logins, const std::function<bool(pid_t)>& alive);
/// The names joined with ", ".
std::string formatUsers(const std::vector<std::string>& names);

/// The users of /var/run/utmp's sessions whose process still exists.
std::vector<std::string> readUsers();

/// The users keyword: the names joined with ", "; an array in the JSON.
struct Users {
  using Value = std::vector<std::string>;
  static Value read(Context&) { return readUsers(); }
  static std::string display(const Value& names) { return formatUsers(names); }
  static void json(const Value& names, sys::JsonWriter& w) { jsonTexts(w, names); }
};

}  // namespace facts
