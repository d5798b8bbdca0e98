#pragma once
// An EDF+ file of the continuous kind ("EDF+C", 16-bit samples) made from plain values:
// the signals with their stored samples, the annotations with exact onsets, and the
// header's identification texts.  The whole file is built in one buffer of its final
// size: a first pass measures the annotation bytes of every data record, so the
// annotation signal is sized for the densest record and nothing is ever cut.
//
//   EdfContent content;
//   content.clock_rate = 256;
//   content.channels.push_back({"EEG C3-A1", 0.0732421875, 1, samples});
//   content.annotations.push_back({7 * onset_units_per_second(256), "F2 key"});
//   common::Checked<std::string> file = edf_bytes(content);   // or why it cannot be made
//
// Every signal runs at clock_rate / divisor samples per second.  A signal shorter than
// the file, and the last data record, are padded with digital 0, and where that padding
// starts is marked by an annotation naming the signal.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/outcome.hpp"
#include "edf/edf_fields.hpp"

namespace pravex::edf {

inline constexpr std::size_t kMaxRecordBytes = 61440;

struct EdfSignal {
  std::string label;          // ASCII, cut to 16 characters
  double scale = 1.0;         // physical value (uV) of one digital step
  std::uint32_t divisor = 1;  // clock ticks per sample (nonzero)
  std::vector<std::int16_t> samples;
};

// Onsets count in units of 1/(256 * clock rate) s: both a control record's time (1/256 s)
// and a sample's place (divisor / clock rate s) are whole numbers of them.
constexpr std::int64_t onset_units_per_second(std::uint32_t clock_rate) { return std::int64_t{256} * clock_rate; }

struct EdfAnnotation {
  std::int64_t onset = 0;  // units of onset_units_per_second from the file's start
  std::string text;        // UTF-8; the bytes NUL, 0x14 and 0x15 are written as blanks
};

struct EdfContent {
  std::uint32_t clock_rate = 1;           // nonzero
  std::vector<EdfSignal> channels;        // one signal per channel with samples
  std::deque<EdfAnnotation> annotations;  // a deque: a million items grow without being moved
  std::string patient = "X X X X";
  StartFields start;
};

// The record duration as a decimal fraction n / 10^power, and each signal's samples per
// record: 1 s where every signal then has whole samples and a record stays within
// kMaxRecordBytes, else the duration nearest to 1 s that does.
struct RecordShape {
  std::int64_t n = 1;
  int power = 0;
  std::vector<std::int64_t> samples_per_record;
  std::string duration_text() const { return decimal_text(n, pow10(), 9); }
  std::int64_t pow10() const;
};
RecordShape record_shape(std::uint32_t clock_rate, const std::vector<std::uint32_t>& divisors);

// The file's bytes, or why they cannot be made (a scale whose range does not fit the
// header's 8 characters, a zero clock rate or divisor).
common::Checked<std::string> edf_bytes(const EdfContent& content);

}  // namespace pravex::edf
