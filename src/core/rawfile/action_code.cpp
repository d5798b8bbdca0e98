/*
 * Holds the names a trace prints for control records: groups are looked up directly, actions
 * through a function that also handles numbers beyond its table.
 */
#include "rawfile/action_code.hpp"

#include "common/text.hpp"

namespace pravex::rawfile {

// group_of gives 0 to 15, so it can index this table unchecked.
const std::array<std::string_view, 16> cbGrp{"DC",   "Scale", "Mode",  "xx",    "Site",  "Stage", "Thresh", "LoFr",
                                             "HiFr", "AGoal", "undef", "undef", "undef", "undef", "Misc",   "Event"};

const std::array<std::string_view, 21> cbAct{"Set",   "Key",    "Misc",  "undef", "undef", "undef", "undef",
                                             "undef", "undef",  "undef", "undef", "undef", "undef", "undef",
                                             "undef", "Reward", "Fback", "Pause", "User",  "Userm", "Quit"};

// 20 gives "Quit", 21 gives "y21".
std::string cb_action_name(unsigned action) {
  if (action < cbAct.size()) return std::string(cbAct[action]);
  return common::format_c("y%u", action);
}

}  // namespace pravex::rawfile
