#pragma once
// Adding a client and changing one, as chains of modal dialogs.  Nothing is written until
// the last dialog of a chain is answered; a cancel anywhere leaves everything as it was.

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "clients/client_changes.hpp"
#include "config/edict.hpp"
#include "config/ini.hpp"
#include "gui/clients/client_prompts.hpp"
#include "gui/common/suite_text.hpp"

class QWidget;

namespace pravex::gui {

namespace detail {

// Asks for the full name, the date of birth and the biological sex of the client `code`,
// starting from the given values.  The sex dialog's current setting (and default button)
// is "Female" when a starting sex other than "M" is given, "Male" otherwise.  Nothing when
// any dialog is cancelled or closed.
std::optional<clients::ClientFields> getfulldob(QWidget* root, const QString& code,
                                                const std::optional<std::string>& fullname = {},
                                                const std::optional<std::string>& dateofbirth = {},
                                                const std::optional<std::string>& biologicalsex = {});

}  // namespace detail

inline constexpr const char* kClientCreatedTitle = "Client created";

// "Client abd was created." with its full name, date of birth, sex and folder: the box
// that ends a creation.
QString created_client_text(const config::ConfigDict& record, const std::filesystem::path& data_folder);

// Asks for a new client code (checked while typed and on "OK"), then the personal fields,
// creates the client's folder and record and deletes the client index so that the next
// list shows the client.  `env` becomes the clients module's environment.  `previous`
// supplies the starting date of birth and sex.  The record written, or nothing when
// cancelled (or when the write failed, which is reported in a message box).  A creation
// ends with a box saying what was created.
std::optional<config::ConfigDict> CreateNewClient(QWidget* root, const config::Edict& env,
                                                  const QString& title = suite_text(kCreateClientTitle),
                                                  const std::optional<config::ConfigDict>& previous = {});

// Lets the user choose a client, asks for its personal fields, rewrites its record and
// rebuilds the client index at once.
void EditClient(QWidget* root, const config::Edict& env);

}  // namespace pravex::gui
