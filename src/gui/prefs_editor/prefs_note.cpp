/*
 * Builds and runs the form for one preference set: a row per key in the set's order, with three
 * buttons below. Construction empties the page and makes the rows, but the stored values appear
 * when show() copies them in. Saving goes the other way in stages: the widgets' texts become
 * storable bytes, then typed values, and the set receives them in a single assign() call. Exit
 * saves first and asks to leave if that worked, while a reset is passed to the owner through a
 * callback. Failures come back to the caller as a SaveFailure, which names the field so that the
 * message can too.
 */
#include "gui/prefs_editor/prefs_note.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/text.hpp"
#include "config/literal.hpp"
#include "config/startup.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/value_text.hpp"

namespace pravex::gui {

namespace {

using config::StreamValue;

// A value that has bytes gives them unchanged; another kind gives its text form.
std::string text_of(const StreamValue& v) { return v.as_bytes().value_or(config::text_form(v)); }

QString shown_text(const StreamValue* v) { return v ? suite_text(text_of(*v)) : QString(); }

// The two helpers fill opposite halves of the outcome: a value without an error, or an error
// without a value. save() depends on this when it reads the error of an outcome that has no value.
config::PrefsOutcome<StreamValue> taken(StreamValue v) { return {std::move(v), std::nullopt}; }
config::PrefsOutcome<StreamValue> refused(std::string message, std::string detail = {}) {
  return {std::nullopt, config::PrefsError{std::move(message), std::move(detail)}};
}

// Removes every widget and layout the page holds, so a rebuilt page shows the new form
// only.  Later, because the old form's button may be the one whose handler runs now.
void clear_page(QWidget* page) {
  for (QObject* child : page->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) {
      // Hidden at once because deletion waits for the event loop, and until then the old widgets
      // would show among the new ones.
      w->hide();
      w->deleteLater();
    }
    if (auto* o = qobject_cast<PrefsNote*>(child)) {
      // The old note stays a child of the page until the event loop deletes it; the mark tells it
      // from its replacement in the meantime.
      o->setProperty("replaced", true);
      o->deleteLater();
    }
  }
  // The layout cannot wait like the widgets: a widget holds one layout at a time, and the
  // constructor installs a new one right after this call.
  delete page->layout();
}

std::vector<std::string> items_of(const StreamValue* enumeration) {
  std::vector<std::string> out;
  // No enumeration, or one that is not a sequence, gives an empty list and so a menu without
  // items.
  if (const auto* items = enumeration ? enumeration->as_sequence() : nullptr)
    for (const auto& item : *items) out.push_back(text_of(item));
  return out;
}

}  // namespace

QString failure_text(const SaveFailure& failure) {
  // A ready-made message takes precedence over the error's own text; the error's detail is still
  // added at the end.
  const QString why = failure.message ? *failure.message : suite_text(failure.error.message);
  // All texts go into one arg() call, which replaces the markers in a single pass, so a "%2"
  // inside a comment or value stays as it is. Chained calls would substitute into it.
  QString text = failure.name.empty() ? QStringLiteral("The values were not saved:\n%1").arg(why)
                                      : QStringLiteral("The value of \"%1\" (%2) was not saved:\n%3")
                                            .arg(suite_text(failure.comment), suite_text(failure.name), why);
  if (!failure.error.detail.empty()) text += QStringLiteral("\n(%1)").arg(suite_text(failure.error.detail));
  return text;
}

void report_failure(QWidget* parent, const SaveFailure& failure) {
  show_message(parent, MessageKind::error, suite_text(kPrefsFailureTitle), failure_text(failure));
}

namespace detail {

void OMset(TextVariable& variable, const QString& item) { variable.set(item); }

// Judges a text while it is being typed. With the items "red" and "green", "red" is valid, "gr" is
// partial because it can still become "green", and "blue" is an error. Whole matches are tried
// first, so an item that is also the start of a longer one counts as valid, and so does an empty
// text if the list has an empty item.
EntryCheck enumcheck(std::string_view text, const std::vector<std::string>& items) {
  if (std::find(items.begin(), items.end(), text) != items.end()) return EntryCheck::valid;
  if (text.empty()) return EntryCheck::partial;
  for (const auto& item : items)
    if (std::string_view(item).substr(0, text.size()) == text) return EntryCheck::partial;
  return EntryCheck::error;
}

}  // namespace detail

