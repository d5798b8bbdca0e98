#pragma once
// The listing viewer: a top-level window with the listing in read-only scrolled text in
// the fixed font and a "Done" button at the bottom.  show_viewer waits in a nested event
// loop until the window is closed ("Done", Escape or the close box).
//
// Beyond reading, the viewer helps to find one's way in a long listing:
//   - a find bar (Ctrl+F; F3 and Shift+F3 for the next and previous match) that counts
//     the matches and highlights those on screen, ignoring case unless asked not to;
//   - a row of toggles that shows only the lines of the chosen kinds (Key, Mark, Run,
//     Pause, Reward, Settings, Other); it changes what is shown, never the listing;
//   - "go to time" (Ctrl+G): the first line at or after a time "m:ss"; the window says
//     which time it understood ("600" is 600 minutes, not seconds).
// With the recording it was made from, "Save…" writes the listing as the tool saves it
// ("<name>_acts.txt") and "Export CSV/JSON…" writes its rows for analysis, into a folder
// the user chooses, and a message names the file written.
// The window opens wide enough for the longest line, up to the screen's width.  The text
// is drawn by a ListingView, which lays out only the rows on screen, exposes them to
// screen readers and zooms (Ctrl+wheel, Ctrl+"+"/"-"/"0").

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/listing_lines.hpp"
#include "actions/viewer_listing.hpp"
#include "export/listing_job.hpp"
#include "gui/viewer/find_bar.hpp"
#include "gui/viewer/listing_view.hpp"
#include "gui/viewer/viewer_source.hpp"

namespace pravex::gui {

// The windows the viewer opens for the recording its listing came from.  The viewer knows
// none of them: whoever shows it hands them in, and an unset one leaves its button out.
struct ViewerServices {
  // The session chart of the recording.
  std::function<void(QWidget* parent, const std::filesystem::path& recording)> chart;
  // The session report dialog of the recording.
  std::function<void(QWidget* parent, const std::filesystem::path& recording)> report;
  // The review of the recording, opening at a time (hundredths of a second) when given;
  // `rewards` is the listing's reward option, so the review lists rewards as the viewer does,
  // and `display` the installation's Display preferences, so it draws as they say.
  std::function<void(QWidget* parent, const std::filesystem::path& recording, std::optional<std::int64_t> at,
                     int rewards, const config::TraceDisplay& display)>
      review;
};

// Every line of the listing followed by one blank and a line end; the piece after the
// last line end is empty, so the text ends with a line holding a single blank.
QString viewer_text(std::string_view listing);

class ViewerWindow : public QWidget {
  Q_OBJECT
 public:
  ViewerWindow(QWidget* parent, std::string_view listing, const QString& title = QString(), ViewerSource source = {});
  ViewerWindow(QWidget* parent, actions::ViewerListing listing, const QString& title = QString(),
               ViewerSource source = {});

  // Adds a "Review EEG" button beside "Done" that calls `open`.
  void offer_review(std::function<void()> open);
  // Rows of another kind that its CSV and JSON exports write beside the action rows
  // (ViewerSource::rows_beside): the review's artifact spans.
  void set_rows_beside(std::function<common::Checked<std::string>(exports::ListingFormat)> rows) {
    source_.rows_beside = std::move(rows);
  }
  // Where "Save..." and "Export" ask for their folder (ViewerSource::choose_folder).
  void set_folder_chooser(std::function<std::optional<std::filesystem::path>(QWidget* parent)> choose) {
    source_.choose_folder = std::move(choose);
  }
  QPushButton* review_button() const { return review_; }

  // The listing and which of its lines are shown (indexes into its lines, in order).
  const actions::ViewerListing& listing() const { return listing_; }
  // Shows another listing (one read after the window opened) in place of the present one.
  void set_listing(actions::ViewerListing listing);
  std::span<const std::uint32_t> shown_lines() const { return shown_lines_; }
  // The listing line the caret is on, if it is on one.
  std::optional<std::uint32_t> caret_line() const;
  // The time of the caret's line (hundredths of a second), or of the timed line before it.
  std::optional<std::int64_t> caret_time() const;
  // Puts the caret on a listing line (or the next one shown) and brings it into view.
  void select_line(std::uint32_t line);

