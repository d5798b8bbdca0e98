/*
 * Turns a request for spectra into one Welch spectrum per chosen channel. The request is checked
 * first, and a bad range or channel refuses it as a whole; after that, a channel that cannot be
 * computed only costs a note. The channels are computed in parallel and gathered afterwards in the
 * order wanted.
 */
#include "signal/psd_job.hpp"

#include <algorithm>

#include "common/text.hpp"
#include "signal/parallel.hpp"
#include "signal/signal_clock.hpp"

namespace pravex::signal {

namespace {

common::Outcome refused(const std::string& file, std::string sentence) {
  return common::in_file(common::failed(common::ReadStatus::wrong_shape, std::move(sentence)), file);
}

std::string seconds(double s) { return common::shortest_decimal(s) + " s"; }

}  // namespace

common::Checked<RecordingSpectra> recording_spectra(const SignalRecording& r, const SpectrumRequest& q) {
  // Written as a negated comparison so that NaN is refused too; *q.from < 0 would let it through.
  if (q.from && !(*q.from >= 0)) return {std::nullopt, refused(r.file, "the range cannot start before 0 s")};
  if (q.from && q.to && !(*q.to > *q.from))
    return {std::nullopt,
            refused(r.file, "the range ends at " + seconds(*q.to) + ", not after its start at " + seconds(*q.from))};
  // Matters only when no start was given: with one, the checks above already force the end above
  // 0.
  if (q.to && !(*q.to > 0)) return {std::nullopt, refused(r.file, "the range ends at " + seconds(*q.to))};
  std::vector<std::size_t> wanted = q.channels;
  for (const std::size_t k : wanted) {
    if (k >= r.channels.size())
      return {std::nullopt, refused(r.file, "channel " + std::to_string(k + 1) + " is not in the recording (it has " +
                                                std::to_string(r.channels.size()) + " channels)")};
    if (!r.channels[k].has_samples())
      return {std::nullopt,
              refused(r.file, channel_name(r.channels[k]) + " has no values: " + r.channels[k].why_empty)};
  }
  RecordingSpectra out;
  out.file = r.file;
  if (wanted.empty())
    for (const SignalChannel& c : r.channels) {
      if (c.has_samples())
        wanted.push_back(c.index);
      else
        out.notes.push_back(channel_name(c) + " left out: " + c.why_empty);
    }
  // Sized before the parallel run, so that each task writes its own element only and the order of
  // wanted survives.
  std::vector<common::Checked<Spectrum>> spectra(wanted.size());
  run_parallel(wanted.size(), q.threads, [&](std::size_t i, unsigned) {
    const SignalChannel& c = r.channels[wanted[i]];
    const std::size_t first = std::min(c.values.size(), q.from ? first_sample_at(*q.from, c.rate) : 0);
    // The range is half open: 1 s to 3 s at 250 Hz takes samples 250 to 749. A range past the
    // channel's end becomes an empty span, which welch refuses and the loop below turns into a
    // note.
    const std::size_t end =
        std::max(first, std::min(c.values.size(), q.to ? first_sample_at(*q.to, c.rate) : c.values.size()));
    WelchOptions o;
    o.segment_seconds = q.segment_seconds;
    // The subspan counts from 0 again, while the excluded spans are in recording seconds, so welch
    // needs the time of its first sample.
    o.start_seconds = seconds_of_sample(static_cast<double>(first), c.rate);
    o.excluded = q.excluded;
    spectra[i] = welch(std::span<const double>(c.values).subspan(first, end - first), c.rate, o);
  });
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const SignalChannel& c = r.channels[wanted[i]];
    if (!spectra[i]) {
      std::string range = q.from || q.to ? " in the range" : "";
      out.notes.push_back(channel_name(c) + " left out: " + spectra[i].outcome.sentence + range);
      continue;
    }
    out.channels.push_back({c.index, c.site, c.rate, std::move(*spectra[i].value)});
  }
  return {std::move(out), {}};
}

common::Checked<RecordingSpectra> recording_spectra(const std::filesystem::path& recording,
                                                    const SpectrumRequest& request) {
  auto signals = read_signals(recording);
  if (!signals) return {std::nullopt, std::move(signals.outcome)};
  return recording_spectra(*signals, request);
}

}  // namespace pravex::signal
