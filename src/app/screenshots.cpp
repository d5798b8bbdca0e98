// pravex-screenshots INSTALL_DIR OUT_DIR: runs the tool on an installation and walks the
// main road by itself, saving a PNG of each window on the way (main menu, client list,
// recording list, viewer, options dialog), then the detailed range window on the demo's
// long recording.  tools/screenshots.sh runs it under xvfb-run.
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <cstdio>
#include <filesystem>

#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"

namespace {

using namespace pravex::gui;

QString out_dir;
int saved = 0;

void save(QWidget* w, const char* name) {
  QApplication::processEvents();
  const QString file = QDir(out_dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (w->grab().save(file)) {
    ++saved;
    std::printf("%s\n", file.toLocal8Bit().constData());
  } else {
    std::fprintf(stderr, "could not save %s\n", file.toLocal8Bit().constData());
  }
}

// Selects the first line starting with `prefix` (or the first line).
void select_line(ListDialog* d, const QString& prefix) {
  int row = 0;
  for (int i = 0; i < d->list()->count(); ++i)
    if (d->list()->item(i)->text().startsWith(prefix)) {
      row = i;
      break;
    }
  d->list()->setCurrentRow(row);
  d->list()->scrollToItem(d->list()->item(row));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pravex-screenshots INSTALL_DIR OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path install = std::filesystem::absolute(argv[1]);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  out_dir = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out_dir);

  const QString menu = QString::fromLatin1(kMenuTitle);
  UiScript script(15000);
  script.on_window(menu, [](QWidget* w) {
    save(w, "main-menu");
    click_button(w, QString::fromLatin1(kMenuSeeActions));
  });
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QStringLiteral("SMR  JDOE"));
    save(w, "client-list");
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(QString::fromLatin1(kSelectFileTitle), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QString());
    save(w, "recording-list");
    click_button(w, QStringLiteral("Entire file"));
  });
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) {
        save(w, "viewer");
        click_button(w, QStringLiteral("Done"));
      });
  script.on_window(menu, [](QWidget* w) { click_button(w, QString::fromLatin1(kMenuOptions)); });
  script.on_window(QString::fromLatin1(kOptionsTitle), [](QWidget* w) {
    save(w, "options");
    click_button(w, QStringLiteral("Done"));
  });
  script.on_window(menu, [](QWidget* w) { click_button(w, QString::fromLatin1(kMenuDone)); });
  script.start();

  auto* root = new RootWindow();
  root->setWindowTitle(QStringLiteral("Pravex"));
  pravex_main(*root, install, std::nullopt, default_services());
  delete root;
  if (!script.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", script.failure().toLocal8Bit().constData());
    return 1;
  }

  // The range window with a stretch chosen and the mouse over a text mark.
  UiScript range_script(15000);
  range_script.on(
      "range window",
      [](QWidget* w) {
        auto* range = qobject_cast<RangeWindow*>(w);
        return range != nullptr && range->ready();
      },
      [](QWidget* widget) {
        auto* w = qobject_cast<RangeWindow*>(widget);
        QCustomPlot* plot = w->plot();
        const double y = plot->axisRect()->center().y();
        auto mouse = [plot](QEvent::Type type, Qt::MouseButton button, QPointF at) {
          QMouseEvent event(type, at, plot->mapToGlobal(at), button,
                            type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
          QApplication::sendEvent(plot, &event);
        };
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, {w->pixel_of(256.0 * 60 * 9), y});
        mouse(QEvent::MouseButtonPress, Qt::RightButton, {w->pixel_of(256.0 * 60 * 24), y});
        const auto marks = w->text_marks();
        const double over = marks.empty() ? 256.0 * 60 * 16 : marks[marks.size() / 2]->position->coords().x();
        mouse(QEvent::MouseMove, Qt::NoButton, {w->pixel_of(over), y});
        save(w, "range-window");
        click_button(w, QStringLiteral("OK"));
      });
  range_script.start();
  auto* range_root = new RootWindow();
  SelectRawRange(range_root, install / "CLIENTS" / "RPATEL" / "SMR" / "24032501.RAW", kRangeWithTraces);
  delete range_root;
  if (!range_script.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", range_script.failure().toLocal8Bit().constData());
    return 1;
  }
  return saved == 6 ? 0 : 1;
}
