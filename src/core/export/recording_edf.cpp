#include "export/recording_edf.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/text.hpp"
#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"

namespace pravex::exports {

namespace {

using common::ReadStatus;

void replace_all_nocase(std::string& text, std::string_view hidden) {
  if (hidden.empty()) return;
  const std::string lowered = common::lower_ascii(hidden);
  std::string lower = common::lower_ascii(text);
  for (std::size_t at = lower.find(lowered); at != std::string::npos; at = lower.find(lowered, at + 1)) {
    text.replace(at, hidden.size(), "X");
    lower.replace(at, hidden.size(), "x");
  }
}

// The notes of the channels left out: one line each for the first few, then one line
// counting the rest, so a header claiming thousands of missing channels stays readable.
class ChannelNotes {
 public:
  static constexpr std::size_t kListed = 10;
  void add(std::size_t channel, const std::string& label, const std::string& cause) {
    if (lines_.size() < kListed)
      lines_.push_back("channel " + std::to_string(channel + 1) + " (" + label + ") left out: " + cause);
    else
      count_rest(channel, channel + 1);
  }
  // Channels [from, to) left out for one cause.
  void add_range(std::size_t from, std::size_t to, const std::string& cause) {
    if (to == from + 1 && lines_.size() < kListed) {
      lines_.push_back("channel " + std::to_string(to) + " left out: " + cause);
    } else if (lines_.size() < kListed) {
      lines_.push_back("channels " + std::to_string(from + 1) + " to " + std::to_string(to) + " left out: " + cause);
    } else {
      count_rest(from, to);
    }
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out = lines_;
    if (rest_ > 0)
      out.push_back("and " + std::to_string(rest_) + " more channel" + (rest_ == 1 ? "" : "s") +
                    " left out, between channels " + std::to_string(first_rest_ + 1) + " and " +
                    std::to_string(last_rest_));
    return out;
  }

