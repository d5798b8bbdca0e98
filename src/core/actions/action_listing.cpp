/*
 * Turns the control records of a recording into listing text, ActionItems or calls of a visitor,
 * all through read_listing. A first walk over the whole control chain decodes no action: it counts
 * the records, gathers warnings and notes whether a time ever steps back. A recording that cannot
 * be read, or has no records, ends there. Only then are the records decoded in time order and
 * handed to a ListingWriter, a visitor or a vector. Payloads are views into the file's bytes and
 * last no longer than those bytes.
 */
#include "actions/action_listing.hpp"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::actions {

namespace {

using rawfile::RecordView;

// Times count 1/256 s, so a minute is 15360 of them.
constexpr std::uint32_t kTicksPerMinute = 60 * 256;
constexpr std::size_t kLabelWidth = 18;
constexpr std::size_t kValueWidth = 16;
// Text meant for a sink is passed on once 64 KiB have gathered, so a long listing is not held
// whole in memory.
constexpr std::size_t kFlushAt = 1 << 16;

void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

ActionRef ref_of(std::uint32_t time, std::uint16_t code, std::string_view payload) {
  const auto c = decode_action(code);
  return ActionRef{time, c.group, c.action, c.stream, payload};
}

// Writes the lines of the listing in order, folding or dropping rewards.
class ListingWriter {
 public:
  // With a sink, `out` is a buffer emptied at each flush; without one it gathers the whole listing
  // and flush does nothing.
  ListingWriter(bool show_rewards, std::string& out, std::ostream* sink)
      : show_rewards_(show_rewards), out_(out), sink_(sink) {}

  void add(const ActionRef& item) {
    const ActionText text = decode_item(item);
    if (is_reward(text)) {
      if (!show_rewards_) return;
      // The first reward gets its own line and the next ones are only counted: three rewards and
      // then another item give one reward line, a summary of 2 more and the item.
      if (++rewards_ > 1) return;
    } else if (show_rewards_ && rewards_ > 1) {
      // The count of rewards since the last reward line written; a single one needs none.
      out_ += summary_line(rewards_ - 1);
      // From zero the next reward gets a line again. A lone reward leaves the count at 1 instead,
      // so a reward that follows the other item is counted as one more.
      rewards_ = 0;
    }
    append_item_line(out_, item.time, text);
    if (sink_ && out_.size() >= kFlushAt) flush();
  }

  void flush() {
    if (!sink_) return;
    sink_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }

