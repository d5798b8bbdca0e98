#pragma once
// A recording's artifacts read from its file and put where they leave the program: as
// EDF+ annotations with a duration ("BAD_artifact muscle EEG Fz": EEG programs that skip
// "BAD_" spans, as MNE does, then leave the same time out), and as listing rows (txt,
// csv, json) of their own kind beside the action rows.
//
//   auto a = artifacts_of("24032501.RAW", request);     // Checked<RecordingArtifacts>
//   options.spans = edf_spans(a->excluded, a->recording);  // exports::EdfOptions
//   std::cout << artifact_listing(*a, ListingFormat::csv);

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/recording_artifacts.hpp"
#include "export/recording_edf.hpp"

namespace pravex::artifacts {

// The recording's channel values and session with its artifacts.
struct ReadArtifacts {
  signal::SignalRecording recording;
  session::Session session;
  RecordingArtifacts artifacts;
};

// Reads the recording and its .review file; fails naming the recording or the damaged file.
common::Checked<ReadArtifacts> artifacts_of(const std::filesystem::path& recording, const ArtifactRequest& request);

// "BAD_artifact <cause>" and, for a span of one channel, its EDF+ signal label.
std::string edf_text(const ArtifactSpan& span, const signal::SignalRecording& recording);
std::vector<exports::EdfSpan> edf_spans(const std::vector<ArtifactSpan>& spans,
                                        const signal::SignalRecording& recording);

// What an EDF+ file of the recording carries: the spans the request leaves out, as
// annotations, and how much of the recording they cover.
struct ExportSpans {
  std::vector<exports::EdfSpan> spans;
  double excluded_seconds = 0;
  double seconds = 0;     // the recording's length; 0 when nothing needed reading
  std::string statement;  // "excluded 12.50 s of 600.00 s (2.1 %), 3 spans" or "nothing excluded"
};

// The spans an export carries.  With the stored spans alone and none to leave out, the
// recording itself is not read (a batch export stays as fast as without artifacts).
common::Checked<ExportSpans> export_spans(const std::filesystem::path& recording, const ArtifactRequest& request);

enum class ListingFormat : std::uint8_t { txt, csv, json };

// Every span (stored, detected, suggested) as a row: kind "artifact", from, to, seconds,
// channel, site, cause, source, limit, excluded, note.  csv: CR LF lines with a header;
// json: an object with the rows, the limits and the exclusion statement.
std::string artifact_listing(const ReadArtifacts& read, ListingFormat format, std::string_view choice);
// The same of spans held elsewhere (a review window's): `file` names the recording, `sites`
// its channels by index (8-bit text, as the recording has them).
std::string artifact_listing(const RecordingArtifacts& artifacts, std::string_view file,
                             std::span<const std::string> sites, ListingFormat format, std::string_view choice);

}  // namespace pravex::artifacts