PrefsNote::PrefsNote(QWidget* page, std::shared_ptr<config::UserPrefs> set)
    : QObject(nullptr), page_(page), set_(std::move(set)) {
  clear_page(page);
  // The note becomes a child of the page after clear_page() has run. Had it been one already,
  // clear_page() would have found it among the children and marked and deleted it as the old form.
  setParent(page);
  auto* column = new QVBoxLayout(page);

  scroll_ = new QScrollArea(page);
  scroll_->setObjectName(QStringLiteral("scrolled"));
  scroll_->setAccessibleName(QStringLiteral("Preferences of the page"));
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes from field to field (the area scrolls to the one focused); the frame around
  // them is no stop of its own.
  scroll_->setFocusPolicy(Qt::NoFocus);
  interior_ = new QWidget(scroll_);
  interior_->setObjectName(QStringLiteral("interior"));
  auto* rows = new QVBoxLayout(interior_);
  rows->setSpacing(4);
  scroll_->setWidget(interior_);
  column->addWidget(scroll_, 1);

  auto* bottom = new QWidget(page);
  auto* bottom_column = new QVBoxLayout(bottom);
  bottom_column->setContentsMargins(10, 5, 10, 5);
  auto* row = new QHBoxLayout();
  // Pairs each button's visible text with the command name that command() compares, so the wording
  // can change without touching the dispatch.
  const std::pair<const char*, const char*> buttons[] = {
      {kStoreButton, "Save"}, {kResetButton, "Cancel"}, {kCloseButton, "Exit"}};
  for (const auto& [text, name] : buttons) {
    auto* b = new QPushButton(suite_text(text), bottom);
    // Return on a focused button presses it, as Space does (the form is no dialog, so no
    // button is the default).
    b->setAutoDefault(true);
    buttons_.push_back(b);
    row->addWidget(b, 1);
    const QString command_name = suite_text(name);
    connect(b, &QPushButton::clicked, this, [this, command_name] {
      // A handler set by the owner takes over entirely: it gets the command name, and command() is
      // not called from here.
      if (button_handler) {
        button_handler(command_name);
        return;
      }
      // Copied before command(), whose callbacks may replace the form. The failure is then
      // reported without reading a member of this note, and the pointer becomes null if the page
      // itself is gone.
      QPointer<QWidget> parent = page_;
      if (auto failure = command(command_name)) report_failure(parent.data(), *failure);
    });
  }
  bottom_column->addLayout(row);
  auto* hint = new QLabel(suite_text(kStoreHint), bottom);
  hint->setAlignment(Qt::AlignCenter);
  bottom_column->addWidget(hint);
  column->addWidget(bottom);

  QList<LabeledWidget*> labelled;
  for (const auto& name : set_->keys()) {
    Field field;
    field.name = name;
    build_field(field);
    // A title's heading sits inside a frame, so the frame goes into the column; the other kinds
    // have no frame and their row goes in directly.
    rows->addWidget(field.frame ? field.frame : field.row);
    labelled.push_back(field.row);
    fields_.push_back(field);
  }
  rows->addStretch(1);
  // Needs the complete list, so that the labels can be lined up with one another.
  alignlabels(labelled);
  set_tab_order();
}

