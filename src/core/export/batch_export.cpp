#include "export/batch_export.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "common/paths.hpp"
#include "common/platform.hpp"
#include "common/text.hpp"
#include "common/unexpected.hpp"
#include "export/edf_export.hpp"
#include "export/export_names.hpp"
#include "export/listing_job.hpp"
#include "rawfile/client_recordings.hpp"

namespace pravex::exports {

namespace fs = std::filesystem;

namespace {

struct Job {
  fs::path recording;
  fs::path target;   // <out>/<client>/<class>/<file>
  std::string stem;  // of the files made for it: the recording's, or a case twin's own
};

fs::path natural_target(const fs::path& raw, const fs::path& folder, ExportFormat format) {
  return folder / export_file_name(raw, format);
}

// The same path as any file system that ignores case sees it.
std::string target_key(const fs::path& target) { return common::lower_ascii(target.string()); }

// Recordings whose names differ only in case ("X.RAW", "x.raw") would share one output
// file where the output folder ignores case, and the second would replace the first.
// Each source gets a target of its own: a later twin is written as "<stem>_2..." and a
// note says so.
std::vector<Job> collect(const std::vector<fs::path>& client_folders, const ExportRequest& request,
                         std::vector<std::string>& notes) {
  std::vector<Job> jobs;
  for (const fs::path& client : client_folders)
    for (const fs::path& raw : rawfile::client_recordings(client))
      jobs.push_back(
          {raw, natural_target(raw, request.out / client.filename() / raw.parent_path().filename(), request.format),
           raw.stem().string()});
  std::set<std::string> natural;
  for (const Job& job : jobs) natural.insert(target_key(job.target));
  std::map<std::string, const Job*> taken;
  for (Job& job : jobs) {
    const auto first = taken.find(target_key(job.target));
    if (first != taken.end()) {
      const fs::path wanted = job.target;
      const std::string stem = job.recording.stem().string();
      const std::string ext = job.recording.extension().string();
      for (int n = 2;; ++n) {
        const fs::path renamed = job.recording.parent_path() / (stem + "_" + std::to_string(n) + ext);
        job.target = natural_target(renamed, wanted.parent_path(), request.format);
        job.stem = renamed.stem().string();
        const std::string key = target_key(job.target);
        if (!natural.contains(key) && !taken.contains(key)) break;
      }
      notes.push_back(job.recording.string() + ": written as " + job.target.filename().string() + ", since " +
                      first->second->recording.string() + " is written as " +
                      first->second->target.filename().string() + " (the two names differ only in case)");
    }
    taken.emplace(target_key(job.target), &job);
  }
  return jobs;
}

struct Result {
  common::Outcome outcome;  // success: written
  std::vector<std::string> notes;
};

common::Outcome cannot_write(const fs::path& target, std::string reason) {
  return common::in_file(common::failed(common::ReadStatus::cannot_write, std::move(reason)), target);
}

Result export_edf_one(const Job& job, const ExportRequest& request) {
  EdfOptions options;
  options.rewards = request.rewards != 0;
  Result result;
  if (request.spans) {
    auto spans = request.spans(job.recording);
    if (!spans) return {common::in_file(spans.outcome, job.recording), {}};
    options.spans = std::move(*spans);
  }
  const EdfExport done = export_edf(job.recording, job.target, options, request.out);
  result.notes = done.notes;
  for (const common::Outcome& w : done.warnings) result.notes.push_back("warning: " + w.message());
  if (!done.outcome) result.outcome = common::in_file(done.outcome, job.recording);
  return result;
}

Result export_one(const Job& job, const ExportRequest& request) {
  const common::WriteRules rules = common::export_rules(job.recording, request.out);
  // No folder is made through a link planted below --out.
  if (const auto allowed = common::check_target(job.target, rules); !allowed) return {allowed, {}};
  const auto listing = listing_format(request.format);
  if (!listing) {
    std::error_code ec;
    fs::create_directories(job.target.parent_path(), ec);
    if (ec)
      return {cannot_write(job.target, "cannot create " + job.target.parent_path().string() + ": " + ec.message()), {}};
    return export_edf_one(job, request);
  }
  const auto bytes = listing_content(job.recording, *listing, request.rewards);
  if (!bytes) return {common::in_file(bytes.outcome, job.recording), {}};
  const SavedListing saved = save_listing_as(job.target, *bytes, *listing, rules);
  if (!saved.outcome) return {common::in_file(saved.outcome, saved.path), {}};
  if (request.rows && *listing != ListingFormat::txt) {
    auto rows = request.rows(job.recording);
    if (!rows) return {common::in_file(rows.outcome, job.recording), {}};
    if (!rows->empty()) {
      const fs::path target = job.target.parent_path() / rows_file_name(job.stem, request.rows_name, *listing);
      if (const auto written = common::replace_file_atomically(target, *rows, rules); !written) return {written, {}};
    }
  }
  return {};
}

// The output folder is made when missing; it must be a folder.
common::Outcome output_folder_problem(const fs::path& out) {
  std::error_code ec;
  const auto kind = fs::status(out, ec).type();
  if (kind == fs::file_type::directory) return common::succeeded();
  if (kind != fs::file_type::not_found && !ec) return cannot_write(out, "the output folder is a file, not a folder");
  fs::create_directories(out, ec);
  if (ec) return cannot_write(out, "the output folder cannot be made: " + ec.message());
  return common::succeeded();
}

}  // namespace

std::string left_out_text(const LeftOut& left) {
  const std::string recording = left.recording.string();
  const common::Outcome& why = left.outcome;
  if (why.file.empty() || why.file == recording) return recording + ": " + why.sentence;
  if (why.status == common::ReadStatus::cannot_write) return recording + ": cannot write " + why.message();
  return recording + ": " + why.message();
}

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress) {
  ExportSummary summary;
  if (const std::string name = request.out.filename().string();
      !name.empty() && name.find_first_not_of(' ') == std::string::npos) {
    summary.failure =
        common::failed(common::ReadStatus::cannot_write, "the output folder name '" + name + "' is blank");
    return summary;
  }
  std::vector<fs::path> clients;
  if (request.client) {
    auto found = rawfile::client_folder(request.recordings, *request.client);
    if (!found) {
      summary.failure = found.outcome;
      return summary;
    }
    clients.push_back(*found);
  } else {
    if (const auto check = rawfile::check_recordings_folder(request.recordings); !check) {
      summary.failure = check;
      return summary;
    }
    for (const fs::path& c : common::list_matching(request.recordings, "*", common::EntryKind::folders))
      if (rawfile::is_listed_folder(c)) clients.push_back(c);
  }
  summary.clients = clients.size();
  // The folder is checked once, before any worker starts: one that cannot hold the files
  // would otherwise leave out every recording with the same cause.
  if (auto out = output_folder_problem(request.out); !out) {
    summary.failure = std::move(out);
    return summary;
  }

  const std::vector<Job> jobs = collect(clients, request, summary.notes);
  // Each job's result in its own slot, so the summary lists recordings in order whatever
  // worker finished first.
  std::vector<Result> results(jobs.size());
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;
  std::mutex progress_lock;
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      if (progress) {
        const std::lock_guard lock(progress_lock);
        progress(finished, jobs.size(), jobs[i].recording);
      }
      // Memory that runs out inside one recording (a header claiming a huge channel count)
      // costs that recording alone: an exception leaving a thread would abort the batch.
      try {
        results[i] = export_one(jobs[i], request);
      } catch (...) {
        results[i] = Result{common::in_file(common::failed(common::ReadStatus::malformed,
                                                           common::unexpected_failure_text(std::current_exception())),
                                            jobs[i].recording),
                            {}};
      }
      const std::lock_guard lock(progress_lock);
      ++finished;
    }
  };
  unsigned workers = request.workers ? request.workers : common::platform::available_cpus();
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, jobs.size()));
  // Even a single worker runs on a thread of its own: every worker then allocates the
  // same way (the main thread's heap gives large blocks back to the system after each
  // recording and takes them again, page by page, for the next).
  // Where memory is short a thread may not start: the workers that did start share the jobs,
  // and with none this thread does them.
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < std::max(1u, workers); ++w) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) work();
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    Result& r = results[i];
    for (std::string& note : r.notes) summary.notes.push_back(std::move(note));
    if (r.outcome)
      ++summary.written;
    else
      summary.left_out.push_back({jobs[i].recording, std::move(r.outcome)});
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return summary;
}

}  // namespace pravex::exports
