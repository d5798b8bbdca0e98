#include "signal/edf_filters.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <vector>

#include "common/text.hpp"
#include "signal/filtfilt.hpp"
#include "signal/signal_clock.hpp"

namespace pravex::signal {

common::Outcome filter_edf_signals(edf::EdfContent& content, const FilterCutoffs& filters, unsigned threads) {
  if (filters.empty()) return common::succeeded();
  // Signals of one rate share a design and run together in the filter's lanes.
  std::map<double, std::vector<std::size_t>> by_rate;
  for (std::size_t k = 0; k < content.channels.size(); ++k) {
    const edf::EdfSignal& s = content.channels[k];
    const double rate = channel_rate(content.clock_rate, s.divisor);
    if (auto why = filter_problem(filters, rate))
      return common::failed(common::ReadStatus::wrong_shape, "signal " + std::to_string(k + 1) + " (" + s.label + ", " +
                                                                 common::shortest_decimal(rate) +
                                                                 " Hz) cannot be filtered: " + *why);
    by_rate[rate].push_back(k);
  }
  for (const auto& [rate, members] : by_rate) {
    // A zero-phase filter runs over the whole channel: the rate's signals are held.
    for (const std::size_t k : members) edf::hold_samples(content.channels[k]);
    std::vector<std::vector<double>> values(members.size());
    std::vector<std::span<double>> spans;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const edf::EdfSignal& s = content.channels[members[i]];
      values[i].resize(s.samples.size());
      // The physical value of a digital sample, as the file's header maps it.
      for (std::size_t j = 0; j < s.samples.size(); ++j) values[i][j] = s.samples[j] * s.scale;
      spans.emplace_back(values[i]);
    }
    filtfilt(design(filters, rate), rate, spans, threads);
    for (std::size_t i = 0; i < members.size(); ++i) {
      edf::EdfSignal& s = content.channels[members[i]];
      double peak = 0;
      for (const double v : values[i]) peak = std::max(peak, std::abs(v));
      // The full digital range spans the filtered values; a flat signal keeps its scale.
      if (peak > 0) s.scale = peak / 32767.0;
      for (std::size_t j = 0; j < values[i].size(); ++j)
        s.samples[j] = static_cast<std::int16_t>(std::clamp(std::lround(values[i][j] / s.scale), -32767L, 32767L));
      s.prefilter = filters.text();
    }
  }
  return common::succeeded();
}

}  // namespace pravex::signal
