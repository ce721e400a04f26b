/*
 * Turns profile text and database bytes into settings in steps that share no state. The sources
 * parseProfile lists tell a caller which databases to load; lookUp then reports what one database
 * holds and locks, and resolve picks one value from those holdings. schemaDefaults takes a
 * separate path through a compiled schema file, but its values pass through the same conversion to
 * Setting.
 */
#include "data/dconf.h"

#include "data/gvariant.h"
#include "data/gvdb.h"
#include "sys/text.h"

namespace data::dconf {

std::vector<Source> parseProfile(std::string_view text) {
  std::vector<Source> sources;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (sources.size() == kMaxSources) return;
    // Without a '#', find gives npos and substr keeps the whole line; "user-db:user # mine"
    // becomes "user-db:user".
    line = sys::trimSpace(line.substr(0, line.find('#')));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon + 1 == line.size()) return;
    const std::string_view kind = line.substr(0, colon);
    std::string name(line.substr(colon + 1));
    if (kind == "user-db") {
      sources.push_back({Source::Kind::user, std::move(name)});
    } else if (kind == "system-db") {
      sources.push_back({Source::Kind::system, std::move(name)});
    } else if (kind == "file-db") {
      sources.push_back({Source::Kind::file, std::move(name)});
    }
  });
  return sources;
}

namespace {

Setting settingOfValue(const gvariant::Value& value) {
  if (std::optional<std::string> s = gvariant::text(value)) return std::move(*s);
  if (std::optional<bool> b = gvariant::boolean(value)) return *b;
  if (std::optional<std::vector<std::string>> list = gvariant::strings(value)) return std::move(*list);
  return {};
}

// The value a serialised variant holds, as a Setting.
Setting settingOf(std::string_view variant) {
  std::optional<gvariant::Value> value = gvariant::unpackVariant(variant);
  return value ? settingOfValue(*value) : Setting{};
}

}  // namespace

std::optional<std::string> textOf(const Setting& setting) {
  if (const std::string* s = std::get_if<std::string>(&setting)) return *s;
  return std::nullopt;
}

std::vector<Holding> lookUp(std::string_view database, std::span<const std::string_view> keys) {
  std::vector<Holding> holdings(keys.size());
  std::optional<gvdb::Table> root = gvdb::Table::open(database);
  // The holdings already match keys in number, so bytes that do not open as a table still give one
  // empty Holding per key.
  if (!root) return holdings;
  const std::optional<gvdb::Table> locks = root->table(".locks");
  for (size_t i = 0; i < keys.size(); ++i) {
    Holding& h = holdings[i];
    if (std::optional<std::string_view> value = root->value(keys[i])) {
      h.held = true;
      h.value = settingOf(*value);
    }
    // Recorded even when the key has no value here, since a lock alone moves the start of
    // resolve's search.
    h.locked = locks && locks->has(keys[i]);
  }
  return holdings;
}

Setting resolve(std::span<const Holding* const> databases) {
  // A lock in a database below the first hides what the databases above it hold.
  size_t from = 0;
  // Counts down from the last database and stops before index 0. With three databases and a lock
  // in the second, i is 2, then 1, so from becomes 1 and the first database is skipped.
  for (size_t i = databases.size(); i-- > 1;) {
    if (databases[i] != nullptr && databases[i]->locked) {
      from = i;
      break;
    }
  }
  for (size_t i = from; i < databases.size(); ++i) {
    // A held value of an unsupported type is returned as monostate; the search does not go on to
    // later databases.
    if (databases[i] != nullptr && databases[i]->held) return databases[i]->value;
  }
  return {};
}

std::optional<std::vector<Setting>> schemaDefaults(std::string_view file, std::string_view schema,
                                                   std::span<const std::string_view> keys,
                                                   std::span<const std::string_view> desktops) {
  std::optional<gvdb::Table> root = gvdb::Table::open(file);
  std::optional<gvdb::Table> table = root ? root->table(schema) : std::nullopt;
  if (!table) return std::nullopt;
  std::vector<Setting> defaults;
  defaults.reserve(keys.size());
  for (std::string_view key : keys) {
    std::optional<std::string_view> value = table->value(key);
    std::optional<gvariant::Value> d = value ? gvdb::schemaDefault(*value, desktops) : std::nullopt;
    // A key without a usable default still adds an entry, which keeps defaults[i] paired with
    // keys[i].
    defaults.push_back(d ? settingOfValue(*d) : Setting{});
  }
  return defaults;
}

}  // namespace data::dconf
