// Prints the keyword table for the schema's check: one line per info keyword, its name, and for a package
// manager's keyword a tab and the manager's name as the packages keyword lists it.
#include <iostream>

#include "app/keywords.h"
#include "facts/packages.h"

int main() {
  for (const app::Keyword& k : app::keywords()) {
    std::cout << k.name;
    for (const facts::PackageManager& m : facts::packageManagers()) {
      if (m.keyword == k.name) std::cout << '\t' << m.name;
    }
    std::cout << '\n';
  }
  return 0;
}
