#include "analysis/session_summaries.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#include "common/platform.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"
#include "signal/channel_values.hpp"

namespace pravex::analysis {

common::Checked<SessionSummary> summarize_one(const SummaryJob& job, const SummaryRequest& request) {
  const std::string file = job.recording.string();
  // One opening for both readers: the bytes are read from the disk once.
  auto opened = rawfile::open_recording(job.recording);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  auto session = session::read_session(opened->bytes(), file);
  if (!session) return {std::nullopt, std::move(session.outcome)};
  SessionSummary out;
  out.client = job.client;
  out.figures = session->figures;
  out.warnings = rawfile::recording_warnings(opened->bytes(), job.recording);
  // The session reader's own: a cut last block (the figures stop at the last whole block)
  // is no chain warning, and a channel count the header cannot hold may be both.
  for (const common::Outcome& w : out.figures.warnings)
    if (std::none_of(out.warnings.begin(), out.warnings.end(),
                     [&w](const common::Outcome& o) { return o.message() == w.message(); }))
      out.warnings.push_back(w);
  BrainOptions options;
  options.stream_channel = request.stream_channel;
  options.threads = request.threads_each;
  const std::optional<artifacts::ArtifactRequest> chosen =
      request.artifacts ? std::optional(request.artifacts(job.recording)) : std::nullopt;
  auto brain = recording_brain_figures(opened->bytes(), file, *session, chosen ? &*chosen : nullptr, options);
  if (brain.figures)
    out.brain = std::move(*brain.figures);
  else if (brain.artifacts_unreadable)
    return {std::nullopt, std::move(brain.figures.outcome)};
  else
    out.brain_error = brain.figures.outcome.message();
  return {std::move(out), {}};
}

Summaries summarize(const SummaryRequest& request, const SummaryProgress& progress) {
  const std::size_t n = request.jobs.size();
  std::vector<common::Checked<SessionSummary>> results(n);
  unsigned workers = request.workers ? request.workers : common::platform::available_cpus();
  workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(n, 1)));
  // Several recordings at once: each on one thread.  A single one: on every processor.
  SummaryRequest each = request;
  each.threads_each = workers > 1 ? 1 : 0;
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex lock;
  auto work = [&] {
    for (std::size_t i = next++; i < n; i = next++) {
      try {
        results[i] = summarize_one(request.jobs[i], each);
      } catch (const std::bad_alloc&) {
        results[i].outcome =
            common::in_file(common::failed(common::ReadStatus::wrong_shape, "there is not enough memory to read it"),
                            request.jobs[i].recording);
      }
      const std::lock_guard guard(lock);
      ++done;
      if (progress) progress(done, n);
    }
  };
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();

  Summaries out;
  for (auto& r : results) {
    if (r)
      out.sessions.push_back(std::move(*r.value));
    else
      out.left_out.push_back(std::move(r.outcome));
  }
  // ISO start texts sort as their times do; nothing sorts after every date.
  std::stable_sort(out.sessions.begin(), out.sessions.end(), [](const SessionSummary& a, const SessionSummary& b) {
    if (a.client != b.client) return a.client < b.client;
    const auto &x = a.figures.start, &y = b.figures.start;
    if (x.has_value() != y.has_value()) return x.has_value();
    if (x != y) return *x < *y;
    return a.figures.file < b.figures.file;
  });
  return out;
}

}  // namespace pravex::analysis
