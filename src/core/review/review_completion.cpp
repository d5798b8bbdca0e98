#include "review/review_completion.hpp"

#include <algorithm>

#include "signal/parallel.hpp"

namespace pravex::review {

void run_completion(ReviewRecording& r, unsigned threads, const std::atomic<bool>& cancelled,
                    std::optional<ReviewListing>& listing, std::atomic<bool>* listing_ready) {
  const std::size_t channels = r.channels.size();
  std::size_t rounds = 0;
  for (const auto& c : r.channels) rounds = std::max(rounds, c->columns.stretch_count());
  const std::size_t first = r.listed ? 0 : 1;
  // Task 0 is the listing; then round after round one stretch of each channel.
  signal::run_parallel(first + rounds * channels, threads, [&](std::size_t task, unsigned) {
    if (cancelled.load(std::memory_order_relaxed)) return;
    if (task < first) {
      listing = read_review_listing(r);
      if (listing_ready) listing_ready->store(true, std::memory_order_release);
      return;
    }
    const std::size_t k = task - first;
    TraceColumns& columns = r.channels[k % channels]->columns;
    if (k / channels < columns.stretch_count()) columns.build_stretch(k / channels);
  });
}

std::unique_ptr<ReviewCompletion> ReviewCompletion::start(ReviewRecording& r, unsigned threads) {
  std::unique_ptr<ReviewCompletion> work(new ReviewCompletion(r));
  ReviewCompletion* w = work.get();
  w->thread_ = std::thread([w, threads] {
    run_completion(*w->r_, threads, w->cancelled_, w->listing_, &w->listing_ready_);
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
  p.listed = r_->listed || listing_ready_.load(std::memory_order_acquire);
  return p;
}

std::optional<ReviewListing> ReviewCompletion::take_listing() {
  if (taken_ || !listing_ready_.load(std::memory_order_acquire) || !listing_) return std::nullopt;
  taken_ = true;
  return std::move(listing_);
}

}  // namespace pravex::review
