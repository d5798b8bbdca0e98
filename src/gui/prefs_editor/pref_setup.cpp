#include "gui/prefs_editor/pref_setup.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "common/paths.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/prefs_editor/value_text.hpp"
#include "gui/shell/startup.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

// Sends the window's close box to waydown while the editor runs.
class CloseBox : public QObject {
 public:
  CloseBox(QWidget* window, std::function<void()> handler) : QObject(window), handler_(std::move(handler)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == parent()) {
      event->ignore();
      handler_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> handler_;
};

// A page whose set could not be made: the cause, and a way out.
void show_broken_page(QWidget* page, PrefEditorState& state, const QString& why) {
  for (QObject* child : page->children())
    if (auto* w = qobject_cast<QWidget*>(child)) {
      w->hide();
      w->deleteLater();
    }
  delete page->layout();
  auto* column = new QVBoxLayout(page);
  auto* label = new QLabel(why, page);
  label->setWordWrap(true);
  label->setObjectName(QStringLiteral("broken"));
  column->addWidget(label, 1);
  auto* close = new QPushButton(suite_text(kCloseButton), page);
  QObject::connect(close, &QPushButton::clicked, page, [&state] { state.set_wait(0); });
  column->addWidget(close);
}

}  // namespace

void PrefEditorState::set_wait(int value) {
  wait = value;
  if (loop) loop->quit();
}

void report_failure(QWidget* parent, const SaveFailure& failure) {
  show_message(parent, MessageKind::error, suite_text(kPrefsFailureTitle), failure_text(failure));
}

void createcmd(Notebook&, PrefEditorState&, const QString&) {}

std::optional<SaveFailure> lowercmd(Notebook&, PrefEditorState& state, const QString& page) {
  if (state.Cancel) return std::nullopt;
  if (!state.px_value) return std::nullopt;
  if (state.errorpend) return std::nullopt;
  std::optional<SaveFailure> failure;
  if (state.pd) failure = state.pd->command(QStringLiteral("Save"));
  if (!failure) {
    if (auto error = state.px_value->store()) failure = SaveFailure{{}, {}, *error};
  }
  if (failure) {
    state.errorpend = PendingError{page, state.px_value};
    return failure;
  }
  state.px_value.reset();
  state.pd.clear();
  return std::nullopt;
}

void raisecmd(Notebook& notebook, PrefEditorState& state, const QString& page) {
  state.Cancel.reset();
  if (state.errorpend && state.errorpend->page != page) {
    notebook.selectpage(state.errorpend->page);
    return;
  }
  const int at = notebook.index(page);
  QWidget* widget = notebook.page(page);
  if (at < 0 || !widget || static_cast<std::size_t>(at) >= state.kord.size()) return;
  const PreparedDefinition& def = state.definitions.at(state.kord[static_cast<std::size_t>(at)]);

  std::shared_ptr<config::UserPrefs> set;
  if (!def.refused.empty()) {
    const QString why = QStringLiteral("The values of this page cannot be shown:\n%1").arg(from_bytes(def.refused));
    state.px_value.reset();
    state.pd.clear();
    show_broken_page(widget, state, why);
    show_message(widget, MessageKind::error, suite_text(kPrefsFailureTitle), why);
    return;
  }
  if (state.errorpend) {
    set = state.errorpend->set;
    state.errorpend.reset();
  } else {
    auto opened =
        config::UserPrefs::open(def.file, def.order, def.allowed, def.enumerations, def.deprecated, state.saywhy);
    if (!opened) {
      const auto& error = *opened.error;
      QString why = QStringLiteral("The values of this page cannot be shown:\n%1").arg(from_bytes(error.message));
      if (!error.detail.empty()) why += QStringLiteral("\n(%1)").arg(from_bytes(error.detail));
      state.px_value.reset();
      state.pd.clear();
      show_broken_page(widget, state, why);
      show_message(widget, MessageKind::error, suite_text(kPrefsFailureTitle), why);
      return;
    }
    set = std::make_shared<config::UserPrefs>(std::move(*opened.value));
  }
  auto* form = new PrefsNote(widget, set);
  form->scrolled()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  form->show();
  form->recall = Recall{&notebook, &state, page};
  state.px_value = set;
  state.pd = form;
}