 private:
  void count_rest(std::size_t from, std::size_t to) {
    if (rest_ == 0) first_rest_ = from;
    rest_ += to - from;
    last_rest_ = to;
  }
  std::vector<std::string> lines_;
  std::size_t rest_ = 0, first_rest_ = 0, last_rest_ = 0;
};

struct Channel {
  std::size_t index;
  double scale;
  std::uint32_t divisor;
  rawfile::ChannelSampleStream samples;
};

}  // namespace

std::string signal_label(std::size_t channel, std::string_view site) {
  const std::string text(common::trim(edf::ascii_text(common::trim(site))));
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

common::Checked<RecordingEdf> recording_edf(common::ByteView file, const EdfOptions& options,
                                            common::PageReleaser* pages) {
  rawfile::OpenedRecording recording = rawfile::opened_recording(file);
  return recording_edf(recording, options, pages);
}

common::Checked<RecordingEdf> recording_edf(rawfile::OpenedRecording& recording, const EdfOptions& options,
                                            common::PageReleaser* pages) {
  const common::ByteView file = recording.file;
  const auto& header = recording.header;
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
  edf::EdfContent& content = part.content;
  content.clock_rate = header->CLOCKRATE;
  const auto& extension = recording.extension;
  const std::string code(common::trim(rawfile::cstring(header->CLIENTCODE, rawfile::CLIENTCODE_WIDTH)));
  const std::string name(common::trim(rawfile::cstring(header->CLIENTNAME, rawfile::CLIENTNAME_WIDTH)));
  if (options.anonymize) {
    part.hidden = {common::latin1_to_utf8(code), common::latin1_to_utf8(name)};
  } else {
    char sex = 'X';
    if (extension) sex = common::upper_ascii(static_cast<char>(extension->BSEX));
    content.patient = edf::patient_field(code, sex, extension ? extension->JDOB : 0, name);
  }

  // The sites come from the control chain: a chain that cannot be walked to its end makes
  // the recording unreadable here as it is for the listing.
  auto found = rawfile::initial_sites(recording);
  if (!found) return {std::nullopt, std::move(found.outcome)};
  const rawfile::InitialSites sites = std::move(*found);
  auto label_of = [&sites](std::size_t k) {
    return signal_label(k, k < sites.sites.size() ? std::string_view(sites.sites[k]) : "");
  };

  // Only the channel headers the file holds are read, and all the channels together keep
  // no more samples than its bytes could hold: a header claiming 65,535 channels whose
  // chains share blocks costs what the file costs, not 65,535 times it.
  ChannelNotes left_out;
  const std::size_t claimed = header->NUMBERCHANNELS;
  const std::size_t held = recording.channels.size();
  std::uint64_t budget = file.size() / 2;
  std::vector<Channel> channels;
  // Every chain walked once, side by side, for both the counts and the streams; chains
  // that share blocks beyond the file's size are walked one by one below instead.
  rawfile::survey_data_chains(recording, pages, file.size());
  for (std::size_t k = 0; k < held; ++k) {
    const rawfile::ChannelHeader* channel = &recording.channels[k];
    if (channel->RATEDIVISOR == 0) {
      left_out.add(k, label_of(k), "its rate divisor is 0");
      continue;
    }
    if (!edf::physical_range(channel->SCALEFACTOR)) {
      left_out.add(k, label_of(k),
                   "its scale factor " + common::format_c("%.6g", channel->SCALEFACTOR) +
                       " gives no physical range of 8 characters");
      continue;
    }
    // One walk of the chain serves both the count and the stream (a walk of a long
    // recording faults its pages in again); a chain the stream refuses is counted alone.
    rawfile::ChannelSampleStream data = rawfile::stream_samples(recording, static_cast<int>(k), pages);
    std::uint64_t count = data.size;
    if (!data.ok())
      count = k < recording.chains.size() ? recording.chains[k].samples
                                          : rawfile::chain_sample_count(file, channel->FIRSTBLOCK, pages);
    if (count > budget) {
      left_out.add(
          k, label_of(k),
          "its blocks give " + std::to_string(count) +
              " samples, more than the file holds beside the channels before it (blocks shared or overlapping)");
      continue;
    }
    if (!data.ok()) {
      left_out.add(k, label_of(k), rawfile::channel_read_cause(data.status));
      continue;
    }
    if (data.size == 0) {
      left_out.add(k, label_of(k), "it has no samples");
      continue;
    }
    budget -= data.size;
    channels.push_back({k, channel->SCALEFACTOR, channel->RATEDIVISOR, data});
  }
  if (held < claimed)
    left_out.add_range(held, claimed,
                       "their headers lie beyond the end of the file (" + std::to_string(file.size()) + " bytes)");
  part.notes = left_out.lines();

  // The range starts on a clock tick where every channel has a sample.
  const double clock = header->CLOCKRATE;
  std::int64_t step = 1;
  for (const Channel& c : channels) step = std::lcm(step, std::int64_t{c.divisor});
  if (options.from) {
    const auto ticks = static_cast<std::int64_t>(std::floor(*options.from * clock + 1e-9));
    part.start_ticks = ticks / step * step;
  }
  part.end_seconds = options.to;
  std::int64_t end_ticks = 0;
  for (const Channel& c : channels)
    end_ticks = std::max<std::int64_t>(end_ticks, static_cast<std::int64_t>(c.samples.size) * c.divisor);
  if (options.from && !channels.empty() && part.start_ticks >= end_ticks)
    return {std::nullopt,
            common::failed(ReadStatus::wrong_shape, "the range starts at " +
                                                        edf::decimal_text(part.start_ticks, header->CLOCKRATE) +
                                                        " s, after the end of the recording (" +
                                                        edf::decimal_text(end_ticks, header->CLOCKRATE) + " s)")};

  for (Channel& c : channels) {
    const auto size = static_cast<std::size_t>(c.samples.size);
    const auto first = static_cast<std::size_t>(part.start_ticks / c.divisor);
    std::size_t end = size;
    if (options.to) end = std::min(end, static_cast<std::size_t>(std::ceil(*options.to * clock / c.divisor - 1e-9)));
    end = std::max(std::min(first, size), end);
    edf::EdfSignal signal;
    signal.label = label_of(c.index);
    signal.scale = c.scale;
    signal.divisor = c.divisor;
    // The samples stay in the file until the writer reaches them; a range reads only its
    // own stretch.
    const std::size_t from = std::min(first, end);
    signal.count = end - from;
    signal.read = [stream = c.samples, from](std::size_t at, std::size_t n, std::int16_t* out) mutable {
      stream.read(from + at, n, out);
    };
    content.channels.push_back(std::move(signal));
  }
  content.start = edf::start_fields(header->DATECODE, header->TIMECODE,
                                    static_cast<std::uint64_t>(part.start_ticks / header->CLOCKRATE));
  return {std::move(part), {}};
}

void add_annotation(RecordingEdf& part, std::uint32_t time, std::string text) {
  const std::int64_t clock = part.content.clock_rate;
  const std::int64_t onset = std::int64_t{time} * clock - part.start_ticks * events::kEventTicksPerSecond;
  if (onset < 0) return;
  if (part.end_seconds && events::seconds_of_ticks(time) >= *part.end_seconds) return;
  for (const std::string& hidden : part.hidden) replace_all_nocase(text, hidden);
  part.content.annotations.push_back({onset, std::move(text)});
}

void add_span_annotation(RecordingEdf& part, std::int64_t from, std::int64_t to, std::string text) {
  const std::int64_t clock = part.content.clock_rate;
  const std::int64_t start = part.start_ticks * 256;
  std::int64_t onset = std::max<std::int64_t>(from * clock - start, 0);
  std::int64_t end = to * clock - start;
  if (part.end_seconds)
    end = std::min(end, static_cast<std::int64_t>(std::llround(*part.end_seconds * 256.0)) * clock - start);
  if (end <= onset) return;
  for (const std::string& hidden : part.hidden) replace_all_nocase(text, hidden);
  part.content.annotations.push_back({onset, std::move(text), end - onset});
}

}  // namespace pravex::exports
