/*
 * Walks a recording's control chain and turns its records into full copies, initial sites, events
 * or a summary. The public readers need a valid header first, since its CONTROLOFFSET says where
 * the chain starts. read_records copies whole records; walk_events sorts out sites and events, and
 * its EventsTo argument decides whether events are collected, passed on or skipped. The forms that
 * take a path open the file, run the same code over its bytes and add the file's name to failures
 * and warnings.
 */
#include "rawfile/control_records.hpp"

#include <string>

#include "common/text.hpp"
#include "common/trace.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::rawfile {

namespace {

// Records whose time stamp lies within the first 3/256 s set a channel's site even when
// it already has one: the suite writes the sites of the run's start at time 0.
constexpr std::uint32_t kStartSiteTime = 3;

std::string record_trace_line(const RecordView& r) {
  const std::string_view fixed = r.payload_text().substr(0, CONTROL_RECORD_FIXED_PAYLOAD);
  const std::string text(cstring(fixed));
  const std::string action = cb_action_name(action_of(r.code));
  // The walk hands over at least 8 payload bytes, even for a record whose size field is below 16,
  // so four can be loaded here.
  const std::uint32_t first_word = common::load_u32(r.payload.data());
  return common::format_c("cb @ %6zu %-5s %-5s %2u %-16s", r.position, std::string(cbGrp[group_of(r.code)]).c_str(),
                          action.c_str(), stream_of(r.code), text.c_str()) +
         common::format_c("     ==> %u size=%u code=0x%04x time=%u", first_word, r.size, r.code, r.time);
}

// The line is already built when this is called, so the per-record callers test `trace` themselves
// and make no string when tracing is off.
void say(const common::Trace& trace, const std::string& line) {
  if (trace) trace(line);
}

RawcbResult read_records(ByteView file, const common::Trace& trace, common::PageReleaser* pages) {
  RawcbResult result;
  auto header_check = recording_header_outcome(file);
  if (!header_check) {
    say(trace, "rawcb: " + header_check.sentence);
    result.status = RAW_FAILURE;
    result.outcome = std::move(header_check);
    return result;
  }
  const auto header = read_recording_header(file);
  say(trace, "rawcb: control blocks from offset " + std::to_string(header->CONTROLOFFSET));
  auto walked = walk_control_chain(
      file, header->CONTROLOFFSET,
      [&](const RecordView& r) {
        if (trace) trace(record_trace_line(r));
        // The view points into the file's bytes; copying the payload lets the records outlive
        // them.
        result.records.push_back(ControlRecord{r.size, r.code, r.time, std::string(r.payload_text())});
      },
      pages);
  if (!walked) {
    say(trace, "rawcb: " + walked.sentence);
    result.records.clear();
    // clear() alone would keep the memory, so its release is asked for as well.
    result.records.shrink_to_fit();
    result.status = RAW_FAILURE;
    result.outcome = std::move(walked);
    return result;
  }
  say(trace, "rawcb: " + std::to_string(result.records.size()) + " records");
  result.warnings = recording_warnings(file, pages);
  return result;
}

// Where the walk's events go: kept in the walk's list (`keep`), handed one by one to `sink`
// (when it is set), or nowhere.
struct EventsTo {
  bool keep = true;
  // Borrowed, so it must outlive the walk and hold a callable. When set it takes the events even
  // if `keep` is true.
  const EventSink* sink = nullptr;
};

// The events of a chain, counted without keeping them.
std::size_t count_events(ByteView fd, std::uint32_t base, common::PageReleaser* pages) {
  // A broken chain merely ends the count early; the walk that follows meets the same damage and
  // reports it.
  std::size_t count = 0;
  (void)walk_control_chain(
      fd, base, [&](const RecordView& r) { count += is_event_code(r.code) ? 1 : 0; }, pages);
  return count;
}

// One pass gathers sites and events together; collecting events costs a counting pass before it.
// On failure the collected part is dropped, but events already given to a sink stay given.
common::Checked<detail::EventWalk> walk_events(ByteView fd, std::uint32_t base, const common::Trace& trace,
                                               common::PageReleaser* pages, EventsTo to = {}) {
  common::Checked<detail::EventWalk> result;
  detail::EventWalk walk;
  const bool keep_events = to.keep || to.sink;
  // Millions of events: the list is made once at its size, never grown by copying.
  if (to.keep && !to.sink) walk.events.reserve(count_events(fd, base, pages));
  // Sixteen slots take the sites of higher channels too; just 0 to 3 are moved to the result at
  // the end.
  std::array<std::string, 16> sites;
  std::array<bool, 16> filled{};
  auto walked = walk_control_chain(
      fd, base,
      [&](const RecordView& r) {
        if (is_site_code(r.code)) {
          const unsigned channel = stream_of(r.code);
          // The first site record of a channel wins, except that those at times 0 to 2 overwrite.
          // With "A" at 0, "B" at 2 and "C" at 500, B replaces A and C is ignored; with "C" alone,
          // C fills the empty channel.
          if (!filled[channel] || r.time < kStartSiteTime) {
            sites[channel] = std::string(cstring(r.payload_text()));
            filled[channel] = true;
            if (trace)
              trace("site of channel " + std::to_string(channel) + ": " + sites[channel] + " at " +
                    std::to_string(r.time));
          }
        } else if (keep_events && is_event_code(r.code)) {
          const unsigned kind = action_of(r.code);
          RecordingEvent event{kind, r.time, std::nullopt};
          // An empty text still counts as present, which differs from the nullopt of other kinds.
          if (is_text_event_kind(kind)) event.text = std::string(cstring(r.payload_text()));
          if (trace) trace("event " + std::to_string(kind) + " at " + std::to_string(r.time));
          if (to.sink)
            (*to.sink)(std::move(event));
          else
            walk.events.push_back(std::move(event));
        }
      },
      pages);
  if (!walked) {
    say(trace, "event walk: " + walked.sentence);
    result.outcome = std::move(walked);
    return result;
  }
  // The count follows the highest filled channel, not the number of filled ones: with sites on 0
  // and 2 it goes to 1, then 3, and channel 1 stays an empty text.
  for (std::size_t k = 0; k < walk.sites.sites.size(); ++k) {
    walk.sites.sites[k] = std::move(sites[k]);
    if (filled[k]) walk.sites.count = static_cast<int>(k) + 1;
  }
  result.value = std::move(walk);
  return result;
}

}  // namespace

