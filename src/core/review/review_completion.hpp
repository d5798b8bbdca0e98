#pragma once
// What open_review leaves out, done on worker threads while the window already shows the
// recording: the listing (on one worker, started first: it is the longest single piece)
// and every channel's pyramid, stretch by stretch, the earliest stretches of all channels
// first, so that the built part grows from the start of the recording.  The window asks
// for progress() as it likes and takes the listing on its own thread once it is there.
//
//   auto work = ReviewCompletion::start(recording);   // recording outlives `work`
//   work->progress();                                  // stretches built of all, listing read
//   if (auto listing = work->take_listing()) take_listing(recording, std::move(*listing));
//   work.reset();                                      // stops at the next stretch and waits
//
// While it runs the recording's channels are read only (the pyramids grow in place, each
// stretch published once built); the listing and line times are the caller's to change.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "review/review_recording.hpp"

namespace pravex::review {

// The work itself, on the calling thread and threads - 1 others (0: every processor the
// process may use): the listing into `listing` unless `r.listed` (then `listing_ready`,
// when given, is set), and every pyramid stretch not yet built.  Once `cancelled` is set
// no further piece is begun.
void run_completion(ReviewRecording& r, unsigned threads, const std::atomic<bool>& cancelled,
                    std::optional<ReviewListing>& listing, std::atomic<bool>* listing_ready = nullptr);

class ReviewCompletion {
 public:
  static std::unique_ptr<ReviewCompletion> start(ReviewRecording& r, unsigned threads = 0);
  ~ReviewCompletion();
  ReviewCompletion(const ReviewCompletion&) = delete;
  ReviewCompletion& operator=(const ReviewCompletion&) = delete;

  struct Progress {
    std::size_t built = 0;           // pyramid stretches built, over all channels
    std::size_t stretches = 0;       // of all
    bool listed = false;             // the listing is read (taken or ready to take)
    std::uint64_t read_samples = 0;  // from the start, built in every channel
  };
  Progress progress() const;
  // Every piece done (or given up after stop()).
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // The listing, once read; nothing before and after it has been taken.
  std::optional<ReviewListing> take_listing();
  // Begins no further piece and waits for those under way.
  void stop();

 private:
  explicit ReviewCompletion(ReviewRecording& r) : r_(&r) {}

  ReviewRecording* r_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> listing_ready_{false};
  std::atomic<bool> finished_{false};
  std::optional<ReviewListing> listing_;
  bool taken_ = false;
  std::thread thread_;
};

}  // namespace pravex::review
