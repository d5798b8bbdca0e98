/*
 * Produces the display forms of a client's name and birthday. HIPAA takes name and GUID from a
 * record and hands them to HIPAAstring, which returns one of them whole or rebuilds the name word
 * by word through mask_word. The birthday text is parsed strictly, and input that does not fit
 * gives an empty string.
 */
#include "clients/masking.hpp"

#include <charconv>
#include <optional>

#include "common/text.hpp"

namespace pravex::clients {

std::string mask_word(std::string_view word) {
  if (word.empty()) return {};
  std::string masked(1, word.front());
  // The count is in bytes and relies on the empty check above, since size() - 1 would wrap for an
  // empty word.
  masked.append(word.size() - 1, '*');
  return masked;
}

std::string HIPAAstring(std::string_view fullname, std::string_view guid, std::string_view mode) {
  const char first = mode.empty() ? 'A' : mode.front();
  if (first == 'A') return std::string(fullname);
  if (first == 'G') return std::string(guid);
  // Runs of blanks count as one; a leading or trailing blank leaves an empty word,
  // which stays empty.
  std::string result;
  result.reserve(fullname.size());
  bool first_word = true;
  std::size_t pos = 0;
  while (true) {
    const std::size_t blank = fullname.find(' ', pos);
    const std::string_view word = fullname.substr(pos, blank == std::string_view::npos ? blank : blank - pos);
    if (!first_word) result += ' ';
    // A leading blank makes the empty word the first one, so mode "F" turns " Ann" into " A**".
    if (first_word && first == 'F')
      result += word;
    else
      result += mask_word(word);
    first_word = false;
    if (blank == std::string_view::npos) break;
    // Jumping to the next non-blank joins runs of blanks: "Ann  Lee " in mode "F" gives "Ann",
    // then " L**", then one closing blank.
    pos = fullname.find_first_not_of(' ', blank);
    if (pos == std::string_view::npos) {
      result += ' ';  // the name ends in blanks: one empty last word
      break;
    }
  }
  return result;
}

std::string HIPAA(const config::ConfigDict& client, std::string_view mode) {
  const auto* name = client.find("client.fullname");
  if (!name) return {};
  const auto* guid = client.find("client.xguid");
  return HIPAAstring(*name, guid ? std::string_view(*guid) : std::string_view("UnknownGuid"), mode);
}

namespace {

std::optional<long> whole_number(std::string_view text) {
  text = common::trim(text);
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must reach the end of the text, so "7x" is refused, as is a number too large for long.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string birthday(std::string_view dateofbirth) {
  if (dateofbirth.empty()) return {};
  const auto parts = common::split(dateofbirth, '/');
  if (parts.size() < 2) return {};
  const auto month = whole_number(parts[0]);
  const auto day = whole_number(parts[1]);
  // The range check guards the index into months, where 0 is valid: "0/12" gives "Unk 12".
  // Printing the parsed number drops leading zeros, so "03/07/1990" gives "Mar 7".
  if (!month || !day || *month < 0 || *month > 12) return {};
  return std::string(months[static_cast<std::size_t>(*month)]) + " " + std::to_string(*day);
}

}  // namespace pravex::clients
