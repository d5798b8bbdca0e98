#pragma once
// Everything a review of one recording shows: the channels as physical values
// (microvolts) with their min/max pyramids and site labels, the events laid out on the
// time axis, and the action listing as the viewer shows it.  The front end only draws it.
//
//   common::Checked<ReviewRecording> r = load_review(path);
//   if (!r) show(r.outcome.message());          // names the file, the place and the cause
//   r->channels[0].columns.points(first, last, pixels, out);
//   sample_of_hundredths(r->timeline, r->listing.lines[k].hundredths);
//
// A window opens in a time that does not grow with the recording: open_review reads what
// the first page needs (the samples stay in the file's pages and are read where they lie)
// and leaves the pyramids and the listing to finish_review or to a ReviewCompletion
// (review_completion.hpp) on other threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/viewer_listing.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/control_records.hpp"
#include "review/event_layout.hpp"
#include "review/page_model.hpp"
#include "review/stored_samples.hpp"
#include "review/trace_columns.hpp"
#include "session/session_figures.hpp"

namespace pravex::review {

struct FilteredTraces;  // review/filtered_traces.hpp

struct ReviewChannel {
  std::string label;      // the site of the channel, or "Ch n" (from 1) when it has none
  StoredSamples samples;  // as stored, in the recording's bytes; a value is sample * scale
  double scale = 1.0;     // the channel's scale factor (microvolts per step)
  TraceColumns columns;   // over samples * scale
  std::size_t size() const { return samples.size(); }
  double value(std::size_t i) const { return columns.value(i); }
};

// The bytes of a review: the file as opened (mapped whatever its size), or a copy mended
// where the file was cut.
struct ReviewBytes {
  common::MappedFile file;
  std::vector<std::byte> mended;
  common::ByteView bytes() const { return mended.empty() ? file.bytes() : common::ByteView(mended); }
  // Gives the file's pages read so far back to the system: a review reads every byte
  // once (the pyramids, the events, the listing) and then only a page's worth at a time,
  // so the process need not keep the whole file counted.  A page read again is mapped
  // again from the system's cache; safe while other threads read.
  void give_back_pages() const;
  // What a walk over bytes() tells of the blocks it passes, so that it gives back the
  // pages behind it as it goes: the file's when they are its mapping, nothing for a copy.
  common::PageReleaser walk_pages() const {
    return mended.empty() ? common::PageReleaser(file) : common::PageReleaser();
  }
};

// A text mark's text, by its event's index, with its tick (the suggestions of marks that
// name an artifact are placed by it).
struct MarkText {
  std::size_t event = 0;
  std::uint32_t tick = 0;
  std::string text;
};

// The events laid out and the marks' texts, read apart from the rest (on any thread).
struct ReviewEvents {
  EventLayout layout;
  std::vector<MarkText> mark_texts;
};

// The listing with each line's time, read apart from the rest (on any thread).
struct ReviewListing {
  actions::ViewerListing listing;
  std::vector<std::int64_t> line_times;
};

struct ReviewRecording {
  std::filesystem::path path;
  std::shared_ptr<const ReviewBytes> file;  // the bytes the channels' samples lie in
  int rewards = 1;                          // as the listing takes it
  std::string client_code;                  // the header's texts, up to their first NUL
  std::string client_name;
  std::uint32_t start_of_day = 0;  // seconds after midnight at the start
  std::uint32_t datecode = 0;      // the header's day number (0: none)
  Timeline timeline;
  rawfile::RecordingInfo info;  // without its events: the layout holds them
  bool events_read = false;     // the layout and the marks' texts below have been read
  EventLayout layout;           // in sample positions (until read, its length alone)
  // The texts of the text marks, by the marker's event index, in that order.
  std::vector<MarkText> mark_texts;
  bool listed = false;             // the listing below has been read (it may be empty)
  actions::ViewerListing listing;  // the lines of the action listing
  // Per listing line its time in hundredths, a line without one (a reward summary) taking
  // the time of the line before; -1 before the first timed line.
  std::vector<std::int64_t> line_times;
  // Set when the recording ends inside its last control block: what was lost (also first
  // among info.warnings), and the time of the last event kept, in seconds.
  std::optional<common::Outcome> cut;
  double kept_until = 0;
  // Channels sit behind pointers so that a pyramid's view of its samples survives moves.
  std::vector<std::unique_ptr<ReviewChannel>> channels;
  // The listing read and every pyramid built.
  bool complete() const;
};

// A recording whose clock rate is 0 is refused (it has no time axis).  `rewards` as the listing takes it (nonzero:
// reward lines folded into summary lines).
common::Checked<ReviewRecording> load_review(const std::filesystem::path& path, int rewards = 1);

// The same without the pyramids (each stretch is read from its samples until built),
// without the events (`events_read` false) and without the listing (`listed` false): what
// the first page's traces need, in a time that follows the number of channels and the
// control chain's length (walked once to check it), not the samples.
common::Checked<ReviewRecording> open_review(const std::filesystem::path& path, int rewards = 1);
// What open_review left out, on `threads` workers (0: every processor the process may use).
void finish_review(ReviewRecording& r, unsigned threads = 0);

ReviewEvents read_review_events(const ReviewRecording& r);
void take_events(ReviewRecording& r, ReviewEvents events);
ReviewListing read_review_listing(const ReviewRecording& r);
void take_listing(ReviewRecording& r, ReviewListing listing);

// The logged marks that carry a text, with their times in seconds (what the suggestions
// of artifacts are made of); empty until the events are read.
std::vector<session::SessionMark> text_marks(const ReviewRecording& r);

// A channel's values (microvolts) of samples [0, size) into `out`, read block by block:
// what a computation over the whole channel takes (the display filters, the band strip).
void channel_values(const ReviewChannel& channel, std::vector<double>& out);

// The text of a marker's event, or null when it carries none.
const std::string* mark_text(const ReviewRecording& r, std::size_t event);

double sample_of_hundredths(const Timeline& line, std::int64_t hundredths);

// One sensitivity for every channel, fitted to what `page` shows, so that channels compare
// at a glance (C3 beside C4): each channel that is not flat on the page gets its own fit
// (fit_span of its lowest and highest value), and every channel takes the upper median of
// those.  `spans` is resized to the channels; a page where every channel is flat keeps them.
// A channel beyond its band then shows as off the scale rather than squeezing the others.
// With `filtered`, the channels are fitted as the filters show them.
void fit_spans(const ReviewRecording& r, const Page& page, std::vector<double>& spans,
               const FilteredTraces* filtered = nullptr);

}  // namespace pravex::review
