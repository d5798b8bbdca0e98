#pragma once
// A client's progress figures kept between runs, so that the progress chart of hundreds
// of sessions opens without reading every recording's EEG again:
// "<RESULTSPATH>/<client>/session-figures.ini", in the suite's INI dialect (a file a
// clinician can open, read and delete, with no database library; one section per
// recording).  An entry is used only while its stamp matches: the recording's size and
// modification time and those of its .review file, so an edited recording or changed
// artifact spans are read again.  Writers take "session-figures.lock" beside it, read the
// file again, merge their entries and replace it atomically: two programs updating it at
// once lose neither's entries.  A missing, damaged or older-version file reads as empty.
//
//   const fs::path file = figures_cache_file(env.RESULTSPATH, "AB123");
//   FiguresCache cache = read_figures_cache(file);
//   const std::string stamp = recording_stamp(raw, review);
//   if (auto hit = cache.find(name); hit != cache.end() && hit->second.stamp == stamp) ...
//   if (auto kept = store_figures_cache(file, fresh, names); !kept) kept.message();  // "<file>: <reason>"
//
// The figures' warnings (a recording cut in its last block) are not kept: callers leave
// such sessions out of the cache, so they are read and named again each time.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "analysis/progress_figures.hpp"
#include "common/outcome.hpp"

namespace pravex::analysis {

inline constexpr std::string_view kFiguresCacheName = "session-figures.ini";
inline constexpr std::string_view kFiguresLockName = "session-figures.lock";

struct CachedSession {
  std::string stamp;
  ProgressSession session;
};
using FiguresCache = std::map<std::string, CachedSession>;  // by ProgressSession::name

std::filesystem::path figures_cache_file(const std::filesystem::path& results, std::string_view client);

// "<size> <mtime>" of the recording, then " <size> <mtime>" of the .review file when there
// is one; empty when the recording cannot be looked at (such an entry is never used).
std::string recording_stamp(const std::filesystem::path& recording, const std::optional<std::filesystem::path>& review);

FiguresCache read_figures_cache(const std::filesystem::path& file);

// The file's text, and whether a session's texts can be stored as they are (no line
// breaks or other control characters, no blanks at either end).
std::string figures_cache_text(const FiguresCache& cache);
bool storable(const ProgressSession& session);

// Merges `fresh` into the file under its lock and drops the entries not named in `keep`
// (the client's recordings now).  Success, or why the file was not written.
common::Outcome store_figures_cache(const std::filesystem::path& file, const FiguresCache& fresh,
                                    const std::set<std::string>& keep);

}  // namespace pravex::analysis
