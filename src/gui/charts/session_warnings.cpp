/*
 * Gathers the warnings carried by session figures and reports them twice: line by line on a
 * stream, and as one joined text through a callback.
 */
#include "gui/charts/session_warnings.hpp"

#include <QStringList>

#include "gui/common/suite_text.hpp"

namespace pravex::gui::charts {

QString session_warnings_text(std::span<const session::SessionFigures> sessions) {
  QStringList lines;
  for (const session::SessionFigures& s : sessions)
    for (const common::Outcome& w : s.warnings) lines << outcome_text(w);
  if (lines.isEmpty()) return {};
  return QStringLiteral("The chart is drawn from a damaged recording:\n") + lines.join(QLatin1Char('\n'));
}

// The stream gets its lines even when no callback is set. An empty tell, or sessions without
// warnings, means that no box is opened.
void tell_session_warnings(QWidget* parent, std::span<const session::SessionFigures> sessions, std::ostream& err,
                           const ShowMessage& tell) {
  for (const session::SessionFigures& s : sessions)
    for (const common::Outcome& w : s.warnings) err << "pravex: warning: " << w.message() << '\n';
  const QString text = session_warnings_text(sessions);
  if (tell && !text.isEmpty()) tell(parent, MessageKind::warning, QStringLiteral("Damaged recording"), text);
}

}  // namespace pravex::gui::charts
