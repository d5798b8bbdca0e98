#include "gui/seselect/sel_dlg.hpp"

#include <QStringList>

#include "gui/common/fonts.hpp"
#include "gui/common/geometry.hpp"

namespace pravex::gui {

std::vector<ListDialogButton> seldlg_buttons(bool entire) {
  std::vector<QString> names;
  if (entire) {
    names = {QString::fromLatin1(kEntireFile), QString::fromLatin1(kCancel)};
  } else {
    names = {QString::fromLatin1(kEntireFile), QString::fromLatin1(kPartialFile), QString::fromLatin1(kPartialDetails),
             QString::fromLatin1(kCancel)};
  }
  std::vector<ListDialogButton> row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    row.push_back({names[i], QString::fromLatin1(last ? kCancelColour : kChoiceColour)});
  }
  return row;
}

SelDlg::SelDlg(QWidget* root, const QString& title, const std::vector<std::string>& clist, const config::Edict* edict,
               int freeze, int entire)
    : clist_(clist), geometry_(selection_geometry_text(root, kSelDlgTop)) {
  ListDialogSpec setup;
  setup.title = title;
  setup.buttons = seldlg_buttons(entire != 0);
  setup.default_button = std::nullopt;  // Return chooses nothing here
  setup.double_click = QString::fromLatin1(kEntireFile);
  setup.width_chars = kSelDlgChars;
  if (edict != nullptr)
    setup.font = fixed_font(QString::fromLatin1(edict->FIXFONT.family.c_str()), edict->FIXFONT.size);
  setup.list_margin = 10;
  setup.geometry = geometry_;
  setup.freeze = freeze != 0;
  setup.select_first = true;
  setup.search_key = after_first_word;  // the date text after the protocol folder

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(clist_.size()));
  for (const std::string& line : clist_)
    lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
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

void SelDlg::sayok() { execute(QString::fromLatin1(kEntireFile)); }

void SelDlg::take_result() {
  if (!dialog_) return;
  button_ = dialog_->endedWith();
  selection_.clear();
  for (int row : dialog_->selectedRows()) {
    if (row >= 0 && static_cast<std::size_t>(row) < clist_.size())
      selection_.push_back(clist_[static_cast<std::size_t>(row)]);
  }
}

}  // namespace pravex::gui
