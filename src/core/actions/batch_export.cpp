#include "actions/batch_export.hpp"

#include <system_error>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "common/atomic_write.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

namespace {

struct Job {
  fs::path recording;
  fs::path target;
};

bool hidden(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.empty() || name.front() == '.';
}

std::vector<Job> collect(const std::vector<fs::path>& client_folders, const fs::path& out, ExportFormat format) {
  std::vector<Job> jobs;
  for (const fs::path& client : client_folders) {
    for (const fs::path& cls : common::list_matching(client, "*", common::EntryKind::folders)) {
      if (hidden(cls)) continue;
      for (const fs::path& raw : common::list_matching(cls, "*.RAW", common::EntryKind::files)) {
        const std::string name = raw.stem().string() + "_acts." + std::string(extension_of(format));
        jobs.push_back({raw, out / client.filename() / cls.filename() / name});
      }
    }
  }
  return jobs;
}

// Why a recording gives no listing: it cannot be read, is no recording, or logs nothing.
std::string no_listing_cause(const fs::path& recording) {
  if (!common::MappedFile::open(recording)) return "cannot be opened";
  if (!rawfile::rawinfo(recording)) return "not a readable recording";
  return "File has no events recorded!!!";
}

std::optional<std::string> content(const fs::path& recording, ExportFormat format, int rewards) {
  if (format == ExportFormat::txt) {
    const auto listing = report_actions(recording, rewards, true, nullptr, nullptr);
    if (!listing) return std::nullopt;
    return common::with_crlf(*listing);
  }
  const auto rows = action_rows(recording, rewards);
  if (!rows) return std::nullopt;
  return format == ExportFormat::csv ? rows_csv(*rows) : common::with_crlf(rows_json(*rows));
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

  const std::vector<Job> jobs = collect(clients, request.out, request.format);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
    if (progress) progress(i, jobs.size(), job.recording);
    const auto bytes = content(job.recording, request.format, request.rewards);
    if (!bytes) {
      summary.left_out.push_back({job.recording, no_listing_cause(job.recording)});
      continue;
    }
    fs::create_directories(job.target.parent_path(), ec);
    if (ec) {
      summary.left_out.push_back(
          {job.recording, "cannot create " + job.target.parent_path().string() + ": " + ec.message()});
      continue;
    }
    const auto outcome = common::replace_file_atomically(job.target, *bytes);
    if (!outcome) {
      summary.left_out.push_back({job.recording, "cannot write " + job.target.string() + ": " + outcome.reason});
      continue;
    }
    ++summary.written;
  }
  if (progress) progress(jobs.size(), jobs.size(), {});
  return summary;
}

}  // namespace pravex::actions
