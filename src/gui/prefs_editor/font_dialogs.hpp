#pragma once
// The font chooser and the font-and-text-tag chooser: a "Font Parameters" page (the
// "Family" list, the four style boxes and the sizes 1 to 50), an "Example" text below the
// pages, and (for the tag chooser) a "Text Tag Parameters" page with colours, relief and
// border width.  Each part of the value changes only when the user changes it: a family
// the list does not hold, a size in pixels or a style the boxes do not show stays as given.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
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
  QListWidget* family_list() const { return families_; }
  // Bold, Italic, Underline, Overstrike.
  QCheckBox* style_box(int i) const { return styles_[i]; }
  QComboBox* size_box() const { return size_; }
  QPlainTextEdit* example() const { return example_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  // Makes the example show what the dialog would return.
  virtual void update_example();
  // Before the dialog is shown: the fields from the options.
  virtual void load_fields();
  bool loading() const { return loading_; }

 private:
  void family_chosen(QListWidgetItem* item);
  void styles_changed();
  void size_edited(const QString& text);

  QTabWidget* notebook_;
  QListWidget* families_;
  QCheckBox* styles_[4];
  QComboBox* size_;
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
  // The options from a stored value; its attribute dictionary is kept for the answer.
  void set_setting(const FontSetting& setting);
  // Modal.  On "OK" the value in the shape it came in: a plain description stays plain
  // unless the user changed the tag page (then it gets the four attributes), and an
  // attribute a stored pair does not hold is added only when the user changed it.
  // Nothing on any other way out.
  std::optional<FontSetting> activate();

  OptionColorButton* background_button() const { return background_; }
  OptionColorButton* foreground_button() const { return foreground_; }
  QComboBox* relief_box() const { return relief_; }
  QSpinBox* border_box() const { return border_; }

 protected:
  void update_example() override;
  void load_fields() override;

 private:
  enum Tag { background, foreground, relief, borderwidth };
  TagAttributes fields() const;
  void tag_edited(Tag which);

  bool pair_ = false;               // the stored value was a pair
  bool edited_[4] = {};             // the user changed this tag field since the dialog was shown
  config::StreamDict stored_tags_;  // the stored attributes, as they were
  OptionColorButton* background_ = nullptr;
  OptionColorButton* foreground_ = nullptr;
  QComboBox* relief_ = nullptr;
  QSpinBox* border_ = nullptr;
};

}  // namespace pravex::gui
