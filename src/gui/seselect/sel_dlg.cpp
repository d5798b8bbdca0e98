/*
 * Builds the list dialog from the recording lines and turns its outcome back into a button name
 * and lines of text. The constructor only prepares the dialog; Activate() or execute() ends it,
 * and both finish in take_result(), which copies the button and rows out. Rows are indexes into
 * clist_, so the dialog's lines must keep that vector's order.
 */
#include "gui/seselect/sel_dlg.hpp"

#include <QStringList>
#include <filesystem>

#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

std::vector<ListDialogButton> seldlg_buttons(bool entire) {
  std::vector<QString> names;
  if (entire) {
    names = {suite_text(kEntireFile), suite_text(kCancel)};
  } else {
    names = {suite_text(kEntireFile), suite_text(kPartialFile), suite_text(kPartialDetails), suite_text(kCancel)};
  }
  std::vector<ListDialogButton> row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Cancel comes last in both rows, so position alone picks its colour: index 1 of 2, or index 3
    // of 4.
    const bool last = i + 1 == names.size();
    row.push_back({names[i], suite_text(last ? kCancelColour : kChoiceColour)});
  }
  return row;
}

QString left_out_line(const common::Outcome& left_out) {
  const std::filesystem::path file(left_out.file);
  // Keeps only the folder next to the file: a/b/c.raw is shown as b/c.raw.
  const std::filesystem::path shown = file.parent_path().filename() / file.filename();
  return QStringLiteral("%1   not listed: %2").arg(to_qstring(shown), suite_text(left_out.sentence));
}

SelDlg::SelDlg(QWidget* root, const QString& title, const std::vector<std::string>& clist, const config::Edict* edict,
               int freeze, int entire, const std::vector<common::Outcome>& left_out)
    : clist_(clist), geometry_(selection_geometry_text(root, kSelDlgTop)) {
  ListDialogSetup setup;
  setup.title = title;
  setup.buttons = seldlg_buttons(entire != 0);
  setup.default_button = 0;  // Return chooses the selected line, as a double click does
  setup.double_click = suite_text(kEntireFile);
  setup.width_chars = kSelDlgChars;
  if (edict != nullptr) setup.font = fixed_font(suite_text(edict->FIXFONT.family), edict->FIXFONT.size);
  setup.list_margin = 10;
  setup.geometry = geometry_;
  setup.freeze = freeze != 0;
  setup.select_first = true;
  setup.search_key = after_first_word;  // the date text after the protocol folder
  for (const common::Outcome& left : left_out) setup.unavailable << left_out_line(left);

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(clist_.size()));
  for (const std::string& line : clist_) lines.append(suite_text(line));
  dialog_ = new ListDialog(root, setup, lines);
}

SelDlg::~SelDlg() { delete dialog_.data(); }

void SelDlg::Activate() {
  if (!dialog_) return;
  dialog_->activate();
  take_result();
}

void SelDlg::execute(const std::optional<QString>& button) {
  if (!dialog_) return;
  dialog_->finish(button);
  take_result();
}

void SelDlg::sayok() { execute(suite_text(kEntireFile)); }

void SelDlg::take_result() {
  // The root can delete the dialog during the modal wait; button_ and selection_ then keep their
  // earlier values, at first Cancel and no lines.
  if (!dialog_) return;
  button_ = dialog_->endedWith();
  selection_.clear();
  for (int row : dialog_->selectedRows()) {
    // The sign test must precede the cast, which would turn -1 into a huge index.
    if (row >= 0 && static_cast<std::size_t>(row) < clist_.size())
      selection_.push_back(clist_[static_cast<std::size_t>(row)]);
  }
}

}  // namespace pravex::gui
