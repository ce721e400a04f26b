// Splitting the text of kernel and system files: a first line, blank-separated fields.
#pragma once

#include <span>
#include <string_view>

namespace facts {

/// text up to its first line feed (all of it if none), without leading and trailing blanks and tabs.
std::string_view firstLine(std::string_view text);
/// Fills fields with the first blank- or tab-separated fields of text (runs of blanks count as one); returns
/// how many there were, at most fields.size().
size_t splitBlankFields(std::string_view text, std::span<std::string_view> fields);

}  // namespace facts
