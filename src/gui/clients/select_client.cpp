/*
 * Shows clients or archived clients in a list dialog and turns the chosen row back into a record.
 * Both entry points follow one path: set the environment when one is given, collect text lines
 * while the busy adapter is up, run the dialog, then use the row number as an index into those
 * same lines. The lines must therefore keep their order from collection to lookup.
 */
#include "gui/clients/select_client.hpp"

#include <QStringList>
#include <algorithm>

#include "clients/archives.hpp"
#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "gui/clients/busy_adapter.hpp"
#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

constexpr int kClientListTop = 25;
constexpr int kClientListChars = 80;

// Gives one output line per input line, in order, which is what lets a dialog row index the
// original vector.
QStringList to_qt(const std::vector<std::string>& lines) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) out.append(suite_text(line));
  return out;
}

// The row the dialog ended on with "OK", if any.
std::optional<std::size_t> chosen_row(const ListDialog& dialog, std::size_t count) {
  // A row can be selected from the start, so the selection counts only when the dialog ended on
  // OK. With 3 lines, rows 0 to 2 pass; an empty list gives nothing.
  if (dialog.endedWith() != QStringLiteral("OK") || dialog.selectedRows().empty()) return std::nullopt;
  const int row = dialog.selectedRows().front();
  if (row < 0 || static_cast<std::size_t>(row) >= count) return std::nullopt;
  return static_cast<std::size_t>(row);
}

// Files the scan could not write (the index, a GUID back-fill), once per dialog; the list
// is shown all the same.
void report_write_failures(QWidget* root, const clients::ScanReport& report) {
  if (report.write_failures.empty()) return;
  QString text = QStringLiteral("The client list is shown, but a client file could not be written:");
  for (const auto& failure : report.write_failures) text += QStringLiteral("\n\n") + outcome_text(failure);
  show_message(root, MessageKind::error, QStringLiteral("Client files"), text);
}

}  // namespace

ListDialogSetup client_list_setup(QWidget* root, const config::Edict& env, const QString& title, bool protocol) {
  ListDialogSetup setup;
  setup.title = title;
  setup.buttons = {{QStringLiteral("OK"), QString()}, {QStringLiteral("Cancel"), QString()}};
  setup.default_button = 0;
  setup.double_click = QStringLiteral("OK");
  setup.width_chars = kClientListChars;
  setup.font = fixed_font(suite_text(env.FIXFONT.family), env.FIXFONT.size);
  setup.geometry = QStringLiteral("=") + selection_geometry_text(root, kClientListTop);
  setup.freeze = true;
  setup.select_first = true;
  // Typing matches the client code: the second word of a line with the protocol column.
  if (protocol) setup.search_key = after_first_word;
  return setup;
}

std::optional<config::ConfigDict> SelectClient(QWidget* root, bool protocol, const config::Edict* edict,
                                               bool /*new_client*/, const SelectClientExtras& extras) {
  if (edict != nullptr) clients::SetEdict(*edict);
  // Read after the step above, so a given edict is already in force; with null the module's
  // current environment is used.
  const config::Edict& env = clients::localedict();

  std::vector<std::string> lines;
  clients::ScanReport report;
  {
    BusyAdapter busy(root);
    // Failures are gathered in report and shown only after this block, once the busy adapter is
    // gone.
    lines = clients::makeClist(busy.busy(), env, protocol, extras.pattern, extras.sham, &report);
  }
  report_write_failures(root, report);
  const std::filesystem::path base = clients::list_base_folder(env, extras.pattern);

  ListDialog dialog(root, client_list_setup(root, env, extras.title, protocol), to_qt(lines));
  if (extras.previous) {
    // The previous client's line, or no line at all when the list has none like it.
    const std::string wanted = clients::PreselectLine(env, *extras.previous, extras.previous_class, protocol);
    // The whole line must match: a hit on the third line preselects row 2. This has to precede
    // activate(), which runs the dialog.
    const auto it = std::find(lines.begin(), lines.end(), wanted);
    dialog.preselect(it == lines.end() ? -1 : static_cast<int>(it - lines.begin()));
  }
  dialog.activate();

  const auto row = chosen_row(dialog, lines.size());
  if (!row) return std::nullopt;
  // A second report, so that failures of the list scan already shown are not shown again.
  clients::ScanReport backfill;
  auto chosen = clients::ChosenClient(env, lines[*row], protocol, base, &backfill);
  report_write_failures(root, backfill);
  return chosen;
}

std::optional<config::ConfigDict> SelectArchiveClient(QWidget* root, bool /*protocol*/, const config::Edict* edict,
                                                      bool /*new_client*/) {
  if (edict != nullptr) clients::SetEdict(*edict);
  const config::Edict& env = clients::localedict();

  std::vector<clients::ArchiveLine> archives;
  {
    BusyAdapter busy(root);
    archives = clients::ArchiveClientLines(env.ARCHIVES, clients::select_mode(env), busy.busy());
  }
  std::vector<std::string> lines;
  lines.reserve(archives.size());
  for (const clients::ArchiveLine& a : archives) lines.push_back(a.line);

  // The list is set up without the protocol column, so typing is matched without the second-word
  // key.
  ListDialog dialog(root, client_list_setup(root, env, suite_text(kSelectClientTitle), false), to_qt(lines));
  dialog.activate();

  const auto row = chosen_row(dialog, lines.size());
  if (!row) return std::nullopt;
  // The lookup goes by the line's text, not by its ArchiveLine.
  return clients::ArchiveChoice(lines[*row]);
}

}  // namespace pravex::gui
