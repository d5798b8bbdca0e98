// pravex-screenshots INSTALL_DIR OUT_DIR [SUFFIX]: runs the tool on an installation and walks the
// main road by itself, saving a PNG of each window on the way (main menu, client list,
// recording list, viewer, viewer with its find bar, options dialog, and the message for a
// recording damaged after it was listed), then the client creation dialogs (cancelled),
// then starts once on a folder that is no installation and saves the warning that names
// it, then opens the preferences editor on the installation's settings and saves its
// "Display" and "Devices" pages, then the detailed range window on the demo's long
// recording, then the newer windows (screenshot_windows.cpp).  Each file is named
// <window><SUFFIX>.png ("-scale2" for the run at QT_SCALE_FACTOR=2).  A window that reaches
// off its screen is named on standard error and fails the run.  PRAVEX_SCREENSHOT_POINTS sets
// the application font's size.  tools/screenshots.sh and tools/screen-walk.sh run it under
// xvfb-run.
#include "screenshots.hpp"

#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "clients/environment.hpp"
#include "common/atomic_write.hpp"
#include "common/bytes.hpp"
#include "gui/clients/create_edit_client.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/return_key.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/save_picture.hpp"
#include "gui/common/screen_fit.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/common/text_room_style.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/prefs_editor/pref_setup.hpp"
#include "gui/prefs_editor/run_preferences.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "gui/shell/dead_end_messages.hpp"
#include "gui/shell/installation_choice.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"
#include "gui/viewer/viewer.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"

namespace {

QString out_dir;
QString suffix;
int unsaved = 0;
int off_screen = 0;

// Says so on standard error when the window, frame included, is not wholly on its screen's
// available area: its buttons could then be out of reach.
void report_off_screen(const QWidget* window, const QString& file) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  if (room.contains(frame)) return;
  ++off_screen;
  std::fprintf(stderr, "off screen: %s: the window with its frame lies at %d,%d %dx%d, the screen shows %d,%d %dx%d\n",
               file.toLocal8Bit().constData(), frame.x(), frame.y(), frame.width(), frame.height(), room.x(), room.y(),
               room.width(), room.height());
}

}  // namespace

namespace pravex::screenshots {

void save(QWidget* w, const char* name) {
  // As a person sees it: framed by the window manager and brought onto the screen.
  gui::wait_until([] { return false; }, 400);
  const QString file = QDir(out_dir).filePath(gui::suite_text(name) + suffix + QStringLiteral(".png"));
  // The picture in the screen's own pixels: at a scale factor the grab holds twice as many
  // pixels as the window's size, and drawn at its device pixel ratio it would fill only a
  // quarter of the picture, drawn at factor 1.
  QPixmap shot = w->grab();
  shot.setDevicePixelRatio(1.0);
  const gui::PictureSetup picture{shot.size(), QString(), QString(), false};
  if (gui::save_picture(gui::to_path(file), picture, [&](QPaintDevice& device) {
        QPainter p;
        if (!p.begin(&device)) return false;
        p.drawPixmap(0, 0, shot);
        return p.end();
      })) {
    std::printf("%s\n", file.toLocal8Bit().constData());
    report_off_screen(w->window(), file);
  } else {
    ++unsaved;
    std::fprintf(stderr, "could not save %s\n", file.toLocal8Bit().constData());
  }
}

}  // namespace pravex::screenshots

namespace {

using namespace pravex::gui;
using pravex::screenshots::save;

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

// The editor's pages, one PNG each; the editor is then left with its close box.
void preferences_pages(const std::filesystem::path& install) {
  const PreferencesRun run = preferences_run(install, std::nullopt);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Preferences"));
  window.move(0, 0);
  window.show();
  QTimer::singleShot(300, &window, [&window] {
    auto* nb = window.findChild<Notebook*>();
    if (nb) {
      for (const auto& [page, name] :
           {std::pair{"Display", "preferences-display"}, std::pair{"Devices", "preferences-devices"}}) {
        nb->selectpage(suite_text(page));
        wait_until([] { return false; }, 2100);  // until "Data STORED" has gone
        save(&window, name);
      }
    }
    window.close();
  });
  PrefSetupOptions options;
  options.basepath = run.basepath;
  options.deffilebase = run.deffilebase;
  options.allowextra = 1;
  PrefSetup(&window, run.deffile, options);
}

// A copy of the recording cut off inside its last control record, as a recording damaged
// after it was listed would be: the listing then names the cause in the "File contents" box.
std::filesystem::path damaged_copy(const std::filesystem::path& recording) {
  const auto file = pravex::rawfile::open_recording(recording);
  if (!file) return recording;
  const auto header = pravex::rawfile::read_recording_header(file->bytes());
  std::size_t last = 0;
  if (header)
    pravex::rawfile::walk_control_chain(file->bytes(), header->CONTROLOFFSET,
                                        [&](const pravex::rawfile::RecordView& r) { last = r.position; });
  if (last == 0) return recording;
  const auto folder = std::filesystem::temp_directory_path() / "pravex-screenshots";
  std::filesystem::create_directories(folder);
  const auto target = folder / recording.filename();
  const auto bytes = pravex::common::as_chars(file->bytes()).substr(0, last + 5);
  pravex::common::replace_file_atomically(target, bytes);
  return target;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: pravex-screenshots INSTALL_DIR OUT_DIR [SUFFIX]\n", stderr);
    return 2;
  }
  const std::filesystem::path install = std::filesystem::absolute(argv[1]);
  QApplication app(argc, argv);
  pravex::gui::install_return_on_focused_button(app);
  pravex::gui::install_keep_on_screen(app);
  pravex::gui::install_text_room_style(app);
  QApplication::setQuitOnLastWindowClosed(false);
  // PRAVEX_SCREENSHOT_POINTS=16: the windows at a large desktop font.
  if (const int points = qEnvironmentVariableIntValue("PRAVEX_SCREENSHOT_POINTS"); points > 0) {
    QFont large = QApplication::font();
    large.setPointSize(points);
    QApplication::setFont(large);
  }
  out_dir = QString::fromLocal8Bit(argv[2]);
  if (argc == 4) suffix = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(out_dir);

