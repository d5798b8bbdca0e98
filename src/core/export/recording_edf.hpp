#pragma once
// A recording's part of an EDF+ file: its channels as signals, its start and client as the
// header's texts, and the place of every annotation inside the exported range.  The
// action items are added by the caller (they come from the action decoder), each through
// add_annotation so the range and anonymizing rules have one home.
//
//   EdfOptions options;
//   options.from = 60.0;                                  // the minute from 60 s on
//   options.to = 120.0;
//   auto part = recording_edf(file->bytes(), options);    // or why the recording gives none
//   for (const auto& note : part->notes) std::cerr << note << '\n';   // channels left out
//   add_annotation(*part, 512 * 70, annotation_text("F2 key", "", ""));   // at 70 s: kept at 10 s
//   auto bytes = edf_bytes(part->content);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "edf/edf_writer.hpp"
#include "rawfile/opened_recording.hpp"

namespace pravex::exports {

// An annotation with a duration (an artifact span), in 1/256 s from the recording's start.
struct EdfSpan {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::string text;  // UTF-8
};

struct EdfOptions {
  bool anonymize = false;      // patient "X X X X"; the client's code and name nowhere in the file
  bool rewards = true;         // reward items as annotations
  std::optional<double> from;  // seconds from the recording's start
  std::optional<double> to;
  std::vector<EdfSpan> spans;  // added with their durations, cut to the range
  // Applied to the signals before the file is laid out (the filters of a filtered
  // export); a failure names what was refused and stops the export.
  std::function<common::Outcome(edf::EdfContent&)> prepare_signals;
};

struct RecordingEdf {
  edf::EdfContent content;
  std::vector<std::string> notes;  // channels left out with their causes; many counted in one line
  // Where the exported range starts and ends, in clock ticks from the recording's start.
  std::int64_t start_ticks = 0;
  std::optional<double> end_seconds;
  // Texts the anonymized file must not hold (the client's code and name).
  std::vector<std::string> hidden;
};

// Everything but the actions.  The signals read their samples from `file` as the writer
// reaches them (edf::EdfSignal::read), so the bytes must outlive the part.  Fails when the header cannot be read, the
// clock rate is 0, the control chain cannot be walked to its end (the listing's refusal), or the range is empty or lies
// after the end of the recording.  Only the channel headers the file holds are read, and the channels kept hold no more
// samples than the file's bytes could.
// `pages` (optional) is told of every data block walked.
common::Checked<RecordingEdf> recording_edf(common::ByteView file, const EdfOptions& options,
                                            common::PageReleaser* pages = nullptr);
// The same on a recording opened once: its header as decoded there, its data chains
// surveyed once (or as surveyed already) for the counts and the streams alike.
common::Checked<RecordingEdf> recording_edf(rawfile::OpenedRecording& recording, const EdfOptions& options,
                                            common::PageReleaser* pages = nullptr);

// "label value purpose" parted by single blanks (each part trimmed, empty parts left out),
// from Latin-1 to UTF-8.
std::string annotation_text(std::string_view label, std::string_view value, std::string_view purpose);

// Adds the annotation at `time` (1/256 s from the recording's start) when it lies inside
// the exported range, with its onset relative to the range's start.
void add_annotation(RecordingEdf& part, std::uint32_t time, std::string text);

// Adds an annotation with a duration for the span [from, to) (1/256 s from the
// recording's start), cut to the exported range; nothing when no part of it lies inside.
void add_span_annotation(RecordingEdf& part, std::int64_t from, std::int64_t to, std::string text);

// "EEG " and the site (ASCII, trimmed) cut to 16 characters, or "EEG Ch<channel+1>".
std::string signal_label(std::size_t channel, std::string_view site);

}  // namespace pravex::exports
