#pragma once
// The clients module's own environment dictionary.
//
// Every operation of this module takes the environment it works on as an argument.  The
// suite's interface also has operations that use "the module's environment" instead
// (the list building, name masking without a mode); for those the module keeps one
// Edict, `localedict`, which start-up replaces with SetEdict and which lives for the
// whole run.  It is the only state of the module.  Until SetEdict it holds just the
// client and archive folders of the default installation.  Tests reset it with
// ResetEdict.  One thread runs everything, so no lock guards it.
//
//   SetEdict(env);                       // once at start-up
//   makeClist(busy, false);              // the client list of localedict()'s client folder
//   HIPAAstring(fullname, guid);         // masked under its "HipTitle"

#include <string>
#include <string_view>

#include "config/edict.hpp"

namespace pravex::clients {

// The module environment (read-only view).
const config::Edict& localedict();

// Replaces the module environment.
void SetEdict(const config::Edict& edict);

// Back to the state before any SetEdict: DATAPATH "<default installation>/Clients",
// ARCHIVES "<default installation>/Archives", nothing else.
void ResetEdict();

// The display text of a name under the "HipTitle" mode of the module environment
// ("All" when missing).
std::string HIPAAstring(std::string_view fullname, std::string_view guid);

// The list mode of an environment: its "HipSelect" setting, "All" when missing.
std::string select_mode(const config::Edict& env);

}  // namespace pravex::clients
