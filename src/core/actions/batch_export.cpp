#include "actions/batch_export.hpp"

#include "actions/client_recordings.hpp"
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

std::vector<Job> collect(const std::vector<fs::path>& client_folders, const fs::path& out) {
  std::vector<Job> jobs;
  for (const fs::path& client : client_folders)
    for (const fs::path& raw : client_recordings(client))
      jobs.push_back({raw, out / client.filename() / raw.parent_path().filename()});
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
