#include "export/edf_export.hpp"

#include "actions/action_rows.hpp"
#include "common/atomic_write.hpp"
#include "common/mapped_file.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::exports {

namespace {

// What the file will hold: the recording's part with every action as an annotation.
// `notes` gets one line per channel left out, naming the recording.
// The part's signals read from `file` while the file is written; the walks over it give
// its pages back through `pages` as they go.
common::Checked<RecordingEdf> edf_file_part(const std::filesystem::path& recording, common::ByteView file,
                                            const EdfOptions& options, common::PageReleaser& pages,
                                            std::vector<std::string>& notes, std::vector<common::Outcome>& warnings) {
  auto fail = [&recording](common::Outcome outcome) {
    return common::Checked<RecordingEdf>{std::nullopt, common::in_file(std::move(outcome), recording)};
  };
  // The header is decoded once and the data chains walked once, side by side, for the
  // warnings, the counts and the streams alike.
  rawfile::OpenedRecording opened = rawfile::opened_recording(file);
  warnings = rawfile::recording_warnings(opened, &pages);
  for (common::Outcome& w : warnings) w = common::in_file(std::move(w), recording);
  auto part = recording_edf(opened, options, &pages);
  if (!part) return fail(part.outcome);
  for (const std::string& note : part->notes) notes.push_back(recording.string() + ": " + note);
  // A recording that logs no action still has its samples to give.  The rows go straight
  // into annotations: a million rewards are never held twice.
  const actions::ActionListing listed =
      actions::for_each_action_row(opened, options.rewards ? 1 : 0, [&](const actions::ActionRow& row) {
        add_annotation(*part, row.time, annotation_text(row.label, row.value, row.purpose));
      });
  // A file without the recording's actions would pass for a whole one.
  if (listed.status == actions::ListingStatus::unreadable) return fail(listed.outcome);
  for (const EdfSpan& span : options.spans) add_span_annotation(*part, span.from, span.to, span.text);
  return part;
}

}  // namespace

EdfExport export_edf(const std::filesystem::path& recording, const std::filesystem::path& out,
                     const EdfOptions& options, const std::filesystem::path& within) {
  EdfExport done;
  const common::WriteRules rules = common::export_rules(recording, within);
  // A target that may not be replaced is named before the recording is read at all.
  if (common::Outcome allowed = common::check_target(out, rules); !allowed) {
    done.outcome = std::move(allowed);
    return done;
  }
  // Open until the last record is written: the samples come straight from the mapping.
  const auto file = rawfile::open_recording(recording);
  if (!file) {
    done.outcome = common::in_file(file.outcome, recording);
    return done;
  }
  common::PageReleaser pages(*file);
  auto part = edf_file_part(recording, file->bytes(), options, pages, done.notes, done.warnings);
  if (!part) {
    done.outcome = part.outcome;
    return done;
  }
  if (options.prepare_signals) {
    if (common::Outcome changed = options.prepare_signals(part->content); !changed) {
      done.outcome = common::in_file(std::move(changed), recording);
      return done;
    }
  }
  const auto layout = edf::edf_layout(part->content);
  if (!layout) {
    done.outcome = common::in_file(layout.outcome, recording);
    return done;
  }
  if (layout->late.count > 0) {
    const auto& late = layout->late;
    done.notes.push_back(recording.string() + ": " + std::to_string(late.count) + " annotation" +
                         (late.count == 1 ? " lies" : "s lie") + " more than " +
                         std::to_string(edf::kMostPaddingSeconds) + " s after the last sample (the latest " +
                         edf::decimal_text(late.latest, edf::onset_units_per_second(part->content.clock_rate)) +
                         " s after it); the data records end there and " +
                         (late.count == 1 ? "it keeps its" : "they keep their") + " onset in the last one");
  }
  const common::Outcome written = common::replace_file_atomically(
      out,
      [&](const common::ByteSink& put) {
        // The recording's pages the records came from are given back every few megabytes,
        // so a recording of days costs what a few of its records cost.
        common::PageReleaser written_pages(*file, 4);
        edf::write_edf(part->content, *layout, [&](std::string_view piece) {
          written_pages.visited();
          return put(piece);
        });  // a refused piece carries the system's reason
        return std::string();
      },
      rules);
  if (!written)
    done.outcome = common::in_file(
        common::failed(common::ReadStatus::cannot_write, "cannot be written: " + written.sentence), out);
  return done;
}

}  // namespace pravex::exports