RawcbResult rawcb(ByteView file, int why, common::PageReleaser* pages) {
  return read_records(file, common::trace_for_level(why, 2), pages);
}

RawcbResult rawcb(const std::filesystem::path& pathname, int why) {
  const common::Trace trace = common::trace_for_level(why, 2);
  const auto file = open_recording(pathname, common::ReadPattern::sparse);
  if (!file) {
    say(trace, "rawcb: " + file.outcome.message());
    return RawcbResult{{}, RAW_FAILURE, file.outcome, {}};
  }
  // Declared after the file it works on, so it is destroyed before it.
  common::PageReleaser pages(*file);
  RawcbResult result = read_records(file->bytes(), trace, &pages);
  // read_records sees bytes alone, so the path is added here.
  if (result.status != RAW_OK) result.outcome = common::in_file(std::move(result.outcome), pathname);
  for (auto& w : result.warnings) w = common::in_file(std::move(w), pathname);
  return result;
}

common::Checked<InitialSites> initial_sites(ByteView file) { return initial_sites(opened_recording(file)); }

common::Checked<InitialSites> initial_sites(const OpenedRecording& rec) {
  if (!rec.header) return {std::nullopt, rec.header_outcome};
  // EventsTo{false} without a sink skips events before they are built. The walk still runs to the
  // end: a damaged chain must fail, and a channel's first site may come late.
  auto walk = walk_events(rec.file, rec.header->CONTROLOFFSET, {}, nullptr, EventsTo{false});
  if (!walk) return {std::nullopt, std::move(walk.outcome)};
  return {std::move(walk->sites), {}};
}

namespace detail {

common::Checked<EventWalk> raw_events(ByteView fd, std::uint32_t base, int why, common::PageReleaser* pages) {
  return walk_events(fd, base, common::trace_for_level(why, 1), pages);
}

common::Checked<CommonInfo> comn_info(ByteView fd, const RawHeader& headr, int why, common::PageReleaser* pages) {
  common::Checked<CommonInfo> result;
  CommonInfo info;
  // Only the first text is wanted: the events are not kept.
  bool texted = false;
  // The visitor cannot stop the walk, so later events arrive and are dropped. The flag, not an
  // empty string, marks the text as found: if the first text event is empty, first_text stays
  // empty.
  const EventSink first_text = [&](RecordingEvent&& event) {
    if (!texted && event.text) {
      info.first_text = std::move(*event.text);
      texted = true;
    }
  };
  auto walk =
      walk_events(fd, headr.CONTROLOFFSET, common::trace_for_level(why, 1), pages, EventsTo{false, &first_text});
  if (!walk) {
    result.outcome = std::move(walk.outcome);
    return result;
  }
  // Empty sites keep their blank: A and C on channels 0 and 2 give a blank, A, two blanks, C and a
  // last blank.
  for (const auto& site : walk->sites.sites) {
    info.sites += ' ';
    info.sites += site;
  }
  result.value = std::move(info);
  return result;
}

}  // namespace detail

