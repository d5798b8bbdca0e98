#pragma once
// The progress chart's use case: every session of a client, of every protocol class,
// with the figures of its EEG, the stored artifact spans left out.  The figures of a
// recording are read once and kept in the client's cache under RESULTSPATH
// (analysis/figures_cache.hpp); only new or changed recordings are read again.  A
// recording that cannot be read is left out with its cause; a cache that cannot be
// written costs time on the next run, never a figure.
//
//   ProgressRequest r{env.RAWPATH, env.RESULTSPATH, "AB123"};
//   const ClientProgress all = client_progress(r, progress);
//   if (!all.found) ...                          // no such client (names the folder)
//   sessions_of_protocol(all.sessions, "AT");    // one class's sessions, by start time

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/progress_figures.hpp"
#include "analysis/session_summaries.hpp"
#include "common/outcome.hpp"

namespace pravex::analysis {

struct ProgressRequest {
  std::filesystem::path recordings;  // RAWPATH
  std::filesystem::path results;     // RESULTSPATH; empty: no cache
  std::string client;
  unsigned workers = 0;  // as SummaryRequest
};

struct ClientProgress {
  common::Outcome found;                  // why the client's recordings could not be looked for
  std::string code;                       // the client folder's name as on disk
  std::vector<ProgressSession> sessions;  // by start time (those without a date last), every class
  std::vector<common::Outcome> left_out;  // each names its file
  std::size_t read = 0;                   // recordings read now rather than taken from the cache
  common::Outcome cache_kept;             // ok, or why the cache could not be updated
};

// `progress` is called as each recording that is not in the cache is done.
ClientProgress client_progress(const ProgressRequest& request, const SummaryProgress& progress = {});

// The sessions of protocol class `protocol` (any case), in their order.
std::vector<ProgressSession> sessions_of_protocol(const std::vector<ProgressSession>& sessions,
                                                  const std::string& protocol);

}  // namespace pravex::analysis