  ListingView* text() const { return text_; }
  QPushButton* done_button() const { return done_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* export_button() const { return export_; }
  // What the last "go to time" understood, e.g. "600:00.00 (\"600\" read as minutes)".
  QLabel* time_note() const { return time_note_; }
  FindBar* find_bar() const { return find_; }
  QCheckBox* kind_toggle(actions::LineKind kind) const { return toggles_[static_cast<std::size_t>(kind)]; }
  // The "Chart" button, once offer_chart has added it.
  QPushButton* chart_button() const { return chart_; }
  // The "Report…" button offer_chart adds beside it.
  QPushButton* report_button() const { return report_; }

  // Adds a "Chart" button that calls `chart` (the session chart of the recording the listing
  // came from), and a "Report…" button that calls `report` (its session report).
  void offer_chart(std::function<void()> chart, std::function<void()> report);
  // The "Chart", "Report…" and "Review EEG" buttons of the window's recording, as far as
  // `services` gives them; none without a recording.
  void offer_services(const ViewerServices& services);

  // The find bar's search: the number of matches in the shown text, and a move to the
  // next or previous one from the cursor (wrapping round).  False when there is none.
  qsizetype match_count() const { return match_count_; }
  bool find_next();
  bool find_previous();
  // Moves to the first shown line at or after the time "m:ss"; false when the text is no
  // time or no line is that late (the cursor then stays).
  bool go_to_time(const QString& text);
  // Asks for the time (Ctrl+G) and goes there.
  void ask_time();
  // Asks for a folder and writes the listing into it in the format, then says where it
  // went (or why not).  False when nothing was written.
  bool save_as(exports::ListingFormat format);
  // The shown line the caret is on (without the blank the viewer adds).
  QString current_line() const;

 signals:
  void closed();
  // The caret moved onto another listing line.
  void lineChosen(std::uint32_t line);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The parts the constructor puts together.
  QFrame* make_filter_row();
  void connect_find_bar();
  QFrame* make_button_row();
  void add_shortcuts();
  // Wide enough for the longest line (and its blank), within the screen.
  void fit_to_listing(const QWidget* parent);
  void rebuild();
  void order_buttons();
  void search_changed();
  void update_marks();
  bool find_from(ListingView::Place from, bool forward);

  actions::ViewerListing listing_;
  std::vector<std::uint32_t> shown_lines_;  // indexes into listing_.lines, in order
  ViewerSource source_;
  // As given, for "Save…", when given as text; a listing given as lines saves its own text
  // (no second copy of a million lines).
  std::optional<std::string> listing_text_;
  std::string folded_text_;            // listing_.text with case folded, made by the first such search
  std::optional<std::string> needle_;  // the search text as listing bytes; nothing: it cannot occur
  std::vector<std::uint32_t> matches_before_;
  qsizetype match_count_ = 0;
  ListingView* text_;
  QPushButton* done_;
  QPushButton* chart_ = nullptr;
  QPushButton* report_ = nullptr;
  QPushButton* review_ = nullptr;
  QPushButton* save_;
  QPushButton* export_;
  QLabel* time_note_;
  qsizetype went_to_row_ = -1;  // the row "Went to ..." speaks of
  FindBar* find_;
  std::array<QCheckBox*, actions::kLineKinds> toggles_{};
};

// Opens the viewer over `root` and returns once it is closed.  With the recording the
// listing came from, the viewer can save its listing again and offers that recording's
// chart, report and review, as far as `services` gives them.
void show_viewer(QWidget* root, std::string_view listing, const QString& title = QString(),
                 const ViewerSource& source = {}, const ViewerServices& services = {});

// What a typed time was read as: "1:05.00", or "600:00.00 (\"600\" read as minutes)" when
// no colon says which part is which; empty when it is no time.
QString understood_time(const QString& typed);

}  // namespace pravex::gui
