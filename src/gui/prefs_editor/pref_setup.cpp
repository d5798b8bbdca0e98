#include "gui/prefs_editor/pref_setup.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "common/paths.hpp"
#include "config/prefs_dict.hpp"
#include "gui/common/config_error_box.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/prefs_editor/page_host.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

namespace {

// Sends the window's close box to the page host while the editor runs.  Escape is the
// close box from the keyboard: the editor has no Cancel, and leaving it stores the page.
class CloseBox : public QObject {
 public:
  CloseBox(QWidget* window, std::function<void()> handler) : QObject(window), handler_(std::move(handler)) {
    window->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { handler_(); });
    escape_ = escape;
  }
  // The shortcut is a child of the window, not of this object, so it must be deleted here or
  // Escape would go on calling a dead handler. The QPointer is null if the window deleted it
  // first.
  ~CloseBox() override { delete escape_.data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == parent()) {
      // Ignoring the event and returning true keeps the window open; the handler alone decides
      // whether the editor ends.
      event->ignore();
      handler_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> handler_;
  QPointer<QShortcut> escape_;
};

}  // namespace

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

  std::vector<std::pair<std::string, PageDefinition>> keyed;
  std::set<std::string> tabs;
  for (auto& [key, def] : *defs.value) {
    // Pages are found by their title, so two definitions cannot share one.
    if (!tabs.insert(def.tabname).second)
      return {5, where + ": two definitions have the tab name \"" + def.tabname + "\""};
    config::prepare_definition(key, def, options.limitations, options.allowextra);
    const auto value_file = config::value_file_path(values, def.filename);
    keyed.emplace_back(
        key, PageDefinition{
                 value_file.value.value_or(fs::path()),
                 value_file ? std::string() : where + ": definition '" + key + "': " + value_file.outcome.sentence,
                 def.tabname, def.order, def.enumerations, def.allowed,
                 def.elements >= 6 ? def.deprecated : config::StreamValue()});
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PageDefinition> pages;
  pages.reserve(keyed.size());
  for (auto& entry : keyed) pages.push_back(std::move(entry.second));

  if (options.geom) apply_geometry(root, *options.geom);
  QPointer<QWidget> guard(root);
  auto* notebook = new Notebook(root);
  notebook->setObjectName(QStringLiteral("notebook"));
  auto* host = new PageHost(notebook, std::move(pages), options.saywhy ? *options.saywhy : saywhy_for(root),
                            [guard](const SaveFailure& failure) { report_failure(guard.data(), failure); });
  QPointer<CloseBox> closebox;
  if (root->isWindow()) closebox = new CloseBox(root, [host] { host->close_box(); });

  auto* layout = root->layout();
  if (!layout) layout = new QVBoxLayout(root);
  auto* box = qobject_cast<QBoxLayout*>(layout);
  auto* holder = new QWidget(root);
  auto* padding = new QHBoxLayout(holder);
  padding->setContentsMargins(40, 0, 40, 0);
  padding->addWidget(notebook);
  // The pages scroll as a whole where the screen is smaller than a page at the font in use.
  QScrollArea* scrolled = fitted_scroll_area(holder, root);
  // Shown now, not when the event loop gets to it, so the window's first size counts them.
  notebook->show();
  holder->show();
  if (box)
    box->addWidget(scrolled, 1);
  else
    layout->addWidget(scrolled);
  // Raises the first page, which builds its form.
  host->start(kPageWidth, kPageHeight);
  // As large as the pages want (adjustSize would stop at two thirds of the screen), as far
  // as the screen reaches.
  if (root->isWindow() && !options.geom) {
    root->resize(root->sizeHint());
    keep_on_screen(root);
  }

  QEventLoop loop;
  EditorEnd end = EditorEnd::running;
  host->ended = [&loop, &end, host] {
    end = host->end();
    loop.quit();
  };
  QObject::connect(root, &QObject::destroyed, &loop, [&loop, &end] {
    end = EditorEnd::close_box;
    loop.quit();
  });
  while (end == EditorEnd::running) loop.exec();

  if (guard) {
    host->ended = nullptr;
    delete closebox.data();
    delete scrolled;
  }
  return {static_cast<int>(end), {}};
}

}  // namespace pravex::gui
