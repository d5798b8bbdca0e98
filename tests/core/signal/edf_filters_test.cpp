/*
 * Checks filtering on the way into an EDF file. The first test writes a recording to disk, exports
 * it with filter_edf_signals hooked in before the signals are written, then decodes the file with
 * its own small reader and compares the samples with SciPy's zero-phase result for the same input.
 * The reader works in two steps, as physical needs the ranges and sizes that header_of returns.
 * The second test calls filter_edf_signals directly and expects a refusal.
 */
#include "signal/edf_filters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/edf_export.hpp"
#include "rawfile/recording_builder.hpp"
#include "scipy_peer.hpp"
#include "signal/filtfilt.hpp"

namespace pravex::signal {
namespace {

// The fields of an EDF header the test reads back: per signal its physical and digital
// range, prefiltering and samples per record.
struct EdfHeader {
  std::size_t signals = 0;
  std::vector<double> pmin, pmax, dmin, dmax;
  std::vector<std::string> prefilter;
  std::vector<std::size_t> per_record;
  std::size_t bytes = 0;
};

EdfHeader header_of(const std::string& file) {
  EdfHeader h;
  h.bytes = std::stoul(file.substr(184, 8));
  h.signals = std::stoul(file.substr(252, 4));
  const std::size_t ns = h.signals;
  // EDF stores the signal headers field by field, not signal by signal: first the labels of all
  // signals, then all transducers, and so on. `before` is the width per signal of the fields ahead
  // of this one. With 3 signals, the physical minimum of signal 1 starts at 256 + 104 * 3 + 1 * 8
  // = 576.
  auto field = [&](std::size_t before, std::size_t width, std::size_t k) {
    return file.substr(256 + before * ns + k * width, width);
  };
  for (std::size_t k = 0; k < ns; ++k) {
    // label 16, transducer 80, dimension 8, pmin 8, pmax 8, dmin 8, dmax 8, prefilter 80, samples 8
    h.pmin.push_back(std::stod(field(104, 8, k)));
    h.pmax.push_back(std::stod(field(112, 8, k)));
    h.dmin.push_back(std::stod(field(120, 8, k)));
    h.dmax.push_back(std::stod(field(128, 8, k)));
    std::string pre = field(136, 80, k);
    // Fields are padded with spaces. For a blank field the search gives npos, and npos + 1 wraps
    // to 0, so the whole text is erased as wanted.
    pre.erase(pre.find_last_not_of(' ') + 1);
    h.prefilter.push_back(pre);
    h.per_record.push_back(std::stoul(field(216, 8, k)));
  }
  return h;
}

// The physical values of signal `k` as an EDF reader maps them.
std::vector<double> physical(const std::string& file, const EdfHeader& h, std::size_t k, std::size_t n) {
  // A data record holds a block of 2-byte samples for each signal in turn. `record` is the size of
  // a whole one, the annotations signal included, and `offset` is where the block of signal k
  // starts in it.
  std::size_t record = 0, offset = 0;
  for (std::size_t j = 0; j < h.signals; ++j) {
    record += 2 * h.per_record[j];
    if (j < k) offset += 2 * h.per_record[j];
  }
  const double gain = (h.pmax[k] - h.pmin[k]) / (h.dmax[k] - h.dmin[k]);
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) {
    // Splits the sample index into a record and a place in that record's block. With 256 samples
    // per record, sample 300 lies in record 1 at place 44, 88 bytes into the block.
    const std::size_t at = h.bytes + (i / h.per_record[k]) * record + offset + 2 * (i % h.per_record[k]);
    const auto lo = static_cast<unsigned char>(file[at]), hi = static_cast<unsigned char>(file[at + 1]);
    // Samples are stored low byte first. The bytes must be taken as unsigned, or a low byte of
    // 0x80 and up would be sign-extended over the high one; the cast to 16 bits then restores the
    // sign.
    const auto digital = static_cast<std::int16_t>(lo | (hi << 8));
    out.push_back(h.pmin[k] + (digital - h.dmin[k]) * gain);
  }
  return out;
}

TEST(EdfFilters, TheFileHoldsTheFilteredSignalsUnclippedAndSaysWhatWasApplied) {
  PRAVEX_NEEDS_SCIPY();
  const double rate = 256;
  const std::size_t n = 256 * 20;
  rawfile::RecordingBuilder b;
  b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1);
  std::vector<std::vector<double>> values(2);
  for (std::size_t c = 0; c < 2; ++c) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = 0.1;
    std::vector<std::int16_t> samples;
    for (const double v : test::test_signal(n, rate, static_cast<unsigned>(c))) {
      samples.push_back(static_cast<std::int16_t>(std::lround(v * 10)));
      // Keeps the value the recording really holds after rounding to steps of 0.1, as this is what
      // the exporter filters and what SciPy must be given.
      values[c].push_back(samples.back() * 0.1);
    }
    b.channel_samples(b.add_channel(header), samples);
  }
  pravex::test::TempDir dir;
  ASSERT_TRUE(b.write(dir / "rec.RAW"));
  FilterCutoffs filters;
  filters.highpass = 1;
  filters.lowpass = 40;
  filters.notch = 50;
  exports::EdfOptions options;
  options.prepare_signals = [filters](edf::EdfContent& c) { return filter_edf_signals(c, filters); };
  const auto done = exports::export_edf(dir / "rec.RAW", dir / "out.edf", options);
  ASSERT_TRUE(done.outcome) << done.outcome.message();
  const std::string file = pravex::test::read_bytes(dir / "out.edf");
  const EdfHeader h = header_of(file);
  ASSERT_EQ(h.signals, 3u);  // and the annotations

  // Designs the cascade from the same cutoffs and rate as the export, so SciPy runs the same
  // coefficients and this test covers the filtering and scaling, not the design. The padding
  // follows the lowest cutoff, 1 Hz.
  const Cascade cascade = design(filters, rate);
  nlohmann::json cases = nlohmann::json::array();
  for (std::size_t c = 0; c < 2; ++c) {
    nlohmann::json sos = nlohmann::json::array();
    for (const Section& s : cascade.sections) sos.push_back(s);
    cases.push_back({{"op", "filtfilt"}, {"sos", sos}, {"x", values[c]}, {"padlen", pad_length(n, rate, 1)}});
  }
  const nlohmann::json r = test::scipy(cases);
  ASSERT_EQ(r.size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE("signal " + std::to_string(c + 1));
    EXPECT_EQ(h.prefilter[c], "HP:1Hz LP:40Hz N:50Hz");
    const std::vector<double> got = physical(file, h, c, n);
    double peak = 0;
    for (const auto& v : r[c]["y"]) peak = std::max(peak, std::abs(v.get<double>()));
    // The range is the filtered peak, so the largest value is the full digital scale.
    EXPECT_NEAR(h.pmax[c], peak, 1e-4 * peak);
    // One digital step: the physical range spread over the 65535 steps of a 16-bit sample.
    // Rounding to a stored sample can cost up to half of it, and the range written as 8 characters
    // of text adds a little more.
    const double step = (h.pmax[c] - h.pmin[c]) / 65535.0;
    EXPECT_LE(test::max_difference(got, r[c]["y"]), step);
  }
}

