#pragma once
// The preference types with widgets of their own: a labelled toggle for booleans, a colour
// button (names, "#rrggbb", or "0xRRGGBB" in hexadecimal mode) over Qt's colour dialog,
// and a font button that opens the font and text-tag dialog.

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "gui/common/colour_text.hpp"
#include "gui/prefs_editor/labeled_widget.hpp"

namespace pravex::gui {

class TagAttributeChooserDialog;

// A labelled check box (component "checkbutton").
class OptionToggle : public LabeledWidget {
  Q_OBJECT
 public:
  explicit OptionToggle(const QString& label_text, QWidget* parent = nullptr);
  QCheckBox* checkbutton() const { return check_; }

 private:
  QCheckBox* check_;
};

// "0x" and the red, green and blue components as two upper-case hexadecimal digits each.
QString hex_colour_text(const QColor& colour);

// A swatch (component "label") and a button (component "button") showing a colour text;
// pressing the button opens Qt's colour dialog.
class OptionColorButton : public LabeledWidget {
  Q_OBJECT
 public:
  OptionColorButton(const QString& label_text, TextVariable* variable = nullptr, bool hex = false,
                    std::function<void()> command = {}, QWidget* parent = nullptr);

  QString get() const { return internal_.get(); }
  void set(const QString& colour) { internal_.set(colour); }
  QLabel* swatch() const { return swatch_; }
  QPushButton* button() const { return button_; }
  bool hex() const { return hex_; }

  // What the button does: the chooser, then `command`.
  void choose();

 private:
  void changed(const QString& text);

  TextVariable internal_;
  QPointer<TextVariable> outer_;
  bool hex_;
  std::function<void()> command_;
  QLabel* swatch_;
  QPushButton* button_;
};

// A flat button (component "button") drawn in the font of a font value held in `variable`;
// pressing it runs the font and text-tag dialog and writes the chosen value back.
class OptionFontButton : public QWidget {
  Q_OBJECT
 public:
  explicit OptionFontButton(TextVariable* variable = nullptr, const QString& title = QStringLiteral("Click to set"),
                            QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }
  TagAttributeChooserDialog* dialog() const { return dialog_; }

  void choose();

 private:
  void variable_changed();

  QPointer<TextVariable> variable_;
  QPushButton* button_;
  TagAttributeChooserDialog* dialog_;
};

}  // namespace pravex::gui
