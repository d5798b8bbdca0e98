#pragma once
// The recording selection dialog ("seselect" is the suite's name for this module: it
// selects a recording, or a part of one): the recording-list lines of a client's
// recordings in a list above a row of buttons.  In the entire-file mode the buttons are
// "Entire file" and "Cancel"; the full mode (part of a recording) has four, and its extra
// choices are handled by the caller from the button name, so the dialog itself only
// needs the row.  Return chooses the selected line with "Entire file", as a double click
// does, unless a button has the focus: then it presses that button.

#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "common/outcome.hpp"
#include "config/edict.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/suite_text.hpp"

class QWidget;

namespace pravex::gui {

inline constexpr const char* kEntireFile = "Entire file";
inline constexpr const char* kPartialFile = "Partial file";
inline constexpr const char* kPartialDetails = "Partial file with Details";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kCancelColour = "#add8e6";  // lightblue
inline constexpr const char* kChoiceColour = "#c1ffc1";  // DarkSeaGreen1
inline constexpr int kSelDlgTop = 30;
inline constexpr int kSelDlgChars = 70;

// The button row, left to right, for the mode: the last button ("Cancel") lightblue,
// every other one DarkSeaGreen1.
std::vector<ListDialogButton> seldlg_buttons(bool entire);

// The greyed line of a recording the listing left out: its protocol folder and file name,
// then the cause the listing gives (the one `pravex-cli list --why` prints).
QString left_out_line(const common::Outcome& left_out);

class SelDlg {
 public:
  // `left_out`: the recordings the listing could not take, shown greyed under the others
  // with their cause.
  SelDlg(QWidget* root, const QString& title, const std::vector<std::string>& clist,
         const config::Edict* edict = nullptr, int freeze = 1, int entire = 0,
         const std::vector<common::Outcome>& left_out = {});
  ~SelDlg();
  SelDlg(const SelDlg&) = delete;
  SelDlg& operator=(const SelDlg&) = delete;

  // Shows the dialog modally at its geometry and returns when it has ended.
  void Activate();

  // The button that ended the dialog: "Cancel" until it ends, nothing when the window
  // was closed.
  const std::optional<QString>& button() const { return button_; }
  // The selected lines when it ended (none or one).
  const std::vector<std::string>& selection() const { return selection_; }
  const QString& geometry() const { return geometry_; }
  const std::vector<std::string>& lines() const { return clist_; }
  ListDialog* dialog() const { return dialog_; }

  // A button was pressed (its name) or the window was closed (nothing): records the
  // button and the selection and ends the modal wait.
  void execute(const std::optional<QString>& button);
  // A line was double-clicked: as the "Entire file" button.
  void sayok();

 private:
  void take_result();

  std::vector<std::string> clist_;
  QString geometry_;
  QPointer<ListDialog> dialog_;  // a child of the root, which may go first
  std::optional<QString> button_ = suite_text(kCancel);
  std::vector<std::string> selection_;
};

}  // namespace pravex::gui
