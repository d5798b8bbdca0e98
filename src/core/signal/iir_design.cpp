/*
 * Designs digital filters as second-order sections. A Butterworth design starts from an analog
 * prototype with its cutoff at 1, moves it to the prewarped edges, maps it to the z plane with the
 * bilinear transform and factors the resulting zeros, poles and gain into sections; the notch is
 * computed in closed form as one section. design() chains the sections of the cutoffs that are
 * given and records the lowest frequency among them. The design functions do not check their
 * edges, so filter_problem() has to be asked first.
 */
#include "signal/iir_design.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "common/text.hpp"

namespace pravex::signal {

namespace {

using Complex = std::complex<double>;
using std::numbers::pi;

constexpr int kOrder = 4;

// A transfer function as zeros z, poles p and gain k. Complex roots have to come in conjugate
// pairs through every transform, since the sections built from them have real coefficients.
struct Zpk {
  std::vector<Complex> z;
  std::vector<Complex> p;
  double k = 1.0;
};

// The exact comparison works because pairs_then_reals rebuilds nearly real values with an
// imaginary part of exactly 0.
bool is_real(Complex v) { return v.imag() == 0.0; }

// The analog prototype: poles -exp(j pi m / 2N) for m = -N+1, -N+3, ..., N-1.
Zpk butterworth_prototype() {
  Zpk proto;
  // For order 4, m is -3, -1, 1, 3: two conjugate pairs on the unit circle, 22.5 and 67.5 degrees
  // off the negative real axis, so all lie in the stable left half plane.
  for (int m = -kOrder + 1; m < kOrder; m += 2) proto.p.push_back(-std::exp(Complex(0.0, pi * m / (2 * kOrder))));
  return proto;
}

// The number of zeros at infinity. The subtraction is unsigned, so there must be at least as many
// poles as zeros.
std::size_t relative_degree(const Zpk& f) { return f.p.size() - f.z.size(); }

Zpk to_lowpass(Zpk f, double wo) {
  const auto degree = relative_degree(f);
  for (auto& v : f.z) v *= wo;
  for (auto& v : f.p) v *= wo;
  // Scaling the roots divides the gain at frequency 0 by wo^degree; this restores it. The
  // prototype's four poles give wo^4.
  f.k *= std::pow(wo, static_cast<double>(degree));
  return f;
}

// Replaces s by wo / s, which inverts every root. The products for the gain need the roots as they
// were, so each is multiplied in before it is overwritten.
Zpk to_highpass(Zpk f, double wo) {
  const auto degree = relative_degree(f);
  Complex prod_z = 1.0, prod_p = 1.0;
  for (auto& v : f.z) {
    prod_z *= -v;
    v = wo / v;
  }
  for (auto& v : f.p) {
    prod_p *= -v;
    v = wo / v;
  }
  // Zeros at infinity move to the origin, which blocks frequency 0.
  f.z.insert(f.z.end(), degree, Complex(0.0));
  f.k *= (prod_z / prod_p).real();
  return f;
}

// Replaces s by (s^2 + wo^2) / (bw s), so each root becomes two: the solutions of s^2 - 2 lp s +
// wo^2 = 0. Four prototype poles become eight, with four zeros at the origin and four left at
// infinity.
Zpk to_bandpass(const Zpk& f, double wo, double bw) {
  const auto degree = relative_degree(f);
  Zpk out;
  auto spread = [&](const std::vector<Complex>& from, std::vector<Complex>& to) {
    std::vector<Complex> minus;
    for (Complex v : from) {
      const Complex lp = v * bw / 2.0;
      const Complex root = std::sqrt(lp * lp - wo * wo);
      to.push_back(lp + root);
      minus.push_back(lp - root);
    }
    to.insert(to.end(), minus.begin(), minus.end());
  };
  spread(f.z, out.z);
  spread(f.p, out.p);
  out.z.insert(out.z.end(), degree, Complex(0.0));
  out.k = f.k * std::pow(bw, static_cast<double>(degree));
  return out;
}

// The bilinear transform at a sampling rate of 2 (the frequencies were prewarped for it).
Zpk bilinear(Zpk f) {
  constexpr double fs2 = 4.0;
  const auto degree = relative_degree(f);
  Complex prod_z = 1.0, prod_p = 1.0;
  for (auto& v : f.z) {
    prod_z *= fs2 - v;
    v = (fs2 + v) / (fs2 - v);
  }
  for (auto& v : f.p) {
    prod_p *= fs2 - v;
    v = (fs2 + v) / (fs2 - v);
  }
  // Zeros still at infinity land on -1, the Nyquist frequency; a low-pass of order 4 gets all four
  // of its zeros here.
  f.z.insert(f.z.end(), degree, Complex(-1.0));
  f.k *= (prod_z / prod_p).real();
  return f;
}

// One of each complex pair (the one above the axis, averaged with its partner's
// conjugate) followed by the real values, both sorted by real part as SciPy's _cplxreal
// leaves them.
std::vector<Complex> pairs_then_reals(std::vector<Complex> v) {
  // Relative to the value's magnitude: rounding residue up to 100 machine epsilons counts as real.
  constexpr double tol = 100 * 2.220446049250313e-16;
  std::stable_sort(v.begin(), v.end(), [](Complex a, Complex b) {
    if (a.real() != b.real()) return a.real() < b.real();
    return std::abs(a.imag()) < std::abs(b.imag());
  });
  std::vector<Complex> reals, above, below;
  for (Complex x : v) {
    if (std::abs(x.imag()) <= tol * std::abs(x))
      reals.emplace_back(x.real());
    else if (x.imag() > 0)
      above.push_back(x);
    else
      below.push_back(x);
  }
  std::vector<Complex> out;
  // The sort puts both halves in the same order, so partners share an index. A value without a
  // partner would be dropped, hence the need for conjugate pairs.
  for (std::size_t i = 0; i < above.size() && i < below.size(); ++i)
    out.push_back((above[i] + std::conj(below[i])) / 2.0);
  out.insert(out.end(), reals.begin(), reals.end());
  return out;
}

// The coefficients of the polynomial with these roots, highest power first (numpy.poly).
std::vector<double> poly(const std::vector<Complex>& roots) {
  std::vector<Complex> a{1.0};
  for (Complex r : roots) {
    std::vector<Complex> next(a.size() + 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
      next[i] += a[i];
      // Multiplies the polynomial by (x - r): roots 1 and 2 take {1} to {1, -1} and then to {1,
      // -3, 2}.
      next[i + 1] += a[i] * -r;
    }
    a = std::move(next);
  }
  std::vector<double> out;
  // The imaginary parts cancel between conjugate roots, leaving rounding at most.
  for (Complex c : a) out.push_back(c.real());
  return out;
}

// Takes at most two roots on each side. Shorter polynomials are aligned to the right, so a single
// zero fills b1 and b2 and leaves b0 at 0.
Section single_section(const std::vector<Complex>& z, const std::vector<Complex>& p) {
  Section s{};
  const auto b = poly(z);
  const auto a = poly(p);
  std::copy(b.begin(), b.end(), s.begin() + static_cast<std::ptrdiff_t>(3 - b.size()));
  std::copy(a.begin(), a.end(), s.begin() + static_cast<std::ptrdiff_t>(6 - a.size()));
  return s;
}

// Index of the closest value that `keep` accepts, the first one on a tie, or from.size() if none
// is accepted. take() needs a real index, so callers must know that a match exists.
template <typename Keep>
std::size_t nearest(const std::vector<Complex>& from, Complex to, Keep keep) {
  std::size_t best = from.size();
  for (std::size_t i = 0; i < from.size(); ++i)
    if (keep(from[i]) && (best == from.size() || std::abs(from[i] - to) < std::abs(from[best] - to))) best = i;
  return best;
}

// The "worst" pole: the one closest to the unit circle.
std::size_t worst(const std::vector<Complex>& p, const std::vector<std::size_t>& among) {
  std::size_t best = among.front();
  for (std::size_t i : among)
    if (std::abs(1.0 - std::abs(p[i])) < std::abs(1.0 - std::abs(p[best]))) best = i;
  return best;
}

// Removes the value so that no later section uses it again. Later indices shift down, which is why
// index lists are rebuilt after each call.
Complex take(std::vector<Complex>& v, std::size_t i) {
  const Complex x = v[i];
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
  return x;
}

// SciPy's zpk2sos with its digital default, pairing 'nearest': sections built from the
// last, each taking the pole closest to the unit circle and the zeros nearest it, so the
// poles nearest the circle end up in the last sections; the gain goes into the first.
std::vector<Section> to_sections(Zpk f) {
  if (f.p.size() < f.z.size()) f.p.insert(f.p.end(), f.z.size() - f.p.size(), Complex(0.0));
  if (f.z.size() < f.p.size()) f.z.insert(f.z.end(), f.p.size() - f.z.size(), Complex(0.0));
  // Rounds up: five poles need three sections, and the odd one is paired with a root at the origin
  // below.
  const std::size_t count = (f.p.size() + 1) / 2;
  if (f.p.size() % 2 == 1) {
    f.p.emplace_back(0.0);
    f.z.emplace_back(0.0);
  }
  std::vector<Complex> z = pairs_then_reals(f.z);
  std::vector<Complex> p = pairs_then_reals(f.p);
  std::vector<Section> sos(count);
  const auto real_count = [](const std::vector<Complex>& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), is_real));
  };
  const auto any = [](Complex) { return true; };
  for (std::size_t si = count; si-- > 0;) {
    std::vector<std::size_t> all(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) all[i] = i;
    // p and z hold one value per conjugate pair, so taking a complex one uses up its partner too.
    const Complex p1 = take(p, worst(p, all));
    if (is_real(p1) && real_count(p) == 0) {
      // The last real pole makes a first-order section; the added pole and zero at the origin
      // cancel.
      const Complex z1 = take(z, nearest(z, p1, is_real));
      sos[si] = single_section({z1, 0.0}, {p1, 0.0});
    } else if (p.size() + 1 == z.size() && !is_real(p1) && real_count(p) == 1 && real_count(z) == 1) {
      // One real pole and one real zero remain. A complex zero is taken now so that the real one
      // is left for the real pole.
      const Complex z1 = take(z, nearest(z, p1, [](Complex v) { return !is_real(v); }));
      sos[si] = single_section({z1, std::conj(z1)}, {p1, std::conj(p1)});
    } else {
      Complex p2 = std::conj(p1);
      if (is_real(p1)) {
        std::vector<std::size_t> reals;
        for (std::size_t i = 0; i < p.size(); ++i)
          if (is_real(p[i])) reals.push_back(i);
        p2 = take(p, worst(p, reals));
      }
      if (z.empty()) {
        sos[si] = single_section({}, {p1, p2});
      } else {
        // In a low-pass the zeros are all -1, so each section takes two of them and gets the
        // numerator 1, 2, 1 before the gain.
        const Complex z1 = take(z, nearest(z, p1, any));
        if (!is_real(z1)) {
          sos[si] = single_section({z1, std::conj(z1)}, {p1, p2});
        } else if (!z.empty()) {
          const Complex z2 = take(z, nearest(z, p1, is_real));
          sos[si] = single_section({z1, z2}, {p1, p2});
        } else {
          sos[si] = single_section({z1}, {p1, p2});
        }
      }
    }
  }
  // Scaling only b0, b1 and b2 of one section scales the whole cascade once.
  for (int i = 0; i < 3; ++i) sos[0][static_cast<std::size_t>(i)] *= f.k;
  return sos;
}

