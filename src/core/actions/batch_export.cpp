#include "actions/batch_export.hpp"

#include <system_error>

#include "actions/listing_job.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

namespace {

struct Job {
  fs::path recording;
  fs::path folder;  // <out>/<client>/<class>
};

bool hidden(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.empty() || name.front() == '.';
}

std::vector<Job> collect(const std::vector<fs::path>& client_folders, const fs::path& out) {
  std::vector<Job> jobs;
  for (const fs::path& client : client_folders) {
    for (const fs::path& cls : common::list_matching(client, "*", common::EntryKind::folders)) {
      if (hidden(cls)) continue;
      for (const fs::path& raw : common::list_matching(cls, "*.RAW", common::EntryKind::files))
        jobs.push_back({raw, out / client.filename() / cls.filename()});
    }
  }
  return jobs;
}

// Why a recording gives no listing: it cannot be read, is no recording, or logs nothing.
std::string no_listing_cause(const fs::path& recording) {
  if (!common::MappedFile::open(recording)) return "cannot be opened";
  if (!rawfile::rawinfo(recording)) return "not a readable recording";
  return std::string(kNoEventsText);
}

}  // namespace

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress) {
  ExportSummary summary;
  std::error_code ec;
  if (!fs::is_directory(request.recordings, ec)) {
    summary.error = "the recordings folder " + request.recordings.string() + " does not exist";
    return summary;
  }
  std::vector<fs::path> clients;
  if (request.client) {
    if (!common::is_plain_name(*request.client)) {
      summary.error = "\"" + *request.client + "\" is no client code";
      return summary;
    }
    const auto found = common::resolve_nocase(request.recordings / *request.client);
    if (!found || !fs::is_directory(*found, ec)) {
      summary.error = "no client " + *request.client + " in " + request.recordings.string();
      return summary;
    }
    clients.push_back(*found);
  } else {
    for (const fs::path& c : common::list_matching(request.recordings, "*", common::EntryKind::folders))
      if (!hidden(c)) clients.push_back(c);
  }
  summary.clients = clients.size();

  const std::vector<Job> jobs = collect(clients, request.out);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    if (progress) progress(i, jobs.size(), job.recording);
    const auto bytes = listing_content(job.recording, request.format, request.rewards);
    if (!bytes) {
      summary.left_out.push_back({job.recording, no_listing_cause(job.recording)});
      continue;
    }
    const SavedListing saved = save_listing(job.folder, job.recording, *bytes, request.format);
    if (!saved.outcome) {
      summary.left_out.push_back({job.recording, "cannot write " + saved.path.string() + ": " + saved.outcome.reason});
      continue;
    }
    ++summary.written;
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return summary;
}

}  // namespace pravex::actions
