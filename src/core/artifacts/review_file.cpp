/*
 * Reads, writes and edits the file that keeps a recording's artifact spans, as an INI text with a
 * section for the detection limits and a numbered section per span. Parsing checks each value and
 * reports a bad one with its line, which it finds by searching the text again, because the parsed
 * dictionary is looked up by option and not by line. An edit takes the lock, reads the current
 * file, removes, adds or replaces spans, and writes the whole text back. Spans are kept sorted by
 * time, both in memory and in the file.
 */
#include "artifacts/review_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <tuple>

#include "clients/clients_lock.hpp"
#include "common/atomic_write.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "common/text_file.hpp"
#include "config/ini.hpp"

namespace pravex::artifacts {

namespace fs = std::filesystem;
using common::ReadStatus;

namespace {

constexpr std::string_view kDetection = "detection";
constexpr std::string_view kSpanPrefix = "span";

// Ties an option name in the file to its field; writer and parser both walk this table, so a limit
// added here is stored and read back without further code.
struct LimitKey {
  std::string_view option;
  double DetectionLimits::*member;
};
constexpr LimitKey kLimitKeys[] = {
    {"amplitude_uv", &DetectionLimits::amplitude_uv},     {"flat_uv", &DetectionLimits::flat_uv},
    {"muscle_uv", &DetectionLimits::muscle_uv},           {"muscle_low_hz", &DetectionLimits::muscle_low_hz},
    {"muscle_high_hz", &DetectionLimits::muscle_high_hz}, {"window_s", &DetectionLimits::window_seconds},
    {"step_s", &DetectionLimits::step_seconds},
};

// Up to ten significant digits without trailing zeros: 0.5 is written as "0.5" and 100 as "100".
std::string number_text(double v) { return common::format_c("%.10g", v); }

// A note is one line of the file.  The dialect reads "%(" as the start of a reference,
// however many "%" precede it, so a note keeps it as "% (".
std::string stored_note(std::string_view note) {
  // For example, "50%(left)" becomes "50% (left)". A line break turns into a space, as it would
  // otherwise end the value early.
  std::string out;
  for (char c : note) {
    if (c == '(' && !out.empty() && out.back() == '%') out.push_back(' ');
    out.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return std::string(common::trim(out));
}

// The whole trimmed text must be one finite number: "1.5" passes, while "1.5 s", "inf" and an
// empty text give nothing.
std::optional<double> number_of(std::string_view text) {
  text = common::trim(text);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The 1-based line of `option` in `section` (or of the section's header when no option is
// given), for failures that the INI reader cannot see: it knows options, not their meaning.
std::uint64_t line_of(std::string_view text, std::string_view section, std::string_view option) {
  std::uint64_t number = 0;
  std::uint64_t found = 0;
  bool inside = false;
  common::for_each_line(text, [&](std::string_view line) {
    ++number;
    // The first match wins; later lines are still visited but change nothing.
    if (found) return;
    const std::string_view t = common::trim(line);
    if (!t.empty() && t.front() == '[') {
      const auto close = t.find(']');
      // The name between the brackets is trimmed and compared without regard to case, so "[ Span2
      // ]" matches "span2". Any other header ends the section.
      inside = close != std::string_view::npos && common::equal_nocase(common::trim(t.substr(1, close - 1)), section);
      if (inside && option.empty()) found = number;
      return;
    }
    if (!inside || option.empty()) return;
    const auto sep = t.find_first_of("=:");
    if (sep != std::string_view::npos && common::equal_nocase(common::trim(t.substr(0, sep)), option)) found = number;
  });
  return found;
}

common::Outcome bad(std::string_view text, std::string_view section, std::string_view option, std::string sentence) {
  // Falls back from the option's line to the section's header, and then to a failure without a
  // line number.
  std::uint64_t at = line_of(text, section, option);
  if (!at) at = line_of(text, section, {});
  return at ? common::failed_at_line(ReadStatus::malformed, at, "line " + std::to_string(at) + ": " + sentence)
            : common::failed(ReadStatus::malformed, std::move(sentence));
}

// What makes two spans the same entry. Source, limit and note are left out on purpose of the
// comparison, so a span can be accepted or annotated and still be found again.
bool same_span(const ArtifactSpan& a, const ArtifactSpan& b) {
  return a.from == b.from && a.to == b.to && a.channel == b.channel && a.cause == b.cause;
}

void sort_spans(std::vector<ArtifactSpan>& spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const ArtifactSpan& a, const ArtifactSpan& b) {
    // A span of all channels gets the largest possible number, so it sorts after single channels
    // with the same times.
    const std::size_t ca = a.channel ? *a.channel : static_cast<std::size_t>(-1);
    const std::size_t cb = b.channel ? *b.channel : static_cast<std::size_t>(-1);
    return std::tie(a.from, a.to, ca) < std::tie(b.from, b.to, cb);
  });
}

}  // namespace

// <recordings>/<client>/<class>/<name>.RAW maps to <results>/<client>/<name> plus the review
// extension; the class folder does not appear in the result.
fs::path review_path(const fs::path& results, const fs::path& recording) {
  const fs::path client = recording.parent_path().parent_path().filename();
  return results / client / (recording.stem().string() + std::string(kReviewExtension));
}

std::string review_text(const Review& review) {
  config::ConfigDict dict;
  const std::string detection(kDetection);
  if (review.limits)
    for (const LimitKey& k : kLimitKeys)
      dict.set(detection + "." + std::string(k.option), number_text((*review.limits).*k.member));
  // Sorts a copy, leaving the caller's review as it was. Section numbers follow this order, so
  // they are positions and not lasting identities: adding an earlier span renumbers the later
  // ones.
  std::vector<ArtifactSpan> spans = review.spans;
  sort_spans(spans);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const ArtifactSpan& s = spans[i];
    const std::string section = std::string(kSpanPrefix) + std::to_string(i + 1) + ".";
    dict.set(section + "from", seconds_text(s.from));
    dict.set(section + "to", seconds_text(s.to));
    dict.set(section + "channel", channel_text(s.channel));
    dict.set(section + "source", std::string(source_name(s.source)));
    dict.set(section + "cause", std::string(cause_name(s.cause)));
    dict.set(section + "limit", number_text(s.limit));
    dict.set(section + "note", stored_note(s.note));
  }
  const std::string text = config::ConfigText(dict);
  // Drops a blank line at the very start of the generated text, if there is one.
  return std::string(text.starts_with("\r\n") ? std::string_view(text).substr(2) : std::string_view(text));
}

common::Checked<Review> parse_review(std::string_view text) {
  auto fail = [](common::Outcome why) { return common::Checked<Review>{std::nullopt, std::move(why)}; };
  // A blank text is a valid review with no spans and no limits, not a damaged one.
  if (common::trim(text).empty()) return {Review{}, {}};
  const config::ConfigLoad load = config::LoadConfigString(text);
  if (!load) return fail(load.outcome);
  Review review;
  const config::Xdict groups = config::MakesXdict(*load);
  for (const auto& entry : groups) {
    const std::string& group = entry.first;
    auto value = [&](std::string_view option) { return load->find(group + "." + std::string(option)); };
    if (group == kDetection) {
      DetectionLimits limits;
      for (const LimitKey& k : kLimitKeys) {
        const std::string* v = value(k.option);
        // An option that is absent keeps its default from DetectionLimits.
        if (!v) continue;
        const auto n = number_of(*v);
        if (!n)
          return fail(bad(text, group, k.option, "'" + std::string(k.option) + "' is not a number: '" + *v + "'"));
        limits.*k.member = *n;
      }
      // Checked once all options are in, because the limits are judged as a set; the failure
      // therefore points at the section's header and not at one option.
      if (auto why = limits_problem(limits); !why.empty()) return fail(bad(text, group, {}, why));
      review.limits = limits;
      continue;
    }
    if (!group.starts_with(kSpanPrefix)) continue;  // a later version's section: read past
    ArtifactSpan span;
    double seconds[2] = {0, 0};
    const std::string_view ends[2] = {"from", "to"};
    for (int e = 0; e < 2; ++e) {
      const std::string* v = value(ends[e]);
      if (!v) return fail(bad(text, group, {}, "span [" + group + "] has no '" + std::string(ends[e]) + "'"));
      const auto n = number_of(*v);
      if (!n || *n < 0)
        return fail(bad(text, group, ends[e], "'" + std::string(ends[e]) + "' is not a time in seconds: '" + *v + "'"));
      seconds[e] = *n;
    }
    span.from = ticks_of(seconds[0]);
    span.to = ticks_of(seconds[1]);
    // Compared in ticks rather than seconds, because two different times can fall on the same tick
    // and would leave an empty span.
    if (span.to <= span.from) return fail(bad(text, group, "to", "span [" + group + "] ends before it starts"));
    // The file counts channels from 1 and the program from 0, so "3" becomes index 2. A missing
    // option or "all" leaves the channel unset, which means every channel; fractions, 0 and
    // numbers above 65536 are refused.
    if (const std::string* c = value("channel"); c && !common::equal_nocase(common::trim(*c), "all")) {
      const auto n = number_of(*c);
      if (!n || *n < 1 || *n != std::floor(*n) || *n > 65536)
        return fail(bad(text, group, "channel", "'channel' is neither 'all' nor a channel number: '" + *c + "'"));
      span.channel = static_cast<std::size_t>(*n) - 1;
    }
    // Source, cause, limit and note may each be missing, and the span then keeps its default; a
    // source, cause or limit that is present but unreadable fails the whole file.
    if (const std::string* s = value("source")) {
      const auto source = source_named(common::lower_ascii(common::trim(*s)));
      if (!source)
        return fail(bad(text, group, "source", "'source' is not manual, automatic or accepted: '" + *s + "'"));
      span.source = *source;
    }
    if (const std::string* c = value("cause")) {
      const auto cause = cause_named(common::lower_ascii(common::trim(*c)));
      if (!cause)
        return fail(
            bad(text, group, "cause", "'cause' is not amplitude, flat, muscle, logged or marked: '" + *c + "'"));
      span.cause = *cause;
    }
    if (const std::string* l = value("limit")) {
      const auto n = number_of(*l);
      if (!n) return fail(bad(text, group, "limit", "'limit' is not a number: '" + *l + "'"));
      span.limit = *n;
    }
    if (const std::string* n = value("note")) span.note = *n;
    review.spans.push_back(std::move(span));
  }
  // Order comes from the times, not from the section numbers, so sections edited by hand may stand
  // in any order.
  sort_spans(review.spans);
  return {std::move(review), {}};
}

common::Checked<Review> read_review(const fs::path& file) {
  const auto found = common::resolve_nocase(file);
  std::error_code ec;
  // A file that is not there yet reads as an empty review, so a first change needs no special
  // case.
  if (!found || !fs::exists(*found, ec)) return {Review{}, {}};
  const auto text = common::read_text_file(*found, config::kMaxIniFileBytes);
  if (!text) return {std::nullopt, common::in_file(text.outcome, *found)};
  auto review = parse_review(*text);
  if (!review) review.outcome = common::in_file(std::move(review.outcome), *found);
  return review;
}

common::Checked<Review> change_review(const fs::path& file, const ReviewChange& change, const fs::path& lock_folder) {
  clients::ClientsLock lock;
  // Taken before the file is read, so that reading, changing and writing form one step for
  // everyone who takes the same lock; locking just the write could lose another's change made in
  // between.
  if (!lock.acquire(lock_folder))
    return {std::nullopt, common::failed(ReadStatus::cannot_write, "the review cannot be stored: " + lock.failure())};
  auto review = read_review(file);
  if (!review) return review;
  auto& spans = review->spans;
  // Removal runs before adding, so a span named in both lists ends up present, in its added form.
  std::erase_if(spans, [&](const ArtifactSpan& s) {
    return std::any_of(change.remove.begin(), change.remove.end(),
                       [&](const ArtifactSpan& r) { return same_span(r, s); });
  });
  for (const ArtifactSpan& s : change.add) {
    // The search also sees spans added earlier in this loop, so the same span given twice is
    // stored once, with the later values.
    auto same = std::find_if(spans.begin(), spans.end(), [&](const ArtifactSpan& o) { return same_span(o, s); });
    if (same == spans.end())
      spans.push_back(s);
    else
      *same = s;  // an edit of a span: its source or note changed
  }
  // A change without limits keeps the ones already stored.
  if (change.limits) review->limits = change.limits;
  // The text is sorted again when written; this sort gives the returned review the same order as
  // the file.
  sort_spans(spans);
  const fs::path target = common::resolve_nocase_for_write(file).value_or(file);
  std::error_code ec;
  // The error code is not examined here, since a folder that could not be made shows up as a
  // failure of the write that follows.
  fs::create_directories(target.parent_path(), ec);
  if (const auto written = common::replace_file_atomically(target, review_text(*review)); !written)
    return {
        std::nullopt,
        common::in_file(common::failed(ReadStatus::cannot_write, "cannot be written: " + written.sentence), target)};
  return review;
}

}  // namespace pravex::artifacts
