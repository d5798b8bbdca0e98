/*
 * Writes artifact spans as action listing lines and weaves them into an existing listing.
 * with_artifact_lines sorts the spans, makes a line of each with artifact_line, and merges these
 * with the old lines by the time they show. The merged plain text then goes through
 * viewer_listing, which builds the result anew.
 */
#include "artifacts/artifact_lines.hpp"

#include <algorithm>
#include <limits>

#include "actions/action_listing.hpp"
#include "actions/listing_lines.hpp"
#include "common/text.hpp"

namespace pravex::artifacts {

namespace {

// The listing's clock holds 32 bits of ticks; a span is never before the start.
std::uint32_t listing_ticks(std::int64_t ticks) {
  // Clamping comes before the cast, which would wrap a negative tick to a huge time.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::string_view without_blank(std::string_view line) {
  if (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string artifact_line(const ArtifactSpan& span, std::string_view site) {
  std::string end;
  actions::append_time(end, listing_ticks(span.to));
  // append_time may pad with blanks on the left; they are cut so that the text reads "to
  // 13:22.50". From 13:19.00 that is 896 ticks, shown as 3.50 s.
  const std::size_t digits = end.find_first_not_of(' ');
  std::string what = std::string(cause_name(span.cause)) + " to " +
                     end.substr(digits == std::string::npos ? 0 : digits) + " (" +
                     common::format_c("%.2f", seconds_of(span.to - span.from)) + " s), " +
                     (is_confirmed(span) ? "excluded" : "suggestion");
  // The listing is in the recording's 8-bit text; notes are UTF-8.
  if (!span.note.empty()) what += ": " + common::utf8_to_latin1(span.note);
  actions::ActionText text{std::string(actions::kArtifactLabel), span.channel ? std::string(site) : "all", {}};
  text.purpose = what;
  std::string line = actions::item_line(listing_ticks(span.from), text);
  line.pop_back();  // the line end
  return line;
}

actions::ViewerListing with_artifact_lines(const actions::ViewerListing& listing, std::vector<ArtifactSpan> spans,
                                           std::span<const std::string> sites) {
  std::stable_sort(spans.begin(), spans.end(),
                   [](const ArtifactSpan& a, const ArtifactSpan& b) { return a.from < b.from; });
  struct Made {
    std::string text;
    std::int64_t hundredths;
  };
  std::vector<Made> made;
  made.reserve(spans.size());
  for (const ArtifactSpan& s : spans) {
    const std::string_view site = s.channel && *s.channel < sites.size() ? std::string_view(sites[*s.channel]) : "";
    std::string text = artifact_line(s, site);
    // The time the line reads, as every other line's is read.
    const auto hundredths = actions::line_hundredths(text);
    // A line whose time cannot be read counts as time 0.
    made.push_back({std::move(text), hundredths ? static_cast<std::int64_t>(*hundredths) : 0});
  }

  std::string plain;
  plain.reserve(listing.text.size() + made.size() * 80);
  std::size_t next = 0;
  const auto put_until = [&](std::int64_t before) {
    // Strictly earlier spans go out, so a span at 500 hundredths lands after all lines at 500 and
    // before one at 600. `next` never goes back, so no span is written twice.
    for (; next < made.size() && made[next].hundredths < before; ++next) {
      plain += made[next].text;
      plain += '\n';
    }
  };
  // The last line is the viewer's own closing blank line, made again by viewer_listing.
  const std::size_t lines = listing.lines.empty() ? 0 : listing.lines.size() - 1;
  for (std::size_t i = 0; i < lines; ++i) {
    const actions::ViewerLine& line = listing.lines[i];
    // Old artifact lines are dropped here, so a repeated call replaces them instead of doubling
    // them.
    if (line.kind == actions::LineKind::artifact) continue;
    // A line without a time (negative hundredths) lets no span in before it and stays with the
    // line above.
    if (line.hundredths >= 0) put_until(line.hundredths);
    plain += without_blank(actions::line_text(listing, i));
    plain += '\n';
  }
  // Puts out the spans later than the last timed line, or all of them when the listing is empty.
  put_until(std::numeric_limits<std::int64_t>::max());
  return actions::viewer_listing(plain);
}

}  // namespace pravex::artifacts
