#include "review/review_recording.hpp"

#include <algorithm>
#include <cmath>

#include "actions/action_listing.hpp"
#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/whole_blocks.hpp"

namespace pravex::review {

namespace {

std::string up_to_nul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

const char* channel_cause(rawfile::ChannelReadStatus status) {
  switch (status) {
    case rawfile::ChannelReadStatus::bad_channel:
      return "is not in the recording";
    case rawfile::ChannelReadStatus::bad_version:
      return "has a format version this reader does not take";
    case rawfile::ChannelReadStatus::read_failed:
      return "has a header or data block that cannot be read";
    case rawfile::ChannelReadStatus::no_data:
      return "has no data block";
    case rawfile::ChannelReadStatus::ok:
      break;
  }
  return "cannot be read";
}

}  // namespace

const std::string* mark_text(const ReviewRecording& r, std::size_t event) {
  const auto at = std::lower_bound(r.mark_texts.begin(), r.mark_texts.end(), event,
                                   [](const auto& entry, std::size_t e) { return entry.first < e; });
  return at != r.mark_texts.end() && at->first == event ? &at->second : nullptr;
}

double sample_of_hundredths(const Timeline& line, std::int64_t hundredths) {
  return static_cast<double>(hundredths) * samples_per_second(line) / 100.0;
}

common::Checked<ReviewRecording> load_review(const std::filesystem::path& path, int rewards) {
  common::Checked<ReviewRecording> result;
  const auto file = rawfile::open_recording(path);
  if (!file) {
    result.outcome = common::in_file(file.outcome, path);
    return result;
  }
  common::ByteView bytes = file->bytes();
  auto info = rawfile::rawinfofd(bytes, 0, path.string());
  // A recording cut inside its last control block is shown up to the block before it.
  std::optional<rawfile::WholeBlocks> kept;
  if (!info && (kept = rawfile::whole_blocks(bytes))) {
    bytes = kept->bytes;
    info = rawfile::rawinfofd(bytes, 0, path.string());
    if (info) info->warnings.insert(info->warnings.begin(), kept->warning);
  }
  if (!info) {
    result.outcome = common::in_file(std::move(info.outcome), path);
    return result;
  }
  const auto clock = events::event_clock(info->rate);
  if (!clock) {
    result.outcome = common::in_file(clock.outcome, path);
    return result;
  }
  for (auto& w : info->warnings) w = common::in_file(std::move(w), path);
  ReviewRecording r;
  r.path = path;
  if (const auto header = rawfile::decode_raw_header(bytes)) {
    r.client_code = up_to_nul(header->CLIENTCODE);
    r.client_name = up_to_nul(header->CLIENTNAME);
    r.start_of_day = header->TIMECODE % 86400;
    r.datecode = header->DATECODE;
  }
  if (kept) {
    r.cut = info->warnings.front();  // named in the file by now
    r.kept_until = events::seconds_of_ticks(kept->last_tick);
  }
  r.info = std::move(*info.value);
  r.timeline = {r.info.length, r.info.rate};

  // Event times are clock ticks; the layout is kept in samples like the traces.
  std::vector<rawfile::RecordingEvent> placed = std::move(r.info.events);
  r.layout = event_layout(placed, r.info.length, *clock);
  // A million rewards need no copy of their own beside the layout; only texts are kept.
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (placed[i].text) r.mark_texts.emplace_back(i, std::move(*placed[i].text));
  std::vector<rawfile::RecordingEvent>().swap(placed);

  // Channels the header claims but the file cannot hold would be read from other bytes.
  if (auto count = rawfile::channel_count_outcome(bytes); !count) {
    result.outcome = common::in_file(std::move(count), path);
    return result;
  }
  const auto params = rawfile::rawparams(bytes);
  const int count = params ? params->channel_count : 0;
  for (int ch = 0; ch < count; ++ch) {
    rawfile::ChannelSamples values = rawfile::rawreadsamples(bytes, ch);
    if (!values.ok()) {
      result.outcome =
          common::in_file(common::failed(common::ReadStatus::malformed,
                                         "channel " + std::to_string(ch + 1) + " " + channel_cause(values.status)),
                          path);
      return result;
    }
    auto channel = std::make_unique<ReviewChannel>();
    const auto k = static_cast<std::size_t>(ch);
    channel->label = k < r.info.sites.sites.size() && !r.info.sites.sites[k].empty() ? r.info.sites.sites[k]
                                                                                     : "Ch " + std::to_string(ch + 1);
    channel->samples = std::move(values.samples);
    channel->scale = values.scale;
    channel->columns = TraceColumns(channel->samples, channel->scale);
    r.channels.push_back(std::move(channel));
  }

  const actions::ActionListing listing = actions::action_listing(bytes, rewards);
  if (listing.status == actions::ListingStatus::listed) r.listing = actions::viewer_listing(listing.text);
  r.line_times.reserve(r.listing.lines.size());
  std::int64_t last = -1;
  for (const actions::ViewerLine& line : r.listing.lines) {
    if (line.hundredths >= 0) last = line.hundredths;
    r.line_times.push_back(last);
  }
  result.value = std::move(r);
  return result;
}

void fit_spans(const ReviewRecording& r, const Page& page, std::vector<double>& spans) {
  spans.resize(r.channels.size(), 100.0);
  const auto a = static_cast<std::size_t>(std::max(0.0, std::floor(page.start)));
  const auto b = static_cast<std::size_t>(std::max(0.0, std::ceil(page.start + page.width)));
  std::vector<double> fits;
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    double lo = 0, hi = 0;
    r.channels[c]->columns.min_max(a, b, lo, hi);
    constexpr double kFlat = -1;  // fit_span keeps this "current" value for a flat page
    const double own = fit_span(lo, hi, kFlat);
    if (own > 0) fits.push_back(own);
  }
  if (fits.empty()) return;
  std::sort(fits.begin(), fits.end());
  const double common = fits[fits.size() / 2];
  std::fill(spans.begin(), spans.end(), common);
}

std::optional<std::size_t> nearest_line(const ReviewRecording& r, std::span<const std::uint32_t> shown, double sample) {
  const auto& times = r.line_times;
  const double wanted = sample / samples_per_second(r.timeline) * 100.0;
  const auto timed = [&](std::uint32_t line) { return line < times.size() && times[line] >= 0; };
  // Times rise along the listing (a line without one carries the time before it).
  const auto at = std::lower_bound(shown.begin(), shown.end(), wanted, [&](std::uint32_t line, double t) {
    return line < times.size() && static_cast<double>(times[line]) < t;
  });
  std::optional<std::size_t> best;
  double best_distance = 0;
  auto consider = [&](std::uint32_t line) {
    const double d = std::abs(static_cast<double>(times[line]) - wanted);
    if (!best || d < best_distance) {
      best = line;
      best_distance = d;
    }
  };
  // The first line at or after the time, and the last timed one before it (on a tie the
  // earlier line wins: the action before its summary line).
  auto before = at;
  while (before != shown.begin() && !timed(*(before - 1))) --before;
  if (before != shown.begin()) consider(*(before - 1));
  for (auto it = at; it != shown.end(); ++it) {
    if (!timed(*it)) continue;
    consider(*it);
    break;
  }
  return best;
}

}  // namespace pravex::review