 private:
  bool show_rewards_;
  std::string& out_;
  std::ostream* sink_;
  std::uint64_t rewards_ = 0;
};

// What the first walk learns; the record count and the order flag decide how the second pass runs.
struct ChainScan {
  common::Outcome outcome;  // ok when the chain was walked to its end
  std::size_t records = 0;
  bool in_time_order = true;
  std::vector<common::Outcome> warnings;
};

ChainScan scan(common::ByteView file, std::uint32_t base, common::PageReleaser* pages) {
  ChainScan s;
  std::uint32_t last = 0;
  s.outcome = rawfile::walk_control_chain(
      file, base,
      [&](const RecordView& r) {
        // Each time is compared with the one just before it: 5, 5, 9 keeps the flag and 5, 9, 7
        // clears it.
        if (r.time < last) s.in_time_order = false;
        last = r.time;
        ++s.records;
      },
      pages, &s.warnings);
  rawfile::cap_warnings(s.warnings);
  return s;
}

// Decodes the records of a scanned chain in time order (equal times in file order).
template <typename Visit>
void for_each_in_time_order(common::ByteView file, std::uint32_t base, const ChainScan& s, Visit&& visit,
                            common::PageReleaser* pages) {
  // When times never fall, file order is time order, so records are visited during the walk with
  // no list and no sort. The walk's outcome is not looked at, because scan has already walked the
  // same chain to its end and kept its warnings.
  if (s.in_time_order) {
    rawfile::walk_control_chain(
        file, base, [&](const RecordView& r) { visit(r.time, r.code, r.payload_text()); }, pages);
    return;
  }
  // Holds where a payload lies and not its bytes, so the list takes a small fixed size per record
  // however long the payloads are.
  struct Entry {
    std::uint32_t time;
    std::uint16_t code;
    std::uint16_t length;
    std::size_t offset;
  };
  std::vector<Entry> entries;
  entries.reserve(s.records);
  rawfile::walk_control_chain(
      file, base,
      [&](const RecordView& r) {
        // The payload begins 8 bytes past the record's position; the offset finds it again after
        // the sort.
        entries.push_back(Entry{r.time, r.code, static_cast<std::uint16_t>(r.payload.size()), r.position + 8});
      },
      pages);
  // The sort must be stable, or records of equal time would lose their file order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  const auto chars = common::as_chars(file);
  for (const auto& e : entries) {
    visit(e.time, e.code, chars.substr(e.offset, e.length));
    // Visits in time order go back to blocks the walk has already passed, so the releaser is told
    // of them again.
    if (pages) pages->visited(e.offset);
  }
}

struct Prepared {
  std::uint32_t base = 0;
  ChainScan scan;
  common::PageReleaser* pages = nullptr;  // told of the blocks every walk passes, if any
};

// The validity test of the listing: a recording header and a control chain that can be
// walked to its end.  Otherwise why not, and where.
common::Checked<Prepared> prepare(const rawfile::OpenedRecording& rec, common::PageReleaser* pages) {
  common::Checked<Prepared> result;
  // Without a header there is no CONTROLOFFSET, and so no place to start the walk.
  if (!rec.header) {
    result.outcome = rec.header_outcome;
    return result;
  }
  const std::uint32_t base = rec.header->CONTROLOFFSET;
  Prepared p{base, scan(rec.file, base, pages), pages};
  // A chain that breaks part way refuses the whole recording, even if records before the break
  // could be read.
  if (!p.scan.outcome) {
    result.outcome = std::move(p.scan.outcome);
    return result;
  }
  result.value = std::move(p);
  return result;
}

// The one reader behind every door: checks the recording (the path form opens it first
// and names it in a failure), then hands its bytes and the scan to `use` (only when it
// is readable and holds records).
template <typename Use>
ActionListing read_listing(const rawfile::OpenedRecording& rec, Use&& use, common::PageReleaser* pages = nullptr) {
  const common::ByteView file = rec.file;
  auto prepared = prepare(rec, pages);
  // This return and the next leave `use` uncalled, so no text, list or visitor gets part of such a
  // recording. An unreadable one carries only its outcome, while one without records still carries
  // its warnings.
  if (!prepared) return ActionListing{ListingStatus::unreadable, {}, std::move(prepared.outcome), {}};
  if (prepared->scan.records == 0) return ActionListing{ListingStatus::no_events, {}, {}, prepared->scan.warnings};
  ActionListing result;
  use(file, *prepared, result);
  result.warnings = std::move(prepared->scan.warnings);
  return result;
}

template <typename Use>
ActionListing read_listing(common::ByteView file, Use&& use, common::PageReleaser* pages = nullptr) {
  return read_listing(rawfile::opened_recording(file), std::forward<Use>(use), pages);
}

// The opened file and the page releaser live only for this call, so anything `use` keeps from a
// payload must be a copy.
template <typename Use>
ActionListing read_listing(const std::filesystem::path& path, Use&& use) {
  const auto file = rawfile::open_recording(path, common::ReadPattern::sparse);
  if (!file) return ActionListing{ListingStatus::unreadable, {}, file.outcome, {}};
  common::PageReleaser pages(*file);
  ActionListing result = read_listing(file->bytes(), std::forward<Use>(use), &pages);
  // The byte form knows no path, so the file is named here, in the outcome and in each warning.
  if (result.status == ListingStatus::unreadable) result.outcome = common::in_file(std::move(result.outcome), path);
  for (auto& w : result.warnings) w = common::in_file(std::move(w), path);
  return result;
}

// Without a sink the whole listing is returned. With one the text has already gone to the sink and
// the returned string is empty.
std::optional<std::string> write_listing(common::ByteView file, const Prepared& p, bool show_rewards,
                                         std::ostream* sink) {
  std::string out;
  // Lines are at least 47 bytes; room for short purposes avoids regrowing the text.
  out.reserve(sink ? kFlushAt + 4096 : p.scan.records * 64);
  ListingWriter writer(show_rewards, out, sink);
  for_each_in_time_order(
      file, p.base, p.scan,
      [&](std::uint32_t time, std::uint16_t code, std::string_view payload) {
        writer.add(ref_of(time, code, payload));
      },
      p.pages);
  // Passes on the last lines, which did not fill a block.
  writer.flush();
  return out;
}

void console_line(std::ostream* console, std::string_view message, const std::filesystem::path& path) {
  if (console) *console << message << ' ' << path.string() << '\n';
}

}  // namespace

