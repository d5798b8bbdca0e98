#pragma once
// The font chooser and the font-and-text-tag chooser: Qt's own font dialog embedded on a
// "Font Parameters" page, an "Example" text below the pages, and (for the tag chooser) a
// "Text Tag Parameters" page with colours, relief and border width.

#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <optional>
#include <string>

#include "gui/prefs_editor/font_value.hpp"

namespace pravex::gui {

class OptionColorButton;

class FontChooserDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FontChooserDialog(QWidget* parent = nullptr, const QString& title = QStringLiteral("Font Chooser"));

  // Options of the dialog.
  std::string family = "helvetica";
  std::int64_t size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool overstrike = false;

  // Family, size and the style words that are on (bold, italic, underline, overstrike).
  FontDescription value() const;
  // Takes family, size and the styles a description names; styles it does not name stay.
  void set_description(const FontDescription& description);
  // Modal; the description on "OK", nothing on any other way out.
  std::optional<FontDescription> activate();

  QTabWidget* notebook() const { return notebook_; }
  QFontDialog* chooser() const { return chooser_; }
  QPlainTextEdit* example() const { return example_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  // Makes the example show what the dialog would return.
  virtual void update_example();
  // Before the dialog is shown: the fields from the options.
  virtual void load_fields();

 private:
  void font_chosen(const QFont& font);

  QTabWidget* notebook_;
  QFontDialog* chooser_;
  QPlainTextEdit* example_;
  QPushButton* ok_;
  bool loading_ = false;
};

class TagAttributeChooserDialog : public FontChooserDialog {
  Q_OBJECT
 public:
  explicit TagAttributeChooserDialog(QWidget* parent = nullptr, const QString& title = QStringLiteral("Font Chooser"));

  TagAttributes tags;  // options: relief "flat", border 1, "lightgrey" on "black"

  // The description and the attributes from the page's fields (which become the options).
  FontSetting pair_value();
  void set_tags(const TagAttributes& attributes) { tags = attributes; }
  std::optional<FontSetting> activate();

  OptionColorButton* background_button() const { return background_; }
  OptionColorButton* foreground_button() const { return foreground_; }
  QComboBox* relief_box() const { return relief_; }
  QSpinBox* border_box() const { return border_; }

 protected:
  void update_example() override;
  void load_fields() override;

 private:
  TagAttributes fields() const;

  OptionColorButton* background_ = nullptr;
  OptionColorButton* foreground_ = nullptr;
  QComboBox* relief_ = nullptr;
  QSpinBox* border_ = nullptr;
};

}  // namespace pravex::gui
