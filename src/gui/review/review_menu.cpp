/*
 * Builds the File menu and passes each recording the user picks to the caller's callback, whether
 * it came from the file dialog or the recent list. The recent list is rebuilt whenever its submenu
 * opens. Nothing is loaded here.
 */
#include "gui/review/review_menu.hpp"

#include <QKeySequence>
#include <QLayout>
#include <QMenu>

#include "gui/common/qt_paths.hpp"
#include "gui/common/recording_dialog.hpp"
#include "gui/common/remembered_choices.hpp"

namespace pravex::gui {

namespace fs = std::filesystem;

QMenuBar* add_review_menu(QWidget* window, const fs::path& shown, OpenReview open) {
  auto* bar = new QMenuBar(window);
  bar->setObjectName(QStringLiteral("review_menu"));
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  QAction* open_action = file->addAction(QStringLiteral("&Open..."));
  open_action->setObjectName(QStringLiteral("open_recording"));
  open_action->setShortcut(QKeySequence::Open);
  // The traces keep the keyboard; the shortcut still belongs to the whole window.
  open_action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(open_action);
  const QString folder = to_qstring(shown.parent_path());
  // Folder and callback are captured by copy because they are used long after this call returns.
  // An empty answer from the dialog opens nothing.
  QObject::connect(open_action, &QAction::triggered, window, [window, folder, open] {
    const QString chosen = ask_for_recording(window, folder);
    if (!chosen.isEmpty()) open(to_path(chosen));
  });

  QMenu* recent = file->addMenu(QStringLiteral("Open &recent"));
  recent->setObjectName(QStringLiteral("recent_recordings"));
  // Filled each time it opens, so that a recording reviewed in another window is there too.
  const auto fill = [recent, open] {
    // Clearing deletes the old entries, which this menu owns, and their connections go with them.
    recent->clear();
    const std::vector<fs::path> paths = recent_recordings();
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const fs::path path = paths[i];
      // The file name is substituted last, so a percent sign in it stays literal; the first entry
      // reads "&1 name", with 1 as its mnemonic.
      QAction* a = recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(to_qstring(path.filename())));
      a->setToolTip(to_qstring(path));
      QObject::connect(a, &QAction::triggered, recent, [open, path] { open(path); });
    }
    // A disabled entry stands in for an empty list.
    if (paths.empty()) recent->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
  };
  fill();
  QObject::connect(recent, &QMenu::aboutToShow, recent, fill);

  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"));
  close->setShortcut(QKeySequence::Close);
  QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  window->addAction(close);

  // The layout reserves room for the bar above the window's other contents.
  if (window->layout() != nullptr) window->layout()->setMenuBar(bar);
  return bar;
}

}  // namespace pravex::gui
