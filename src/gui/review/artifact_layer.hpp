#pragma once
// Artifact spans on the review window, kept in new widgets beside the window's own: spans
// hatched over the traces (a channel's on its band, one of every channel across all) and
// over the overview, suggestions cross-hatched, the counter "3 spans, 1.2 % excluded"
// in the traces' top right corner, and a line per span in the listing pane ("Artifact",
// a kind of its own that the pane shows or hides) that its CSV and JSON exports write as
// rows of their own beside the action rows (<name>_artifacts.csv).  Keys on the traces (artifacts/span_marking.hpp):
//   M        opens a span at the cursor or closes the open one (every channel)
//   Shift+M  the same for the chosen channel alone
//   Ctrl+drag the dragged stretch becomes a span (of the channel under the press with Shift)
//   Delete   drops the span under the cursor;  E edits its note
//   Y / N    accepts / rejects the suggestion under the cursor (N elsewhere: the notch)
// Every change goes at once to the recording's .review file through `store` (read, merged
// and written under the installation's lock), so a second window's spans are never lost.
//
//   auto* layer = attach_artifact_layer(window);           // reads the .review file and the marks
//   layer->counter();                                     // "0 spans, 0.0 % excluded"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "artifacts/review_file.hpp"
#include "artifacts/span_marking.hpp"
#include "gui/review/review_window.hpp"

namespace pravex::gui {

struct ArtifactServices {
  // The stored review as it is; empty: none (a recording outside any installation).
  std::function<common::Checked<artifacts::Review>()> read;
  // Applies a change to the stored review and gives the review as it is now; empty (a
  // recording outside any installation): spans live while the window is open.
  std::function<common::Checked<artifacts::Review>(const artifacts::ReviewChange&)> store;
  // The note of a span, asked of the user; nothing when cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QString& note)> ask_note;
  std::function<void(QWidget* parent, const QString& text)> show_error;
};

// The .review file of the recording (when it lies in an installation), QInputDialog for
// notes and a message box for errors.
ArtifactServices default_artifact_services(const std::filesystem::path& recording);

class ArtifactLayer : public QObject {
  Q_OBJECT
 public:
  ArtifactLayer(ReviewWindow* window, std::vector<artifacts::ArtifactSpan> stored,
                std::vector<artifacts::ArtifactSpan> suggestions, ArtifactServices services);

  const std::vector<artifacts::ArtifactSpan>& spans() const { return stored_; }
  // Suggestions not stored yet (logged marks); stored automatic spans are in spans().
  const std::vector<artifacts::ArtifactSpan>& suggestions() const { return suggestions_; }
  QString counter() const;
  bool marking() const { return marking_.open.has_value(); }
  // Suggestions found after the layer was made; those a stored span has judged are left out.
  void take_suggestions(std::vector<artifacts::ArtifactSpan> suggestions);
  // Runs `find` on another thread and takes its suggestions once they are there.
  void find_suggestions(std::function<std::vector<artifacts::ArtifactSpan>()> find);
  // Suggestions are on their way (found on another thread, or made once the window's
  // events are read).
  bool finding_suggestions() const { return pending_.valid() || awaiting_; }
  void await_suggestions() { awaiting_ = true; }

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(artifacts::ReviewChange change);
  std::optional<std::int64_t> cursor_tick() const;
  std::int64_t tick_at_x(double x) const;
  std::optional<std::size_t> chosen_channel() const;
  void repaint_all();
  // The spans as lines of their own among the listing pane's, once it holds the listing.
  void relist();
  // The spans as the listing pane's CSV or JSON export writes them beside the action rows.
  common::Checked<std::string> rows(exports::ListingFormat format) const;

  ReviewWindow* window_;
  std::vector<artifacts::ArtifactSpan> stored_;
  std::vector<artifacts::ArtifactSpan> suggestions_;
  ArtifactServices services_;
  artifacts::SpanMarking marking_;
  std::optional<double> drag_from_;  // x where a Ctrl+drag began
  std::optional<double> drag_to_;
  std::optional<std::size_t> drag_channel_;
  QWidget* trace_overlay_;
  QWidget* overview_overlay_;
  std::future<std::vector<artifacts::ArtifactSpan>> pending_;  // waited for when the layer goes
  bool awaiting_ = false;
  QTimer poll_;

  friend class ArtifactTraceOverlay;
  friend class ArtifactOverviewOverlay;
};

// A layer for the window's recording: its .review file's spans and the suggestions of its
// logged marks (made from the window's own events once they are read: the window's first
// page does not wait for the marks of a million events, and they are not read twice); a damaged file is told through
// `show_error` and left as it is (nothing is stored then).  The layer belongs to the window.
ArtifactLayer* attach_artifact_layer(ReviewWindow* window, ArtifactServices services);
ArtifactLayer* attach_artifact_layer(ReviewWindow* window);

}  // namespace pravex::gui
