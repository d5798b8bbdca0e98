#pragma once
// A recording's channels as the signal computations take them: values in microvolts (the
// stored samples after the rescale rule times the scale factor, as the review shows them)
// with the channel's rate and site.
//
//   common::Checked<SignalRecording> r = read_signals(path);
//   if (!r) std::cerr << r.outcome.message() << '\n';
//   for (const SignalChannel& c : r->channels)
//     if (c.has_samples()) spectrum(c.values, c.rate, {});
//   channel_name(r->channels[2]);                 // "channel 3 (Fz)"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.hpp"
#include "common/outcome.hpp"

namespace pravex::signal {

struct SignalChannel {
  std::size_t index = 0;       // from 0; users read it from 1
  std::string site;            // the site logged for the channel, empty when none
  double rate = 0;             // samples per second: clock rate / rate divisor
  std::vector<double> values;  // microvolts; empty when the channel gives none
  std::string why_empty;       // why a channel without values has none
  bool has_samples() const { return !values.empty() && rate > 0; }
};

struct SignalRecording {
  std::string file;  // as given
  std::uint32_t clock_rate = 0;
  std::vector<SignalChannel> channels;  // every channel of the header, in order
};

// Fails only when the header cannot be read or the clock rate is 0; a channel that cannot
// be read is kept empty with its cause.
common::Checked<SignalRecording> read_signals(common::ByteView recording, const std::string& file);
common::Checked<SignalRecording> read_signals(const std::filesystem::path& recording);

// "channel 3 (Fz)", "channel 3" without a site: the channel as users name it.
std::string channel_name(const SignalChannel& channel);
// "Fz", "channel 3" without a site: the channel where a list of sites names it.
std::string channel_label(std::size_t index, std::string_view site);

}  // namespace pravex::signal
