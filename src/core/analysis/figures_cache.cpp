/*
 * Turns session figures into INI text and back, and merges new entries into a file that several
 * programs may update. Each session has its own section, s0, s1 and so on, in which figures stand
 * as blank-separated words at fixed positions; write_session and read_session must therefore
 * change together, along with the version. Reading is strict within a section but lenient across
 * them: a section that does not parse is skipped and the others still load. Storing depends on its
 * order of lock, read, merge, prune and replace.
 */
#include "analysis/figures_cache.hpp"

#include <charconv>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/atomic_write.hpp"
#include "common/file_lock.hpp"
#include "config/ini.hpp"

namespace pravex::analysis {

namespace fs = std::filesystem;

namespace {

// Raised whenever an entry's shape or a figure's computation changes: older files are
// then read as empty and every recording is read again once.
constexpr const char* kVersion = "1";
// Holds the place of an absent figure. An empty word would vanish when the line is split and shift
// the later figures by one position.
constexpr const char* kNone = "-";

// The shortest text that reads back as the same double.
std::string cache_number(double v) {
  // The shortest round-trip form of a double takes at most 24 characters, as in
  // -1.7976931348623157e+308, so 40 leaves room. to_chars also ignores the locale, so the decimal
  // sign stays a point.
  char text[40];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string(kNone);
}

std::string cache_number(const std::optional<double>& v) { return v ? cache_number(*v) : std::string(kNone); }

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// One figure of a line of words; false when the word is no number.
bool read_number(const std::string& word, std::optional<double>& out) {
  if (word == kNone) {
    out.reset();
    return true;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be used up: "12x" parses as 12 but stops at the x, and is refused.
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  out = v;
  return true;
}

// For figures that must be present: the "-" that the optional overload accepts is refused here.
bool read_number(const std::string& word, double& out) {
  std::optional<double> v;
  if (!read_number(word, v) || !v) return false;
  out = *v;
  return true;
}

// An empty word, trailing characters and a number too large for Int are refused, and so is a minus
// sign when Int is unsigned. The empty case matters to read_session, which passes "" for a missing
// count.
template <typename Int>
bool read_count(const std::string& word, Int& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

// Accepts only text that can stand as a value on one line. The cast to unsigned char keeps bytes
// from 0x80 up, as in UTF-8 names; as negative chars they would pass for control characters. Empty
// text is accepted, since a site or error may be empty and reads back as empty even if its key is
// missing.
bool storable_text(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ';') return false;
  // The dialect expands "%(name)s" when it reads a value (and takes any other '%' as it stands).
  if (text.find("%(") != std::string_view::npos) return false;
  return text.empty() || (text.front() != ' ' && text.back() != ' ' && text != "\"\"");
}

// The protocol class and the recording's path are not written: read_session derives the first from
// the name, and client_progress fills in the second from where the recording lies now.
void write_session(config::ConfigDict& ini, const std::string& section, const CachedSession& entry) {
  const ProgressSession& s = entry.session;
  const session::SessionFigures& f = s.figures;
  const auto put = [&](const std::string& key, const std::string& value) { ini.set(section + "." + key, value); };
  put("name", s.name);
  put("stamp", entry.stamp);
  put("start", f.start ? *f.start : kNone);
  put("figures", cache_number(f.seconds) + " " + std::to_string(f.feedback_periods) + " " +
                     cache_number(f.feedback_seconds) + " " + std::to_string(f.rewards) + " " +
                     cache_number(f.rewards_per_minute) + " " + std::to_string(f.marks));
  // Five words per stream (number, first, last, min, max) in one flat list, so two streams give
  // ten words.
  std::string thresholds;
  for (const session::ThresholdFigures& t : f.thresholds)
    thresholds += (thresholds.empty() ? "" : " ") + std::to_string(t.stream) + " " + cache_number(t.first) + " " +
                  cache_number(t.last) + " " + cache_number(t.min) + " " + cache_number(t.max);
  put("thresholds", thresholds);
  put("brain_error", s.brain_error);
  // The count goes in beside the numbered keys, so that the reader knows how many to demand and
  // can tell a lost one from the end of the list.
  put("streams", std::to_string(s.streams.size()));
  for (std::size_t i = 0; i < s.streams.size(); ++i) {
    const StreamProgress& p = s.streams[i];
    const std::string key = "stream" + std::to_string(i);
    put(key, std::to_string(p.stream) + " " + cache_number(p.low) + " " + cache_number(p.high) + " " +
                 cache_number(p.mean_amplitude) + " " + cache_number(p.percent_above) + " " +
                 cache_number(p.threshold_last) + " " + cache_number(p.pre) + " " + cache_number(p.post));
    // A site has a key of its own because blanks inside it would be split into extra words among
    // the figures.
    put(key + "_site", p.site);
  }
  put("channels", std::to_string(s.channels.size()));
  for (std::size_t i = 0; i < s.channels.size(); ++i) {
    const ChannelProgress& c = s.channels[i];
    const std::string key = "channel" + std::to_string(i);
    put(key, std::to_string(c.channel) + " " + cache_number(c.theta_beta) + " " + cache_number(c.pre) + " " +
                 cache_number(c.post));
    put(key + "_site", c.site);
  }
}

// One section back as an entry; nothing when any part of it does not read.
std::optional<CachedSession> read_session(const config::ConfigDict& ini, const std::string& section) {
  const auto get = [&](const std::string& key) -> std::optional<std::string> {
    const std::string* v = ini.find(section + "." + key);
    return v ? std::optional(*v) : std::nullopt;
  };
  CachedSession out;
  ProgressSession& s = out.session;
  session::SessionFigures& f = s.figures;
  const auto name = get("name"), stamp = get("stamp"), start = get("start"), figures = get("figures");
  // An entry with an empty stamp could never be matched, so it is dropped here as damaged.
  if (!name || !stamp || !start || !figures || stamp->empty()) return std::nullopt;
  s.name = *name;
  s.protocol = protocol_of_name(s.name);
  out.stamp = *stamp;
  if (*start != kNone) f.start = *start;
  const auto fw = words(*figures);
  if (fw.size() != 6 || !read_number(fw[0], f.seconds) || !read_count(fw[1], f.feedback_periods) ||
      !read_number(fw[2], f.feedback_seconds) || !read_count(fw[3], f.rewards) ||
      !read_number(fw[4], f.rewards_per_minute) || !read_count(fw[5], f.marks))
    return std::nullopt;
  const auto tw = words(get("thresholds").value_or(""));
  // No words at all is valid and means no thresholds; 7 words leave a remainder of 2, so the
  // section is refused.
  if (tw.size() % 5 != 0) return std::nullopt;
  for (std::size_t i = 0; i < tw.size(); i += 5) {
    session::ThresholdFigures t;
    if (!read_count(tw[i], t.stream) || !read_number(tw[i + 1], t.first) || !read_number(tw[i + 2], t.last) ||
        !read_number(tw[i + 3], t.min) || !read_number(tw[i + 4], t.max))
      return std::nullopt;
    f.thresholds.push_back(t);
  }
  s.brain_error = get("brain_error").value_or("");
  std::size_t streams = 0, channels = 0;
  if (!read_count(get("streams").value_or(""), streams) || !read_count(get("channels").value_or(""), channels))
    return std::nullopt;
  // A damaged, far too large count ends at the first key that is not there, because its empty text
  // gives 0 words instead of 8.
  for (std::size_t i = 0; i < streams; ++i) {
    const std::string key = "stream" + std::to_string(i);
    const auto w = words(get(key).value_or(""));
    StreamProgress p;
    if (w.size() != 8 || !read_count(w[0], p.stream) || !read_number(w[1], p.low) || !read_number(w[2], p.high) ||
        !read_number(w[3], p.mean_amplitude) || !read_number(w[4], p.percent_above) ||
        !read_number(w[5], p.threshold_last) || !read_number(w[6], p.pre) || !read_number(w[7], p.post))
      return std::nullopt;
    p.site = get(key + "_site").value_or("");
    s.streams.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < channels; ++i) {
    const std::string key = "channel" + std::to_string(i);
    const auto w = words(get(key).value_or(""));
    ChannelProgress c;
    if (w.size() != 4 || !read_count(w[0], c.channel) || !read_number(w[1], c.theta_beta) ||
        !read_number(w[2], c.pre) || !read_number(w[3], c.post))
      return std::nullopt;
    c.site = get(key + "_site").value_or("");
    s.channels.push_back(std::move(c));
  }
  return out;
}

// Stamps are compared for equality only, so a file put back with an older time counts as changed
// too. The error_code overloads turn a missing file into an empty stamp instead of an exception.
std::string file_stamp(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  const auto when = fs::last_write_time(file, ec);
  if (ec) return {};
  return std::to_string(size) + " " + std::to_string(when.time_since_epoch().count());
}

}  // namespace

fs::path figures_cache_file(const fs::path& results, std::string_view client) {
  return results / fs::path(std::string(client)) / fs::path(std::string(kFiguresCacheName));
}

std::string recording_stamp(const fs::path& recording, const std::optional<fs::path>& review) {
  std::string stamp = file_stamp(recording);
  if (stamp.empty() || !review) return stamp;
  const std::string of_review = file_stamp(*review);
  // The word "none" marks a review place without a readable file. A stamp "2048 77 none" becomes
  // "2048 77 310 95" once the review is written, so the entry no longer matches.
  return stamp + " " + (of_review.empty() ? std::string("none") : of_review);
}

// Covers the free texts that write_session puts out. The stamp needs no check, as recording_stamp
// builds it from digits, blanks and "none".
bool storable(const ProgressSession& session) {
  if (!storable_text(session.name) || !storable_text(session.brain_error)) return false;
  if (session.figures.start && !storable_text(*session.figures.start)) return false;
  for (const StreamProgress& s : session.streams)
    if (!storable_text(s.site)) return false;
  for (const ChannelProgress& c : session.channels)
    if (!storable_text(c.site)) return false;
  return true;
}

FiguresCache read_figures_cache(const fs::path& file) {
  FiguresCache out;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return out;
  const config::ConfigLoad ini = config::LoadConfig(file);
  // A file without a version yields "" here, which differs from kVersion, so it reads as empty
  // like one of another version.
  if (!ini || ini->value_or("cache.version", "") != kVersion) return out;
  std::size_t count = 0;
  if (!read_count(ini->value_or("cache.sessions", ""), count)) return out;
  for (std::size_t i = 0; i < count; ++i)
    if (auto entry = read_session(*ini, "s" + std::to_string(i)))
      out.insert_or_assign(entry->session.name, std::move(*entry));
  return out;
}

std::string figures_cache_text(const FiguresCache& cache) {
  config::ConfigDict ini;
  ini.set("cache.version", kVersion);
  // Advances only for sessions that are written, which keeps the section numbers free of gaps.
  // With A, B and C of which B is not storable, A becomes s0, C becomes s1 and the count is 2,
  // just what the reader's loop expects.
  std::size_t i = 0;
  for (const auto& [name, entry] : cache)
    if (storable(entry.session)) write_session(ini, "s" + std::to_string(i++), entry);
  ini.set("cache.sessions", std::to_string(i));
  return config::ConfigText(ini);
}

common::Outcome store_figures_cache(const fs::path& file, const FiguresCache& fresh,
                                    const std::set<std::string>& keep) {
  std::error_code ec;
  // The folder must exist before the lock is taken, since the lock file lies in it.
  fs::create_directories(file.parent_path(), ec);
  if (ec) return common::in_file(common::failed(common::ReadStatus::cannot_write, ec.message()), file.parent_path());
  common::FileLock lock;
  if (!lock.acquire(file.parent_path() / fs::path(std::string(kFiguresLockName))))
    return common::failed(common::ReadStatus::cannot_write, lock.failure());
  // Read again under the lock: another program may have stored its entries meanwhile.
  FiguresCache all = read_figures_cache(file);
  // The caller's entries win over those in the file, as they come from a reading just done.
  // Pruning follows the merge, so it applies to both kinds.
  for (const auto& [name, entry] : fresh) all.insert_or_assign(name, entry);
  std::erase_if(all, [&](const auto& item) { return !keep.contains(item.first); });
  const std::string text = figures_cache_text(all);
  // Checked before the replacement, so a text over the limit leaves the existing file as it was.
  if (text.size() > config::kMaxIniFileBytes)
    return common::in_file(
        common::failed(common::ReadStatus::cannot_write, "the figures of so many sessions do not fit in one file"),
        file);
  return common::replace_file_atomically(file, text);
}

}  // namespace pravex::analysis
