#pragma once
// The listing as the viewer shows it, kept as one buffer with a table of its lines, so
// that a view can draw, filter and search a listing of a million lines without laying
// out more than the lines on screen.
//
//   ViewerListing v = viewer_listing(listing);
//   std::vector<std::uint32_t> rows = lines_of_kinds(v, wanted);      // what is shown
//   std::vector<std::uint32_t> before = matches_before(v.text, v.lines, rows, "eyes");
//   auto first = step_match(v, rows, before, "eyes", false, {0, 0}, true);

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/listing_lines.hpp"

namespace pravex::actions {

struct ViewerLine {
  std::size_t start = 0;     // in ViewerListing::text
  std::uint32_t length = 0;  // with the blank the viewer adds, without the line end
  LineKind kind = LineKind::other;
  std::int64_t hundredths = -1;  // -1: no time of its own (a reward summary line)
};

struct ViewerListing {
  // Every line of the listing followed by one blank and "\n"; the piece after the last
  // line end is empty, so the text ends with a line holding a single blank.
  std::string text;
  std::vector<ViewerLine> lines;
};

// Splits at the line ends (a CR before one is dropped) and adds the blanks.
ViewerListing viewer_listing(std::string_view listing);
// The same, turning the listing's own buffer into the viewer's: a listing of a million
// lines is then held once, not twice.
ViewerListing viewer_listing_taken(std::string&& listing);

// A line as shown, its blank included.
inline std::string_view line_text(const ViewerListing& v, std::size_t line) {
  return std::string_view(v.text).substr(v.lines[line].start, v.lines[line].length);
}

// Per line its time in hundredths, a line without one (a reward summary) taking the time
// of the line before; -1 before the first timed line.
std::vector<std::int64_t> line_times(const ViewerListing& v);

// The lines of the wanted kinds, in order.  The closing blank line is the viewer's own and
// is always kept.
std::vector<std::uint32_t> lines_of_kinds(const ViewerListing& v, const std::array<bool, kLineKinds>& wanted);

// The index (into `shown`) of the first shown line at or after the time, if any.
std::optional<std::size_t> first_line_at_or_after(const ViewerListing& v, std::span<const std::uint32_t> shown,
                                                  std::uint64_t hundredths);

// Case is ignored by Latin-1 letters: A-Z and the accented capitals fold to small letters.
char fold_case(char c);
std::string fold_case(std::string_view text);

// Where `needle` matches in `line`: left to right, without overlap.  Nothing matches an
// empty needle or one holding a line end.
std::vector<std::size_t> line_matches(std::string_view line, std::string_view needle, bool ignore_case);

// For each shown line, how many matches the shown lines before it hold; one entry more
// than `shown`, the last being the total.  Exact matching: when case is ignored, pass the
// folded text and the folded needle.
std::vector<std::uint32_t> matches_before(std::string_view text, std::span<const ViewerLine> lines,
                                          std::span<const std::uint32_t> shown, std::string_view needle);

struct ShownPlace {
  std::size_t row = 0;  // index into the shown lines
  std::size_t column = 0;
};

struct MatchPlace {
  ShownPlace place;
  std::size_t number = 0;  // 0 for the first match of the shown lines
};

// The first match starting at or after `from` (forward), or the last one starting before
// it; past either end the search wraps round.  Nothing when there is no match at all.
std::optional<MatchPlace> step_match(const ViewerListing& v, std::span<const std::uint32_t> shown,
                                     std::span<const std::uint32_t> before, std::string_view needle, bool ignore_case,
                                     ShownPlace from, bool forward);

}  // namespace pravex::actions