  const QString menu = suite_text(kMenuTitle);
  UiScript script(15000);
  script.on_window(menu, [](QWidget* w) {
    save(w, "main-menu");
    click_button(w, suite_text(kMenuSeeActions));
  });
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QStringLiteral("SMR  JDOE"));
    save(w, "client-list");
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(suite_text(kSelectFileTitle), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QString());
    save(w, "recording-list");
    click_button(w, QStringLiteral("Entire file"));
  });
  script.on(
      "viewer", [](QWidget* w) { return w->objectName() == QStringLiteral("viewer"); },
      [](QWidget* w) {
        save(w, "viewer");
        if (auto* v = qobject_cast<ViewerWindow*>(w)) {
          v->find_bar()->open();
          v->find_bar()->field()->setText(QStringLiteral("mark"));
          v->find_next();
          v->find_next();
          save(w, "viewer-find");
        }
        click_button(w, QStringLiteral("Done"));
      });
  script.on_window(menu, [](QWidget* w) { click_button(w, suite_text(kMenuOptions)); });
  script.on_window(suite_text(kOptionsTitle), [](QWidget* w) {
    save(w, "options");
    click_button(w, QStringLiteral("Done"));
  });
  // A second pass on a recording damaged after it was listed.
  script.on_window(menu, [](QWidget* w) { click_button(w, suite_text(kMenuSeeActions)); });
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QStringLiteral("SMR  JDOE"));
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(QStringLiteral("File contents"), [](QWidget* w) {
    save(w, "damaged-recording");
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(menu, [](QWidget* w) { click_button(w, suite_text(kMenuDone)); });
  script.start();

  ShellServices services = default_services();
  std::filesystem::path first_recording;
  services.select_file = [real = services.select_file, &first_recording](QWidget* parent, ShellState& state,
                                                                         const std::filesystem::path& folder,
                                                                         const std::string& pcode) {
    if (!first_recording.empty()) return RecordingChoice(damaged_copy(first_recording));
    RecordingChoice choice = real(parent, state, folder, pcode);
    first_recording = choice.path;
    return choice;
  };

  auto* root = new RootWindow();
  root->setWindowTitle(QStringLiteral("Pravex"));
  pravex_main(*root, install, std::nullopt, services);
  if (!script.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", script.failure().toLocal8Bit().constData());
    delete root;
    return 1;
  }

  // Client creation: the code prompt with an invalid (pink) code, then the sex dialog,
  // cancelled there so the demo installation stays as it is.
  UiScript creation(15000);
  creation.on_window(suite_text(kCreateClientTitle), [](QWidget* w) {
    auto* d = qobject_cast<PromptDialog*>(w);
    if (d) d->entry()->setText(QStringLiteral("7abc"));
    save(w, "new-client-invalid");
    if (d) d->entry()->setText(QStringLiteral("newbie"));
    click_button(w, QStringLiteral("OK"));
  });
  creation.on_window(QStringLiteral("Entering full name for client ID newbie"), [](QWidget* w) {
    if (auto* d = qobject_cast<PromptDialog*>(w)) d->entry()->setText(QStringLiteral("Nora Newbie"));
    save(w, "client-name");
    click_button(w, QStringLiteral("OK"));
  });
  creation.on_window(QStringLiteral("Entering Client Date of Birth (MM/DD/YYYY) for newbie"), [](QWidget* w) {
    if (auto* d = qobject_cast<PromptDialog*>(w)) d->entry()->setText(QStringLiteral("4/12/1985"));
    save(w, "client-date");
    click_button(w, QStringLiteral("OK"));
  });
  creation.on_window(QStringLiteral("Entering Client Biological Sex for newbie"), [](QWidget* w) {
    save(w, "client-sex");
    click_button(w, QStringLiteral("Cancel"));
  });
  creation.start();
  CreateNewClient(root, pravex::clients::localedict());
  delete root;
  if (!creation.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", creation.failure().toLocal8Bit().constData());
    return 1;
  }

  // A start on a folder that is no installation: the warning that names it.
  UiScript wrong(15000);
  wrong.on_window(suite_text(kInstallationTitle), [](QWidget* w) {
    save(w, "installation-warning");
    click_button(w, QString::fromLatin1(kGoOnWithDefaults));
  });
  wrong.on_window(menu, [](QWidget* w) { click_button(w, suite_text(kMenuDone)); });
  wrong.start();
  auto* second = new RootWindow();
  second->setWindowTitle(QStringLiteral("Pravex"));
  pravex_main(*second, install / "no-such-folder", std::nullopt, default_services());
  delete second;
  if (!wrong.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", wrong.failure().toLocal8Bit().constData());
    return 1;
  }
  preferences_pages(install);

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
  if (!range_script.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", range_script.failure().toLocal8Bit().constData());
    delete range_root;
    return 1;
  }
  const bool newer = pravex::screenshots::newer_windows(install, range_root);
  delete range_root;
  if (off_screen > 0) std::fprintf(stderr, "screenshots: %d windows reach off their screen\n", off_screen);
  return newer && unsaved == 0 && off_screen == 0 ? 0 : 1;
}