// The prewarped frequency for the bilinear transform at a sampling rate of 2.
double warped(double hz, double rate) { return 4.0 * std::tan(pi * (2.0 * hz / rate) / 2.0); }

std::string hertz(double hz) { return common::shortest_decimal(hz) + " Hz"; }

std::optional<std::string> edge_problem(const char* what, double hz, double rate) {
  if (!std::isfinite(hz) || hz <= 0) return std::string("the ") + what + " " + hertz(hz) + " is not above 0 Hz";
  // The limit itself is refused, because warped() would take the tangent of pi / 2 there: at 256
  // Hz, 128 Hz is already too high.
  if (hz >= rate / 2)
    return std::string("the ") + what + " " + hertz(hz) + " is not below the Nyquist frequency " + hertz(rate / 2) +
           " of a channel at " + hertz(rate);
  return std::nullopt;
}

}  // namespace

std::vector<Section> butterworth(BandKind kind, double low, double high, double rate) {
  const Zpk proto = butterworth_prototype();
  switch (kind) {
    case BandKind::lowpass:
      return to_sections(bilinear(to_lowpass(proto, warped(low, rate))));
    case BandKind::highpass:
      return to_sections(bilinear(to_highpass(proto, warped(low, rate))));
    case BandKind::bandpass:
      break;
  }
  const double w0 = warped(low, rate), w1 = warped(high, rate);
  // The centre is the geometric mean of the warped edges and the width their difference, so low
  // must be below high.
  return to_sections(bilinear(to_bandpass(proto, std::sqrt(w0 * w1), w1 - w0)));
}

