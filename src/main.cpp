#include <cstdlib>

#include "app/run.h"

// _Exit skips tearing down the colour table and the logo rows, which for large files costs as much as building
// them; nothing is left to flush, as every write went out at once.
int main(int argc, char** argv) { std::_Exit(app::run(argc, argv)); }
