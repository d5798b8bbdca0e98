#pragma once
// The preferences editor's pages over time: which page is open with which preference set,
// saving a page when it is left, the pending error that keeps the user on a page whose
// values could not be saved, "Reset to stored", and the two ways out.  The notebook only
// asks to switch pages and the forms only report their buttons; the host decides.
//
//   PageHost host(notebook, std::move(pages), saywhy, report);
//   host.start();                              // raises the first page
//   while (host.end() == EditorEnd::running) loop.exec();

#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_errors.hpp"
#include "config/user_prefs.hpp"
#include "gui/prefs_editor/prefs_note.hpp"

namespace pravex::gui {

class Notebook;

// A definition as a page uses it: extra items already merged into the enumerations.
struct PageDefinition {
  std::filesystem::path file;  // value folder + value-file name
  std::string refused;         // why the value-file name cannot be used (then `file` is empty)
  std::string tab;
  config::StreamValue order;
  config::DictPtr enumerations;
  config::DictPtr allowed;
  config::StreamValue deprecated;  // null for 5-element definitions
};

// How the editor ended (the numbers are PrefSetup's results).
enum class EditorEnd { running = 1, close_button = 0, close_box = -1 };

class PageHost : public QObject {
  Q_OBJECT
 public:
  // `pages` in the notebook's order (one notebook page each, added by the host).
  PageHost(Notebook* notebook, std::vector<PageDefinition> pages, config::SayWhy saywhy,
           std::function<void(const SaveFailure&)> report);

  // Adds the pages (the first one is raised at once).
  void start(int page_width, int page_height);
  // The window's close box: saves the open page and ends the editor, or keeps it open.
  void close_box();

  EditorEnd end() const { return end_; }
  // Called whenever the end changes from running (the caller's loop stops).
  std::function<void()> ended;

 private:
  struct OpenPage {
    int index = -1;
    std::shared_ptr<config::UserPrefs> set;
    QPointer<PrefsNote> form;
  };
  // A page whose values could not be saved, and the set holding its last good values.
  struct PendingError {
    int index = -1;
    std::shared_ptr<config::UserPrefs> set;
  };

  std::optional<SaveFailure> leave(int index);
  void raise(int index);
  void reset_open_page();
  void exit_from_page();
  void build_form(int index, std::shared_ptr<config::UserPrefs> set);
  void show_broken_page(int index, const QString& why);
  void finish(EditorEnd how);

  Notebook* notebook_;
  std::vector<PageDefinition> pages_;
  config::SayWhy saywhy_;
  std::function<void(const SaveFailure&)> report_;
  std::optional<OpenPage> open_;
  std::optional<PendingError> pending_;
  // After "Reset to stored" on a notebook of one page nothing raises a page again, so
  // leaving it saves nothing until one is raised: the reset edits are not kept.
  bool unsaved_after_reset_ = false;
  EditorEnd end_ = EditorEnd::running;
};

}  // namespace pravex::gui
