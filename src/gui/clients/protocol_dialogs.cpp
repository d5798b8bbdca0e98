/*
 * Turns offers from the clients module into dialog buttons, and the pressed button back into a
 * code. The button index doubles as the offer index, so the offers must come first and in order. A
 * layout question with nothing to offer is answered without a dialog.
 */
#include "gui/clients/protocol_dialogs.hpp"

#include <QStringList>

#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

std::optional<std::string> SelectProtocol(QWidget* root, const QString& message,
                                          const std::optional<QString>& cancel_label) {
  const std::vector<clients::ProtocolOffer> offers = clients::ProtocolOffers();
  QStringList buttons;
  for (const clients::ProtocolOffer& offer : offers) buttons << suite_text(offer.name);
  if (cancel_label) buttons << *cancel_label;

  MessageDialog dialog(root, QStringLiteral("Choosing protocol class"), message, buttons, ButtonSide::bottom, -1);
  apply_geometry(&dialog, QStringLiteral("+0+60"));
  const int chosen = dialog.run();
  // The cancel button sits one past the offers: with three offers it has index 3, which fails the
  // range test just as a negative result does.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= offers.size()) return std::nullopt;
  return offers[static_cast<std::size_t>(chosen)].code;
}

std::optional<std::string> GetLayoutSelection(QWidget* root, const clients::LayoutLists& lists,
                                              std::string_view protocol_class, const config::Edict& edict,
                                              const std::optional<QString>& cancel_label) {
  const clients::LayoutChoice choice = clients::LayoutChoices(lists, protocol_class, edict.PROGRAMPATH);
  if (choice.offers.empty()) return choice.fallback;

  QStringList buttons;
  for (const clients::LayoutOffer& offer : choice.offers) buttons << suite_text(offer.label);
  if (cancel_label) buttons << *cancel_label;

  MessageDialog dialog(root, QStringLiteral("Choose layout"), QStringLiteral("Select layout"), buttons,
                       ButtonSide::right, -1);
  apply_geometry(&dialog, QStringLiteral("+50+260"));
  const int chosen = dialog.run();
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= choice.offers.size()) return std::nullopt;
  // The lookup takes the offer's own label, not the text shown on the button after suite_text.
  return clients::LayoutForAnswer(lists, choice.offers[static_cast<std::size_t>(chosen)].label);
}

}  // namespace pravex::gui
