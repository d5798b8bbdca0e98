#include "gui/prefs_editor/font_dialogs.hpp"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/value_text.hpp"

namespace pravex::gui {

FontChooserDialog::FontChooserDialog(QWidget* parent, const QString& title) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  notebook_ = new QTabWidget(this);
  notebook_->setObjectName(QStringLiteral("notebook"));
  column->addWidget(notebook_, 1);

  // Qt's font dialog as a page: its family list, styles and sizes are the chooser.
  chooser_ = new QFontDialog(notebook_);
  chooser_->setWindowFlags(Qt::Widget);
  chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  notebook_->addTab(chooser_, QStringLiteral("Font Parameters"));
  connect(chooser_, &QFontDialog::currentFontChanged, this, &FontChooserDialog::font_chosen);

  auto* group = new QGroupBox(QStringLiteral("Example"), this);
  auto* inside = new QVBoxLayout(group);
  example_ = new QPlainTextEdit(group);
  example_->setObjectName(QStringLiteral("example"));
  example_->setReadOnly(true);
  example_->setLineWrapMode(QPlainTextEdit::NoWrap);
  example_->setPlainText(QStringLiteral(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789\n!@#$%^&*()-_=+[]{}\\|,.<>/?"));
  example_->document()->setDocumentMargin(5);
  example_->setMinimumHeight(5 * example_->fontMetrics().lineSpacing() + 12);
  inside->addWidget(example_);
  column->addWidget(group);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

FontDescription FontChooserDialog::value() const {
  FontDescription d{family, size, {}};
  if (bold) d.styles.emplace_back("bold");
  if (italic) d.styles.emplace_back("italic");
  if (underline) d.styles.emplace_back("underline");
  if (overstrike) d.styles.emplace_back("overstrike");
  return d;
}

void FontChooserDialog::set_description(const FontDescription& description) {
  family = description.family;
  if (description.size) size = *description.size;
  for (const auto& raw : description.styles) {
    const std::string style = common::lower_ascii(raw);
    if (style == "bold") bold = true;
    if (style == "italic") italic = true;
    if (style == "underline") underline = true;
    if (style == "overstrike") overstrike = true;
  }
}

void FontChooserDialog::font_chosen(const QFont& font) {
  if (loading_) return;
  family = to_bytes(font.family());
  if (font.pointSize() > 0) size = font.pointSize();
  bold = font.bold();
  italic = font.italic();
  underline = font.underline();
  overstrike = font.strikeOut();
  update_example();
}

void FontChooserDialog::update_example() { example_->setFont(to_qfont(value(), font())); }

void FontChooserDialog::load_fields() {
  loading_ = true;
  chooser_->setCurrentFont(to_qfont(value(), font()));
  loading_ = false;
}

std::optional<FontDescription> FontChooserDialog::activate() {
  load_fields();
  update_example();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return value();
}

TagAttributeChooserDialog::TagAttributeChooserDialog(QWidget* parent, const QString& title)
    : FontChooserDialog(parent, title) {
  auto* page = new QWidget(notebook());
  auto* column = new QVBoxLayout(page);
  background_ = new OptionColorButton(
      QStringLiteral("Background"), nullptr, false, [this] { update_example(); }, page);
  foreground_ = new OptionColorButton(
      QStringLiteral("Foreground"), nullptr, false, [this] { update_example(); }, page);
  auto* relief_row = new LabeledWidget(QStringLiteral("Relief"), page);
  relief_ = new QComboBox(relief_row);
  relief_->setEditable(true);
  for (const char* relief : RELIEF_OPTIONS) relief_->addItem(suite_text(relief));
  relief_->setMinimumContentsLength(10);
  relief_row->interior()->addWidget(relief_, 0, Qt::AlignLeft);
  auto* border_row = new LabeledWidget(QStringLiteral("Border"), page);
  border_ = new QSpinBox(border_row);
  border_->setRange(0, 50);
  border_row->interior()->addWidget(border_, 0, Qt::AlignLeft);
  for (QWidget* w : {static_cast<QWidget*>(background_), static_cast<QWidget*>(foreground_),
                     static_cast<QWidget*>(relief_row), static_cast<QWidget*>(border_row)})
    column->addWidget(w);
  column->addStretch(1);
  alignlabels({background_, foreground_, relief_row, border_row});
  notebook()->addTab(page, QStringLiteral("Text Tag Parameters"));
  connect(relief_, &QComboBox::currentTextChanged, this, [this] { update_example(); });
  connect(border_, &QSpinBox::valueChanged, this, [this] { update_example(); });
  load_fields();
}

TagAttributes TagAttributeChooserDialog::fields() const {
  TagAttributes t;
  t.background = to_bytes(background_->get());
  t.foreground = to_bytes(foreground_->get());
  t.relief = to_bytes(relief_->currentText());
  t.borderwidth = border_->value();
  return t;
}

FontSetting TagAttributeChooserDialog::pair_value() {
  tags = fields();
  return FontSetting{value(), tags};
}

void TagAttributeChooserDialog::load_fields() {
  FontChooserDialog::load_fields();
  // Built before the tag page exists (the base constructor); the options wait until then.
  if (!relief_) return;
  background_->set(from_bytes(tags.background));
  foreground_->set(from_bytes(tags.foreground));
  relief_->setCurrentText(from_bytes(tags.relief));
  border_->setValue(static_cast<int>(tags.borderwidth));
}

void TagAttributeChooserDialog::update_example() {
  FontChooserDialog::update_example();
  if (!relief_) return;
  example()->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(tag_style_sheet(fields())));
}

std::optional<FontSetting> TagAttributeChooserDialog::activate() {
  load_fields();
  update_example();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return pair_value();
}

}  // namespace pravex::gui
