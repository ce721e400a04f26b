// The kernel, the machine architecture and the machine model.
#pragma once

#include <string>
#include <string_view>

#include "facts/fact.h"

namespace facts {

/// Whether a firmware model field holds filler text ("To be filled by O.E.M.", "None", ...) rather than a name.
bool isPlaceholderModel(std::string_view value);

/// The machine model from the first lines of the firmware's product name and version, else from the device
/// tree's model text (trailing NUL bytes allowed); empty when none holds a name.
std::string formatHostModel(std::string_view name, std::string_view version, std::string_view deviceTree);

/// "Linux 6.1.0-18-amd64": the kernel's name and release.
std::string getKernel(Context& context);
/// "x86_64": the machine architecture.
std::string getArch(Context& context);
/// "20XW0026GE (ThinkPad X1 Carbon Gen 9)": the machine model.
std::string getHostModel(Context& context);

using Kernel = TextFact<getKernel>;
using Arch = TextFact<getArch>;
using HostModel = TextFact<getHostModel>;

}  // namespace facts
