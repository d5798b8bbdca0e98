#include "rawfile/control_records.hpp"

#include <iostream>

#include "common/text.hpp"

namespace pravex::rawfile {

namespace {

// Records whose time stamp lies within the first 3/256 s set a channel's site even when
// it already has one: the suite writes the sites of the run's start at time 0.
constexpr std::uint32_t kStartSiteTime = 3;

void trace_record(const RecordView& r) {
  const std::string_view fixed = r.payload_text().substr(0, CONTROL_RECORD_FIXED_PAYLOAD);
  const std::string text(cstring(fixed));
  const std::string action = cb_action_name(action_of(r.code));
  const std::uint32_t first_word = common::load_u32(r.payload.data());
  std::cout << common::format_c("cb @ %6zu %-5s %-5s %2u %-16s", r.position,
                                std::string(cbGrp[group_of(r.code)]).c_str(), action.c_str(), stream_of(r.code),
                                text.c_str())
            << common::format_c("     ==> %u size=%u code=0x%04x time=%u", first_word, r.size, r.code, r.time) << '\n';
}

}  // namespace

RawcbResult rawcb(ByteView file, int why, common::PageReleaser* pages) {
  RawcbResult result;
  const auto header = read_recording_header(file);
  if (!header) {
    if (why > 1) std::cout << "rawcb: not a recording (short header or unknown format)\n";
    result.status = RAW_FAILURE;
    return result;
  }
  if (why > 1) std::cout << "rawcb: control blocks from offset " << header->CONTROLOFFSET << '\n';
  const bool complete = walk_control_chain(
      file, header->CONTROLOFFSET,
      [&](const RecordView& r) {
        if (why > 1) trace_record(r);
        result.records.push_back(ControlRecord{r.size, r.code, r.time, std::string(r.payload_text())});
      },
      pages);
  if (!complete) {
    if (why > 1) std::cout << "rawcb: control chain runs past the end of the file\n";
    result.records.clear();
    result.records.shrink_to_fit();
    result.status = RAW_FAILURE;
    return result;
  }
  if (why > 1) std::cout << "rawcb: " << result.records.size() << " records\n";
  return result;
}

RawcbResult rawcb(const std::filesystem::path& pathname, int why) {
  const auto file = open_recording(pathname);
  if (!file) {
    if (why > 1) std::cout << "rawcb: cannot open " << pathname.string() << '\n';
    return RawcbResult{{}, RAW_FAILURE};
  }
  common::PageReleaser pages(*file);
  return rawcb(file->bytes(), why, &pages);
}

namespace detail {

std::optional<EventWalk> raw_events(ByteView fd, std::uint32_t base, int why, common::PageReleaser* pages) {
  EventWalk walk;
  std::array<std::string, 16> sites;
  std::array<bool, 16> filled{};
  const bool complete = walk_control_chain(
      fd, base,
      [&](const RecordView& r) {
        if (is_site_code(r.code)) {
          const unsigned channel = stream_of(r.code);
          if (!filled[channel] || r.time < kStartSiteTime) {
            sites[channel] = std::string(cstring(r.payload_text()));
            filled[channel] = true;
            if (why) std::cout << "site of channel " << channel << ": " << sites[channel] << " at " << r.time << '\n';
          }
        } else if (is_event_code(r.code)) {
          const unsigned kind = action_of(r.code);
          RecordingEvent event{kind, r.time, std::nullopt};
          if (is_text_event_kind(kind)) event.text = std::string(cstring(r.payload_text()));
          if (why) std::cout << "event " << kind << " at " << r.time << '\n';
          walk.events.push_back(std::move(event));
        }
      },
      pages);
  if (!complete) {
    if (why) std::cout << "event walk: control chain runs past the end of the file\n";
    return std::nullopt;
  }
  for (std::size_t k = 0; k < walk.sites.sites.size(); ++k) {
    walk.sites.sites[k] = std::move(sites[k]);
    if (filled[k]) walk.sites.count = static_cast<int>(k) + 1;
  }
  return walk;
}

std::optional<CommonInfo> comn_info(ByteView fd, const RawHeader& headr, int why, common::PageReleaser* pages) {
  auto walk = raw_events(fd, headr.CONTROLOFFSET, why, pages);
  if (!walk) return std::nullopt;
  CommonInfo info;
  for (const auto& site : walk->sites.sites) {
    info.sites += ' ';
    info.sites += site;
  }
  for (const auto& event : walk->events) {
    if (event.text) {
      info.first_text = *event.text;
      break;
    }
  }
  return info;
}

}  // namespace detail

std::optional<RecordingInfo> rawinfofd(ByteView fd, int why, std::string_view pathname, common::PageReleaser* pages) {
  const auto header = read_recording_header(fd);
  if (!header) {
    if (why > 1) std::cout << "rawinfo: " << pathname << " is not a recording\n";
    return std::nullopt;
  }
  RecordingInfo info;
  info.rate = header->CLOCKRATE;
  // Channel 0 alone gives the length.  A header or chain cut off by the end of the file
  // shortens it; that is no failure.
  std::uint64_t bytes = 0;
  if (const auto channel = read_channel_header(fd, header->VERSION, 0)) {
    ChainGuard guard;
    for (std::uint32_t at = channel->FIRSTBLOCK; at != 0 && guard.first_visit(at);) {
      if (pages) pages->visited();
      const auto block = decode_data_block_header(fd, at);
      if (!block || block->BLOCKLENGTH < DATA_BLOCK_HEADER_SIZE) break;
      bytes += block->BLOCKLENGTH - DATA_BLOCK_HEADER_SIZE;
      at = block->NEXTBLOCK;
    }
  } else if (why > 1) {
    std::cout << "rawinfo: " << pathname << " has no channel 0 header\n";
  }
  info.length = bytes / 2;
  auto walk = detail::raw_events(fd, header->CONTROLOFFSET, why > 1 ? why : 0, pages);
  if (!walk) {
    if (why > 1) std::cout << "rawinfo: " << pathname << " has a broken control chain\n";
    return std::nullopt;
  }
  info.events = std::move(walk->events);
  info.sites = std::move(walk->sites);
  if (why > 1)
    std::cout << "rawinfo: " << pathname << " length " << info.length << " rate " << info.rate << " events "
              << info.events.size() << '\n';
  return info;
}

std::optional<RecordingInfo> rawinfo(const std::filesystem::path& pathname, int why) {
  const auto file = open_recording(pathname);
  if (!file) {
    if (why > 1) std::cout << "rawinfo: cannot open " << pathname.string() << '\n';
    return std::nullopt;
  }
  common::PageReleaser pages(*file);
  return rawinfofd(file->bytes(), why, pathname.string(), &pages);
}

}  // namespace pravex::rawfile
