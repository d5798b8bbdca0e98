/*
 * Rebuilds the layout lists from a sequence database. LayoutsFromDatabase picks the layout options
 * out of the loaded dictionary, and MakeLayoutLists orders them and replaces both lists together,
 * so that equal positions keep describing the same layout.
 */
#include <algorithm>
#include <array>

#include "clients/protocols.hpp"

namespace pravex::clients {

void MakeLayoutLists(LayoutLists& lists, const config::ConfigDict& layouts) {
  if (layouts.empty()) return;
  std::vector<const config::ConfigDict::Entry*> sorted;
  sorted.reserve(layouts.size());
  for (const auto& entry : layouts) sorted.push_back(&entry);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return config::numsort(a->first, b->first) < 0; });

  // The preferred codes are collected first, then the rest in sorted order: 5, 5r, 6m, 6i, 8
  // becomes 5, 6i, 5r, 6m, 8.
  std::vector<const config::ConfigDict::Entry*> display;
  display.reserve(sorted.size());
  constexpr std::array<std::string_view, 3> kFirst = {"5", "6i", "6r"};
  for (auto code : kFirst)
    for (const auto* entry : sorted)
      if (entry->first == code) display.push_back(entry);
  for (const auto* entry : sorted)
    if (std::find(kFirst.begin(), kFirst.end(), entry->first) == kFirst.end()) display.push_back(entry);

  LayoutLists rebuilt;
  // A new LayoutLists starts with the built-in tables, which would otherwise stay ahead of the
  // database's layouts.
  rebuilt.layout_list.clear();
  rebuilt.stagefile_list.clear();
  for (const auto* entry : display) {
    rebuilt.layout_list.push_back(entry->first + " " + entry->second);
    rebuilt.stagefile_list.push_back("stages." + entry->first);
  }
  lists = std::move(rebuilt);
}

config::ConfigDict LayoutsFromDatabase(const config::ConfigDict& database) {
  config::ConfigDict layouts;
  constexpr std::string_view kPrefix = "layouts.";
  for (const auto& [key, value] : database)
    // As the section's group of MakesXdict: the option is the text after the last dot.
    if (key.size() > kPrefix.size() && key.compare(0, kPrefix.size(), kPrefix) == 0 &&
        key.find('.', kPrefix.size()) == std::string::npos)
      layouts.set(key.substr(kPrefix.size()), value);
  return layouts;
}

}  // namespace pravex::clients
