/*
 * Turns the cut a recording carries into one warning sentence, and that sentence into a
 * word-wrapped label whose text can be selected; a recording without a cut gives an empty string
 * and no label.
 */
#include "gui/review/cut_notice.hpp"

#include "review/page_model.hpp"

namespace pravex::gui {

QString cut_notice_text(const review::ReviewRecording& r) {
  if (!r.cut) return {};
  return QStringLiteral("Cut short: %1. The listing and the events on the traces stop at %2, the last whole block.")
      .arg(QString::fromStdString(r.cut->sentence),
           QString::fromStdString(review::minutes_seconds(r.kept_until, true)));
}

// The label is returned without a parent, so the caller has to put it in a layout or delete it.
QLabel* cut_notice(const review::ReviewRecording& r) {
  if (!r.cut) return nullptr;
  auto* label = new QLabel(cut_notice_text(r));
  label->setObjectName(QStringLiteral("cut_notice"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #5c4400; padding: 3px 6px; }"));
  label->setAccessibleName(QStringLiteral("Warning"));
  return label;
}

}  // namespace pravex::gui
