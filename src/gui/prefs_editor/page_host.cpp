/*
 * Opens the value file of the page being shown, builds its form, and saves it when the page is
 * left or the window closed. The notebook calls leave() before a switch and raise() after it.
 * open_ holds the page being edited; when its save fails, pending_ keeps the same values, and the
 * next raise() returns to that page and rebuilds the form from them. The hooks are set in the
 * constructor, so start() can rely on them when it adds pages.
 */
#include "gui/prefs_editor/page_host.hpp"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/notebook.hpp"

namespace pravex::gui {

PageHost::PageHost(Notebook* notebook, std::vector<PageDefinition> pages, config::SayWhy saywhy,
                   std::function<void(const SaveFailure&)> report)
    : QObject(notebook),
      notebook_(notebook),
      pages_(std::move(pages)),
      saywhy_(std::move(saywhy)),
      report_(std::move(report)) {
  notebook_->leaving = [this](int index) {
    auto failure = leave(index);
    if (failure && report_) report_(*failure);
    return !failure;
  };
  notebook_->raised = [this](int index) { raise(index); };
}

void PageHost::start(int page_width, int page_height) {
  // A notebook index is used directly as a position in pages_, which holds only while the tab
  // names differ, since add() refuses a repeated name.
  for (const auto& page : pages_) {
    // Raising the first page builds its form at once; the rest wait until they are shown.
    if (QWidget* widget = notebook_->add(suite_text(page.tab)))
      widget->setMinimumSize(font_scaled(widget, page_width), font_scaled(widget, page_height));
  }
}

std::optional<SaveFailure> PageHost::leave(int index) {
  // Nothing is saved right after the reset of a lone page, when no page is open, or while an
  // earlier failure is pending. In that last case raise() handles the return to the failed page.
  if (unsaved_after_reset_ || !open_ || pending_) return std::nullopt;
  std::optional<SaveFailure> failure;
  if (open_->form)
    failure = open_->form->command(QStringLiteral("Save"));
  else if (auto error = open_->set->store())
    failure = SaveFailure{{}, {}, *error};
  if (failure) {
    // Sharing the set keeps the user's values for the rebuilt form; reading the file again would
    // lose them.
    pending_ = PendingError{index, open_->set};
    return failure;
  }
  open_.reset();
  return std::nullopt;
}

void PageHost::raise(int index) {
  unsaved_after_reset_ = false;
  // The notebook has already moved, so this is a real switch back: leave() agrees because of
  // pending_, and raise() runs again with the failed page's index.
  if (pending_ && pending_->index != index) {
    notebook_->selectpage(pending_->index);
    return;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return;
  if (pending_) {
    // Taken out before pending_ is cleared, so that leave() saves again once the form is rebuilt.
    auto set = std::move(pending_->set);
    pending_.reset();
    build_form(index, std::move(set));
    return;
  }
  const PageDefinition& def = pages_[static_cast<std::size_t>(index)];
  if (!def.refused.empty()) {
    const QString why = QStringLiteral("The values of this page cannot be shown:\n%1").arg(suite_text(def.refused));
    // With no page open, leave() has nothing to save and lets the user move on from a page that
    // cannot be shown.
    open_.reset();
    show_broken_page(index, why);
    show_message(notebook_->page(index), MessageKind::error, suite_text(kPrefsFailureTitle), why);
    return;
  }
  auto opened = config::UserPrefs::open(def.file, def.order, def.allowed, def.enumerations, def.deprecated, saywhy_);
  if (!opened) {
    const auto& error = *opened.error;
    QString why = QStringLiteral("The values of this page cannot be shown:\n%1").arg(suite_text(error.message));
    if (!error.detail.empty()) why += QStringLiteral("\n(%1)").arg(suite_text(error.detail));
    open_.reset();
    show_broken_page(index, why);
    show_message(notebook_->page(index), MessageKind::error, suite_text(kPrefsFailureTitle), why);
    return;
  }
  build_form(index, std::make_shared<config::UserPrefs>(std::move(*opened.value)));
}

void PageHost::build_form(int index, std::shared_ptr<config::UserPrefs> set) {
  auto* form = new PrefsNote(notebook_->page(index), set);
  form->scrolled()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  form->show();
  form->reset_requested = [this] { reset_open_page(); };
  form->exit_requested = [this] { exit_from_page(); };
  open_ = OpenPage{index, std::move(set), form};
}

void PageHost::reset_open_page() {
  if (!open_) return;
  // Copied first, because open_ is cleared before the index is used.
  const int index = open_->index;
  // The page's edits are thrown away and its value file shown again; nothing is saved.
  open_.reset();
  // Left in place, it would make raise() rebuild the form from the old edits instead of reading
  // the file.
  pending_.reset();
  raise(index);
  // Set after raise(), which clears it.
  unsaved_after_reset_ = notebook_->pagenames().size() == 1;
  // The pressed button went with the old form.
  notebook_->focus_page();
}

void PageHost::exit_from_page() {
  // A failed save keeps the editor open and rebuilds the form from the kept values.
  if (pending_) {
    raise(notebook_->current());
    return;
  }
  finish(EditorEnd::close_button);
}

void PageHost::close_box() {
  const int current = notebook_->current();
  if (current >= 0) {
    if (auto failure = leave(current)) {
      if (report_) report_(*failure);
      return;
    }
  }
  // leave() also reports no failure while one is pending, so this check is what keeps the editor
  // from closing over unsaved values.
  if (pending_) {
    raise(current);
    return;
  }
  finish(EditorEnd::close_box);
}

void PageHost::show_broken_page(int index, const QString& why) {
  QWidget* page = notebook_->page(index);
  for (QObject* child : page->children())
    if (auto* w = qobject_cast<QWidget*>(child)) {
      // Deletion waits for the event loop, so the old widgets are hidden now to keep them from
      // showing beside the message.
      w->hide();
      w->deleteLater();
    }
  // A widget takes one layout at a time, so the old one must go before the new column is
  // installed.
  delete page->layout();
  auto* column = new QVBoxLayout(page);
  auto* label = new QLabel(why, page);
  label->setWordWrap(true);
  label->setObjectName(QStringLiteral("broken"));
  column->addWidget(label, 1);
  auto* close = new QPushButton(suite_text(kCloseButton), page);
  connect(close, &QPushButton::clicked, this, [this] { finish(EditorEnd::close_button); });
  column->addWidget(close);
}

void PageHost::finish(EditorEnd how) {
  // Stored before the hook runs, so that a handler can already read how the editor ended.
  end_ = how;
  if (ended) ended();
}

}  // namespace pravex::gui
