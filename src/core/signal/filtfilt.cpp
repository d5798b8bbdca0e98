#include "signal/filtfilt.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "signal/parallel.hpp"

namespace pravex::signal {

namespace {

// Four channels side by side; GCC and Clang turn the arithmetic into vector instructions
// of whatever width the target has (two SSE2 halves or one AVX register).
constexpr std::size_t kLanes = 4;
typedef double Lanes __attribute__((vector_size(kLanes * sizeof(double))));

struct Buffer {
  std::unique_ptr<Lanes[]> data;
  std::size_t size = 0;
  Lanes* reserve(std::size_t n) {
    if (n > size) {
      data.reset(new Lanes[n]);
      size = n;
    }
    return data.get();
  }
};

// Runs sections [first, first + N) over the whole buffer, forward or backward, each
// starting from its steady state times `start`.  Running a cascade a few sections at a
// time over the whole signal computes exactly what running it sample by sample does.
template <std::size_t N, bool Backward>
void run_sections(const Section* sos, const std::array<double, 2>* zi, const Lanes& start, Lanes* x,
                  std::size_t length) {
  Lanes b0[N], b1[N], b2[N], a1[N], a2[N], z0[N], z1[N];
  for (std::size_t s = 0; s < N; ++s) {
    // A scalar in vector arithmetic stands for itself in every lane.
    b0[s] = Lanes{} + sos[s][0];
    b1[s] = Lanes{} + sos[s][1];
    b2[s] = Lanes{} + sos[s][2];
    a1[s] = Lanes{} + sos[s][4];
    a2[s] = Lanes{} + sos[s][5];
    z0[s] = zi[s][0] * start;
    z1[s] = zi[s][1] * start;
  }
  for (std::size_t k = 0; k < length; ++k) {
    Lanes& at = x[Backward ? length - 1 - k : k];
    Lanes v = at;
    for (std::size_t s = 0; s < N; ++s) {
      const Lanes y = b0[s] * v + z0[s];
      z0[s] = b1[s] * v - a1[s] * y + z1[s];
      z1[s] = b2[s] * v - a2[s] * y;
      v = y;
    }
    at = v;
  }
}

template <bool Backward>
void run_cascade(std::span<const Section> sos, std::span<const std::array<double, 2>> zi, const Lanes& start, Lanes* x,
                 std::size_t length) {
  for (std::size_t first = 0; first < sos.size(); first += 4) {
    const Section* s = sos.data() + first;
    const std::array<double, 2>* z = zi.data() + first;
    switch (std::min<std::size_t>(4, sos.size() - first)) {
      case 1:
        run_sections<1, Backward>(s, z, start, x, length);
        break;
      case 2:
        run_sections<2, Backward>(s, z, start, x, length);
        break;
      case 3:
        run_sections<3, Backward>(s, z, start, x, length);
        break;
      default:
        run_sections<4, Backward>(s, z, start, x, length);
        break;
    }
  }
}

// Up to four channels of one length through the cascade and back, in place.
void filter_group(std::span<const Section> sos, std::span<const std::array<double, 2>> zi, std::size_t pad,
                  std::span<const std::span<double>> group, Buffer& buffer) {
  const std::size_t n = group.front().size();
  const std::size_t length = n + 2 * pad;
  Lanes* x = buffer.reserve(length);
  for (std::size_t l = 0; l < kLanes; ++l) {
    if (l >= group.size()) {
      for (std::size_t i = 0; i < length; ++i) x[i][l] = 0.0;
      continue;
    }
    const double* v = group[l].data();
    const double first = v[0], last = v[n - 1];
    for (std::size_t j = 0; j < pad; ++j) x[j][l] = 2 * first - v[pad - j];
    for (std::size_t i = 0; i < n; ++i) x[pad + i][l] = v[i];
    for (std::size_t j = 0; j < pad; ++j) x[pad + n + j][l] = 2 * last - v[n - 2 - j];
  }
  // Every section starts from the value the whole pass meets first, not its own input's.
  const Lanes first_in = x[0];
  run_cascade<false>(sos, zi, first_in, x, length);
  const Lanes last_out = x[length - 1];
  run_cascade<true>(sos, zi, last_out, x, length);
  for (std::size_t l = 0; l < group.size(); ++l) {
    double* v = group[l].data();
    for (std::size_t i = 0; i < n; ++i) v[i] = x[pad + i][l];
  }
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
  // Channels of one length share lanes; the longest go first so the threads end together.
  std::vector<std::span<double>> order;
  for (const std::span<double> c : channels)
    if (!c.empty()) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<std::pair<std::size_t, std::size_t>> groups;  // [first, end) into order
  for (std::size_t i = 0; i < order.size();) {
    std::size_t end = i + 1;
    while (end < order.size() && end - i < kLanes && order[end].size() == order[i].size()) ++end;
    groups.emplace_back(i, end);
    i = end;
  }
  std::vector<Buffer> buffers(worker_count(threads, groups.size()));
  run_parallel(groups.size(), threads, [&](std::size_t g, unsigned worker) {
    const auto [first, end] = groups[g];
    const std::span<const std::span<double>> group(order.data() + first, end - first);
    const std::size_t pad = pad_length(group.front().size(), rate, cascade.lowest);
    filter_group(cascade.sections, zi, pad, group, buffers[worker]);
  });
}

std::vector<double> filtfilt(const Cascade& cascade, double rate, std::span<const double> values) {
  std::vector<double> out(values.begin(), values.end());
  const std::span<double> one(out);
  filtfilt(cascade, rate, std::span<const std::span<double>>(&one, 1), 1);
  return out;
}

}  // namespace pravex::signal
