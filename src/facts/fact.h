// What a fact is to the keywords: a typed value read over the run's context, and its two formatters.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sys/json.h"

namespace facts {

class Context;

/// A fact: read(context) gives its value; display(value) the text the layout prints, json(value, writer) the
/// value in the JSON report. Neither formatter reads anything, and neither parses the other's text.
template <typename F>
concept Fact = requires(Context& context, const typename F::Value& value, sys::JsonWriter& w) {
  { F::read(context) } -> std::same_as<typename F::Value>;
  { F::display(value) } -> std::same_as<std::string>;
  F::json(value, w);
};

/// A text in the JSON report: the text, null when it is empty.
void jsonText(sys::JsonWriter& w, std::string_view value);
/// A count in the JSON report; null when it is not known.
void jsonCount(sys::JsonWriter& w, const std::optional<uint64_t>& count);
/// A list of texts in the JSON report: an array.
void jsonTexts(sys::JsonWriter& w, const std::vector<std::string>& texts);

/// A fact that is one text, such as an environment variable: shown as it is, null in the JSON when empty.
/// read is a function of the context, or of nothing.
template <auto read_>
struct TextFact {
  using Value = std::string;
  static Value read(Context& context) {
    if constexpr (std::is_invocable_v<decltype(read_), Context&>) {
      return read_(context);
    } else {
      (void)context;
      return read_();
    }
  }
  static std::string display(const Value& value) { return value; }
  static void json(const Value& value, sys::JsonWriter& w) { jsonText(w, value); }
};

}  // namespace facts
