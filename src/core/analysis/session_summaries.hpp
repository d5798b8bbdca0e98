#pragma once
// The summary command's use case: the session figures and the EEG's figures of many
// recordings, one recording per worker on every processor the process may use, in start
// order.  A recording whose control records or whose .review file cannot be read is left
// out with its cause (figures with its artifacts in would be wrong); one whose EEG cannot
// be read keeps its session figures and says why it has no others.
//
//   SummaryRequest r;
//   r.recordings = rawfile::client_recordings(*folder);
//   const Summaries all = summarize(r, progress);
//   all.sessions;     // by start time
//   all.left_out;     // each names its file

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/summary_text.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "common/outcome.hpp"

namespace pravex::analysis {

struct SummaryJob {
  std::filesystem::path recording;
  std::string client;  // shown in a column of its own when not empty
};

struct SummaryRequest {
  std::vector<SummaryJob> jobs;
  std::map<unsigned, std::size_t> stream_channel;  // as signal::BandsOptions
  // Which artifacts of a recording its figures leave out; none when not set.
  std::function<artifacts::ArtifactRequest(const std::filesystem::path&)> artifacts;
  unsigned workers = 0;       // 0: one per processor the process may use
  unsigned threads_each = 0;  // threads of one recording's computations; 0: every processor
};

struct Summaries {
  std::vector<SessionSummary> sessions;   // by client, then start time
  std::vector<common::Outcome> left_out;  // each names its file
};

// Called as each recording is done (from the workers, one call at a time).
using SummaryProgress = std::function<void(std::size_t done, std::size_t total)>;

// One recording's summary.
common::Checked<SessionSummary> summarize_one(const SummaryJob& job, const SummaryRequest& request);

Summaries summarize(const SummaryRequest& request, const SummaryProgress& progress = {});

}  // namespace pravex::analysis