namespace {

// Writes "%2d:%05.2f" of the time (at most 12 characters) and returns the end.
char* put_time(char* p, std::uint32_t time) {
  const std::uint32_t minutes = time / kTicksPerMinute;
  const std::uint32_t rest = time - minutes * kTicksPerMinute;  // seconds = rest / 256, exact
  // Hundredths = rest * 100 / 256 = rest * 25 / 64, rounded half to even as printf does.
  const std::uint32_t q = rest * 25;
  std::uint32_t cents = q >> 6;
  const std::uint32_t remainder = q & 63;
  // For 0.375 s rest is 96 and q is 2400, which gives 37 hundredths and a remainder of 32. That is
  // a tie, so the odd 37 goes up to 38; an even count would stay.
  if (remainder > 32 || (remainder == 32 && (cents & 1))) ++cents;
  if (minutes < 10) *p++ = ' ';
  // The largest 32-bit time gives 279620 minutes: six digits, a colon and five characters of
  // seconds make the 12 of kTimeMax.
  p = std::to_chars(p, p + 10, minutes).ptr;
  *p++ = ':';
  // Rounding up does not carry into the minutes: a rest of 15359 becomes 6000 hundredths and is
  // shown as 60.00, as printf would show it.
  const std::uint32_t seconds = cents / 100;
  const std::uint32_t hundredths = cents % 100;
  *p++ = static_cast<char>('0' + seconds / 10);
  *p++ = static_cast<char>('0' + seconds % 10);
  *p++ = '.';
  *p++ = static_cast<char>('0' + hundredths / 10);
  *p++ = static_cast<char>('0' + hundredths % 10);
  return p;
}

constexpr std::size_t kTimeMax = 12;

// Text longer than the width is copied whole, so the caller must have made room for it.
char* put_padded(char* p, std::string_view text, std::size_t width) {
  p = std::copy(text.begin(), text.end(), p);
  if (text.size() < width) p = std::fill_n(p, width - text.size(), ' ');
  return p;
}

}  // namespace

void append_time(std::string& out, std::uint32_t time) {
  char buffer[kTimeMax + 4];
  out.append(buffer, put_time(buffer, time));
}

void append_item_line(std::string& out, std::uint32_t time, const ActionText& text) {
  // Most lines fit a small buffer and go into the text with one copy.
  char buffer[256];
  // An upper bound on the line. With label and value inside their columns it is 51 bytes plus the
  // purpose, so purposes of up to 205 bytes use the buffer; a longer label or value lowers that.
  const std::size_t longest = kTimeMax + 2 + std::max(kLabelWidth, text.label.size()) + 1 +
                              std::max(kValueWidth, text.value.size()) + 1 + text.purpose.size() + 1;
  if (longest <= sizeof buffer) {
    char* p = put_time(buffer, time);
    *p++ = ' ';
    *p++ = ' ';
    p = put_padded(p, text.label, kLabelWidth);
    *p++ = ' ';
    p = put_padded(p, text.value, kValueWidth);
    *p++ = ' ';
    p = std::copy(text.purpose.begin(), text.purpose.end(), p);
    *p++ = '\n';
    out.append(buffer, p);
    return;
  }
  // Builds the same layout as the branch above piece by piece, so a change to the columns must be
  // made in both.
  append_time(out, time);
  out.append("  ");
  append_padded(out, text.label, kLabelWidth);
  out.push_back(' ');
  append_padded(out, text.value, kValueWidth);
  out.push_back(' ');
  out.append(text.purpose);
  out.push_back('\n');
}