namespace {

common::Checked<RecordingInfo> summary_of(ByteView fd, int why, std::string_view pathname, common::PageReleaser* pages,
                                          EventsTo to) {
  const common::Trace trace = common::trace_for_level(why, 2);
  common::Checked<RecordingInfo> result;
  auto header_check = recording_header_outcome(fd);
  if (!header_check) {
    say(trace, "rawinfo: " + std::string(pathname) + ": " + header_check.sentence);
    result.outcome = std::move(header_check);
    return result;
  }
  const auto header = read_recording_header(fd);
  RecordingInfo info;
  info.rate = header->CLOCKRATE;
  // Channel 0 alone gives the length.  A header or chain cut off by the end of the file
  // shortens it; that is no failure.
  std::uint64_t bytes = 0;
  if (const auto channel = read_channel_header(fd, header->VERSION, 0)) {
    // Ends the loop when NEXTBLOCK points back to a block already counted.
    ChainGuard guard;
    for (std::uint32_t at = channel->FIRSTBLOCK; at != 0 && guard.first_visit(at);) {
      if (pages) pages->visited();
      const auto block = decode_data_block_header(fd, at);
      // BLOCKLENGTH includes the header, so a smaller value would make the subtraction below wrap
      // around.
      if (!block || block->BLOCKLENGTH < DATA_BLOCK_HEADER_SIZE) break;
      bytes += block->BLOCKLENGTH - DATA_BLOCK_HEADER_SIZE;
      at = block->NEXTBLOCK;
    }
  } else {
    say(trace, "rawinfo: " + std::string(pathname) + " has no channel 0 header");
  }
  // Two bytes per sample: blocks with 1000 and 501 data bytes give 1501 / 2 = 750, the odd byte
  // being dropped.
  info.length = bytes / 2;
  auto walk = walk_events(fd, header->CONTROLOFFSET, trace, pages, to);
  if (!walk) {
    say(trace, "rawinfo: " + std::string(pathname) + " has a broken control chain");
    result.outcome = std::move(walk.outcome);
    return result;
  }
  info.events = std::move(walk->events);
  info.sites = std::move(walk->sites);
  info.warnings = recording_warnings(fd, pages);
  // The event count in this line is 0 when `to` keeps no events, whatever the chain holds.
  say(trace, "rawinfo: " + std::string(pathname) + " length " + std::to_string(info.length) + " rate " +
                 std::to_string(info.rate) + " events " + std::to_string(info.events.size()));
  result.value = std::move(info);
  return result;
}

}  // namespace

common::Checked<RecordingInfo> rawinfofd(ByteView fd, int why, std::string_view pathname, common::PageReleaser* pages) {
  return summary_of(fd, why, pathname, pages, {});
}

common::Outcome stream_rawinfo(ByteView fd, const EventStream& stream, int why, std::string_view pathname,
                               common::PageReleaser* pages) {
  const auto checked = summary_of(fd, why, pathname, pages, EventsTo{false});
  if (!checked) return checked.outcome;
  if (stream.begin) stream.begin(*checked);
  if (!stream.event) return {};
  // summary_of has already accepted this header, so it is used without a test.
  const auto header = read_recording_header(fd);
  // No trace on this walk, or the event lines of the checking walk would appear twice.
  return walk_events(fd, header->CONTROLOFFSET, {}, pages, EventsTo{false, &stream.event}).outcome;
}

common::Outcome each_event(ByteView fd, const EventSink& event, common::PageReleaser* pages) {
  const auto header = read_recording_header(fd);
  if (!header) return recording_header_outcome(fd);
  return walk_events(fd, header->CONTROLOFFSET, {}, pages, EventsTo{false, &event}).outcome;
}

common::Checked<RecordingInfo> rawinfo(const std::filesystem::path& pathname, int why) {
  const auto file = open_recording(pathname, common::ReadPattern::sparse);
  if (!file) {
    say(common::trace_for_level(why, 2), "rawinfo: " + file.outcome.message());
    return {std::nullopt, file.outcome};
  }
  common::PageReleaser pages(*file);
  auto result = rawinfofd(file->bytes(), why, pathname.string(), &pages);
  if (!result)
    result.outcome = common::in_file(std::move(result.outcome), pathname);
  else
    for (auto& w : result->warnings) w = common::in_file(std::move(w), pathname);
  return result;
}

}  // namespace pravex::rawfile
