// GVDB files of any bytes, as dconf's databases and as compiled schemas: every lookup ends, and a value found
// lies inside the file.
#include "facts/gvdb.h"

#include "check.h"
#include "facts/dconf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file = fuzz::asText(data, size);
  std::optional<facts::gvdb::Table> root = facts::gvdb::Table::open(file);
  for (std::string_view key :
       {"/org/gnome/desktop/interface/gtk-theme", "/org/gnome/desktop/interface/font-name", "/", "/org/", ".locks"}) {
    if (root) {
      if (std::optional<std::string_view> v = root->value(key)) {
        FUZZ_CHECK(fuzz::within(*v, file));
        if (std::optional<std::string> s = facts::gvdb::variantString(*v)) FUZZ_CHECK(s->size() < v->size());
      }
      if (std::optional<facts::gvdb::Table> locks = root->table(key)) locks->has(key);
    }
    facts::dconfString({file, file}, key);
  }
  std::optional<std::string> theme = facts::schemaDefault({file}, "org.gnome.desktop.interface", "gtk-theme");
  FUZZ_CHECK(!theme || theme->size() < size);
  return 0;
}
