/*
 * Turns a recording into the per-channel values the signal computations work on. The path overload
 * opens the file and passes its bytes to the byte-view overload, which decodes the recording once
 * and then reads one channel after another from that result. A bad header or a zero clock rate
 * ends the whole call, while trouble with a single channel is noted in its why_empty and the loop
 * goes on.
 */
#include "signal/channel_values.hpp"

#include "common/text.hpp"
#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"
#include "signal/signal_clock.hpp"

namespace pravex::signal {

common::Checked<SignalRecording> read_signals(common::ByteView recording, const std::string& file) {
  using common::ReadStatus;
  // Decoded once for every channel below.
  const rawfile::OpenedRecording opened = rawfile::opened_recording(recording);
  const auto& header = opened.header;
  if (!header)
    return {std::nullopt, common::in_file(common::failed_at_byte(ReadStatus::malformed, 0,
                                                                 "the header at byte 0 is no recording's header"),
                                          file)};
  if (header->CLOCKRATE == 0) return {std::nullopt, common::in_file(events::clock_rate_zero(), file)};
  SignalRecording r;
  r.file = file;
  r.clock_rate = header->CLOCKRATE;
  rawfile::InitialSites sites;
  // Sites are optional: if they cannot be read, the list stays empty and the channels simply have
  // no site.
  if (auto found = rawfile::initial_sites(opened)) sites = std::move(*found);
  for (std::size_t k = 0; k < header->NUMBERCHANNELS; ++k) {
    SignalChannel c;
    c.index = k;
    if (k < sites.sites.size()) c.site = std::string(common::trim(sites.sites[k]));
    // The header can announce more channels than were decoded. Such a k gives null here and still
    // gets an entry, so position k in the result stays channel k.
    const rawfile::ChannelHeader* channel = k < opened.channels.size() ? &opened.channels[k] : nullptr;
    if (!channel) {
      c.why_empty = "its header lies beyond the end of the file";
    } else if (channel->RATEDIVISOR == 0) {
      // Tested before channel_rate divides by it; rate stays 0, so has_samples() is false.
      c.why_empty = "its rate divisor is 0";
    } else {
      c.rate = channel_rate(header->CLOCKRATE, channel->RATEDIVISOR);
      rawfile::ChannelValues read = rawfile::rawreadvalues(opened, static_cast<int>(k));
      if (!read.ok())
        c.why_empty = rawfile::channel_read_cause(read.status);
      else if (read.values.empty())
        c.why_empty = "it has no samples";
      else
        c.values = std::move(read.values);
    }
    r.channels.push_back(std::move(c));
  }
  return {std::move(r), {}};
}

common::Checked<SignalRecording> read_signals(const std::filesystem::path& recording) {
  auto opened = rawfile::open_recording(recording);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  return read_signals(opened->bytes(), recording.string());
}

std::string channel_label(std::size_t index, std::string_view site) {
  return site.empty() ? "channel " + std::to_string(index + 1) : std::string(site);
}

std::string channel_name(const SignalChannel& channel) {
  std::string name = "channel " + std::to_string(channel.index + 1);
  if (!channel.site.empty()) name += " (" + channel.site + ")";
  return name;
}

}  // namespace pravex::signal
