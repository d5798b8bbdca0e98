#pragma once
// What the tool keeps for the whole run: the environment dictionary, the options and the
// path they are stored at, and the layout lists start-up builds from the sequence
// database.  One value, owned by the shell's entry point and lent to every step.

#include <filesystem>

#include "clients/protocols.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"
#include "config/startup.hpp"

namespace pravex::gui {

struct ShellState {
  config::Edict edict;
  config::ConfigDict popts;
  std::filesystem::path options_path;
  clients::LayoutLists layouts;
  config::SequenceDatabase database;
  bool options_warned = false;  // the options file could not be written, and the user was told
};

}  // namespace pravex::gui