TEST(EdfFilters, ACutoffAboveASignalsNyquistIsRefusedNamingTheSignalAndChangingNothing) {
  edf::EdfContent content;
  content.clock_rate = 256;
  content.channels.push_back({"EEG C3", 0.1, 1, std::vector<std::int16_t>(600, 5), ""});
  // A rate divisor of 4 makes this a 64 Hz channel with a Nyquist frequency of 32 Hz, below the 40
  // Hz cutoff. The first channel, at 256 Hz, could be filtered.
  content.channels.push_back({"EEG Fz", 0.1, 4, std::vector<std::int16_t>(150, 5), ""});
  const auto before = content.channels;
  FilterCutoffs filters;
  filters.lowpass = 40;
  const common::Outcome why = filter_edf_signals(content, filters);
  ASSERT_FALSE(why);
  EXPECT_EQ(why.sentence,
            "signal 2 (EEG Fz, 64 Hz) cannot be filtered: the low-pass cutoff 40 Hz is not below the Nyquist frequency "
            "32 Hz of a channel at 64 Hz");
  // The first signal comes before the failing one and would pass on its own, so this holds only if
  // every signal is checked before one is changed.
  EXPECT_EQ(content.channels[0].samples, before[0].samples);
  EXPECT_EQ(content.channels[0].prefilter, "");
}

}  // namespace
}  // namespace pravex::signal
