/*
 * Builds and runs two modal dialogs, one choosing a font's family, size and styles, the other
 * adding text-tag attributes. The font's state lives in the dialog's public options: load_fields
 * copies them into the controls, the handlers write user changes straight back, and value reads
 * the options, not the controls. The tag attributes go the other way: fields reads them from the
 * controls, and tags catches up only in pair_value. A caller sets the options first, then calls
 * activate, which loads the controls, draws the example, runs the dialog and returns a result only
 * on acceptance.
 */
#include "gui/prefs_editor/font_dialogs.hpp"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "common/text.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/labeled_widget.hpp"
#include "gui/prefs_editor/option_widgets.hpp"
#include "gui/prefs_editor/value_text.hpp"

namespace pravex::gui {

namespace {

// The position in this array is the style's index throughout: kStyleLabels, styles_ and the local
// on arrays use the same order, so a change to one must be made in all.
constexpr const char* kStyleWords[] = {"bold", "italic", "underline", "overstrike"};
constexpr const char* kStyleLabels[] = {"&Bold", "&Italic", "&Underline", "&Overstrike"};
constexpr int kLargestSize = 50;

// A label naming a field, whose mnemonic moves the focus there.
QLabel* field_label(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  QString plain = text;
  field->setAccessibleName(plain.remove(QLatin1Char('&')).remove(QLatin1Char(':')));
  return label;
}

}  // namespace

FontChooserDialog::FontChooserDialog(QWidget* parent, const QString& title) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  // Its lists and example are taller than a small screen at a large font: it then scrolls.
  auto* column = new QVBoxLayout(scrolled_body(this));
  notebook_ = new QTabWidget(this);
  notebook_->setObjectName(QStringLiteral("notebook"));
  column->addWidget(notebook_, 1);

  auto* page = new QWidget(notebook_);
  auto* sides = new QHBoxLayout(page);
  auto* left = new QVBoxLayout();
  families_ = new QListWidget(page);
  families_->setObjectName(QStringLiteral("family"));
  // Only families whose names the settings files can hold.
  for (const QString& name : QFontDatabase::families())
    if (suite_bytes(name)) families_->addItem(name);
  families_->sortItems();
  families_->setMinimumHeight(5 * families_->fontMetrics().lineSpacing() + 2 * families_->frameWidth());
  left->addWidget(field_label(QStringLiteral("&Family"), families_, page), 0, Qt::AlignLeft);
  left->addWidget(families_, 1);
  sides->addLayout(left, 1);
  // The selection, not the current item: the list makes its first item current when the
  // keyboard focus arrives, and passing through must not change the family.
  families_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Clearing the selection also raises this signal, with an empty list, and must leave the family
  // as it is.
  connect(families_, &QListWidget::itemSelectionChanged, this, [this] {
    const auto chosen = families_->selectedItems();
    if (!chosen.isEmpty()) family_chosen(chosen.first());
  });

  auto* right = new QVBoxLayout();
  auto* options = new QGroupBox(QStringLiteral("Options"), page);
  auto* boxes = new QVBoxLayout(options);
  for (int i = 0; i < 4; ++i) {
    styles_[i] = new QCheckBox(QString::fromLatin1(kStyleLabels[i]), options);
    styles_[i]->setAccessibleName(QString::fromLatin1(kStyleLabels[i]).remove(QLatin1Char('&')));
    boxes->addWidget(styles_[i]);
    connect(styles_[i], &QCheckBox::toggled, this, &FontChooserDialog::styles_changed);
  }
  right->addWidget(options);
  size_ = new QComboBox(page);
  size_->setObjectName(QStringLiteral("size"));
  size_->setEditable(true);
  size_->setInsertPolicy(QComboBox::NoInsert);
  size_->setMinimumContentsLength(3);
  size_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Filled before size_edited is connected below: the first item added to an empty box becomes
  // current, and its text "1" would otherwise replace the default size 12.
  for (int n = 1; n <= kLargestSize; ++n) size_->addItem(QString::number(n));
  auto* size_row = new QHBoxLayout();
  size_row->addWidget(field_label(QStringLiteral("&Size:"), size_, page));
  size_row->addWidget(size_);
  size_row->addStretch(1);
  right->addLayout(size_row);
  right->addStretch(1);
  sides->addLayout(right);
  connect(size_, &QComboBox::currentTextChanged, this, &FontChooserDialog::size_edited);
  notebook_->addTab(page, QStringLiteral("Font Parameters"));

