#pragma once
// Asking for a protocol class or a screen layout: small modal message dialogs with one
// button per choice.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "clients/protocols.hpp"
#include "config/edict.hpp"
#include "gui/common/suite_text.hpp"

class QWidget;

namespace pravex::gui {

inline constexpr const char* kChooseProtocolMessage = "Choose protocol class for this client";

// "Choosing protocol class": one button per class name ("BetaSMR", "Alpha-Theta",
// "Experimental"), then `cancel_label` when given; placed at "+0+60".  The chosen class
// code, or nothing for the cancel label or a closed window.
std::optional<std::string> SelectProtocol(QWidget* root, const QString& message = suite_text(kChooseProtocolMessage),
                                          const std::optional<QString>& cancel_label = std::nullopt);

// "Choose layout": one button per layout of `lists` whose stage file exists for the
// class under "<PROGRAMPATH>/Preferences", stacked, then `cancel_label`; placed at
// "+50+260".  Without any such layout the first layout's code, without asking.  The
// chosen layout code, or nothing for the cancel label or a closed window.
std::optional<std::string> GetLayoutSelection(QWidget* root, const clients::LayoutLists& lists,
                                              std::string_view protocol_class, const config::Edict& edict,
                                              const std::optional<QString>& cancel_label = std::nullopt);

}  // namespace pravex::gui
