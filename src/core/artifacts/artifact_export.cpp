/*
 * Turns a recording's artifact spans into EDF+ annotations and into txt, csv or json listings.
 * artifacts_of reads signals and session and has recording_artifacts work out the spans;
 * export_spans calls it when it cannot answer without the signals. Listings gather stored,
 * detected and suggested spans through rows_of, while EDF+ output takes the excluded spans alone.
 * A failed step hands its outcome up with no value beside it.
 */
#include "artifacts/artifact_export.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "artifacts/review_file.hpp"
#include "common/csv.hpp"
#include "common/text.hpp"

namespace pravex::artifacts {

namespace {

// Points into the RecordingArtifacts given to rows_of, so rows must not outlive it, nor its span
// vectors change meanwhile.
struct Row {
  const ArtifactSpan* span;
  bool excluded;
};

// Empty for a span of every channel and for an index beyond `sites`. Sites are 8-bit text and the
// listing is UTF-8, hence the conversion.
std::string site_of(const ArtifactSpan& s, std::span<const std::string> sites) {
  if (!s.channel || *s.channel >= sites.size()) return {};
  return common::latin1_to_utf8(sites[*s.channel]);
}

// Stored spans first, then those found now that the file does not hold, then suggestions.
std::vector<Row> rows_of(const RecordingArtifacts& a) {
  std::vector<Row> rows;
  auto excluded = [&](const ArtifactSpan& s) {
    return std::find(a.excluded.begin(), a.excluded.end(), s) != a.excluded.end();
  };
  for (const ArtifactSpan& s : a.stored) rows.push_back({&s, excluded(s)});
  for (const ArtifactSpan& s : a.detected) {
    // Source, limit and note are not compared: a stored span with source accepted still matches
    // the automatic one at the same place, which would otherwise be listed twice.
    const bool held = std::any_of(a.stored.begin(), a.stored.end(), [&](const ArtifactSpan& o) {
      return o.from == s.from && o.to == s.to && o.channel == s.channel && o.cause == s.cause;
    });
    if (!held) rows.push_back({&s, excluded(s)});
  }
  for (const ArtifactSpan& s : a.suggestions) rows.push_back({&s, false});
  // Stable, so among equal starts stored spans stay before detected ones, and those before
  // suggestions.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.span->from < y.span->from; });
  return rows;
}

// The table rows below are filled in this order and matched by position, so a new column needs its
// name here and its value at the same place there. The json branch spells out its own keys.
constexpr std::string_view kFields[] = {"kind",  "from",   "to",    "seconds",  "channel", "site",
                                        "cause", "source", "limit", "excluded", "note"};

}  // namespace

common::Checked<ReadArtifacts> artifacts_of(const std::filesystem::path& recording, const ArtifactRequest& request) {
  ReadArtifacts read;
  auto values = signal::read_signals(recording);
  if (!values) return {std::nullopt, values.outcome};
  auto session = session::read_session(recording);
  if (!session) return {std::nullopt, session.outcome};
  // Must run before the moves below, which empty the signals and session it reads.
  auto artifacts = recording_artifacts(*values, *session, request);
  if (!artifacts) return {std::nullopt, artifacts.outcome};
  read.recording = std::move(*values);
  read.session = std::move(*session);
  read.artifacts = std::move(*artifacts);
  return {std::move(read), {}};
}

std::string edf_text(const ArtifactSpan& span, const signal::SignalRecording& recording) {
  std::string text = "BAD_artifact " + std::string(cause_name(span.cause));
  // A span of every channel ends at the cause. An index past the recording's channels still gets a
  // label, from the index and an empty site.
  if (span.channel) {
    const std::string site = *span.channel < recording.channels.size() ? recording.channels[*span.channel].site : "";
    text += " " + exports::signal_label(*span.channel, site);
  }
  return text;
}

std::vector<exports::EdfSpan> edf_spans(const std::vector<ArtifactSpan>& spans,
                                        const signal::SignalRecording& recording) {
  std::vector<exports::EdfSpan> out;
  out.reserve(spans.size());
  for (const ArtifactSpan& s : spans) out.push_back({s.from, s.to, edf_text(s, recording)});
  return out;
}

common::Checked<ExportSpans> export_spans(const std::filesystem::path& recording, const ArtifactRequest& request) {
  ExportSpans out;
  // Set before the early returns, so a result without spans still carries a statement; `seconds`
  // stays 0 on those paths.
  out.statement = excluded_text({}, std::nullopt, 0);
  if (request.choice == ArtifactChoice::none) return {std::move(out), {}};
  // Without a review path or a confirmed span the answer is known before any signal is read. A
  // review that cannot be read is a failure, not an empty result.
  if (request.choice == ArtifactChoice::stored) {
    if (!request.review_file) return {std::move(out), {}};
    auto review = read_review(*request.review_file);
    if (!review) return {std::nullopt, review.outcome};
    if (std::none_of(review->spans.begin(), review->spans.end(), is_confirmed)) return {std::move(out), {}};
  }
  auto read = artifacts_of(recording, request);
  if (!read) return {std::nullopt, read.outcome};
  const RecordingArtifacts& a = read->artifacts;
  out.spans = edf_spans(a.excluded, read->recording);
  out.seconds = a.seconds;
  out.excluded_seconds = excluded_seconds(a.excluded, std::nullopt, a.seconds);
  out.statement = excluded_text(a.excluded, std::nullopt, a.seconds);
  return {std::move(out), {}};
}

std::string artifact_listing(const ReadArtifacts& read, ListingFormat format, std::string_view choice) {
  std::vector<std::string> sites;
  for (const signal::SignalChannel& c : read.recording.channels) sites.push_back(c.site);
  return artifact_listing(read.artifacts, read.recording.file, sites, format, choice);
}

std::string artifact_listing(const RecordingArtifacts& a, std::string_view file, std::span<const std::string> sites,
                             ListingFormat format, std::string_view choice) {
  const std::vector<Row> rows = rows_of(a);
  const std::string statement = excluded_text(a.excluded, std::nullopt, a.seconds);
  if (format == ListingFormat::json) {
    nlohmann::ordered_json doc;
    doc["file"] = common::latin1_to_utf8(file);
    doc["seconds"] = a.seconds;
    doc["artifacts"] = std::string(choice);
    doc["excluded_seconds"] = excluded_seconds(a.excluded, std::nullopt, a.seconds);
    // A length of 0 gives 0 instead of a division by zero. 12.5 s out of 600 s gives 100 * 12.5 /
    // 600, about 2.083, unrounded.
    doc["percent_excluded"] =
        a.seconds > 0 ? 100.0 * excluded_seconds(a.excluded, std::nullopt, a.seconds) / a.seconds : 0.0;
    doc["excluded"] = statement;
    if (a.detected_with) doc["detection"] = limits_text(*a.detected_with);
    if (a.stored_limits) doc["stored_detection"] = limits_text(*a.stored_limits);
    // `spans` refers to an element inside doc. An ordered_json object keeps its members in a
    // vector, so adding a key to doc while this reference is in use could leave it dangling; the
    // array therefore comes last.
    auto& spans = doc["spans"] = nlohmann::ordered_json::array();
    for (const Row& r : rows) {
      const ArtifactSpan& s = *r.span;
      nlohmann::ordered_json o;
      o["kind"] = "artifact";
      o["from"] = seconds_of(s.from);
      o["to"] = seconds_of(s.to);
      o["seconds"] = seconds_of(s.to - s.from);
      o["channel"] = s.channel ? nlohmann::ordered_json(*s.channel + 1) : nlohmann::ordered_json("all");
      o["site"] = site_of(s, sites);
      o["cause"] = cause_name(s.cause);
      o["source"] = source_name(s.source);
      o["limit"] = s.limit;
      o["excluded"] = r.excluded;
      o["note"] = s.note;
      spans.push_back(std::move(o));
    }
    // With the replace handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw and lose the whole listing.
    return doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  }
  std::vector<std::vector<std::string>> table;
  for (const Row& r : rows) {
    const ArtifactSpan& s = *r.span;
    table.push_back({"artifact", seconds_text(s.from), seconds_text(s.to), seconds_text(s.to - s.from),
                     channel_text(s.channel), site_of(s, sites), std::string(cause_name(s.cause)),
                     std::string(source_name(s.source)), common::format_c("%g", s.limit), r.excluded ? "yes" : "no",
                     s.note});
  }
  std::string out;
  if (format == ListingFormat::csv) {
    auto line = [&out](const auto& fields) {
      bool first = true;
      for (const auto& f : fields) {
        if (!first) out += ',';
        first = false;
        common::append_csv_field(out, f);
      }
      out += "\r\n";
    };
    line(kFields);
    for (const auto& t : table) line(t);
    return out;
  }
  // txt: aligned columns, the statement last.
  std::vector<std::size_t> width(std::size(kFields));
  // Starting from the header names keeps columns as wide as their titles when values are shorter
  // or there are no rows.
  for (std::size_t i = 0; i < width.size(); ++i) width[i] = kFields[i].size();
  for (const auto& t : table)
    for (std::size_t i = 0; i < width.size(); ++i) width[i] = std::max(width[i], t[i].size());
  auto line = [&](const auto& fields) {
    std::string l;
    for (std::size_t i = 1; i < width.size(); ++i) {  // the kind is the same on every row
      std::string f(fields[i]);
      // resize pads but cannot cut, since width[i] is the largest size in its column. The note is
      // last and stays unpadded.
      if (i + 1 < width.size()) f.resize(width[i], ' ');
      l += f + (i + 1 < width.size() ? "  " : "");
    }
    out += std::string(common::trim_right(l)) + "\n";
  };
  line(kFields);
  for (const auto& t : table) line(t);
  // Counts the listed rows, suggestions included, while the statement covers excluded spans alone,
  // so the two can differ.
  out += std::to_string(rows.size()) + (rows.size() == 1 ? " span; " : " spans; ") + statement +
         " (artifacts: " + std::string(choice) + ")\n";
  if (a.detected_with) out += "detection: " + limits_text(*a.detected_with) + "\n";
  if (a.stored_limits) out += "stored spans found with: " + limits_text(*a.stored_limits) + "\n";
  for (const std::string& note : a.notes) out += "note: " + note + "\n";
  return out;
}

}  // namespace pravex::artifacts