  auto* group = new QGroupBox(QStringLiteral("Example"), this);
  auto* inside = new QVBoxLayout(group);
  example_ = new QPlainTextEdit(group);
  example_->setObjectName(QStringLiteral("example"));
  example_->setAccessibleName(QStringLiteral("Example"));
  example_->setReadOnly(true);
  example_->setLineWrapMode(QPlainTextEdit::NoWrap);
  example_->setPlainText(QStringLiteral(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789\n!@#$%^&*()-_=+[]{}\\|,.<>/?"));
  example_->document()->setDocumentMargin(5);
  // Room for the four sample lines and one more, plus the document margin of 5 above and below: a
  // line spacing of 15 gives 5 * 15 + 12 = 87.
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

// Built from the options, so a family the list lacks comes back unchanged. With bold and underline
// on, styles becomes {"bold", "underline"}.
FontDescription FontChooserDialog::value() const {
  FontDescription d{family, size, {}};
  const bool on[] = {bold, italic, underline, overstrike};
  for (int i = 0; i < 4; ++i)
    if (on[i]) d.styles.emplace_back(kStyleWords[i]);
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

void FontChooserDialog::family_chosen(QListWidgetItem* item) {
  if (loading_ || !item) return;
  // Only names that suite_bytes accepted were put in the list, so the bytes can be taken here
  // without testing the result.
  family = suite_bytes(item->text()).bytes;
  update_example();
}

// All four boxes are read whichever one toggled, so the boxes must match the options before this
// may run; loading_ keeps it out while load_fields is still setting them.
void FontChooserDialog::styles_changed() {
  if (loading_) return;
  bold = styles_[0]->isChecked();
  italic = styles_[1]->isChecked();
  underline = styles_[2]->isChecked();
  overstrike = styles_[3]->isChecked();
  update_example();
}

void FontChooserDialog::size_edited(const QString& text) {
  if (loading_) return;
  // Text that parse_whole gives no number for changes nothing: size keeps the last number read,
  // and value returns that one.
  if (auto n = parse_whole(suite_bytes(text).bytes)) {
    size = *n;
    update_example();
  }
}

// Virtual, so the handlers above also refresh the tag colours and border in the derived dialog.
// The dialog's own font is the base handed to to_qfont.
void FontChooserDialog::update_example() { example_->setFont(to_qfont(value(), font())); }

// Setting the controls emits the same signals as the user does. Without loading_, a stored family
// "courier" matched to a row "Courier" would be rewritten in the list's spelling just by opening
// the dialog.
void FontChooserDialog::load_fields() {
  loading_ = true;
  const QString wanted = suite_text(family);
  // No row may stay selected from an earlier run: when the wanted family is not in the list,
  // nothing is highlighted and family still holds the wanted name.
  families_->setCurrentItem(nullptr);
  families_->clearSelection();
  for (int row = 0; row < families_->count(); ++row) {
    QListWidgetItem* item = families_->item(row);
    if (item->text().compare(wanted, Qt::CaseInsensitive) == 0) {
      families_->setCurrentItem(item);
      families_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
      break;
    }
  }
  const bool on[] = {bold, italic, underline, overstrike};
  for (int i = 0; i < 4; ++i) styles_[i]->setChecked(on[i]);
  size_->setCurrentText(QString::number(size));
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
      QStringLiteral("Background"), nullptr, false, [this] { tag_edited(background); }, page);
  foreground_ = new OptionColorButton(
      QStringLiteral("Foreground"), nullptr, false, [this] { tag_edited(foreground); }, page);
  auto* relief_row = new LabeledWidget(QStringLiteral("&Relief"), page);
  relief_ = new QComboBox(relief_row);
  relief_->setEditable(true);
  relief_->setAccessibleName(QStringLiteral("Relief"));
  for (const char* option : RELIEF_OPTIONS) relief_->addItem(suite_text(option));
  relief_->setMinimumContentsLength(10);
  relief_row->label()->setBuddy(relief_);
  relief_row->interior()->addWidget(relief_, 0, Qt::AlignLeft);
  auto* border_row = new LabeledWidget(QStringLiteral("B&order"), page);
  border_ = new QSpinBox(border_row);
  border_->setRange(0, 50);
  border_->setAccessibleName(QStringLiteral("Border"));
  border_row->label()->setBuddy(border_);
  border_row->interior()->addWidget(border_, 0, Qt::AlignLeft);
  for (QWidget* w : {static_cast<QWidget*>(background_), static_cast<QWidget*>(foreground_),
                     static_cast<QWidget*>(relief_row), static_cast<QWidget*>(border_row)})
    column->addWidget(w);
  column->addStretch(1);
  alignlabels({background_, foreground_, relief_row, border_row});
  notebook()->addTab(page, QStringLiteral("Text Tag Parameters"));
  // Connected only after the page is complete: adding the first relief makes it current, and
  // tag_edited would then reach fields while border_ is still null.
  connect(relief_, &QComboBox::currentTextChanged, this, [this] { tag_edited(relief); });
  connect(border_, &QSpinBox::valueChanged, this, [this] { tag_edited(borderwidth); });
  // Puts the default attributes into the new controls, which fields and pair_value read even when
  // activate has not run.
  load_fields();
}

void TagAttributeChooserDialog::tag_edited(Tag which) {
  if (loading()) return;
  edited_[which] = true;
  update_example();
}

TagAttributes TagAttributeChooserDialog::fields() const {
  TagAttributes t;
  t.background = suite_bytes(background_->get()).bytes;
  t.foreground = suite_bytes(foreground_->get()).bytes;
  t.relief = suite_bytes(relief_->currentText()).bytes;
  t.borderwidth = border_->value();
  return t;
}

FontSetting TagAttributeChooserDialog::pair_value() {
  // Overwrites tags from the controls, so attributes given through set_tags count only after
  // load_fields has put them there.
  tags = fields();
  return FontSetting{value(), tags, stored_tags_};
}

void TagAttributeChooserDialog::set_setting(const FontSetting& setting) {
  if (setting.tags) set_tags(*setting.tags);
  // Tells activate which shape to give back. When the setting has no attributes, tags keeps its
  // previous values, and the page then shows those.
  pair_ = setting.tags.has_value();
  stored_tags_ = setting.stored_tags;
  set_description(setting.description);
}

void TagAttributeChooserDialog::load_fields() {
  FontChooserDialog::load_fields();
  // Built before the tag page exists (the base constructor); the options wait until then.
  if (!relief_) return;
  // The base version has already turned loading_ off, so tag_edited would take the assignments
  // below for user edits; the blockers keep these two controls quiet.
  const QSignalBlocker quiet_relief(relief_), quiet_border(border_);
  background_->set(suite_text(tags.background));
  foreground_->set(suite_text(tags.foreground));
  relief_->setCurrentText(suite_text(tags.relief));
  border_->setValue(static_cast<int>(tags.borderwidth));
}

void TagAttributeChooserDialog::update_example() {
  FontChooserDialog::update_example();
  if (!relief_) return;
  example()->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(tag_style_sheet(fields())));
}

std::optional<FontSetting> TagAttributeChooserDialog::activate() {
  load_fields();
  // Cleared after load_fields, so that nothing set while loading can count as an edit.
  std::fill(std::begin(edited_), std::end(edited_), false);
  update_example();
  if (exec() != QDialog::Accepted) return std::nullopt;
  const bool any_edited = std::find(std::begin(edited_), std::end(edited_), true) != std::end(edited_);
  if (!pair_ && !any_edited) return FontSetting{value(), std::nullopt, {}};
  FontSetting chosen = pair_value();
  if (pair_) {
    // Only the attributes the stored pair held, and those the user set, go back.
    constexpr const char* kKeys[] = {"background", "foreground", "relief", "borderwidth"};
    // The index links edited_, the Tag values and kKeys, which must share one order. For a stored
    // pair holding only "background" whose border the user changed, "foreground" and "relief" are
    // omitted.
    for (int i = 0; i < 4; ++i)
      if (!edited_[i] && !stored_tags_.contains(kKeys[i])) chosen.omitted_tags.emplace_back(kKeys[i]);
  }
  pair_ = true;
  return chosen;
}

}  // namespace pravex::gui
