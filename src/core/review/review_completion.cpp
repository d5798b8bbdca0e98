#include "review/review_completion.hpp"

#include <algorithm>
#include <vector>

#include "signal/parallel.hpp"

namespace pravex::review {

void run_completion(ReviewRecording& r, unsigned threads, const std::atomic<bool>& cancelled,
                    CompletionResults& results) {
  const std::size_t channels = r.channels.size();
  std::size_t rounds = 0;
  for (const auto& c : r.channels) rounds = std::max(rounds, c->columns.stretch_count());
  // The events first, then the listing (the pieces the recording lacks); then round after
  // round one stretch of each channel.
  std::vector<int> pieces;
  if (!r.events_read) pieces.push_back(0);
  if (!r.listed) pieces.push_back(1);
  const std::size_t first = pieces.size();
  // Each round's pages are given back once a round of stretches is built, so the file's
  // pages held stay near a round's worth per worker, not the whole recording.
  std::atomic<std::size_t> stretches_done{0};
  const auto give_back = [&r] {
    if (r.file) r.file->give_back_pages();
  };
  signal::run_parallel(first + rounds * channels, threads, [&](std::size_t task, unsigned) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    if (task < first) {
      if (pieces[task] == 0) {
        results.events = read_review_events(r);
        results.events_ready.store(true, std::memory_order_release);
      } else {
        results.listing = read_review_listing(r);
        results.listing_ready.store(true, std::memory_order_release);
      }
      give_back();
      return;
    }
    const std::size_t k = task - first;
    TraceColumns& columns = r.channels[k % channels]->columns;
    if (k / channels < columns.stretch_count()) columns.build_stretch(k / channels);
    if ((stretches_done.fetch_add(1, std::memory_order_relaxed) + 1) % channels == 0) give_back();
  });
}

std::unique_ptr<ReviewCompletion> ReviewCompletion::start(ReviewRecording& r, unsigned threads) {
  std::unique_ptr<ReviewCompletion> work(new ReviewCompletion(r));
  ReviewCompletion* w = work.get();
  w->thread_ = std::thread([w, threads] {
    run_completion(*w->r_, threads, w->cancelled_, w->results_);
    w->finished_.store(true, std::memory_order_release);
  });
  return work;
}

ReviewCompletion::~ReviewCompletion() { stop(); }

void ReviewCompletion::stop() {
  cancelled_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

ReviewCompletion::Progress ReviewCompletion::progress() const {
  Progress p;
  p.read_samples = r_->timeline.length;
  for (const auto& c : r_->channels) {
    p.built += c->columns.stretches_built();
    p.stretches += c->columns.stretch_count();
    // A channel shorter than the others is read once all of it is.
    if (!c->columns.complete()) p.read_samples = std::min<std::uint64_t>(p.read_samples, c->columns.built_prefix());
  }
  p.events = r_->events_read || results_.events_ready.load(std::memory_order_acquire);
  p.listed = r_->listed || results_.listing_ready.load(std::memory_order_acquire);
  return p;
}

std::optional<ReviewEvents> ReviewCompletion::take_events() {
  if (events_taken_ || !results_.events_ready.load(std::memory_order_acquire) || !results_.events) return std::nullopt;
  events_taken_ = true;
  return std::move(results_.events);
}

std::optional<ReviewListing> ReviewCompletion::take_listing() {
  if (listing_taken_ || !results_.listing_ready.load(std::memory_order_acquire) || !results_.listing)
    return std::nullopt;
  listing_taken_ = true;
  return std::move(results_.listing);
}

}  // namespace pravex::review
