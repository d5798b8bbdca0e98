#include "actions/batch_export.hpp"

#include <sstream>
#include <system_error>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "actions/client_recordings.hpp"
#include "actions/listing_job.hpp"
#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "common/paths.hpp"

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

// The listing of `recording` in the format, or why there is none: the cause and place
// of a recording that cannot be read, or that it logs nothing.
common::Checked<std::string> content(const fs::path& recording, ExportFormat format, int rewards) {
  ActionListing listing;
  if (format == ExportFormat::txt) {
    // The text form is the listing as report_actions gives it (save_listing adds the CR LF).
    listing = action_listing(recording, rewards);
  } else {
    std::ostringstream rows;
    listing = write_action_rows(recording, rewards, format == ExportFormat::csv ? RowFormat::csv : RowFormat::json,
                                rows, "\r\n");
    listing.text = std::move(rows).str();
  }
  if (listing.status == ListingStatus::listed) return {std::move(listing.text), {}};
  if (listing.status == ListingStatus::no_events)
    return {std::nullopt, common::failed(common::ReadStatus::wrong_shape, std::string(kNoEventsText))};
  return {std::nullopt, std::move(listing.outcome)};
}

// Writes one file the way the tool saves a listing: the text through save_listing
// ("<stem>_acts.txt"), the rows as "<stem>_acts.csv" or ".json", each replaced atomically.
SavedListing write_one(const Job& job, ExportFormat format, const std::string& bytes) {
  if (format == ExportFormat::txt) return save_listing(job.folder, job.recording, bytes);
  SavedListing saved;
  saved.path = job.folder / (job.recording.stem().string() + "_acts." + std::string(extension_of(format)));
  saved.outcome = common::replace_file_atomically(saved.path, bytes);
  return saved;
}

}  // namespace

std::optional<ExportFormat> export_format(std::string_view name) {
  if (name == "txt") return ExportFormat::txt;
  if (name == "csv") return ExportFormat::csv;
  if (name == "json") return ExportFormat::json;
  return std::nullopt;
}

std::string_view extension_of(ExportFormat format) {
  switch (format) {
    case ExportFormat::csv:
      return "csv";
    case ExportFormat::json:
      return "json";
    case ExportFormat::txt:
      break;
  }
  return "txt";
}

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress) {
  ExportSummary summary;
  std::error_code ec;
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
    const auto bytes = content(job.recording, request.format, request.rewards);
    if (!bytes) {
      summary.left_out.push_back({job.recording, bytes.outcome.sentence});
      continue;
    }
    fs::create_directories(job.folder, ec);
    if (ec) {
      summary.left_out.push_back({job.recording, "cannot create " + job.folder.string() + ": " + ec.message()});
      continue;
    }
    const SavedListing saved = write_one(job, request.format, *bytes);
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