std::string item_line(std::uint32_t time, const ActionText& text) {
  std::string line;
  append_item_line(line, time, text);
  return line;
}

std::string summary_line(std::uint64_t more) {
  std::string line = "          rewards                   ";
  // A 64-bit count has at most 20 digits, so to_chars cannot run out of room.
  char digits[24];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, more).ptr);
  line += " more\n";
  return line;
}

ActionListing action_listing(common::ByteView file, int rewards, common::PageReleaser* pages) {
  return read_listing(
      file,
      [&](common::ByteView bytes, const Prepared& p, ActionListing& result) {
        // write_listing returns a string on every path, so the dereference holds; the null sink
        // makes it the full text.
        result.text = *write_listing(bytes, p, rewards != 0, nullptr);
      },
      pages);
}

ActionListing action_listing(const std::filesystem::path& path, int rewards) {
  return read_listing(path, [&](common::ByteView file, const Prepared& p, ActionListing& result) {
    result.text = *write_listing(file, p, rewards != 0, nullptr);
  });
}

namespace {
// The payload in each ActionRef points into the file's bytes, so a visitor that wants it later
// must copy it.
void visit_in_time_order(common::ByteView file, const Prepared& p, const ActionVisit& visit) {
  for_each_in_time_order(
      file, p.base, p.scan,
      [&](std::uint32_t time, std::uint16_t code, std::string_view payload) { visit(ref_of(time, code, payload)); },
      p.pages);
}
}  // namespace

ActionListing for_each_action(const std::filesystem::path& path, const ActionVisit& visit) {
  return read_listing(
      path, [&](common::ByteView file, const Prepared& p, ActionListing&) { visit_in_time_order(file, p, visit); });
}

ActionListing for_each_action(common::ByteView file, const ActionVisit& visit) {
  return read_listing(
      file, [&](common::ByteView bytes, const Prepared& p, ActionListing&) { visit_in_time_order(bytes, p, visit); });
}

// For a recording the caller has already opened: a header failure is passed on as it stands, no
// path is added and no page releaser is told of the walks.
ActionListing for_each_action(const rawfile::OpenedRecording& recording, const ActionVisit& visit) {
  return read_listing(recording, [&](common::ByteView bytes, const Prepared& p, ActionListing&) {
    visit_in_time_order(bytes, p, visit);
  });
}

std::optional<std::string> report_actions(const std::filesystem::path& path, int rewards, bool ret, std::ostream* dest,
                                          std::ostream* console) {
  // Stays without a value when the recording is not listed, and also when the lines go to a
  // stream.
  std::optional<std::string> text;
  const auto result = read_listing(path, [&](common::ByteView file, const Prepared& p, ActionListing&) {
    if (ret)
      text = write_listing(file, p, rewards != 0, nullptr);
    else
      write_listing(file, p, rewards != 0, dest ? dest : &std::cout);
  });
  // An unreadable recording gets both console lines, one without records only the second.
  if (result.status == ListingStatus::unreadable) console_line(console, "failed to find ", path);
  if (result.status != ListingStatus::listed) console_line(console, "No events??? ", path);
  return text;
}

std::vector<ActionItem> get_list(const std::filesystem::path& path, std::ostream* console) {
  std::vector<ActionItem> items;
  const auto result = read_listing(path, [&](common::ByteView file, const Prepared& p, ActionListing&) {
    // The first walk has counted the records, so the list is sized once.
    items.reserve(p.scan.records);
    for_each_in_time_order(
        file, p.base, p.scan,
        [&](std::uint32_t time, std::uint16_t code, std::string_view payload) {
          const auto c = decode_action(code);
          // The payload is copied into a string because the file's bytes are let go when
          // read_listing returns.
          items.push_back(ActionItem{time, c.group, c.action, c.stream, std::string(payload)});
        },
        p.pages);
  });
  // A recording without records gives an empty list too, but no console line, unlike in
  // report_actions.
  if (result.status == ListingStatus::unreadable) console_line(console, "failed to find ", path);
  return items;
}

}  // namespace pravex::actions
