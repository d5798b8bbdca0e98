#pragma once
// Export for analysis: the action listing of every recording of every client (or of one
// client) under a recordings folder, one file per recording, in a folder per client and
// protocol class:  <out>/<client>/<class>/<name>_acts.<txt|csv|json>.  Every file is
// written atomically; a recording without a listing is left out with its cause, and the
// run goes on with the next one.
//
//   ExportRequest request;
//   request.recordings = env.RAWPATH;
//   request.format = ExportFormat::csv;
//   request.out = out_folder;
//   const ExportSummary done = export_recordings(request, progress);
//   for (const LeftOut& l : done.left_out) std::cerr << l.recording << ": " << l.cause << '\n';

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/listing_job.hpp"

namespace pravex::actions {

struct LeftOut {
  std::filesystem::path recording;
  std::string cause;
};

struct ExportSummary {
  std::string error;  // the export could not start (no such client, no recordings folder, ...)
  std::size_t clients = 0;
  std::size_t written = 0;
  std::vector<LeftOut> left_out;
};

// Called before each recording (done counts from 0) and once more at the end.
using ExportProgress = std::function<void(std::size_t done, std::size_t total, const std::filesystem::path& file)>;

struct ExportRequest {
  std::filesystem::path recordings;   // the RAWPATH folder: <client>/<class>/*.RAW below it
  std::optional<std::string> client;  // only this client's folder (found without regard to case)
  ExportFormat format = ExportFormat::txt;
  int rewards = 0;  // as the listing's option
  std::filesystem::path out;
};

ExportSummary export_recordings(const ExportRequest& request, const ExportProgress& progress = {});

}  // namespace pravex::actions
