#pragma once
// Protocol classes and screen layouts.
//
// The classes are a fixed table.  The layout lists are run-wide state: start-up rebuilds
// them once from the sequence database and every later reader uses that result.  They
// live in a LayoutLists value that the caller owns (the shell keeps one for the run,
// tests make their own), so nothing here is hidden global state.
//
//   LayoutLists layouts;                                   // the built-in tables
//   MakeLayoutLists(layouts, LayoutsFromDatabase(seqdb));  // at start-up, once per run
//   GetLayoutTitle(layouts, "5") == "Five";                // "5 = Five trace" in the database
//   ProtocolName("AT") == "Alpha-Theta";

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ini.hpp"

namespace pravex::clients {

// Class codes (`vals`) and their display names (`choices`), in the suite's order.
inline constexpr std::array<std::string_view, 3> vals = {"SMR", "AT", "EXP"};
inline constexpr std::array<std::string_view, 3> choices = {"BetaSMR", "Alpha-Theta", "Experimental"};

// The name of a class code; "_ALL_" gives "BetaSMR,Alpha-Theta,Experimental".
std::optional<std::string> ProtocolName(std::string_view code);
// The code of a class name; "_ALL_" gives "SMR,AT,EXP".
std::optional<std::string> ProtocolCode(std::string_view name);

// `layout_list` holds "<code> <title>" entries, `stagefile_list` the parallel
// "stages.<code>" names.  A default-constructed value holds the default tables.
// One row of the built-in layout table: layout code and title.
struct DefaultLayout {
  std::string_view code;
  std::string_view title;
};
// The built-in layouts, in the order the lists start with.
std::span<const DefaultLayout> default_layouts();

struct LayoutLists {
  std::vector<std::string> layout_list;
  std::vector<std::string> stagefile_list;
  LayoutLists();
};

// The default tables, as a fresh value (for resetting a LayoutLists).
LayoutLists DefaultLayoutLists();

// Rebuilds both lists from a layout code -> title dictionary, whose order is the order
// of the layouts section: codes sorted stably by leading number (numsort), then "5",
// "6i", "6r" moved to the front in that order.  An empty dictionary leaves the lists as
// they are.  Start-up builds the dictionary from the sequence database's "layouts"
// section (LayoutsFromDatabase).
void MakeLayoutLists(LayoutLists& lists, const config::ConfigDict& layouts);

// The "layouts" section of a loaded sequence database as code -> title, in file order.
config::ConfigDict LayoutsFromDatabase(const config::ConfigDict& database);

// The code of the layout at `position` (0-based; negative counts from the end; beyond
// either end gives the first layout's code).  Empty when the list is empty.
std::string GetLayoutCode(const LayoutLists& lists, long position);
// Every layout code in table order (the "ALL" form).
std::vector<std::string> GetLayoutCodes(const LayoutLists& lists);

// The title word of the first layout with this code; "5???" when there is none.
std::string GetLayoutTitle(const LayoutLists& lists, std::string_view code);

// --- What the class and layout dialogs offer -------------------------------------

struct ProtocolOffer {
  std::string code;  // "SMR"
  std::string name;  // "BetaSMR" (the button text)
};
// One button per class, in the order "BetaSMR", "Alpha-Theta", "Experimental".
std::vector<ProtocolOffer> ProtocolOffers();

struct LayoutOffer {
  std::string code;
  std::string title;  // the title word; empty when the section gave no title
  std::string label;  // button text: the title, or the code when the title is empty
};

struct LayoutChoice {
  // Layouts whose stage file "<PROGRAMPATH>/Preferences/<class>/stages.<code>" exists,
  // in table order.  Empty: do not ask, take `fallback`.
  std::vector<LayoutOffer> offers;
  std::string fallback;  // the first layout's code
};
LayoutChoice LayoutChoices(const LayoutLists& lists, std::string_view protocol_class,
                           const std::filesystem::path& programpath);

// The code an answer of the layout dialog stands for: the first layout whose button
// label equals the answer, else the first layout's code.  A cancelled dialog is the
// caller's nothing and never reaches here.
std::string LayoutForAnswer(const LayoutLists& lists, std::string_view answer);

}  // namespace pravex::clients
