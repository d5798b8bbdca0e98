// pravex-screenshots INSTALL_DIR OUT_DIR: runs the tool on an installation and walks the
// main road by itself, saving a PNG of each window on the way (main menu, client list,
// recording list, viewer, options dialog, and the message for a recording damaged after it
// was listed).  tools/screenshots.sh runs it under xvfb-run.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/bytes.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/shell/main_menu.hpp"
#include "gui/shell/options.hpp"
#include "gui/shell/shell_services.hpp"
#include "gui/shell/startup.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"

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
  std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return target;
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
  // A second pass on a recording damaged after it was listed.
  script.on_window(menu, [](QWidget* w) { click_button(w, QString::fromLatin1(kMenuSeeActions)); });
  script.on_window(QStringLiteral("Select client"), [](QWidget* w) {
    auto* d = qobject_cast<ListDialog*>(w);
    if (d) select_line(d, QStringLiteral("SMR  JDOE"));
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(QStringLiteral("File contents"), [](QWidget* w) {
    save(w, "damaged-recording");
    click_button(w, QStringLiteral("OK"));
  });
  script.on_window(menu, [](QWidget* w) { click_button(w, QString::fromLatin1(kMenuDone)); });
  script.start();

  ShellServices services = default_services();
  std::filesystem::path first_recording;
  services.select_file = [real = services.select_file, &first_recording](QWidget* parent, ShellState& state,
                                                                         const std::filesystem::path& folder,
                                                                         const std::string& pcode) {
    if (!first_recording.empty()) return damaged_copy(first_recording);
    first_recording = real(parent, state, folder, pcode);
    return first_recording;
  };

  auto* root = new RootWindow();
  root->setWindowTitle(QStringLiteral("Pravex"));
  pravex_main(*root, install, std::nullopt, services);
  delete root;
  if (!script.finished()) {
    std::fprintf(stderr, "screenshots: %s\n", script.failure().toLocal8Bit().constData());
    return 1;
  }
  return saved == 6 ? 0 : 1;
}
