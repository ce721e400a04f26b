/*
 * Defines namespace-scope logo rows, their bookkeeping and a 12 by 12 picture size.
 */
#include "utils/printing/state.h"

namespace utils::printing {

std::vector<std::string> logoLines;
int64_t logoWidth = 0;
uint64_t logoIndex = 0;
bool isInProgressLine = false;
const uint64_t pngWidth = 12;
const uint64_t pngHeight = 12;

}  // namespace utils::printing
