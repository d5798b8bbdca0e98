#pragma once
// Which listing line (or band window) a place on the review's time axis goes with: the
// one nearest a time, and the next or previous line with a time of its own.  The traces'
// hover, the cursor the listing follows, the band strip's readout and the review's line
// keys all ask here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "actions/viewer_listing.hpp"
#include "review/review_recording.hpp"

namespace pravex::review {

// The index of the time nearest `wanted` in `rising` (times that do not fall along the
// index); on a tie the earlier.  Nothing when `rising` is empty.
std::optional<std::size_t> nearest_time(std::span<const double> rising, double wanted);

// The listing line (index into the listing's lines) with a time nearest `sample`, among
// `shown` (indexes into the lines, in order); lines without a time are passed over, and on
// a tie the earlier line wins (the action before its summary line).  Nothing when none of
// them has a time.
std::optional<std::size_t> nearest_line(const ReviewRecording& r, std::span<const std::uint32_t> shown, double sample);
// The same among all the listing's lines.
std::optional<std::size_t> nearest_line(const ReviewRecording& r, double sample);

// From the first shown line at or after `from`, the next (forward) or previous shown line
// with a time of its own, passing over those without (a reward summary).  Nothing when
// there is none that way: the caller stays where it is.
std::optional<std::uint32_t> step_timed_line(const actions::ViewerListing& v, std::span<const std::uint32_t> shown,
                                             std::uint32_t from, bool forward);

}  // namespace pravex::review
