#include "actions/batch_export.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "actions/client_recordings.hpp"
#include "actions/edf_export.hpp"
#include "actions/listing_job.hpp"
#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "common/paths.hpp"
#include "common/platform.hpp"
#include "common/unexpected.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

namespace {

struct Job {
  fs::path recording;
  fs::path folder;  // <out>/<client>/<class>
};

std::vector<Job> collect(const std::vector<fs::path>& client_folders, const fs::path& out) {
  std::vector<Job> jobs;
  for (const fs::path& client : client_folders)
    for (const fs::path& raw : client_recordings(client))
      jobs.push_back({raw, out / client.filename() / raw.parent_path().filename()});
  return jobs;
}

struct Result {
  std::string cause;  // empty: written
  std::vector<std::string> notes;
};

Result export_edf_one(const Job& job, const ExportRequest& request, const fs::path& target) {
  edf::EdfOptions options;
  options.rewards = request.rewards != 0;
  Result result;
  if (request.spans) {
    auto spans = request.spans(job.recording);
    if (!spans) return {spans.outcome.message(), {}};
    options.spans = std::move(*spans);
  }
  const EdfExport done = export_edf(job.recording, target, options);
  result.notes = done.notes;
  for (const common::Outcome& w : done.warnings) result.notes.push_back("warning: " + w.message());
  if (!done.outcome)
    result.cause = done.outcome.file == target.string() ? done.outcome.message() : done.outcome.sentence;
  return result;
}

Result export_one(const Job& job, const ExportRequest& request) {
  Result result;
  if (request.format == ExportFormat::edf) {
    std::error_code ec;
    fs::create_directories(job.folder, ec);
    if (ec) return {"cannot create " + job.folder.string() + ": " + ec.message(), {}};
    return export_edf_one(job, request, job.folder / (job.recording.stem().string() + ".edf"));
  }
  const auto bytes = listing_content(job.recording, request.format, request.rewards);
  if (!bytes) return {bytes.outcome.sentence, {}};
  const SavedListing saved = save_listing(job.folder, job.recording, *bytes, request.format);
  if (!saved.outcome) return {"cannot write " + saved.path.string() + ": " + saved.outcome.reason, {}};
  if (request.rows && request.format != ExportFormat::txt) {
    auto rows = request.rows(job.recording);
    if (!rows) return {rows.outcome.message(), {}};
    if (!rows->empty()) {
      const fs::path target = job.folder / (job.recording.stem().string() + "_" + request.rows_name +
                                            (request.format == ExportFormat::json ? ".json" : ".csv"));
      if (const auto written = common::replace_file_atomically(target, *rows); !written)
        return {"cannot write " + target.string() + ": " + written.reason, {}};
    }
  }
  return result;
}

}  // namespace

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress) {
  ExportSummary summary;
  std::vector<fs::path> clients;
  if (request.client) {
    auto found = client_folder(request.recordings, *request.client);
    if (!found) {
      summary.error = found.outcome.sentence;
      return summary;
    }
    clients.push_back(*found);
  } else {
    if (const auto check = check_recordings_folder(request.recordings); !check) {
      summary.error = check.sentence;
      return summary;
    }
    for (const fs::path& c : common::list_matching(request.recordings, "*", common::EntryKind::folders))
      if (is_listed_folder(c)) clients.push_back(c);
  }
  summary.clients = clients.size();

  const std::vector<Job> jobs = collect(clients, request.out);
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
        results[i] = Result{common::unexpected_failure_text(std::current_exception()), {}};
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
    if (r.cause.empty())
      ++summary.written;
    else
      summary.left_out.push_back({jobs[i].recording, std::move(r.cause)});
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return summary;
}

}  // namespace pravex::actions
