#pragma once
// A small definitions file and its value files in a temporary folder, and a way to run
// the editor on them with a test body that acts from inside the editor's own loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "config/object_stream.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/prefs_editor/pref_setup.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::test {

using config::bytes_value;
using config::StreamValue;

struct PrefEntry {
  std::string name;
  std::string type;
  StreamValue fallback;
  std::string comment;
  bool locked = false;
};

struct DefEntry {
  std::string key;
  std::string file;
  std::string tab;
  std::vector<PrefEntry> prefs;
  std::vector<std::pair<std::string, std::vector<std::string>>> enums;
};

inline StreamValue definition_value(const DefEntry& d) {
  std::vector<StreamValue> order;
  std::vector<std::pair<StreamValue, StreamValue>> allowed;
  for (const auto& p : d.prefs) {
    order.push_back(bytes_value(p.name));
    std::vector<StreamValue> entry{bytes_value(p.type), p.fallback, bytes_value(p.comment)};
    if (p.locked) entry.emplace_back(1);
    allowed.emplace_back(bytes_value(p.name), config::make_tuple(std::move(entry)));
  }
  std::vector<std::pair<StreamValue, StreamValue>> enums;
  for (const auto& [name, items] : d.enums) {
    std::vector<StreamValue> values;
    for (const auto& i : items) values.push_back(bytes_value(i));
    enums.emplace_back(bytes_value(name), config::make_list(std::move(values)));
  }
  return config::make_tuple({bytes_value(d.file), bytes_value(d.tab), config::make_list(std::move(order)),
                             config::make_dict(std::move(enums)), config::make_dict(std::move(allowed))});
}

class EditorTest : public ::testing::Test {
 public:
  void write_definitions(const std::vector<DefEntry>& defs) {
    std::vector<std::pair<StreamValue, StreamValue>> entries{{bytes_value("VERSION"), StreamValue(2)}};
    for (const auto& d : defs) entries.emplace_back(bytes_value(d.key), definition_value(d));
    pravex::test::write_bytes(dir / "prefdict.pkl", config::writeObjectStream(config::make_dict(std::move(entries))));
  }

  // A value file with one entry line per name (CR LF ends, no comments needed to read it).
  void write_values(const std::string& file, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text = "#\r\n# Last updated: Mon Jan 15 09:30:00 2024\r\n#\r\n\r\n";
    for (const auto& [name, value] : lines) text += name + " = " + value + "\r\n\r\n";
    pravex::test::write_bytes(dir / file, text);
  }

  std::string file_text(const std::string& file) { return pravex::test::read_bytes(dir / file); }

  // The stored text of a name in a value file ("" when absent).
  std::string stored(const std::string& file, std::string name) {
    for (auto& c : name)
      if (c == ' ') c = '_';
    const std::string text = file_text(file);
    const std::regex line("(^|\\n)" + name + " = ([^\\r\\n]*)");
    std::smatch m;
    return std::regex_search(text, m, line) ? m[2].str() : std::string("<absent>");
  }

  // Runs the editor on the folder; `body` runs inside its loop.  A body that leaves the
  // editor open is ended by closing the window after `timeout_ms`.
  PrefSetupResult run(const std::function<void(QWidget& root, Notebook& nb)>& body, int timeout_ms = 20000) {
    PrefSetupOptions options;
    options.basepath = dir.path();
    options.saywhy = [this](std::string_view value, std::string_view comment, const StreamValue&, std::string_view) {
      reports.push_back(std::string(value) + " / " + std::string(comment));
    };
    return run_on("prefdict.pkl", options, body, timeout_ms);
  }

  static PrefSetupResult run_on(const std::string& deffile, const PrefSetupOptions& options,
                                const std::function<void(QWidget& root, Notebook& nb)>& body, int timeout_ms = 20000) {
    auto* root = new QWidget();
    root->setWindowTitle(QStringLiteral("Preferences test"));
    root->show();
    QPointer<QWidget> guard(root);
    QTimer::singleShot(0, root, [root, body] {
      auto* nb = root->findChild<Notebook*>(QStringLiteral("notebook"));
      ASSERT_NE(nb, nullptr);
      body(*root, *nb);
    });
    bool overdue = false;
    // Ends a stuck editor: boxes are dismissed and the window goes away, which ends the loop.
    QTimer::singleShot(timeout_ms, root, [root, &overdue] {
      overdue = true;
      close_all_windows();
      root->deleteLater();
    });
    const PrefSetupResult result = PrefSetup(root, deffile, options);
    EXPECT_FALSE(overdue) << "the editor did not end by itself";
    delete guard.data();
    return result;
  }

  // Answers the next failure box with OK, keeping its text in `failures`.
  void answer_failure_box(UiScript& script) {
    script.on_window(QString::fromLatin1(kPrefsFailureTitle), [this](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) failures.push_back(box->text().toStdString());
      click_button(w, QStringLiteral("OK"));
    });
  }

  // The form of the current page (a replaced form is marked and goes away later).
  static PrefsNote* form(QWidget& root) {
    auto* nb = root.findChild<Notebook*>(QStringLiteral("notebook"));
    QWidget* page = nb ? nb->page(nb->getcurselection()) : nullptr;
    if (!page) return nullptr;
    for (auto* f : page->findChildren<PrefsNote*>(Qt::FindDirectChildrenOnly))
      if (!f->property("replaced").toBool()) return f;
    return nullptr;
  }

  static void click_tab(Notebook& nb, int index) {
    QTest::mouseClick(nb.tabbar(), Qt::LeftButton, {}, nb.tabbar()->tabRect(index).center());
  }

  static QWidget* data_stored_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QStringLiteral("data-stored")) return w;
    return nullptr;
  }

  pravex::test::TempDir dir;
  std::vector<std::string> reports;   // saywhy calls
  std::vector<std::string> failures;  // texts of the failure boxes
};

}  // namespace pravex::gui::test
