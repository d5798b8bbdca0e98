#pragma once
// The prompt dialogs of client creation and editing: the code prompt with its reference
// list, and the one-entry prompts for the full name and the date of birth.  Each is a
// modal dialog with "OK" and "Cancel"; "OK" closes it only when its check holds, and the
// reason a check failed is shown under the entry (the dialog stays open).

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clients/client_rules.hpp"
#include "gui/common/list_dialog.hpp"

class QVBoxLayout;

namespace pravex::gui {

inline constexpr const char* kCreateClientTitle = "Creating a new client...";
inline constexpr const char* kCodeHelpText =
    "Enter codename of new client, 1 to 31 characters\n"
    " Must start with alphabetic character, no embedded spaces or punctuation\n"
    "\n"
    "Pink background means invalid name (or matches existing name)";
inline constexpr const char* kFullNameTitle = "Entering full name for client ID ";
inline constexpr const char* kDateTitle = "Entering Client Date of Birth (MM/DD/YYYY) for ";
inline constexpr const char* kSexTitle = "Entering Client Biological Sex for ";

// The colour of an entry whose text breaks a rule.
inline constexpr const char* kInvalidEntryColour = "pink";

// A modal prompt: the question (as the title and, since a window manager may cut titles,
// above the entry too), one entry, an optional widget below it, a line for the reason
// "OK" was refused (gone again once the text would be taken), and "OK" and "Cancel".
class PromptDialog : public QDialog {
  Q_OBJECT
 public:
  // `accept_text` says why the text cannot be taken (empty: take it).
  using Check = std::function<QString(const QString& text)>;

  PromptDialog(QWidget* parent, const QString& title, const QString& start, int entry_chars, Check accept_text);

  // Shows modally; the entry text when "OK" closed it, nothing for "Cancel" or the close box.
  std::optional<QString> ask();

  QLineEdit* entry() const { return entry_; }
  QLabel* question() const { return question_; }
  QLabel* reason() const { return reason_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  // Puts `extra` between the entry and the reason line (the code prompt's list and help).
  void addBelowEntry(QWidget* extra);
  void setEntryValid(bool valid);

 private:
  void tryAccept();

  QLabel* question_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QLabel* reason_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  Check check_;
  QVBoxLayout* body_ = nullptr;
};

// The prompt for a new client code: the current client list below the entry, for
// reference (70 x 20 characters of the fixed font), scrolled while the user types; the
// help text; a pink entry while the text is invalid; "OK" takes the trimmed text when
// every code rule holds.
class CodePromptDialog : public PromptDialog {
  Q_OBJECT
 public:
  CodePromptDialog(QWidget* parent, const QString& title, const QFont& list_font, const QStringList& list_lines,
                   clients::ExistingCodes existing);

  CharWidthList* referenceList() const { return list_; }
  QLabel* helpLabel() const { return help_; }
  bool entryValid() const { return valid_; }

 private:
  void textTyped(const QString& text);

  CharWidthList* list_ = nullptr;
  QLabel* help_ = nullptr;
  clients::ExistingCodes existing_;
  bool valid_ = false;
};

// The date-of-birth prompt: only digits and "/" can be typed; "OK" needs a real date.
std::unique_ptr<PromptDialog> make_date_prompt(QWidget* parent, const QString& code, const QString& start);
// The full-name prompt: any text that the record file gives back unchanged.
std::unique_ptr<PromptDialog> make_name_prompt(QWidget* parent, const QString& code, const QString& start);

}  // namespace pravex::gui