void waydown(Notebook& notebook, PrefEditorState& state) {
  const QString current = notebook.getcurselection();
  if (!current.isEmpty()) {
    if (auto failure = lowercmd(notebook, state, current)) {
      if (state.report) state.report(*failure);
      return;
    }
  }
  if (state.errorpend) {
    raisecmd(notebook, state, current);
    return;
  }
  state.set_wait(-1);
}

PrefSetupResult PrefSetup(QWidget* root, std::string_view deffile, const PrefSetupOptions& options) {
  const fs::path& values = options.basepath;
  const fs::path defbase = options.deffilebase && !options.deffilebase->empty() ? *options.deffilebase : values;
  const auto checked_file = config::value_file_path(defbase, deffile);
  if (!checked_file) return {4, std::string(deffile) + ": " + checked_file.outcome.sentence};
  const fs::path& file = *checked_file;
  const std::string where = common::to_display_text(file);
  auto defs = config::read_definitions(file);
  if (!defs.value && !defs.error)
    return {defs.outcome.status == common::ReadStatus::cannot_open ? 4 : 5, where + ": " + defs.outcome.sentence};
  if (defs.error) return {5, where + ": " + defs.error->message + " (" + defs.error->detail + ")"};

  auto state = std::make_unique<PrefEditorState>();
  std::set<std::string> tabs;
  for (auto& [key, def] : *defs.value) {
    // Pages are found by their title, so two definitions cannot share one.
    if (!tabs.insert(def.tabname).second)
      return {5, where + ": two definitions have the tab name \"" + def.tabname + "\""};
    config::prepare_definition(key, def, options.limitations, options.allowextra);
    const auto value_file = config::value_file_path(values, def.filename);
    state->definitions[key] = PreparedDefinition{
        value_file.value.value_or(fs::path()),
        value_file ? std::string() : where + ": definition '" + key + "': " + value_file.outcome.sentence,
        def.tabname,
        def.order,
        def.enumerations,
        def.allowed,
        def.elements >= 6 ? def.deprecated : config::StreamValue()};
    state->kord.push_back(key);
  }
  std::sort(state->kord.begin(), state->kord.end());

  if (options.geom) apply_geometry(root, *options.geom);
  QPointer<QWidget> guard(root);
  state->saywhy = options.saywhy ? *options.saywhy : saywhy_for(root);
  state->report = [guard](const SaveFailure& failure) { report_failure(guard.data(), failure); };

  auto* notebook = new Notebook(root);
  notebook->setObjectName(QStringLiteral("notebook"));
  PrefEditorState& st = *state;
  QPointer<CloseBox> closebox;
  if (root->isWindow()) closebox = new CloseBox(root, [notebook, &st] { waydown(*notebook, st); });
  notebook->createcmd = [notebook, &st](const QString& page) { createcmd(*notebook, st, page); };
  notebook->lowercmd = [notebook, &st](const QString& page) {
    auto failure = lowercmd(*notebook, st, page);
    if (failure && st.report) st.report(*failure);
    return !failure;
  };
  notebook->raisecmd = [notebook, &st](const QString& page) { raisecmd(*notebook, st, page); };

  for (const auto& key : st.kord) {
    QWidget* page = notebook->add(from_bytes(st.definitions.at(key).tab));
    page->setMinimumSize(kPageWidth, kPageHeight);
  }
  auto* layout = root->layout();
  if (!layout) layout = new QVBoxLayout(root);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  auto* holder = new QWidget(root);
  auto* padding = new QHBoxLayout(holder);
  padding->setContentsMargins(40, 0, 40, 0);
  padding->addWidget(notebook);
  if (box)
    box->addWidget(holder, 1);
  else
    layout->addWidget(holder);
  // The first page was raised when it was added (no page was current).
  if (root->isWindow() && !options.geom) root->adjustSize();
  QEventLoop loop;
  st.loop = &loop;
  st.wait = 1;
  QObject::connect(root, &QObject::destroyed, &loop, [&st] { st.set_wait(-1); });
  while (st.wait == 1) loop.exec();
  st.loop = nullptr;

  const int result = st.wait;
  if (guard) {
    delete closebox.data();
    delete holder;
  }
  return {result, {}};
}

}  // namespace pravex::gui
