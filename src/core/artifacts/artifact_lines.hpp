#pragma once
// A recording's artifact spans among the lines of its action listing, as lines of their own
// kind (actions::LineKind::artifact), so that a reader meets them where they happen and can
// show or hide them like any other kind:
//
//   " 13:19.00  Artifact           Cz-A1            muscle to 13:22.50 (3.50 s), suggestion"
//   "  2:05.00  Artifact           all              marked to 2:07.25 (2.25 s), excluded: head turned"
//
//   auto v = with_artifact_lines(window_listing, spans, sites);   // the old artifact lines replaced
//   actions::line_times(v);                                       // the times the review follows

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/viewer_listing.hpp"
#include "artifacts/artifact_span.hpp"

namespace pravex::artifacts {

// The span as a listing line (without its line end): at its start, the channel's site (or
// "Ch n" without one, "all" for every channel), the cause, its end and length, whether
// figures leave it out ("excluded") or it waits to be judged ("suggestion"), and its note.
std::string artifact_line(const ArtifactSpan& span, std::string_view site);

// `listing` with its artifact lines (if any) dropped and one line per span put in: after
// the lines of the time it starts at, spans of one time in the order given.  `sites` by
// channel index.
actions::ViewerListing with_artifact_lines(const actions::ViewerListing& listing, std::vector<ArtifactSpan> spans,
                                           std::span<const std::string> sites);

}  // namespace pravex::artifacts
