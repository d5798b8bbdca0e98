/*
 * Splits a client's recordings into those whose cached figures still carry a matching stamp and
 * those to be read now, then joins both into one list by start time. Each stamp is taken before
 * the EEG is read, so a recording edited during the reading is stored under its old stamp and
 * misses on the next run. The path text ties a finished reading to its stamp, and the session name
 * ties it to the cache. The cache is written last, and a failure there leaves the sessions
 * untouched.
 */
#include "analysis/client_progress.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "analysis/figures_cache.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "common/text.hpp"
#include "rawfile/client_recordings.hpp"

namespace pravex::analysis {

namespace fs = std::filesystem;

namespace {

// Serves both the stamp and the reading, so that a cached entry answers for the same review file
// whose spans were left out.
std::optional<fs::path> review_of(const fs::path& recording) {
  if (auto place = artifacts::review_file_of(recording, {})) return place->file;
  return std::nullopt;
}

}  // namespace

ClientProgress client_progress(const ProgressRequest& request, const SummaryProgress& progress) {
  ClientProgress out;
  auto folder = rawfile::client_folder(request.recordings, request.client);
  if (!folder) {
    out.found = std::move(folder.outcome);
    return out;
  }
  out.code = folder->filename().string();
  const fs::path cache_file = request.results.empty() ? fs::path() : figures_cache_file(request.results, out.code);
  const FiguresCache cache = cache_file.empty() ? FiguresCache() : read_figures_cache(cache_file);

  SummaryRequest summary;
  summary.workers = request.workers;
  summary.artifacts = [](const fs::path& recording) {
    artifacts::ArtifactRequest r;
    r.review_file = review_of(recording);
    r.threads = 1;
    return r;
  };
  FiguresCache fresh;
  std::map<std::string, std::string> stamps;  // name of each recording read now, its stamp
  std::set<std::string> names;
  for (const fs::path& raw : rawfile::client_recordings(*folder)) {
    const std::string name = progress_name(raw);
    names.insert(name);
    const std::string stamp = recording_stamp(raw, review_of(raw));
    // An empty stamp counts as a miss even if an entry exists, so the recording goes to the
    // reading.
    if (const auto hit = cache.find(name); hit != cache.end() && !stamp.empty() && hit->second.stamp == stamp) {
      ProgressSession s = hit->second.session;
      s.figures.file = raw.string();  // the path as found now, wherever the installation moved
      out.sessions.push_back(std::move(s));
      continue;
    }
    stamps[raw.string()] = stamp;
    summary.jobs.push_back({raw, {}});
  }
  out.read = summary.jobs.size();
  const Summaries read = summarize(summary, progress);
  for (const SessionSummary& s : read.sessions) {
    const fs::path raw = s.figures.file;
    // The path must give back the text used as key in `stamps`; with another text the lookup
    // yields an empty stamp, and the session is shown but not cached.
    ProgressSession p = progress_session_of(s, progress_name(raw));
    // A damaged recording's warnings are not kept: it is read, and named, every time.
    if (const std::string& stamp = stamps[raw.string()]; !stamp.empty() && p.figures.warnings.empty())
      fresh[p.name] = {stamp, p};
    out.sessions.push_back(std::move(p));
  }
  out.left_out = read.left_out;
  // ISO start texts sort as their times do; nothing sorts after every date.
  std::stable_sort(out.sessions.begin(), out.sessions.end(), [](const ProgressSession& a, const ProgressSession& b) {
    const auto &x = a.figures.start, &y = b.figures.start;
    if (x.has_value() != y.has_value()) return x.has_value();
    // Two missing starts compare equal and fall through to the name, so the dereference happens
    // only with both set.
    if (x != y) return *x < *y;
    return a.name < b.name;
  });
  // A cache that already holds exactly these recordings is left as it is.
  const bool stale = !fresh.empty() || std::any_of(cache.begin(), cache.end(),
                                                   [&](const auto& entry) { return !names.contains(entry.first); });
  if (!cache_file.empty() && stale) out.cache_kept = store_figures_cache(cache_file, fresh, names);
  return out;
}

std::vector<ProgressSession> sessions_of_protocol(const std::vector<ProgressSession>& sessions,
                                                  const std::string& protocol) {
  // Only the argument is folded, so the match relies on the sessions holding their class in upper
  // case.
  const std::string wanted = common::upper_ascii(protocol);
  std::vector<ProgressSession> out;
  std::copy_if(sessions.begin(), sessions.end(), std::back_inserter(out),
               [&](const ProgressSession& s) { return s.protocol == wanted; });
  return out;
}

}  // namespace pravex::analysis
