/*
 * Turns S=K texts into map entries one at a time and stops at the first that does not fit.
 */
#include "cli/stream_channels.hpp"

#include <charconv>

namespace pravex::cli {

namespace {

template <typename T>
bool whole_number(std::string_view text, T& value) {
  // from_chars skips no blanks and takes no plus sign; the end check refuses trailing characters,
  // as in "3x".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string parse_stream_channels(const std::vector<std::string>& texts, std::map<unsigned, std::size_t>& chosen) {
  for (const std::string& text : texts) {
    const auto eq = text.find('=');
    unsigned stream = 0;
    std::size_t channel = 0;
    if (eq == std::string::npos || !whole_number(std::string_view(text).substr(0, eq), stream) ||
        !whole_number(std::string_view(text).substr(eq + 1), channel) || stream > 15 || channel == 0)
      return "--stream-channel " + text + " is not S=K (a stream from 0 to 15, a channel numbered from 1)";
    // A later text for the same stream replaces the earlier one, and entries made before a refusal
    // stay.
    chosen[stream] = channel - 1;
  }
  return {};
}

}  // namespace pravex::cli