void PrefsNote::set_tab_order() {
  // The buttons stand below the fields but were made first: Tab goes down the page.
  QList<QWidget*> order;
  // The search also returns widgets in dialogs or popups owned by a row. Those belong to another
  // window, and a tab chain can link widgets of one window only.
  for (const auto& f : fields_)
    for (QWidget* w : f.row->findChildren<QWidget*>())
      if ((w->focusPolicy() & Qt::TabFocus) && w->window() == page_->window()) order << w;
  for (QPushButton* b : buttons_) order << b;
  // Each call links one neighbouring pair: for a, b and c these are a to b, then b to c. Starting
  // at 1 also makes an empty or one-item list do nothing.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Makes the widgets for one key and records them in the field. The kind chosen here decides how
// show(), field_text() and take() treat the field later, so a new kind has to be handled in all of
// them. Locked keys get a label and return early, before the part that names the input and ties
// the label to it.
void PrefsNote::build_field(Field& f) {
  const auto& set = *set_;
  const std::string type = set.type_of(f.name);
  const QString comment = suite_text(set.comment_of(f.name));
  QWidget* parent = interior_;
  f.variable = new TextVariable(this);
  if (set.locked(f.name)) {
    if (type == "title") {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Raised);  // a ridge
      frame->setLineWidth(1);
      frame->setMidLineWidth(1);
      auto* inside = new QVBoxLayout(frame);
      inside->setContentsMargins(2, 2, 2, 2);
      auto* heading = new LabelWidget(comment, frame);
      QFont bold = heading->label()->font();
      bold.setBold(true);
      heading->label()->setFont(bold);
      inside->addWidget(heading);
      f.kind = Kind::title;
      f.row = heading;
      f.frame = frame;
    } else {
      auto* label = new LabelWidget(comment, parent);
      label->contents()->setAutoFillBackground(true);
      label->contents()->setStyleSheet(QStringLiteral("background-color: #e5e5e5;"));  // gray90
      label->contents()->setTextInteractionFlags(Qt::TextSelectableByMouse);
      // The label follows the variable, so show() fills a locked row by setting the variable
      // alone.
      connect(f.variable, &TextVariable::changed, label->contents(), &QLabel::setText);
      f.kind = Kind::locked;
      f.row = label;
    }
    f.row->setObjectName(suite_text(f.name));
    return;
  }
  LabeledWidget* row = nullptr;
  QWidget* font_button = nullptr;
  // Toggles and colour buttons are labelled rows themselves; a wrapper made for them would stay
  // behind as an unused child.
  if (type != "boolean" && type != "color" && type != "hexcolor") row = new LabeledWidget(comment, parent);
  if (type == "boolean") {
    auto* toggle = new OptionToggle(comment, parent);
    f.kind = Kind::toggle;
    f.row = toggle;
    f.check = toggle->checkbutton();
  } else if (type == "enum") {
    f.kind = Kind::menu;
    f.menu = new QComboBox(row);
    const StreamValue* enumeration = set.enumValues() ? set.enumValues()->find(f.name) : nullptr;
    for (const auto& item : items_of(enumeration)) f.menu->addItem(suite_text(item));
    TextVariable* variable = f.variable;
    // The activated signal comes from a choice by the user, not from setCurrentIndex(), so filling
    // the form does not write the variable back.
    connect(f.menu, &QComboBox::activated, f.menu,
            [menu = f.menu, variable](int index) { detail::OMset(*variable, menu->itemText(index)); });
    row->interior()->addWidget(f.menu, 0, Qt::AlignLeft);
    f.row = row;
  } else if (type == "integer" || type == "hex" || type == "float") {
    f.kind = type == "integer" ? Kind::integer : type == "hex" ? Kind::hex : Kind::real;
    f.counter = new Counter(type == "integer" ? Counter::Kind::integer
                            : type == "hex"   ? Counter::Kind::hex
                                              : Counter::Kind::real,
                            row);
    row->interior()->addWidget(f.counter, 1);
    f.row = row;
  } else if (type == "color" || type == "hexcolor") {
    f.kind = type == "color" ? Kind::colour : Kind::hexcolour;
    // The button is given the field's variable and keeps both in step, so no connection is needed
    // here.
    f.colour = new OptionColorButton(comment, f.variable, type == "hexcolor", {}, parent);
    f.row = f.colour;
  } else if (type == "text") {
    f.kind = Kind::text;
    f.textbox = new QPlainTextEdit(row);
    f.textbox->setWordWrapMode(QTextOption::WordWrap);
    f.textbox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    f.textbox->setTabChangesFocus(true);  // a tab is no text the value can hold; Tab leaves
    const QFontMetrics metrics(f.textbox->font());
    // With an average character width of 7 pixels this gives 20 * 7 + 30 = 170 pixels; a line
    // spacing of 15 makes the height below 5 * 15 + 12 = 87.
    f.textbox->setFixedWidth(20 * metrics.averageCharWidth() + 30);
    f.textbox->setFixedHeight(5 * metrics.lineSpacing() + 12);
    row->interior()->addWidget(f.textbox, 0, Qt::AlignLeft);
    f.row = row;
  } else if (type == "font") {
    f.kind = Kind::font;
    auto* font = new OptionFontButton(f.variable, QStringLiteral("Click to set"), row);
    font_button = font->button();
    row->interior()->addWidget(font, 1);
    f.row = row;
  } else {
    // Takes passwords, which differ in how they are echoed, and every unlocked type not named
    // above.
    f.kind = Kind::entry;
    f.entry = new QLineEdit(row);
    if (type == "password") {
      f.entry->setEchoMode(QLineEdit::Password);
      f.entry->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    }
    connect(f.entry, &QLineEdit::textEdited, f.variable, &TextVariable::set);
    // While the user types, the variable sends back the text the entry already has. Without the
    // comparison setText() would run at each key and move the cursor to the end.
    connect(f.variable, &TextVariable::changed, f.entry, [entry = f.entry](const QString& text) {
      if (entry->text() != text) entry->setText(text);
    });
    row->interior()->addWidget(f.entry, 1);
    f.row = row;
  }
  f.row->setObjectName(suite_text(f.name));
  if (f.kind == Kind::toggle) f.row->label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The comment names the field for screen readers, and a click on it (or its buddy
  // link) puts the focus in the field.
  QWidget* field = f.menu      ? static_cast<QWidget*>(f.menu)
                   : f.counter ? static_cast<QWidget*>(f.counter)
                   : f.textbox ? static_cast<QWidget*>(f.textbox)
                   : f.entry   ? static_cast<QWidget*>(f.entry)
                   : f.check   ? static_cast<QWidget*>(f.check)
                               : font_button;
  if (field) {
    field->setAccessibleName(comment);
    if (f.kind != Kind::toggle) {
      // A label with a buddy reads "&" as a shortcut mark, so it is doubled: "R&D" is set as
      // "R&&D" and shown as "R&D".
      f.row->label()->setText(QString(comment).replace(QLatin1Char('&'), QStringLiteral("&&")));
      f.row->label()->setBuddy(field);
    }
  }
}

LabeledWidget* PrefsNote::row(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return f.row;
  return nullptr;
}

// Searches by the visible text, not by the command name; null when no button has it.
QPushButton* PrefsNote::button(const QString& text) const {
  for (auto* b : buttons_)
    if (b->text() == text) return b;
  return nullptr;
}

// Fills the form from the set. Each value must reach the place that field_text() or take() reads
// later, otherwise a save would put back something older than what was loaded. Colour buttons and
// entries get theirs through the variable's signal.
void PrefsNote::show() {
  for (auto& f : fields_) {
    const StreamValue* value = set_->get(f.name);
    // Folder settings have their own conversion to display text, matched by path_setting_bytes()
    // in save(). A missing value gives an empty text for either sort.
    const QString text = is_folder_field(f) && value ? path_setting_text(text_of(*value)) : shown_text(value);
    switch (f.kind) {
      case Kind::title:
      case Kind::locked:
      case Kind::colour:
      case Kind::hexcolour:
      case Kind::entry:
        f.variable->set(text);
        break;
      case Kind::toggle: {
        auto b = set_->valueToBoolean(f.name, value ? *value : StreamValue());
        // A value that cannot be read as a boolean leaves the box unchecked, as zero does.
        f.check->setChecked(b && b.value->as_integer().value_or(0) != 0);
        break;
      }
      case Kind::menu:
        f.variable->set(text);
        // A stored value that is not in the list gives index -1, so the menu shows no choice. The
        // variable still holds the stored text, and a save passes that on unless the user picks an
        // item.
        f.menu->setCurrentIndex(f.menu->findText(text, Qt::MatchExactly));
        break;
      case Kind::integer:
      case Kind::hex:
      case Kind::real:
        f.variable->set(text);
        f.counter->set_text_value(text);
        break;
      case Kind::text: {
        QString lines = text;
        // A stored "one|two" appears as two lines.
        lines.replace(QLatin1Char('|'), QLatin1Char('\n'));
        f.variable->set(lines);
        f.textbox->setPlainText(lines);
        break;
      }
      case Kind::font:
        // A font value that is not a string is written out as a literal, giving the font button a
        // text it can parse; a string goes in as it is.
        f.variable->set(value && !value->is_string() ? suite_text(config::literal_form(*value)) : text);
        break;
    }
  }
}

// Reads what the form holds now, before any conversion. A toggle has no text, so its empty result
// passes the character check in save(), and take() looks at the check box itself.
QString PrefsNote::field_text(const Field& f) const {
  switch (f.kind) {
    case Kind::toggle:
      return QString();
    case Kind::integer:
    case Kind::real:
    case Kind::hex:
      return f.counter->text_value();
    case Kind::colour:
    case Kind::hexcolour:
      return f.colour->get();
    case Kind::text: {
      // Trailing blanks and line ends are dropped: "a", "b" and two empty lines come back as "a"
      // and "b". Leading space stays.
      QString text = f.textbox->toPlainText();
      while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
      return text;
    }
    case Kind::entry:
      return f.entry->text();
    default:
      // Titles, locked rows, menus and fonts are read from their variable, which holds what
      // show(), a menu choice or the font dialog last put there.
      return f.variable->get();
  }
}

// Turns a field's text into the type its kind stores. Whole and real numbers are checked here, so
// "abc" in an integer field is refused with a message quoting it; other texts pass on as bytes for
// assign() to judge.
config::PrefsOutcome<StreamValue> PrefsNote::take(const Field& f, const std::string& text) const {
  switch (f.kind) {
    case Kind::toggle:
      return taken(StreamValue(f.check->isChecked() ? 1 : 0));
    case Kind::integer:
      if (auto n = parse_whole(text)) return taken(StreamValue(*n));
      return refused("\"" + text + "\" is not a whole number");
    case Kind::real:
      if (auto d = parse_real(text)) return taken(StreamValue(*d));
      return refused("\"" + text + "\" is not a number");
    case Kind::hex:
      // Outer blanks go, but the digits are not checked at this step: " 0x1F " is handed on as
      // "0x1F".
      return taken(config::bytes_value(common::trim(text)));
    default:
      return taken(config::bytes_value(text));
  }
}

// Returns the first failure, or nothing when the page was stored. An early return skips the
// notice, the folder warning and savecommand, so the callback can rely on a complete save.
std::optional<SaveFailure> PrefsNote::save() {
  // A character the value files cannot hold refuses the whole page before anything is
  // stored: writing the rest would store a text other than the one on the screen.
  std::vector<std::string> texts;
  // One text per field in the same order; the second loop pairs texts[i] with fields_[i].
  texts.reserve(fields_.size());
  for (const auto& f : fields_) {
    const SuiteBytes bytes = is_folder_field(f) ? path_setting_bytes(field_text(f)) : suite_bytes(field_text(f));
    if (!bytes) {
      const std::string comment = set_->comment_of(f.name);
      return SaveFailure{f.name,
                         comment,
                         {"character that cannot be stored", {}},
                         refused_character_message(suite_text(comment), *bytes.refused)};
    }
    texts.push_back(bytes.bytes);
  }
  // Then in order, as the page reads: the values before one that is refused are stored.
  std::vector<config::UserPrefs::Assignment> values;
  std::optional<SaveFailure> refusal;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto value = take(fields_[i], texts[i]);
    if (!value) {
      refusal = SaveFailure{fields_[i].name, set_->comment_of(fields_[i].name), *value.error};
      // With three fields and "abc" in the second, an integer, the loop ends here: the first value
      // is still assigned below, the third is not looked at, and the second is reported.
      break;
    }
    values.push_back({fields_[i].name, std::move(*value.value)});
  }
  // Read before assign() overwrites the values, since the folder warning compares old with new.
  const std::vector<std::string> folders_before = folder_texts();
  // A failure here is returned ahead of a refusal from the loop because it concerns a field higher
  // up the page: the list holds just the values before the refused one.
  if (auto failed = set_->assign(values))
    return SaveFailure{failed->name, set_->comment_of(failed->name), failed->error};
  if (refusal) return refusal;
  show_stored();
  warn_missing_folders(folders_before);

  if (savecommand) savecommand(*set_);
  return std::nullopt;
}

