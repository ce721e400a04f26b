#include "asciiarts/asciiart.h"

#include "sys/text.h"

namespace asciiarts {

// Mountains for Alpine.
const std::string_view Alpine =
    "\n"
    "     /\\     \n"
    "    /  \\/\\  \n"
    "   / /\\ \\  \\\n"
    "  / {BLUE}/  \\ \\/\\ \\   \n"
    " /_/ \xC3\x84lp\xC3\xA9 \\_\\_\\ \n"
    "\n"
    "\n";

// A puzzled cat for every distribution without art of its own.
const std::string_view unknown =
    "{WHITE}  /\\_____/\\    \n"
    " (  {YELLOW}o{WHITE}   {YELLOW}o{WHITE}  )   \n"
    " (    ^    )   \n"
    "  \\  '-'  /  \n"
    "  /  {YELLOW}???  \\  \n"
    " (  |   |  )  \n"
    "  \\_|___|_/  \n";

std::string_view GetAsciiInternal(std::string_view distroID) {
  // Alpine's own os-release says "alpine"; no other spelling is taken.
  return distroID == "Alpine" || distroID == "alpine" ? Alpine : unknown;
}

std::string GetAscii(std::string_view distroID) {
  // The art keeps the colour placeholders of its design (GetAsciiInternal returns them); the logo column
  // prints no colour, so they go here.
  std::string art(GetAsciiInternal(distroID));
  for (std::string_view placeholder : {"{WHITE}", "{YELLOW}", "{BLUE}"}) {
    std::string next;
    sys::appendReplaced(next, art, placeholder, "");
    art = std::move(next);
  }
  return art;
}

}  // namespace asciiarts
