#include <cstdlib>

#include "app/run.h"

// _Exit: nothing is left to flush, as every write went out at once, and nothing to tear down (see app::run).
int main(int argc, char** argv) { std::_Exit(app::run(argc, argv)); }
