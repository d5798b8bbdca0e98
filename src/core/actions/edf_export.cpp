#include "actions/edf_export.hpp"

#include "actions/action_rows.hpp"
#include "common/atomic_write.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::actions {

namespace {

// What the file will hold: the recording's part with every action as an annotation.
// `notes` gets one line per channel left out, naming the recording.
common::Checked<edf::RecordingEdf> edf_file_part(const std::filesystem::path& recording, const edf::EdfOptions& options,
                                                 std::vector<std::string>& notes) {
  using common::ReadStatus;
  auto fail = [&recording](common::Outcome outcome) {
    return common::Checked<edf::RecordingEdf>{std::nullopt, common::in_file(std::move(outcome), recording)};
  };
  const auto file = rawfile::open_recording(recording);
  if (!file) return fail(common::failed(ReadStatus::cannot_open, "cannot be opened"));
  auto part = edf::recording_edf(file->bytes(), options);
  if (!part) return fail(part.outcome);
  for (const std::string& note : part->notes) notes.push_back(recording.string() + ": " + note);
  // A recording that logs no action still has its samples to give.  The rows go straight
  // into annotations: a million rewards are never held twice.
  for_each_action_row(file->bytes(), options.rewards ? 1 : 0, [&](const ActionRow& row) {
    edf::add_annotation(*part, row.time, edf::annotation_text(row.label, row.value, row.purpose));
  });
  for (const edf::EdfSpan& span : options.spans) edf::add_span_annotation(*part, span.from, span.to, span.text);
  return part;
}

}  // namespace

EdfExport export_edf(const std::filesystem::path& recording, const std::filesystem::path& out,
                     const edf::EdfOptions& options) {
  EdfExport done;
  const auto part = edf_file_part(recording, options, done.notes);
  if (!part) {
    done.outcome = part.outcome;
    return done;
  }
  const auto layout = edf::edf_layout(part->content);
  if (!layout) {
    done.outcome = common::in_file(layout.outcome, recording);
    return done;
  }
  const common::WriteOutcome written = common::replace_file_atomically(out, [&](const common::ByteSink& put) {
    edf::write_edf(part->content, *layout, put);  // a refused piece carries the system's reason
    return std::string();
  });
  if (!written)
    done.outcome =
        common::in_file(common::failed(common::ReadStatus::cannot_write, "cannot be written: " + written.reason), out);
  return done;
}

}  // namespace pravex::actions