Section notch(double f0, double rate) {
  constexpr double Q = 30.0;
  const double w0 = 2.0 * f0 / rate;
  const double bw = w0 / Q * pi;
  const double gb = 1.0 / std::sqrt(2.0);
  // With gb at 1 / sqrt(2) the first factor is 1, leaving beta = tan(bw / 2). For 50 Hz at 256 Hz,
  // w0 is 0.390625, bw about 0.0409 and gain about 0.980.
  const double beta = (std::sqrt(1.0 - std::pow(gb, 2.0)) / gb) * std::tan(bw / 2.0);
  const double gain = 1.0 / (1.0 + beta);
  const double c = std::cos(w0 * pi);
  // The zeros sit on the unit circle at f0, so that frequency is removed, while the gain at 0 Hz
  // stays 1.
  return {gain * 1.0, gain * (-2.0 * c), gain * 1.0, 1.0, -2.0 * gain * c, 2.0 * gain - 1.0};
}

std::string FilterCutoffs::text() const {
  std::string out;
  auto add = [&](const char* tag, const std::optional<double>& hz) {
    if (!hz) return;
    if (!out.empty()) out += ' ';
    out += tag + common::shortest_decimal(*hz) + "Hz";
  };
  add("HP:", highpass);
  add("LP:", lowpass);
  add("N:", notch);
  return out;
}