// The kind matters as well as the name: a folder setting that is locked, or edited by something
// other than a plain entry, is treated as ordinary text.
bool PrefsNote::is_folder_field(const Field& field) {
  return field.kind == Kind::entry && config::is_folder_setting(field.name);
}

std::vector<std::string> PrefsNote::folder_texts() const {
  std::vector<std::string> texts;
  for (const auto& f : fields_) {
    const StreamValue* value = is_folder_field(f) ? set_->get(f.name) : nullptr;
    // Other fields add an empty text instead of being skipped, which keeps the positions equal to
    // those in fields_.
    texts.push_back(value ? text_of(*value) : std::string());
  }
  return texts;
}

void PrefsNote::warn_missing_folders(const std::vector<std::string>& before) {
  // Only the values this store changed: one stored earlier was named then, and again at
  // every start, and a page left and stored again must not repeat it.
  const std::vector<std::string> now = folder_texts();
  QStringList missing;
  for (std::size_t i = 0; i < fields_.size() && i < before.size(); ++i) {
    // folder_texts() gives every other field an empty text, before and now alike.
    const Field& f = fields_[i];
    if (now[i] == before[i]) continue;
    if (!config::names_existing_folder(now[i]))
      missing << QStringLiteral("\"%1\" (%2): \"%3\"")
                     .arg(suite_text(set_->comment_of(f.name)), suite_text(f.name), suite_text(now[i]));
  }
  if (missing.isEmpty()) return;
  show_message(page_, MessageKind::warning, suite_text(kFolderWarningTitle),
               QStringLiteral("Stored, but these folders do not exist; until they do, the tool uses its own "
                              "folders in their place:\n%1")
                   .arg(missing.join(QLatin1Char('\n'))));
}

