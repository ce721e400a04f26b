#pragma once

namespace app {

/// The whole run, in its fixed order: options, colours, logo, layout, end of display.
int run(int argc, char** argv);

}  // namespace app
