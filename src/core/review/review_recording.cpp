#include "review/review_recording.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <optional>

#include "actions/action_listing.hpp"
#include "events/event_clock.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/whole_blocks.hpp"
#include "review/filtered_traces.hpp"
#include "review/review_completion.hpp"
#include "signal/parallel.hpp"

namespace pravex::review {

namespace {

// Without a NUL, find returns npos and substr keeps the whole text.
std::string up_to_nul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

void channel_values(const ReviewChannel& channel, std::vector<double>& out) {
  out.resize(channel.size());
  const int shift = channel.samples.shift();
  const double scale = channel.scale;
  double* to = out.data();
  channel.samples.for_each_run(0, channel.size(), [&](const std::byte* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) *to++ = static_cast<double>(load_sample(p + 2 * k) >> shift) * scale;
  });
}

const std::string* mark_text(const ReviewRecording& r, std::size_t event) {
  const auto at = std::lower_bound(r.mark_texts.begin(), r.mark_texts.end(), event,
                                   [](const MarkText& entry, std::size_t e) { return entry.event < e; });
  return at != r.mark_texts.end() && at->event == event ? &at->text : nullptr;
}

std::vector<session::SessionMark> text_marks(const ReviewRecording& r) {
  std::vector<session::SessionMark> marks;
  marks.reserve(r.mark_texts.size());
  for (const MarkText& m : r.mark_texts) marks.push_back({events::seconds_of_ticks(m.tick), m.text});
  return marks;
}

void ReviewBytes::give_back_pages() const {
  if (file.mapped()) common::PageReleaser(file, 1).visited();
}

double sample_of_hundredths(const Timeline& line, std::int64_t hundredths) {
  return static_cast<double>(hundredths) * samples_per_second(line) / 100.0;
}

namespace {

// Where the blocks of every channel lie, the chains walked side by side on the processors
// there are; no sample is read.
std::vector<rawfile::ChannelBlocks> channel_blocks(common::ByteView bytes) {
  const auto params = rawfile::rawparams(bytes);
  std::vector<rawfile::ChannelBlocks> where(params ? params->channel_count : 0);
  const rawfile::OpenedRecording opened = rawfile::opened_recording(bytes);  // read by every worker
  signal::run_parallel(where.size(), 0, [&](std::size_t ch, unsigned) {
    where[ch] = rawfile::rawsampleblocks(opened, static_cast<int>(ch));
  });
  return where;
}

// The summary without its events: the chain is walked to check it (and for the sites),
// the events are read later by read_review_events.
common::Checked<rawfile::RecordingInfo> summary_without_events(common::ByteView bytes, const std::string& path) {
  common::Checked<rawfile::RecordingInfo> info;
  rawfile::EventStream stream;
  stream.begin = [&](const rawfile::RecordingInfo& summary) { info.value = summary; };
  info.outcome = rawfile::stream_rawinfo(bytes, stream, 0, path);
  return info;
}

}  // namespace

common::Checked<ReviewRecording> open_review(const std::filesystem::path& path, int rewards) {
  common::Checked<ReviewRecording> result;
  auto opened = rawfile::open_recording(path, common::ReadPattern::whole, common::Holding::mapped);
  if (!opened) {
    result.outcome = common::in_file(opened.outcome, path);
    return result;
  }
  auto file = std::make_shared<ReviewBytes>();
  file->file = std::move(*opened.value);
  common::ByteView bytes = file->bytes();
  // The chains are walked for where their blocks lie while the events are read: both
  // walks go through the same pages of the file, and neither waits for the other.
  auto walking = std::async(std::launch::async, [bytes] { return channel_blocks(bytes); });
  auto info = summary_without_events(bytes, path.string());
  // A recording cut inside its last control block is shown up to the block before it.
  std::optional<rawfile::WholeBlocks> kept;
  if (!info && (kept = rawfile::whole_blocks(bytes))) {
    walking.wait();  // before the bytes it walks go
    file->mended = std::move(kept->bytes);
    file->file = {};
    bytes = file->bytes();
    walking = std::async(std::launch::async, [bytes] { return channel_blocks(bytes); });
    info = summary_without_events(bytes, path.string());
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
  r.file = file;
  r.rewards = rewards;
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

  r.layout.length = static_cast<std::int64_t>(r.info.length);

  // Channels the header claims but the file cannot hold would be read from other bytes.
  if (auto count = rawfile::channel_count_outcome(bytes); !count) {
    result.outcome = common::in_file(std::move(count), path);
    return result;
  }
  std::vector<rawfile::ChannelBlocks> where = walking.get();
  for (std::size_t ch = 0; ch < where.size(); ++ch) {
    if (!where[ch].ok()) {
      result.outcome = common::in_file(where[ch].outcome, path);
      return result;
    }
    auto channel = std::make_unique<ReviewChannel>();
    channel->label = ch < r.info.sites.sites.size() && !r.info.sites.sites[ch].empty() ? r.info.sites.sites[ch]
                                                                                       : "Ch " + std::to_string(ch + 1);
    channel->scale = where[ch].scale;
    channel->samples = StoredSamples(bytes, std::move(where[ch]));
    channel->columns = TraceColumns(channel->samples, channel->scale, TraceColumns::later);
    r.channels.push_back(std::move(channel));
  }
  // The walks above touched the control records and every block's head.
  file->give_back_pages();
  result.value = std::move(r);
  return result;
}

ReviewEvents read_review_events(const ReviewRecording& r) {
  ReviewEvents out;
  const auto clock = events::event_clock(r.info.rate);
  if (!r.file || !clock) return out;
  // Event times are clock ticks; the layout is kept in samples like the traces.  A million
  // rewards need no copy of their own beside the layout; only texts are kept.
  EventLayoutBuilder builder;
  const rawfile::EventSink take = [&](rawfile::RecordingEvent&& e) {
    if (e.text) out.mark_texts.push_back({builder.added(), e.time, std::move(*e.text)});
    builder.add(e);
  };
  // The chain was walked whole when the recording was opened (the bytes are those it
  // checked), so the walk ends where that one did.
  common::PageReleaser pages = r.file->walk_pages();
  (void)rawfile::each_event(r.file->bytes(), take, &pages);
  out.layout = std::move(builder).finish(r.info.length, *clock);
  return out;
}

void take_events(ReviewRecording& r, ReviewEvents events) {
  r.layout = std::move(events.layout);
  r.mark_texts = std::move(events.mark_texts);
  r.events_read = true;
}

ReviewListing read_review_listing(const ReviewRecording& r) {
  ReviewListing out;
  if (!r.file) return out;
  common::PageReleaser pages = r.file->walk_pages();
  actions::ActionListing listing = actions::action_listing(r.file->bytes(), r.rewards, &pages);
  if (listing.status == actions::ListingStatus::listed)
    out.listing = actions::viewer_listing_taken(std::move(listing.text));
  out.line_times = actions::line_times(out.listing);
  return out;
}

void take_listing(ReviewRecording& r, ReviewListing listing) {
  r.listing = std::move(listing.listing);
  r.line_times = std::move(listing.line_times);
  r.listed = true;
}

bool ReviewRecording::complete() const {
  return events_read && listed &&
         std::all_of(channels.begin(), channels.end(), [](const auto& c) { return c->columns.complete(); });
}

void finish_review(ReviewRecording& r, unsigned threads) {
  std::atomic<bool> never{false};
  CompletionResults results;
  run_completion(r, threads, never, results);
  if (results.events) take_events(r, std::move(*results.events));
  if (results.listing) take_listing(r, std::move(*results.listing));
}

common::Checked<ReviewRecording> load_review(const std::filesystem::path& path, int rewards) {
  auto r = open_review(path, rewards);
  if (r) finish_review(*r);
  return r;
}

void fit_spans(const ReviewRecording& r, const Page& page, std::vector<double>& spans, const FilteredTraces* filtered) {
  spans.resize(r.channels.size(), 100.0);
  const auto a = static_cast<std::size_t>(std::max(0.0, std::floor(page.start)));
  const auto b = static_cast<std::size_t>(std::max(0.0, std::ceil(page.start + page.width)));
  std::vector<double> fits;
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    double lo = 0, hi = 0;
    (filtered ? filtered->columns(r, c) : r.channels[c]->columns).min_max(a, b, lo, hi);
    constexpr double kFlat = -1;  // fit_span keeps this "current" value for a flat page
    const double own = fit_span(lo, hi, kFlat);
    if (own > 0) fits.push_back(own);
  }
  if (fits.empty()) return;
  std::sort(fits.begin(), fits.end());
  const double common = fits[fits.size() / 2];
  std::fill(spans.begin(), spans.end(), common);
}

}  // namespace pravex::review
