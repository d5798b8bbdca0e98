#pragma once
// The form of one preferences page: one labelled widget per preference of a set, chosen
// by its type, and the three buttons that store, reset and close.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/user_prefs.hpp"
#include "gui/prefs_editor/counter.hpp"
#include "gui/prefs_editor/labeled_widget.hpp"
#include "gui/prefs_editor/option_widgets.hpp"

namespace pravex::gui {

inline constexpr const char* kStoreButton = "STORE settings";
inline constexpr const char* kResetButton = "Reset to stored";
inline constexpr const char* kCloseButton = "Close preferences window";
inline constexpr const char* kStoreHint = "Values are only saved if the STORE button is pressed";
inline constexpr const char* kDataStored = "Data STORED";
inline constexpr int kDataStoredMs = 2000;
inline constexpr const char* kPrefsFailureTitle = "Preferences";
inline constexpr const char* kFolderWarningTitle = "Folder not found";

// A value the form could not save: which preference, and why.
struct SaveFailure {
  SaveFailure(std::string name_, std::string comment_, config::PrefsError error_,
              std::optional<QString> message_ = std::nullopt)
      : name(std::move(name_)), comment(std::move(comment_)), error(std::move(error_)), message(std::move(message_)) {}

  std::string name;  // empty when the value file could not be written
  std::string comment;
  config::PrefsError error;
  // The reason in Qt text where the suite's bytes cannot carry it (a refused character).
  std::optional<QString> message;
};
// The text the user is shown for it.
QString failure_text(const SaveFailure& failure);
// The message box that names the preference and why its value was refused.
void report_failure(QWidget* parent, const SaveFailure& failure);

namespace detail {
// Puts the chosen item of an option menu into the variable bound to it.
void OMset(TextVariable& variable, const QString& item);
// A typed enumeration entry: valid when it is an item, partial when it is empty or
// begins an item, an error otherwise.
enum class EntryCheck { error, partial, valid };
EntryCheck enumcheck(std::string_view text, const std::vector<std::string>& items);
}  // namespace detail

class PrefsNote : public QObject {
  Q_OBJECT
 public:
  // Fills `page` (removing what it held) with the form for the set.
  PrefsNote(QWidget* page, std::shared_ptr<config::UserPrefs> set);

  // Loads the set's values into the widgets.
  void show();
  // "Save", "Cancel" or "Exit"; other names do nothing.  A failure that the caller reports.
  std::optional<SaveFailure> command(const QString& name);

  // Called with the set after a save.
  std::function<void(config::UserPrefs&)> savecommand;
  // The button handler: by default `command`, its failures shown in a message box.
  std::function<void(const QString&)> button_handler;
  // What "Cancel" and (after a good save) "Exit" ask of the page's host.
  std::function<void()> reset_requested;
  std::function<void()> exit_requested;

  const std::shared_ptr<config::UserPrefs>& set() const { return set_; }
  QScrollArea* scrolled() const { return scroll_.data(); }
  QWidget* interior() const { return interior_; }
  // The widget row of a preference (nothing for names not in the order).
  LabeledWidget* row(std::string_view name) const;
  QPushButton* button(const QString& text) const;

 private:
  enum class Kind { title, locked, toggle, menu, integer, hex, real, colour, hexcolour, text, font, entry };
  struct Field {
    std::string name;
    Kind kind = Kind::entry;
    LabeledWidget* row = nullptr;
    QWidget* frame = nullptr;  // the ridge of a heading
    TextVariable* variable = nullptr;
    QCheckBox* check = nullptr;
    QComboBox* menu = nullptr;
    Counter* counter = nullptr;
    QPlainTextEdit* textbox = nullptr;
    QLineEdit* entry = nullptr;
    OptionColorButton* colour = nullptr;
  };

  // An entry holding one of the data folders: a path, shown and stored as the system
  // spells paths (path_setting_text), not as suite text.
  static bool is_folder_field(const Field& field);
  void build_field(Field& field);
  void set_tab_order();
  // The text a field holds, as the widget shows it.
  QString field_text(const Field& field) const;
  config::PrefsOutcome<config::StreamValue> take(const Field& field, const std::string& text) const;
  std::optional<SaveFailure> save();
  std::optional<SaveFailure> exit();
  void show_stored();
  // The stored text of each field that holds a data folder (empty for the other fields).
  std::vector<std::string> folder_texts() const;
  // Names, in one warning, each folder preference whose stored text differs from `before`
  // and names no existing folder.  The value stays stored: the folder may be on a drive
  // that is not mounted yet.
  void warn_missing_folders(const std::vector<std::string>& before);

  QPointer<QWidget> page_;
  std::shared_ptr<config::UserPrefs> set_;
  std::vector<Field> fields_;
  QPointer<QScrollArea> scroll_;
  QWidget* interior_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace pravex::gui
