/*
 * Builds widgets for boolean, colour and font preferences and keeps the last two in step with a
 * text variable the caller supplies. The colour button holds a text of its own: a choice in the
 * dialog or a change of the outer variable lands there first, and its signal repaints the button
 * and then passes the text outwards. The font button keeps no such copy; it reads the variable at
 * each change and writes it after its dialog, so the redraw comes back through the variable's
 * signal.
 */
#include "gui/prefs_editor/option_widgets.hpp"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/prefs_editor/font_value.hpp"

namespace pravex::gui {

OptionToggle::OptionToggle(const QString& label_text, QWidget* parent) : LabeledWidget(label_text, parent) {
  check_ = new QCheckBox(this);
  check_->setObjectName(QStringLiteral("checkbutton"));
  interior()->addWidget(check_, 1, Qt::AlignLeft);
}

QString hex_colour_text(const QColor& colour) {
  // Orange with red 255, green 128 and blue 0 gives "0xFF8000".
  return QString::asprintf("0x%02X%02X%02X", colour.red(), colour.green(), colour.blue());
}

OptionColorButton::OptionColorButton(const QString& label_text, TextVariable* variable, bool hex,
                                     std::function<void()> command, QWidget* parent)
    : LabeledWidget(label_text, parent), outer_(variable), hex_(hex), command_(std::move(command)) {
  swatch_ = new QLabel(QStringLiteral("    "), this);
  swatch_->setObjectName(QStringLiteral("label"));
  swatch_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  swatch_->setAutoFillBackground(true);
  button_ = new QPushButton(this);
  button_->setObjectName(QStringLiteral("button"));
  // The button's face shows a colour text, so screen readers get the label instead, without the
  // "&" that marks a shortcut letter.
  button_->setAccessibleName(QString(label_text).remove(QLatin1Char('&')));
  button_->setAutoDefault(true);  // Return on the focused button opens the chooser, as Space does
  interior()->addWidget(swatch_);
  interior()->addWidget(button_, 1);
  // Connected before the first set() below, so the starting value can reach the button and swatch.
  connect(&internal_, &TextVariable::changed, this, &OptionColorButton::changed);
  connect(button_, &QPushButton::clicked, this, &OptionColorButton::choose);
  if (outer_) {
    internal_.set(outer_->get());
    // The editor puts each value into the outer variable; the button follows it.
    connect(outer_, &TextVariable::changed, this, [this](const QString& text) {
      // Comparing first stops the echo: changed() writes the outer variable, whose signal returns
      // here with the same text.
      if (internal_.get() != text) internal_.set(text);
    });
  }
}

void OptionColorButton::changed(const QString& text) {
  button_->setText(text);
  const QColor colour = colour_of(text);
  QPalette palette = swatch_->palette();
  // A text that is no colour gives the swatch the button's shade, so the previous colour does not
  // linger beside it.
  palette.setColor(QPalette::Window, colour.isValid() ? colour : palette.color(QPalette::Button));
  swatch_->setPalette(palette);
  if (outer_ && outer_->get() != text) outer_->set(text);
}

void OptionColorButton::choose() {
  QColorDialog chooser(this);
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  chooser.setWindowTitle(QStringLiteral("Choose colour"));
  const QColor start = colour_of(get());
  if (start.isValid()) chooser.setCurrentColor(start);
  if (chooser.exec() == QDialog::Accepted) {
    const QColor chosen = chooser.selectedColor();
    // Pure red is stored as "0xFF0000" in hexadecimal mode and as "#ff0000" otherwise.
    if (chosen.isValid()) set(hex_ ? hex_colour_text(chosen) : chosen.name());
  }
  // Runs after a cancelled chooser too, so the command cannot take its call as proof of a new
  // colour.
  if (command_) command_();
}

OptionFontButton::OptionFontButton(TextVariable* variable, const QString& title, QWidget* parent)
    : QWidget(parent), variable_(variable) {
  auto* row = new QVBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new QPushButton(title, this);
  button_->setObjectName(QStringLiteral("button"));
  button_->setFlat(true);
  button_->setAutoDefault(true);  // Return on the focused button opens the chooser, as Space does
  row->addWidget(button_);
  // Must exist before variable_changed() runs below, which hands the dialog the setting it has
  // read.
  dialog_ = new TagAttributeChooserDialog(this);
  connect(button_, &QPushButton::clicked, this, &OptionFontButton::choose);
  if (variable_) {
    connect(variable_, &TextVariable::changed, this, &OptionFontButton::variable_changed);
    variable_changed();
  }
}

void OptionFontButton::variable_changed() {
  if (!variable_) return;
  const SuiteBytes text = suite_bytes(variable_->get());
  // An empty or unreadable text leaves the last good font and dialog setting in place.
  if (!text || text.bytes.empty()) return;
  const auto setting = read_font_value(text.bytes);
  if (!setting) return;
  button_->setFont(to_qfont(setting->description, button_->font()));
  if (setting->tags) button_->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(tag_style_sheet(*setting->tags)));
  dialog_->set_setting(*setting);
}

void OptionFontButton::choose() {
  auto chosen = dialog_->activate();
  if (!chosen || !variable_) return;
  variable_->set(suite_text(font_value_text(*chosen)));
}

}  // namespace pravex::gui
