// The firmware's own description of the machine: BIOS, mainboard and chassis, from the kernel's DMI files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// The DMI fields the keywords use, each the first line of its file; nothing where a file cannot be read.
struct DmiFields {
  std::optional<std::string> biosVendor, biosVersion, biosRelease, biosDate;
  std::optional<std::string> boardVendor, boardName, boardVersion;
  std::optional<std::string> chassisType;
};

/// "2023-05-10" from the firmware's "05/10/2023"; any other text, and a day that does not exist ("13/45/2020"), as
/// it is.
std::string isoDate(std::string_view date);
/// The SMBIOS name of a chassis type number ("10" is "Notebook"); empty for a number outside the table.
std::string_view chassisName(std::string_view type);

/// "LENOVO N32ET86W (1.62) 2023-05-10": vendor, version, the release in brackets when the version does not
/// hold it, and the date; filler values left out.
std::string formatBios(const DmiFields& f);
/// "LENOVO 20XW0026GE": vendor, name and version; filler values left out.
std::string formatBoard(const DmiFields& f);

/// The bios, board and chassis keywords: /sys/class/dmi/id/*.
std::string bios(Context& context);
std::string board(Context& context);
std::string chassis(Context& context);

using Bios = TextFact<bios>;
using Board = TextFact<board>;
using Chassis = TextFact<chassis>;

}  // namespace facts
