#pragma once
// Choosing a client: the client list (one line per client, or per client and protocol
// class) in the tool's list dialog, and the same for clients archived as ZIP files.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "config/edict.hpp"
#include "config/ini.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/suite_text.hpp"

class QWidget;

namespace pravex::gui {

inline constexpr const char* kSelectClientTitle = "Select client";

// The arguments of SelectClient that the tool shell leaves at their defaults.
struct SelectClientExtras {
  QString title = suite_text(kSelectClientTitle);
  std::optional<config::ConfigDict> previous;    // client whose line is preselected
  std::string previous_class;                    // its protocol class, for the class column
  std::optional<std::filesystem::path> pattern;  // "<folder>/*": list that folder instead of the index
  bool sham = false;                             // list sham clients
};

// Shows the client list over `root` and returns the chosen client's record (with
// "__filename", and "pcode" = the line's class when `protocol`), or nothing.  A given
// `edict` becomes the clients module's environment and stays so after the call.
// `new_client` is accepted for the suite's callers and has no effect.
std::optional<config::ConfigDict> SelectClient(QWidget* root, bool protocol, const config::Edict* edict = nullptr,
                                               bool new_client = false, const SelectClientExtras& extras = {});

// The archived clients of "<ARCHIVES>/*.zip"; the result holds only "client.clientid".
// `protocol` and `new_client` are accepted and have no effect.
std::optional<config::ConfigDict> SelectArchiveClient(QWidget* root, bool protocol = false,
                                                      const config::Edict* edict = nullptr, bool new_client = false);

// How both client lists are shown: buttons "OK" and "Cancel", a double click as "OK", the
// first line selected, typing jumping by client code (the second word with `protocol`),
// 80 characters of the environment's fixed font, held at "=<maxw>x<maxh-90>+0+25".
ListDialogSetup client_list_setup(QWidget* root, const config::Edict& env, const QString& title, bool protocol);

}  // namespace pravex::gui