// Shows a small notice that closes itself after kDataStoredMs and is deleted on closing, so no one
// has to keep a pointer to it.
void PrefsNote::show_stored() {
  auto* window = new QWidget(page_ ? page_->window() : nullptr, Qt::Tool);
  window->setObjectName(QStringLiteral("data-stored"));
  window->setWindowTitle(suite_text(kDataStored));
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(window);
  auto* message = new QLabel(suite_text(kDataStored), window);
  message->setObjectName(QStringLiteral("message"));
  message->setFrameStyle(QFrame::Box | QFrame::Sunken);  // a groove
  message->setMargin(10);
  message->setAlignment(Qt::AlignCenter);
  // 100 pixels wide as the suite has it, wider where the font needs it: never clipped.
  message->setFixedWidth(std::max(100, message->sizeHint().width()));
  column->addWidget(message, 0, Qt::AlignCenter);
  const QSize needed = column->sizeHint();
  // The size is at least 200 by 150 and grows with the text: a needed size of 260 by 90 gives 260
  // by 150.
  window->setFixedSize(std::max(200, needed.width()), std::max(150, needed.height()));
  window->move(200, 200);
  // Some platforms activate every window shown; the editor keeps the keyboard all the same.
  QPointer<QWidget> owner = page_ ? page_->window() : nullptr;
  // Read before the notice is shown, which might take the activation. An editor that was not
  // active is left so, and does not come to the front over another window.
  const bool owner_active = owner && owner->isActiveWindow();
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->show();
  if (owner_active) owner->activateWindow();
  // The window is also the timer's context object: if the user closes it earlier, its deletion
  // cancels the call and the captured pointer is not used.
  QTimer::singleShot(kDataStoredMs, window, [window] { window->close(); });
}

std::optional<SaveFailure> PrefsNote::exit() {
  // A failed save returns before the request to leave, so the form stays open with the user's
  // input.
  if (auto failure = save()) return failure;
  if (exit_requested) exit_requested();
  return std::nullopt;
}

// Runs a button's command by name. "Cancel" saves nothing and cannot fail; it asks the owner to
// reset, if a callback is set. An unknown name does nothing and reports no failure.
std::optional<SaveFailure> PrefsNote::command(const QString& name) {
  if (name == QStringLiteral("Save")) return save();
  if (name == QStringLiteral("Cancel")) {
    if (reset_requested) reset_requested();
    return std::nullopt;
  }
  if (name == QStringLiteral("Exit")) return exit();
  return std::nullopt;
}

}  // namespace pravex::gui
