#include "signal/filtfilt.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "signal/biquad_lanes.hpp"
#include "signal/parallel.hpp"

namespace pravex::signal {

namespace {

// Channels of one length, longest first, in groups of at most `lanes`: [first, end) into `order`.
std::vector<std::pair<std::size_t, std::size_t>> lane_groups(const std::vector<std::span<double>>& order,
                                                             std::size_t lanes) {
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t end = i + 1;
    while (end < order.size() && end - i < lanes && order[end].size() == order[i].size()) ++end;
    groups.emplace_back(i, end);
    i = end;
  }
  return groups;
}

}  // namespace

std::size_t pad_length(std::size_t n, double rate, double lowest) {
  if (n == 0) return 0;
  const double periods = std::ceil(3.0 * rate / lowest);
  if (!(periods < static_cast<double>(n - 1))) return n - 1;
  return static_cast<std::size_t>(periods);
}

std::vector<std::array<double, 2>> steady_state(std::span<const Section> sections) {
  std::vector<std::array<double, 2>> zi;
  double scale = 1.0;
  for (const Section& s : sections) {
    // zi = A zi + B for the transposed direct form's companion matrix A, solved for a
    // section of order two (scipy.signal.lfilter_zi).
    const double b0 = s[0] / s[3], b1 = s[1] / s[3], b2 = s[2] / s[3];
    const double a1 = s[4] / s[3], a2 = s[5] / s[3];
    const double B0 = b1 - a1 * b0, B1 = b2 - a2 * b0;
    const double z0 = (B0 + B1) / (1.0 + a1 + a2);
    zi.push_back({scale * z0, scale * (B1 - a2 * z0)});
    scale *= (s[0] + s[1] + s[2]) / (s[3] + s[4] + s[5]);
  }
  return zi;
}

void filtfilt(const Cascade& cascade, double rate, std::span<const std::span<double>> channels, unsigned threads) {
  const std::vector<std::array<double, 2>> zi = steady_state(cascade.sections);
  // The longest go first so the threads end together.
  std::vector<std::span<double>> order;
  for (const std::span<double> c : channels)
    if (!c.empty()) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  // Wide groups run fastest on a core; narrower ones where the wide would leave threads idle.
  std::size_t lanes = kWideGroup;
  std::vector<std::pair<std::size_t, std::size_t>> groups = lane_groups(order, lanes);
  if (groups.size() < worker_count(threads, order.size())) {
    lanes = kNarrowGroup;
    groups = lane_groups(order, lanes);
  }
  const InstructionSet set = best_instruction_set();
  std::vector<LaneScratch> scratch(worker_count(threads, groups.size()));
  run_parallel(groups.size(), threads, [&](std::size_t g, unsigned worker) {
    const auto [first, end] = groups[g];
    LaneGroup group;
    group.sections = cascade.sections;
    group.zi = zi;
    group.n = order[first].size();
    group.pad = pad_length(group.n, rate, cascade.lowest);
    for (std::size_t c = first; c < end; ++c) group.channels.push_back(order[c].data());
    filtfilt_group(group, set, lanes, scratch[worker]);
  });
}

std::vector<double> filtfilt(const Cascade& cascade, double rate, std::span<const double> values) {
  std::vector<double> out(values.begin(), values.end());
  const std::span<double> one(out);
  filtfilt(cascade, rate, std::span<const std::span<double>>(&one, 1), 1);
  return out;
}

}  // namespace pravex::signal
