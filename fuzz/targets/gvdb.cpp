// GVDB files of any bytes, as dconf's databases and as compiled schemas: every lookup ends, and a value found
// lies inside the file.
#include "data/gvdb.h"

#include <array>

#include "check.h"
#include "data/dconf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file = fuzz::asText(data, size);
  constexpr std::array<std::string_view, 5> keys = {"/org/gnome/desktop/interface/gtk-theme",
                                                    "/org/gnome/desktop/interface/font-name", "/", "/org/", ".locks"};
  // A file refused here only ends the loop below; the dconf lookups after it take the bytes
  // themselves and still run.
  std::optional<data::gvdb::Table> root = data::gvdb::Table::open(file);
  for (std::string_view key : keys) {
    if (!root) break;
    if (std::optional<std::string_view> v = root->value(key)) {
      FUZZ_CHECK(fuzz::within(*v, file));
      // A serialised string variant also holds the string's NUL, a zero byte and the type letter,
      // so "ab" takes 5 bytes and the text is strictly shorter.
      if (std::optional<std::string> s = data::gvdb::variantString(*v)) FUZZ_CHECK(s->size() < v->size());
    }
    // The same names are tried as nested tables; what has() answers is of no interest, only that
    // it returns.
    if (std::optional<data::gvdb::Table> locks = root->table(key)) locks->has(key);
  }
  // One Holding comes back for each key asked for, found or not.
  const std::vector<data::dconf::Holding> held = data::dconf::lookUp(file, keys);
  FUZZ_CHECK(held.size() == keys.size());
  for (const data::dconf::Holding& h : held)
    FUZZ_CHECK(!data::dconf::textOf(h.value) || data::dconf::textOf(h.value)->size() < size);
  const std::array<std::string_view, 2> desktops = {"ubuntu", "GNOME"};
  const std::array<std::string_view, 2> schemaKeys = {"gtk-theme", "font-name"};
  // Now the same bytes are read as compiled schemas.
  if (auto defaults = data::dconf::schemaDefaults(file, "org.gnome.desktop.interface", schemaKeys, desktops)) {
    for (const data::dconf::Setting& d : *defaults)
      FUZZ_CHECK(!data::dconf::textOf(d) || data::dconf::textOf(d)->size() < size);
  }
  return 0;
}
