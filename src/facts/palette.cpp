/*
 * Turns the first background code into eight coloured blocks of three spaces, or into a JSON array
 * of colour numbers.
 */
#include "facts/palette.h"

namespace facts {

template <int first>
std::string Palette<first>::display(const Value& background) {
  std::string out;
  for (int code = background; code < background + 8; ++code) out += "\x1b[" + std::to_string(code) + "m   ";
  return out;
}

template <int first>
void Palette<first>::json(const Value& background, sys::JsonWriter& w) {
  // Backgrounds 40 and 100 show the colours 0 and 8 on.
  const int colour = background >= 100 ? background - 92 : background - 40;
  w.beginArray();
  for (int i = colour; i < colour + 8; ++i) w.integer(i);
  w.endArray();
}

// The member bodies are visible only here, so using them with another first fails to link without
// its own line.
template struct Palette<40>;
template struct Palette<100>;

}  // namespace facts
