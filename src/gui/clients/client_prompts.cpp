/*
 * Builds the prompts that ask for one line of text about a client. PromptDialog holds the entry
 * and a check that returns an empty text to accept or the reason to refuse; tryAccept is where
 * "OK" meets that check, and ask() runs the dialog and hands back the text. CodePromptDialog adds
 * the list of existing codes and live feedback while typing, and the two functions at the end set
 * up plain prompts with checks of their own.
 */
#include "gui/clients/client_prompts.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "clients/client_rules.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

constexpr int kEntryChars = 64;
constexpr int kReferenceChars = 70;
constexpr int kReferenceLines = 20;
constexpr int kPromptLeft = 0;
constexpr int kPromptTop = 60;

// The width of `chars` average characters of the widget's font, plus its frame.
int chars_wide(const QWidget* w, int chars) { return QFontMetrics(w->font()).averageCharWidth() * chars + 12; }

}  // namespace

PromptDialog::PromptDialog(QWidget* parent, const QString& title, const QString& start, int entry_chars,
                           Check accept_text)
    : QDialog(parent), check_(std::move(accept_text)) {
  setWindowTitle(title);
  setModal(true);
  // The list of existing codes below the entry can be taller than a small screen at a
  // large font: the prompt then scrolls.
  auto* outer = new QVBoxLayout(scrolled_body(this));
  entry_ = new QLineEdit(start, this);
  entry_->setAccessibleName(title);  // the question: a screen reader says it with the entry
  entry_->setMinimumWidth(chars_wide(entry_, entry_chars));
  entry_->setAccessibleName(title);
  // The leading "&" makes the title's first letter the shortcut that moves to the entry, its
  // buddy; an "&" within the title is doubled so that it is shown as such. "Name & date" becomes
  // "&Name && date".
  question_ = new QLabel(QLatin1Char('&') + QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
  question_->setObjectName(QStringLiteral("question"));
  question_->setBuddy(entry_);
  question_->setWordWrap(true);
  outer->addWidget(question_);
  outer->addWidget(entry_);
  // An empty place between the entry and the reason, filled later through addBelowEntry, so added
  // widgets stand above the reason.
  body_ = new QVBoxLayout();
  outer->addLayout(body_);
  reason_ = new QLabel(this);
  reason_->setStyleSheet(QStringLiteral("color: #b00000"));
  reason_->setWordWrap(true);
  reason_->hide();
  outer->addWidget(reason_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Return in the entry presses "OK"; on a focused button it presses that button.
  ok_->setDefault(true);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &PromptDialog::tryAccept);
  // A reason stays only while it still holds: once the text would be taken it goes.
  connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // While typing, the check runs only if a reason is showing, and it can only take that reason
    // away; a new one comes from tryAccept. isHidden() asks about the label itself, whereas
    // isVisible() would also be false while the dialog is not shown.
    if (!reason_->isHidden() && check_ && check_(text).isEmpty()) reason_->hide();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  entry_->setFocus();
}

void PromptDialog::addBelowEntry(QWidget* extra) { body_->addWidget(extra); }

void PromptDialog::setEntryValid(bool valid) {
  entry_->setStyleSheet(
      valid ? QString() : QStringLiteral("QLineEdit { background-color: %1; }").arg(suite_text(kInvalidEntryColour)));
}

// Without a check any text is accepted. A refusal leaves the dialog open with the typed text
// untouched.
void PromptDialog::tryAccept() {
  const QString why = check_ ? check_(entry_->text()) : QString();
  if (why.isEmpty()) {
    accept();
    return;
  }
  reason_->setText(why);
  reason_->show();
}

// No value means the prompt was cancelled or closed, which differs from an empty text that the
// check let through.
std::optional<QString> PromptDialog::ask() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return entry_->text();
}

CodePromptDialog::CodePromptDialog(QWidget* parent, const QString& title, const QFont& list_font,
                                   const QStringList& list_lines, clients::ExistingCodes existing)
    : PromptDialog(parent, title, QString(), kEntryChars,
                   // Runs only on "OK", long after existing_ is set.
                   [this](const QString& text) {
                     // The bytes need a name of their own, because the string_view passed on only
                     // points into them.
                     const QByteArray utf8 = text.toUtf8();
                     const auto checked = clients::check_new_code(
                         std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), existing_);
                     return checked.rule == clients::CodeRule::ok
                                ? QString()
                                : QString::fromStdString(clients::code_rule_message(checked.rule, checked.code));
                   }),
      existing_(std::move(existing)) {
  list_ = new CharWidthList(kReferenceChars, this);
  list_->setFont(list_font);
  list_->addItems(list_lines);
  // For reference only: nothing in it can be chosen.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setAccessibleName(QStringLiteral("Existing clients"));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  const QFontMetrics fm(list_font);
  list_->setFixedHeight(fm.lineSpacing() * kReferenceLines + 2 * list_->frameWidth() + 4);
  addBelowEntry(list_);
  help_ = new QLabel(suite_text(kCodeHelpText), this);
  addBelowEntry(help_);

  move(kPromptLeft, kPromptTop);
  connect(entry(), &QLineEdit::textChanged, this, &CodePromptDialog::textTyped);
  // Run once by hand, since the connection reports later changes only: colour and valid_ then
  // match the starting text. The list must be filled by now, as textTyped may scroll it.
  textTyped(entry()->text());
}

// Gives feedback while typing: it scrolls the list and colours the entry but does not block "OK",
// where the stricter moment of decision is the check passed to the base class.
void CodePromptDialog::textTyped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();  // non-ASCII stays non-ASCII and breaks the rules
  const auto typed =
      clients::check_code_typing(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), existing_);
  if (typed.scroll_row && list_->count() > 0) {
    // The row is held to the last line of the list: row 5 in a list of 3 lines becomes 2. The
    // count is tested above, so count() - 1 cannot fall below zero.
    const int row = static_cast<int>(std::min<std::size_t>(*typed.scroll_row, list_->count() - 1));
    list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtTop);
  }
  valid_ = typed.rule == clients::CodeRule::ok;
  setEntryValid(valid_);
}

std::unique_ptr<PromptDialog> make_date_prompt(QWidget* parent, const QString& code, const QString& start) {
  auto dialog = std::make_unique<PromptDialog>(
      parent, suite_text(kDateTitle) + code, start, kEntryChars, [](const QString& text) {
        const std::string bytes = suite_bytes(text).bytes;  // the entry takes only digits and "/"
        const std::string_view typed(bytes);
        const auto rule = clients::check_date(typed);
        return rule == clients::DateRule::ok ? QString()
                                             : QString::fromStdString(clients::date_rule_message(rule, typed));
      });
  // The validator limits which characters can be typed, not their arrangement: "//9" passes it and
  // is left to check_date on "OK". The entry is its parent and deletes it.
  dialog->entry()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), dialog->entry()));
  return dialog;
}

std::unique_ptr<PromptDialog> make_name_prompt(QWidget* parent, const QString& code, const QString& start) {
  return std::make_unique<PromptDialog>(
      parent, suite_text(kFullNameTitle) + code, start, kEntryChars, [](const QString& text) {
        const SuiteBytes name = suite_bytes(text);
        // Characters that cannot be converted are reported before the name rules run, as those
        // work on the converted bytes; refused is read only in this failed case.
        if (!name) return refused_character_message(QStringLiteral("Full name"), *name.refused);
        const auto rule = clients::check_fullname(name.bytes);
        return rule == clients::NameRule::ok ? QString() : suite_text(clients::name_rule_message(rule, name.bytes));
      });
}

}  // namespace pravex::gui