std::optional<std::string> filter_problem(const FilterCutoffs& filters, double rate) {
  if (filters.highpass)
    if (auto why = edge_problem("high-pass cutoff", *filters.highpass, rate)) return why;
  if (filters.lowpass)
    if (auto why = edge_problem("low-pass cutoff", *filters.lowpass, rate)) return why;
  if (filters.notch)
    if (auto why = edge_problem("notch frequency", *filters.notch, rate)) return why;
  return std::nullopt;
}

Cascade design(const FilterCutoffs& filters, double rate) {
  Cascade c;
  // Infinity lets the first cutoff given win the minimum.
  c.lowest = std::numeric_limits<double>::infinity();
  auto add = [&c](const std::vector<Section>& sections) {
    c.sections.insert(c.sections.end(), sections.begin(), sections.end());
  };
  if (filters.highpass) {
    add(butterworth(BandKind::highpass, *filters.highpass, 0, rate));
    c.lowest = std::min(c.lowest, *filters.highpass);
  }
  if (filters.lowpass) {
    add(butterworth(BandKind::lowpass, *filters.lowpass, 0, rate));
    c.lowest = std::min(c.lowest, *filters.lowpass);
  }
  if (filters.notch) {
    c.sections.push_back(notch(*filters.notch, rate));
    c.lowest = std::min(c.lowest, *filters.notch);
  }
  return c;
}

Cascade bandpass(double low, double high, double rate) {
  return {butterworth(BandKind::bandpass, low, high, rate), low};
}

}  // namespace pravex::signal
