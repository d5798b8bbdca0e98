/*
 * Turns the bytes of one recording into the plain values an EDF+ file is written from: patient
 * text, one signal per usable channel, and a start time. recording_edf has to run first, because
 * it sets the clock rate, starting tick, end and hidden texts that add_annotation and
 * add_span_annotation read from the same RecordingEdf. Those two shift event times onto the
 * exported range before they append. An unusable channel costs only a note, while a bad header,
 * clock rate or range refuses the whole result.
 */
#include "edf/recording_edf.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/text.hpp"
#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"

namespace pravex::edf {

namespace {

using common::ReadStatus;

std::string channel_cause(rawfile::ChannelReadStatus status) {
  switch (status) {
    case rawfile::ChannelReadStatus::bad_channel:
      return "the channel number is beyond the channel count";
    case rawfile::ChannelReadStatus::bad_version:
      return "the format code is not accepted";
    case rawfile::ChannelReadStatus::no_data:
      return "it has no samples";
    case rawfile::ChannelReadStatus::read_failed:
    case rawfile::ChannelReadStatus::ok:
      break;
  }
  return "a header or data block cannot be read";
}

void replace_all_nocase(std::string& text, std::string_view hidden) {
  // An empty text would match at every position, and since each match inserts a character the loop
  // would never end.
  if (hidden.empty()) return;
  const std::string lowered = common::lower_ascii(hidden);
  std::string lower = common::lower_ascii(text);
  // The search runs on a lowered copy that gets the same replacement, so a position found there
  // holds in the text too. Resuming at at + 1 steps over the X just written: hiding "ann" turns
  // "Ann, ANN" into "X, X".
  for (std::size_t at = lower.find(lowered); at != std::string::npos; at = lower.find(lowered, at + 1)) {
    text.replace(at, hidden.size(), "X");
    lower.replace(at, hidden.size(), "x");
  }
}

// The index is the place in the recording, which differs from the place in the vector once a
// channel is left out. The samples stay whole until the divisors of all kept channels have settled
// where the range starts.
struct Channel {
  std::size_t index;
  double scale;
  std::uint32_t divisor;
  std::vector<std::int16_t> samples;
};

}  // namespace

std::string signal_label(std::size_t channel, std::string_view site) {
  // Trimmed again after the conversion, so a site left with nothing but blanks gets a numbered
  // name: index 2 becomes "EEG Ch3".
  const std::string text(common::trim(ascii_text(common::trim(site))));
  if (text.empty()) return "EEG Ch" + std::to_string(channel + 1);
  return ("EEG " + text).substr(0, 16);
}

std::string annotation_text(std::string_view label, std::string_view value, std::string_view purpose) {
  // Labels come padded ("Site(0) "): each part loses its blanks so one blank parts them.
  std::string joined;
  for (const std::string_view part : {label, value, purpose}) {
    const std::string_view text = common::trim(part);
    if (text.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += text;
  }
  return common::latin1_to_utf8(joined);
}

common::Checked<RecordingEdf> recording_edf(common::ByteView file, const EdfOptions& options) {
  const auto header = rawfile::read_recording_header(file);
  if (!header)
    return {std::nullopt, common::failed_at_byte(ReadStatus::malformed, 0,
                                                 "the header at byte 0 is no recording's header (short, or a format "
                                                 "code other than 104, 106, 108, 110)")};
  if (const auto clock = events::event_clock(header->CLOCKRATE); !clock) return {std::nullopt, clock.outcome};
  if (options.from && (*options.from < 0 || !std::isfinite(*options.from)))
    return {std::nullopt, common::failed(ReadStatus::wrong_shape, "the range cannot start before 0 s")};
  if (options.to && options.from && *options.to <= *options.from)
    return {std::nullopt, common::failed(ReadStatus::wrong_shape, "the range ends before it starts")};
  if (options.to && *options.to <= 0)
    return {std::nullopt, common::failed(ReadStatus::wrong_shape, "the range ends before it starts")};

  RecordingEdf part;
  EdfContent& content = part.content;
  content.clock_rate = header->CLOCKRATE;
  const auto version = header->VERSION;
  const auto extension = rawfile::read_extension_header(file, version);
  const std::string code(common::trim(rawfile::cstring(header->CLIENTCODE, rawfile::CLIENTCODE_WIDTH)));
  const std::string name(common::trim(rawfile::cstring(header->CLIENTNAME, rawfile::CLIENTNAME_WIDTH)));
  if (options.anonymize) {
    // The patient field keeps its default X's on this path. The hidden texts are held as UTF-8
    // because annotation_text returns UTF-8 and they are searched for in such texts.
    part.hidden = {common::latin1_to_utf8(code), common::latin1_to_utf8(name)};
  } else {
    char sex = 'X';
    if (extension) sex = common::upper_ascii(static_cast<char>(extension->BSEX));
    content.patient = patient_field(code, sex, extension ? extension->JDOB : 0, name);
  }

  rawfile::InitialSites sites;
  if (auto found = rawfile::initial_sites(file))
    sites = std::move(*found);
  else
    part.notes.push_back("the channel sites cannot be read (" + found.outcome.message() + "); channels are numbered");

  std::vector<Channel> channels;
  for (std::size_t k = 0; k < header->NUMBERCHANNELS; ++k) {
    const std::string label = signal_label(k, k < sites.sites.size() ? std::string_view(sites.sites[k]) : "");
    const auto channel = rawfile::read_channel_header(file, version, k);
    if (!channel) {
      part.notes.push_back("channel " + std::to_string(k + 1) + " (" + label +
                           ") left out: its header lies beyond the end of the file");
      continue;
    }
    // A divisor of 0 would make the common step 0, and the divisions by the step and by the
    // divisor below would be undefined.
    if (channel->RATEDIVISOR == 0) {
      part.notes.push_back("channel " + std::to_string(k + 1) + " (" + label + ") left out: its rate divisor is 0");
      continue;
    }
    rawfile::ChannelSamples data = rawfile::rawreadsamples(file, static_cast<int>(k));
    if (!data.ok()) {
      part.notes.push_back("channel " + std::to_string(k + 1) + " (" + label +
                           ") left out: " + channel_cause(data.status));
      continue;
    }
    if (data.samples.empty()) {
      part.notes.push_back("channel " + std::to_string(k + 1) + " (" + label + ") left out: it has no samples");
      continue;
    }
    channels.push_back({k, channel->SCALEFACTOR, channel->RATEDIVISOR, std::move(data.samples)});
  }

  // The range starts on a clock tick where every channel has a sample.
  const double clock = header->CLOCKRATE;
  std::int64_t step = 1;
  // With divisors 1, 2 and 4 the step is 4, so a start of 1.01 s at clock rate 256 floors to tick
  // 258 and then moves back to 256.
  for (const Channel& c : channels) step = std::lcm(step, std::int64_t{c.divisor});
  if (options.from) {
    const auto ticks = static_cast<std::int64_t>(std::floor(*options.from * clock + 1e-9));
    part.start_ticks = ticks / step * step;
  }
  part.end_seconds = options.to;
  std::int64_t end_ticks = 0;
  for (const Channel& c : channels)
    end_ticks = std::max<std::int64_t>(end_ticks, static_cast<std::int64_t>(c.samples.size()) * c.divisor);
  if (options.from && !channels.empty() && part.start_ticks >= end_ticks)
    return {std::nullopt, common::failed(ReadStatus::wrong_shape,
                                         "the range starts at " + decimal_text(part.start_ticks, header->CLOCKRATE) +
                                             " s, after the end of the recording (" +
                                             decimal_text(end_ticks, header->CLOCKRATE) + " s)")};

  for (Channel& c : channels) {
    const auto first = static_cast<std::size_t>(part.start_ticks / c.divisor);
    std::size_t end = c.samples.size();
    // Rounded up because a sample counts when its own time lies before the end: 1.001 s at 256
    // samples per second keeps 257, the last one at 1 s.
    if (options.to) end = std::min(end, static_cast<std::size_t>(std::ceil(*options.to * clock / c.divisor - 1e-9)));
    // A channel that stops before the range starts comes out empty instead of giving erase a
    // reversed range.
    end = std::max(std::min(first, c.samples.size()), end);
    EdfSignal signal;
    signal.label = signal_label(c.index, c.index < sites.sites.size() ? std::string_view(sites.sites[c.index]) : "");
    signal.scale = c.scale;
    signal.divisor = c.divisor;
    // The whole channel moves; a range keeps only its own stretch.
    c.samples.erase(c.samples.begin() + static_cast<std::ptrdiff_t>(end), c.samples.end());
    // The tail had to go first, since end counts from the uncut beginning.
    c.samples.erase(c.samples.begin(), c.samples.begin() + static_cast<std::ptrdiff_t>(std::min(first, end)));
    signal.samples = std::move(c.samples);
    content.channels.push_back(std::move(signal));
  }
  // The start time moves by whole seconds only, while onsets are counted from start_ticks itself.
  content.start = start_fields(header->DATECODE, header->TIMECODE,
                               static_cast<std::uint64_t>(part.start_ticks / header->CLOCKRATE));
  return {std::move(part), {}};
}

void add_annotation(RecordingEdf& part, std::uint32_t time, std::string text) {
  const std::int64_t clock = part.content.clock_rate;
  // Both terms are in units of 1/(256 * clock rate) s. At clock rate 128 with start_ticks 128 (1
  // s), an event at 512 (2 s) gives 65536 - 32768 = 32768, which is 1 s into the file.
  const std::int64_t onset = std::int64_t{time} * clock - part.start_ticks * events::kEventTicksPerSecond;
  if (onset < 0) return;
  // An event exactly at the end is left out, while one exactly at the start has onset 0 and stays.
  if (part.end_seconds && events::seconds_of_ticks(time) >= *part.end_seconds) return;
  for (const std::string& hidden : part.hidden) replace_all_nocase(text, hidden);
  part.content.annotations.push_back({onset, std::move(text)});
}

void add_span_annotation(RecordingEdf& part, std::int64_t from, std::int64_t to, std::string text) {
  const std::int64_t clock = part.content.clock_rate;
  const std::int64_t start = part.start_ticks * 256;
  // A span that began earlier is cut to the start of the range. At clock rate 128 and start_ticks
  // 128, a span from 128 to 512 gets onset 0 and end 32768, so 1 s of its 1.5 s remains.
  std::int64_t onset = std::max<std::int64_t>(from * clock - start, 0);
  std::int64_t end = to * clock - start;
  if (part.end_seconds)
    end = std::min(end, static_cast<std::int64_t>(std::llround(*part.end_seconds * 256.0)) * clock - start);
  // This also keeps out a duration of 0, which would be written as an instant.
  if (end <= onset) return;
  for (const std::string& hidden : part.hidden) replace_all_nocase(text, hidden);
  part.content.annotations.push_back({onset, std::move(text), end - onset});
}

}  // namespace pravex::edf
