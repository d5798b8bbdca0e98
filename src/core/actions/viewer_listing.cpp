/*
 * Lays a listing out as one text buffer plus a table of line offsets, then filters and searches
 * through that table. Filtering yields indices into the table; the search functions take those
 * indices as the shown rows. matches_before counts the hits ahead of each shown row, and
 * step_match uses these counts to find a match's row and number without searching every line
 * again. Both must be given the same shown rows and needle, so the counts have to be remade when
 * either changes.
 */
#include "actions/viewer_listing.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace pravex::actions {

namespace {

// One byte folds to one byte, so an offset found in folded text is valid in the original. For
// example 'A' (65) becomes 97 and 0xC4 becomes 0xE4.
constexpr std::array<char, 256> kFolded = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    int folded = c;
    if (c >= 'A' && c <= 'Z') folded = c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) folded = c + 32;  // Latin-1 capitals, not the multiplication sign
    table[static_cast<std::size_t>(c)] = static_cast<char>(static_cast<unsigned char>(folded));
  }
  return table;
}();

// An empty needle would also keep the search loops below from advancing, as they step by the
// needle's length.
bool searchable(std::string_view needle) { return !needle.empty() && needle.find('\n') == std::string_view::npos; }

}  // namespace

ViewerListing viewer_listing(std::string_view listing) {
  ViewerListing v;
  // A line grows by at most one byte, the last piece by two. The reserve allows for lines of about
  // 24 bytes; shorter ones merely cost a reallocation.
  v.text.reserve(listing.size() + listing.size() / 24 + 2);
  v.lines.reserve(static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n')) + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listing.find('\n', start);
    std::string_view piece =
        listing.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    const auto time = line_hundredths(piece);
    // The start is read before the piece is appended. The length counts the added blank but not
    // the line end.
    v.lines.push_back(ViewerLine{v.text.size(), static_cast<std::uint32_t>(piece.size() + 1), classify_line(piece),
                                 time ? static_cast<std::int64_t>(*time) : -1});
    v.text += piece;
    v.text += " \n";
    // Tested after the push, so the piece behind the last line end gets a line too: "a\n" gives
    // two lines, and an empty listing gives one.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return v;
}

ViewerListing viewer_listing_taken(std::string&& listing) {
  // viewer_listing drops a CR at the very end even with no line end after it, while the loop below
  // keeps one there. Handing this case over keeps both results equal.
  if (!listing.empty() && listing.back() == '\r') return viewer_listing(std::string_view(listing));
  // Every line becomes itself, a blank and "\n": at most one byte longer than it was
  // ("\r\n" gives way to " \n"), so each line moves right, never left, and moving them
  // from the last to the first writes over nothing yet to be moved.  Until then a line's
  // start is where it lies in the listing as it came.
  ViewerListing v;
  std::size_t start = 0, size = 0;
  while (true) {
    const std::size_t end = listing.find('\n', start);
    std::string_view piece(listing.data() + start, (end == std::string::npos ? listing.size() : end) - start);
    if (end != std::string::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    const auto time = line_hundredths(piece);
    v.lines.push_back(ViewerLine{start, static_cast<std::uint32_t>(piece.size() + 1), classify_line(piece),
                                 time ? static_cast<std::int64_t>(*time) : -1});
    size += piece.size() + 2;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // This never cuts text off: "ab\r\nc" has 5 bytes and grows to the 7 of "ab \nc \n". The table
  // holds offsets, not pointers, so a reallocation does no harm.
  listing.resize(size);
  std::size_t to = size;
  for (auto line = v.lines.rbegin(); line != v.lines.rend(); ++line) {
    const std::size_t length = line->length - 1;
    to -= length + 2;
    // Source and target can overlap, which memcpy does not allow. In "ab\r\nc" the "c" stays at 4,
    // then "ab" stays at 0.
    std::memmove(listing.data() + to, listing.data() + line->start, length);
    listing[to + length] = ' ';
    listing[to + length + 1] = '\n';
    // Overwritten after the move, which still needed the old start.
    line->start = to;
  }
  v.text = std::move(listing);
  return v;
}

std::vector<std::int64_t> line_times(const ViewerListing& v) {
  std::vector<std::int64_t> times;
  times.reserve(v.lines.size());
  std::int64_t last = -1;
  for (const ViewerLine& line : v.lines) {
    if (line.hundredths >= 0) last = line.hundredths;
    times.push_back(last);
  }
  return times;
}

std::vector<std::uint32_t> lines_of_kinds(const ViewerListing& v, const std::array<bool, kLineKinds>& wanted) {
  std::vector<std::uint32_t> shown;
  shown.reserve(v.lines.size());
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    // Length 1 means just the added blank. A last line with text of its own is filtered like the
    // others.
    const bool closing = i + 1 == v.lines.size() && v.lines[i].length == 1;
    if (closing || wanted[static_cast<std::size_t>(v.lines[i].kind)]) shown.push_back(static_cast<std::uint32_t>(i));
  }
  return shown;
}

std::optional<std::size_t> first_line_at_or_after(const ViewerListing& v, std::span<const std::uint32_t> shown,
                                                  std::uint64_t hundredths) {
  // Summary lines have no time, and a listing need not be sorted, so this is a plain walk.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::int64_t t = v.lines[shown[i]].hundredths;
    // The sign is tested before the cast; -1 as unsigned would be huge and pass for a late time.
    if (t >= 0 && static_cast<std::uint64_t>(t) >= hundredths) return i;
  }
  return std::nullopt;
}

char fold_case(char c) { return kFolded[static_cast<unsigned char>(c)]; }

std::string fold_case(std::string_view text) {
  std::string out(text.size(), '\0');
  std::transform(text.begin(), text.end(), out.begin(), [](char c) { return fold_case(c); });
  return out;
}

std::vector<std::size_t> line_matches(std::string_view line, std::string_view needle, bool ignore_case) {
  std::vector<std::size_t> at;
  if (!searchable(needle)) return at;
  std::string folded_line, folded_needle;
  if (ignore_case) {
    folded_line = fold_case(line);
    folded_needle = fold_case(needle);
    // The views now point into local strings, which is fine because offsets alone are returned.
    line = folded_line;
    needle = folded_needle;
  }
  // Resuming behind the whole match keeps hits apart: "aa" in "aaaa" matches at 0 and 2.
  for (std::size_t p = line.find(needle); p != std::string_view::npos; p = line.find(needle, p + needle.size()))
    at.push_back(p);
  return at;
}

// Needs `shown` in ascending order and the lines in text order, because `row` only moves forward.
std::vector<std::uint32_t> matches_before(std::string_view text, std::span<const ViewerLine> lines,
                                          std::span<const std::uint32_t> shown, std::string_view needle) {
  std::vector<std::uint32_t> before(shown.size() + 1, 0);
  if (!searchable(needle)) return before;
  // One pass over the whole text; a match never spans a line end, so each one falls in
  // exactly one line, and the hits come in the order of the lines.
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  std::size_t row = 0;
  auto from = text.begin();
  while (true) {
    const auto hit = std::search(from, text.end(), searcher);
    if (hit == text.end()) break;
    const auto at = static_cast<std::size_t>(hit - text.begin());
    while (row < shown.size() && lines[shown[row]].start + lines[shown[row]].length <= at) ++row;
    if (row == shown.size()) break;
    // A hit in a hidden line lies before the start of the next shown line and is not counted.
    if (lines[shown[row]].start <= at) ++before[row + 1];
    from = hit + static_cast<std::ptrdiff_t>(needle.size());
  }
  // Turns counts per row into running sums: rows with 2, 0 and 1 hits give {0, 2, 2, 3}.
  for (std::size_t i = 1; i < before.size(); ++i) before[i] += before[i - 1];
  return before;
}

std::optional<MatchPlace> step_match(const ViewerListing& v, std::span<const std::uint32_t> shown,
                                     std::span<const std::uint32_t> before, std::string_view needle, bool ignore_case,
                                     ShownPlace from, bool forward) {
  const std::uint32_t total = before.empty() ? 0 : before.back();
  if (total == 0 || before.size() != shown.size() + 1) return std::nullopt;
  // A row past the end is allowed: forward then yields the first match of all, backward the last.
  const bool in_rows = from.row < shown.size();
  if (in_rows) {
    const auto here = line_matches(line_text(v, shown[from.row]), needle, ignore_case);
    if (forward) {
      for (std::size_t k = 0; k < here.size(); ++k)
        if (here[k] >= from.column) return MatchPlace{{from.row, here[k]}, before[from.row] + k};
    } else {
      for (std::size_t k = here.size(); k-- > 0;)
        if (here[k] < from.column) return MatchPlace{{from.row, here[k]}, before[from.row] + k};
    }
  }
  // The match by number: the first after this row, or the last before it, wrapping round.
  std::uint32_t number = 0;
  if (forward) {
    // before[row + 1] is the number of the first match below this row; when it equals the total
    // there is none, and the search restarts at 0.
    number = in_rows ? before[from.row + 1] : total;
    if (number == total) number = 0;
  } else {
    number = in_rows ? before[from.row] : total;
    // before[row] matches lie above this row, so the last of them has that number less one; with
    // none above, the last match overall is taken.
    number = (number == 0 ? total : number) - 1;
  }
  // The last entry not above `number` marks the row, which skips rows without hits. With {0, 2, 2,
  // 3}, number 2 lands in row 2 as its match 0.
  const auto row =
      static_cast<std::size_t>(std::upper_bound(before.begin(), before.end(), number) - before.begin()) - 1;
  const auto there = line_matches(line_text(v, shown[row]), needle, ignore_case);
  const std::size_t k = number - before[row];
  if (k >= there.size()) return std::nullopt;  // `before` was made for another needle
  return MatchPlace{{row, there[k]}, number};
}

}  // namespace pravex::actions
