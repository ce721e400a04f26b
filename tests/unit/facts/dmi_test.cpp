/*
 * Checks how firmware fields become readable text: dates, chassis types, and the BIOS and board
 * lines. The two formatters leave out absent fields and known filler, then join what remains with
 * single blanks.
 */
#include "facts/dmi.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

using S = std::optional<std::string>;
// Stands for a DMI field that is absent, as distinct from one that is empty.
const S kNone;

TEST(IsoDate, FirmwareDates) {
  // Only a strict two-two-four digit month/day/year is reordered; anything else comes back
  // unchanged.
  EXPECT_EQ(isoDate("05/10/2023"), "2023-05-10");
  EXPECT_EQ(isoDate("5/10/2023"), "5/10/2023");
  EXPECT_EQ(isoDate("05/10/23"), "05/10/23");
  EXPECT_EQ(isoDate("0a/10/2023"), "0a/10/2023");
  EXPECT_EQ(isoDate(""), "");
  // Only a day that exists is rewritten.
  EXPECT_EQ(isoDate("13/45/2020"), "13/45/2020");
  EXPECT_EQ(isoDate("00/10/2020"), "00/10/2020");
  EXPECT_EQ(isoDate("04/31/2020"), "04/31/2020");
  EXPECT_EQ(isoDate("02/29/2020"), "2020-02-29");
  // A century year is a leap year only when 400 divides it, so 2100 has no 29 February and 2000
  // below does.
  EXPECT_EQ(isoDate("02/29/2100"), "02/29/2100");
  EXPECT_EQ(isoDate("02/29/2000"), "2000-02-29");
  EXPECT_EQ(isoDate("12/31/1999"), "1999-12-31");
}

// The type is read as a decimal number, so "010" equals "10". A number outside the table, a sign
// or a trailing blank gives an empty name.
TEST(ChassisName, SmbiosTable) {
  struct Case {
    const char* type;
    const char* name;
  } cases[] = {{"1", "Other"},     {"3", "Desktop"}, {"10", "Notebook"}, {"17", "Main Server Chassis"},
               {"36", "Stick PC"}, {"0", ""},        {"37", ""},         {"010", "Notebook"},
               {"", ""},           {"-3", ""},       {"9999", ""},       {"3 ", ""}};
  for (const auto& c : cases) EXPECT_EQ(chassisName(c.type), c.name) << c.type;
}

TEST(FormatBios, FieldsAndFiller) {
  struct Case {
    const char* what;
    // The first four fields are vendor, version, release and date. The release is added in
    // parentheses only if the version doesn't contain it: "2.18" is inside "2.18.0", but "5.17" is
    // not inside "F12".
    DmiFields f;
    const char* text;
  } cases[] = {
      {"Lenovo, the release inside the version",
       {"LENOVO", "N32ET86W (1.62 )", "1.62", "05/10/2023", kNone, kNone, kNone, kNone},
       "LENOVO N32ET86W (1.62) 2023-05-10"},
      {"a release the version holds",
       {"Dell Inc.", "2.18.0", "2.18", "03/08/2023", kNone, kNone, kNone, kNone},
       "Dell Inc. 2.18.0 2023-03-08"},
      {"a release not in the version, a date in another form",
       {"American Megatrends Inc.", "F12", "5.17", "2020/11/24", kNone, kNone, kNone, kNone},
       "American Megatrends Inc. F12 (5.17) 2020/11/24"},
      {"filler vendor", {"To be filled by O.E.M.", "1.0", kNone, kNone, kNone, kNone, kNone, kNone}, "1.0"},
      {"nothing", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatBios(c.f), c.text) << c.what;
}

TEST(FormatBoard, FieldsAndFiller) {
  DmiFields f;
  f.boardVendor = "LENOVO";
  f.boardName = "20XW0026GE";
  f.boardVersion = "Not Defined";
  // "Not Defined" isn't treated as filler and stays, unlike "Default string" below.
  EXPECT_EQ(formatBoard(f), "LENOVO 20XW0026GE Not Defined");
  f.boardVersion = "Default string";
  EXPECT_EQ(formatBoard(f), "LENOVO 20XW0026GE");
  // Runs of blanks and tabs inside a field shrink to one blank.
  f.boardVendor = "ASUSTeK  COMPUTER\tINC.";
  f.boardVersion = "Rev 1.xx";
  EXPECT_EQ(formatBoard(f), "ASUSTeK COMPUTER INC. 20XW0026GE Rev 1.xx");
  EXPECT_EQ(formatBoard({}), "");
}

}  // namespace
}  // namespace facts
