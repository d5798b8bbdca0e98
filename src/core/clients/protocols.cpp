/*
 * Translates between class codes and names, and answers questions about the layout lists. Each
 * layout is kept as one text of code and title, which entry_word splits again whenever a part is
 * needed. LayoutChoices works out which layouts a dialog can offer for a class, and
 * LayoutForAnswer turns the chosen label back into a code. Both fall back on the first layout in
 * the list, so list order matters.
 */
#include "clients/protocols.hpp"

#include <algorithm>

#include "common/paths.hpp"
#include "common/text.hpp"

namespace pravex::clients {

namespace {

std::string join_all(const std::array<std::string_view, 3>& items) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) joined += ',';
    joined += items[i];
  }
  return joined;
}

std::optional<std::string> lookup(std::string_view key, const std::array<std::string_view, 3>& from,
                                  const std::array<std::string_view, 3>& to) {
  // The special key is handled before the search and joins the whole target table, so it works in
  // both directions.
  if (key == "_ALL_") return join_all(to);
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i] == key) return std::string(to[i]);
  return std::nullopt;
}

// Row order carries meaning: it becomes the order of the default lists, and the first row supplies
// the fallback code. Titles contain no blanks because entry_word would return only the part before
// the first one.
constexpr std::array<DefaultLayout, 18> kDefaults = {{{"5", "5-trace"},
                                                      {"6i", "6-trace,inhibit"},
                                                      {"6r", "6-trace,reward"},
                                                      {"8", "8-trace"},
                                                      {"14", "14-trace"},
                                                      {"14m", "14-trace,monitor"},
                                                      {"7", "7-trace,2monitor"},
                                                      {"14a", "ChanA,screen"},
                                                      {"14ab", "2-chan,screen"},
                                                      {"14b", "ChanB,screen"},
                                                      {"5r", "Reward-only"},
                                                      {"8x", "Four-channel"},
                                                      {"6m", "6-trace,monitor"},
                                                      {"7m", "7-trace,monitor"},
                                                      {"8z", "8-trace-4zcomp"},
                                                      {"8p", "8-trace-2-rewards"},
                                                      {"10c", "10-trace,coherences"},
                                                      {"10r", "10-trace,ratios"}}};

// The entry's words: code, then the first blank-free word after it.
std::string_view entry_word(std::string_view entry, int index) {
  // For "5 Five trace", index 0 gives "5" and index 1 gives "Five"; for a bare "5", index 1 gives
  // an empty view. The result points into the entry's text, so it must not outlive that text.
  std::size_t pos = 0;
  for (int i = 0;; ++i) {
    while (pos < entry.size() && common::is_space(entry[pos])) ++pos;
    std::size_t end = pos;
    while (end < entry.size() && !common::is_space(entry[end])) ++end;
    if (i == index) return entry.substr(pos, end - pos);
    if (end >= entry.size()) return {};
    pos = end;
  }
}

}  // namespace

// Both directions share lookup with the two tables swapped, so vals and choices must stay
// parallel.
std::optional<std::string> ProtocolName(std::string_view code) { return lookup(code, vals, choices); }
std::optional<std::string> ProtocolCode(std::string_view name) { return lookup(name, choices, vals); }

LayoutLists::LayoutLists() {
  for (const auto& row : kDefaults) {
    // Both lists grow by one in each pass, which keeps a layout and its stage file name at the
    // same position.
    layout_list.push_back(std::string(row.code) + " " + std::string(row.title));
    stagefile_list.push_back("stages." + std::string(row.code));
  }
}

LayoutLists DefaultLayoutLists() { return LayoutLists(); }

std::span<const DefaultLayout> default_layouts() { return kDefaults; }

std::string GetLayoutCode(const LayoutLists& lists, long position) {
  const auto size = static_cast<long>(lists.layout_list.size());
  if (size == 0) return {};
  // With 18 layouts, -1 becomes 17, the last one. A position still outside the range, such as -19
  // or 18, is set to 0 by the next step.
  if (position < 0) position += size;
  if (position < 0 || position >= size) position = 0;
  return std::string(entry_word(lists.layout_list[static_cast<std::size_t>(position)], 0));
}

std::vector<std::string> GetLayoutCodes(const LayoutLists& lists) {
  std::vector<std::string> codes;
  codes.reserve(lists.layout_list.size());
  for (const auto& entry : lists.layout_list) codes.emplace_back(entry_word(entry, 0));
  return codes;
}

std::string GetLayoutTitle(const LayoutLists& lists, std::string_view code) {
  for (const auto& entry : lists.layout_list)
    if (entry_word(entry, 0) == code) return std::string(entry_word(entry, 1));
  // This placeholder is returned only when the code is not listed; a listed code without a title
  // gives an empty string.
  return "5???";
}

std::vector<ProtocolOffer> ProtocolOffers() {
  std::vector<ProtocolOffer> offers;
  for (std::size_t i = 0; i < vals.size(); ++i) offers.push_back({std::string(vals[i]), std::string(choices[i])});
  return offers;
}

LayoutChoice LayoutChoices(const LayoutLists& lists, std::string_view protocol_class,
                           const std::filesystem::path& programpath) {
  LayoutChoice choice;
  // Set before the early returns below, so a choice without offers still carries a code to use.
  choice.fallback = GetLayoutCode(lists, 0);
  // A class that is not a plain folder name cannot name a preference folder.
  if (!common::is_plain_name(protocol_class)) return choice;
  const auto folder = common::resolve_nocase(programpath / "Preferences" / std::string(protocol_class));
  if (!folder) return choice;
  for (const auto& entry : lists.layout_list) {
    const std::string code(entry_word(entry, 0));
    // The code becomes part of a file name, so one that is not a plain name is skipped and the
    // remaining layouts are still examined.
    if (!common::is_plain_name(code)) continue;
    std::error_code ec;
    const auto stage = common::resolve_nocase(*folder / ("stages." + code));
    // The overload taking an error code reports a failed status query as false instead of
    // throwing, so such a layout is just not offered.
    if (!stage || !std::filesystem::is_regular_file(*stage, ec)) continue;
    std::string title(entry_word(entry, 1));
    // The label has to be made before the next statement moves the title away.
    std::string label = title.empty() ? code : title;
    choice.offers.push_back({code, std::move(title), std::move(label)});
  }
  return choice;
}

std::string LayoutForAnswer(const LayoutLists& lists, std::string_view answer) {
  for (const auto& entry : lists.layout_list) {
    const auto code = entry_word(entry, 0);
    const auto title = entry_word(entry, 1);
    // This must stay the same rule as the label in LayoutChoices. "5-trace" finds the entry "5
    // 5-trace" and returns "5", while an entry without a title is found by its code. The search
    // covers the whole list, not just the offered layouts, so if two layouts share a label the
    // earlier one is taken.
    if ((title.empty() ? code : title) == answer) return std::string(code);
  }
  return GetLayoutCode(lists, 0);
}

}  // namespace pravex::clients
