#pragma once
// What open_review leaves out, done on worker threads while the window already shows the
// recording: the events (first: the page's marks wait for them), the listing (on one
// worker, started next: it is the longest single piece) and every channel's pyramid,
// stretch by stretch, the earliest stretches of all channels first, so that the built
// part grows from the start of the recording.  The window asks for progress() as it
// likes and takes the events and the listing on its own thread once they are there.
//
//   auto work = ReviewCompletion::start(recording);   // recording outlives `work`
//   work->progress();                                  // stretches built of all, events and listing read
//   if (auto events = work->take_events()) take_events(recording, std::move(*events));
//   if (auto listing = work->take_listing()) take_listing(recording, std::move(*listing));
//   work.reset();                                      // stops at the next stretch and waits
//
// While it runs the recording's channels are read only (the pyramids grow in place, each
// stretch published once built); the layout, the marks' texts, the listing and the line
// times are the caller's to change.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "review/review_recording.hpp"

namespace pravex::review {

// What the work reads apart from the channels; each flag is set once its piece is there.
struct CompletionResults {
  std::optional<ReviewEvents> events;
  std::optional<ReviewListing> listing;
  std::atomic<bool> events_ready{false};
  std::atomic<bool> listing_ready{false};
};

// The work itself, on the calling thread and threads - 1 others (0: every processor the
// process may use): the events unless `r.events_read`, the listing unless `r.listed`, and
// every pyramid stretch not yet built.  Once `cancelled` is set no further piece is begun.
void run_completion(ReviewRecording& r, unsigned threads, const std::atomic<bool>& cancelled,
                    CompletionResults& results);

class ReviewCompletion {
 public:
  static std::unique_ptr<ReviewCompletion> start(ReviewRecording& r, unsigned threads = 0);
  ~ReviewCompletion();
  ReviewCompletion(const ReviewCompletion&) = delete;
  ReviewCompletion& operator=(const ReviewCompletion&) = delete;

  struct Progress {
    std::size_t built = 0;           // pyramid stretches built, over all channels
    std::size_t stretches = 0;       // of all
    bool events = false;             // the events are read (taken or ready to take)
    bool listed = false;             // the listing is read (taken or ready to take)
    std::uint64_t read_samples = 0;  // from the start, built in every channel
  };
  Progress progress() const;
  // Every piece done (or given up after stop()).
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // The events and the listing, once read; nothing before and after each has been taken.
  std::optional<ReviewEvents> take_events();
  std::optional<ReviewListing> take_listing();
  // Begins no further piece and waits for those under way.
  void stop();

 private:
  explicit ReviewCompletion(ReviewRecording& r) : r_(&r) {}

  ReviewRecording* r_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  CompletionResults results_;
  bool events_taken_ = false;
  bool listing_taken_ = false;
  std::thread thread_;
};

}  // namespace pravex::review
