/*
 * Checks filter design and zero-phase filtering in two ways. SciPy gets the same cutoffs, signals
 * and pad lengths and must agree within a small tolerance. The code's own ways of running a
 * cascade, with channels side by side in lanes, on several instruction sets or one at a time, must
 * agree exactly, with no tolerance. Two small tables cover the pad length and the cutoffs that are
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scipy_peer.hpp"
#include "signal/biquad_lanes.hpp"
#include "signal/filtfilt.hpp"
#include "signal/iir_design.hpp"

namespace pravex::signal {
namespace {

using test::max_difference;
using test::range_of;
using test::scipy;
using test::test_signal;

// Low-pass and high-pass designs have a single edge, which goes in `low`; their `high` is 0 and is
// not sent to SciPy.
struct DesignCase {
  const char* name;
  BandKind kind;
  double low, high, rate;
  std::size_t n;  // samples filtered
};

const char* btype(BandKind k) {
  switch (k) {
    case BandKind::lowpass:
      return "lowpass";
    case BandKind::highpass:
      return "highpass";
    case BandKind::bandpass:
      break;
  }
  return "bandpass";
}

nlohmann::json sos_json(const std::vector<Section>& sos) {
  nlohmann::json rows = nlohmann::json::array();
  for (const Section& s : sos) rows.push_back(s);
  return rows;
}

// Every rate the suite records at, edges near 0 and near Nyquist, and signals shorter than
// the padding (the padding then is n - 1).
const std::vector<DesignCase> kDesigns = {
    {"smr band at 256", BandKind::bandpass, 12, 15, 256, 3000},
    {"theta band at 128", BandKind::bandpass, 4, 7, 128, 1500},
    {"high beta at 250", BandKind::bandpass, 22, 30, 250, 2500},
    {"wide band at 512", BandKind::bandpass, 0.5, 100, 512, 5000},
    {"high-pass 1 Hz at 256", BandKind::highpass, 1, 0, 256, 4000},
    {"high-pass 0.1 Hz at 250", BandKind::highpass, 0.1, 0, 250, 20000},
    {"low-pass 40 Hz at 256", BandKind::lowpass, 40, 0, 256, 2000},
    {"low-pass near Nyquist at 128", BandKind::lowpass, 60, 0, 128, 1000},
    {"low-pass 30 Hz at 512", BandKind::lowpass, 30, 0, 512, 3000},
    {"band shorter than its padding", BandKind::bandpass, 8, 12, 256, 40},
    {"two samples", BandKind::highpass, 1, 0, 256, 2},
};

// Each design puts two requests in the list, so its coefficients come back at 2 * i and its
// filtered signal at 2 * i + 1. Adding a request per design means changing these indices too.
TEST(Filters, DesignsAndZeroPhaseRunsEqualScipy) {
  PRAVEX_NEEDS_SCIPY();
  nlohmann::json cases = nlohmann::json::array();
  std::vector<std::vector<Section>> designs;
  std::vector<std::vector<double>> signals;
  for (std::size_t i = 0; i < kDesigns.size(); ++i) {
    const DesignCase& d = kDesigns[i];
    designs.push_back(butterworth(d.kind, d.low, d.high, d.rate));
    signals.push_back(test_signal(d.n, d.rate, static_cast<unsigned>(i)));
    nlohmann::json edges = d.kind == BandKind::bandpass ? nlohmann::json{d.low, d.high} : nlohmann::json{d.low};
    cases.push_back({{"op", "butter"}, {"btype", btype(d.kind)}, {"edges", edges}, {"fs", d.rate}});
    // SciPy filters with our coefficients, not its own, so an error in the design cannot show up
    // as one in the run. The pad length is passed explicitly, as SciPy's default follows another
    // rule.
    cases.push_back({{"op", "filtfilt"},
                     {"sos", sos_json(designs.back())},
                     {"x", signals.back()},
                     {"padlen", pad_length(d.n, d.rate, d.low)}});
  }
  const nlohmann::json r = scipy(cases);
  ASSERT_EQ(r.size(), cases.size());
  for (std::size_t i = 0; i < kDesigns.size(); ++i) {
    const DesignCase& d = kDesigns[i];
    SCOPED_TRACE(d.name);
    const nlohmann::json& sos = r[2 * i]["sos"];
    ASSERT_EQ(sos.size(), designs[i].size());
    // The tolerance is relative for coefficients above 1 in size and absolute below, so that those
    // at or near 0 do not demand impossible precision.
    for (std::size_t s = 0; s < sos.size(); ++s)
      for (std::size_t c = 0; c < 6; ++c)
        EXPECT_NEAR(designs[i][s][c], sos[s][c].get<double>(), 1e-9 * std::max(1.0, std::abs(designs[i][s][c])))
            << "section " << s << " coefficient " << c;
    // The cascade carries its lowest frequency because filtfilt derives the padding from it; it
    // must be the d.low used for padlen above, or the ends of the signals would differ.
    const Cascade cascade{designs[i], d.low};
    const std::vector<double> y = filtfilt(cascade, d.rate, signals[i]);
    EXPECT_LE(max_difference(y, r[2 * i + 1]["y"]), 1e-9 * range_of(signals[i]));
  }
}

TEST(Filters, NotchAndCascadeOfAllThreeEqualScipy) {
  PRAVEX_NEEDS_SCIPY();
  const double rate = 250;
  FilterCutoffs filters;
  filters.highpass = 0.5;
  filters.lowpass = 45;
  filters.notch = 50;
  ASSERT_FALSE(filter_problem(filters, rate));
  const Cascade c = design(filters, rate);
  // The notch has to be the last section, as its coefficients are read from the back of the
  // cascade below. The lowest cutoff, 0.5 Hz, sets the padding for all sections together.
  ASSERT_EQ(c.sections.size(), 5u);
  EXPECT_EQ(c.lowest, 0.5);
  const std::vector<double> x = test_signal(6000, rate, 7);
  const nlohmann::json r = scipy(nlohmann::json::array(
      {{{"op", "notch"}, {"f0", 50}, {"fs", rate}},
       {{"op", "filtfilt"}, {"sos", sos_json(c.sections)}, {"x", x}, {"padlen", pad_length(x.size(), rate, 0.5)}}}));
  ASSERT_EQ(r.size(), 2u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(c.sections.back()[k], r[0]["sos"][0][k].get<double>(), 1e-12);
  EXPECT_LE(max_difference(filtfilt(c, rate, x), r[1]["y"]), 1e-9 * range_of(x));
  EXPECT_EQ(filters.text(), "HP:0.5Hz LP:45Hz N:50Hz");
}

TEST(Filters, ChannelsInLanesAndOnThreadsGiveWhatEachAloneGives) {
  // Lengths that share lanes, fill them partly, and stand alone.
  const std::vector<std::size_t> lengths = {1000, 1000, 1000, 1000, 1000, 999, 5, 1000, 1, 0};
  const Cascade c = bandpass(8, 12, 256);
  std::vector<std::vector<double>> together;
  for (std::size_t i = 0; i < lengths.size(); ++i)
    together.push_back(test_signal(lengths[i], 256, static_cast<unsigned>(100 + i)));
  // The copy has to be taken before the call below, which filters through the spans and so
  // overwrites `together` in place.
  std::vector<std::vector<double>> alone = together;
  std::vector<std::span<double>> spans(together.begin(), together.end());
  filtfilt(c, 256, spans, 3);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    SCOPED_TRACE("channel " + std::to_string(i));
    // Equality is exact on purpose: what a channel gives must not depend on its neighbours, their
    // lengths or the split of the work. The signals of one sample and of none must also come
    // through.
    EXPECT_EQ(together[i], filtfilt(c, 256, alone[i]));
  }
}

struct LaneCase {
  const char* name;
  std::size_t channels, n;
  FilterCutoffs filters;
};

TEST(Filters, EveryInstructionSetAndGroupWidthGivesTheBaselineBits) {
  // Full and partial groups, lengths that are no multiple of a vector, signals and
  // paddings longer than a block, five sections (two sweeps of the cascade).
  const double rate = 256;
  // The cutoffs are given in the order high-pass, low-pass, notch. In the row with 0.1 Hz the
  // padding is 3 * 256 / 0.1 = 7680 samples, which the 9000 samples are long enough to allow.
  const std::vector<LaneCase> cases = {
      {"full wide group, long", kWideGroup, 2500, {1.0, 40.0, {}}},
      {"full narrow group, odd length", kNarrowGroup, 1237, {{}, 30.0, {}}},
      {"partial group", 3, 777, {0.5, {}, 50.0}},
      {"padding longer than a block", kWideGroup, 9000, {0.1, 45.0, 50.0}},
      {"shorter than a vector", kWideGroup, 3, {1.0, {}, {}}},
      {"one sample", 2, 1, {1.0, {}, {}}},
  };
  for (const LaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Cascade cascade = design(c.filters, rate);
    const std::vector<std::array<double, 2>> zi = steady_state(cascade.sections);
    std::vector<std::vector<double>> input;
    for (std::size_t k = 0; k < c.channels; ++k) input.push_back(test_signal(c.n, rate, static_cast<unsigned>(k + 3)));
    // Filters a fresh copy of the input each time, because the group is given pointers to the data
    // and works in place. Those pointers stay valid since `data` is not resized after they are
    // taken.
    const auto run = [&](InstructionSet set, std::size_t lanes) {
      std::vector<std::vector<double>> data = input;
      LaneGroup g{cascade.sections, zi, pad_length(c.n, rate, cascade.lowest), c.n, {}};
      for (auto& d : data) g.channels.push_back(d.data());
      LaneScratch scratch;
      filtfilt_group(g, set, lanes, scratch);
      return data;
    };
    const auto baseline = run(InstructionSet::baseline, kWideGroup);
    // Ties the baseline to the plain single-channel call, so the comparisons below cannot pass by
    // all sharing the same wrong result.
    EXPECT_EQ(baseline[0], filtfilt(cascade, rate, input[0]));
    for (const InstructionSet set : instruction_sets())
      for (const std::size_t lanes : {kWideGroup, kNarrowGroup}) {
        // A group cannot hold more channels than it has lanes, so the full wide groups are not run
        // at the narrow width.
        if (c.channels > lanes) continue;
        SCOPED_TRACE("set " + std::to_string(static_cast<int>(set)) + ", " + std::to_string(lanes) + " lanes");
        EXPECT_EQ(run(set, lanes), baseline);
      }
  }
}

// Three periods of 1 Hz at 256 Hz are 768 samples. The result is capped at one less than the
// signal's length, because the signal is extended by mirroring it about its end sample, which
// leaves n - 1 others to use; a single sample gets no padding.
TEST(Filters, PaddingIsThreePeriodsOfTheLowestFrequencyAtMostTheSignal) {
  EXPECT_EQ(pad_length(10000, 256, 1), 768u);
  EXPECT_EQ(pad_length(10000, 250, 0.7), 1072u);  // ceil(1071.43)
  EXPECT_EQ(pad_length(100, 256, 1), 99u);
  EXPECT_EQ(pad_length(1, 256, 1), 0u);
}

struct ProblemCase {
  FilterCutoffs filters;
  double rate;
  const char* cause;  // empty: no problem
};

// The limits themselves are refused: 0 Hz as well as 128 Hz at a rate of 256 Hz. The last row
// passes because 50 Hz lies below the 64 Hz Nyquist frequency of a 128 Hz channel; its missing
// problem is compared as an empty text.
TEST(Filters, CutoffsOutsideTheOpenRangeToNyquistAreRefusedWithTheirValue) {
  const std::vector<ProblemCase> cases = {
      {{0.0, {}, {}}, 256, "the high-pass cutoff 0 Hz is not above 0 Hz"},
      {{-1.0, {}, {}}, 256, "the high-pass cutoff -1 Hz is not above 0 Hz"},
      {{{}, 128.0, {}},
       256,
       "the low-pass cutoff 128 Hz is not below the Nyquist frequency 128 Hz of a channel at 256 Hz"},
      {{{}, {}, 60.0},
       100,
       "the notch frequency 60 Hz is not below the Nyquist frequency 50 Hz of a channel at 100 Hz"},
      {{1.0, 40.0, 50.0}, 128, ""},
  };
  for (const ProblemCase& c : cases) {
    const auto why = filter_problem(c.filters, c.rate);
    EXPECT_EQ(why.value_or(""), c.cause);
  }
}

}  // namespace
}  // namespace pravex::signal
