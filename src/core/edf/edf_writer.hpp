#pragma once
// An EDF+ file of the continuous kind ("EDF+C", 16-bit samples) made from plain values:
// the signals with their stored samples, the annotations with exact onsets, and the
// header's identification texts.  The layout is worked out first: a pass measures the
// annotation bytes of every data record, so the annotation signal is sized for the
// densest record and nothing is ever cut.  The file is then written record by record
// through a sink, so it is never held whole; signals that read their samples as they go
// (EdfSignal::read) keep the samples out of memory too.
//
//   EdfContent content;
//   content.clock_rate = 256;
//   content.channels.push_back({"EEG C3-A1", 0.0732421875, 1, samples});
//   content.annotations.push_back({7 * onset_units_per_second(256), "F2 key"});
//   const auto layout = edf_layout(content);                  // or why it cannot be made
//   write_edf(content, *layout, put);                         // piece by piece into a sink
//   common::Checked<std::string> file = edf_bytes(content);   // the same bytes in memory
//
// Every signal runs at clock_rate / divisor samples per second.  A signal shorter than
// the file, and the last data record, are padded with digital 0, and where that padding
// starts is marked by an annotation naming the signal.  The records reach at most
// kMostPaddingSeconds past the last sample: later annotations keep their onsets in the
// last record (EDF+ lets an onset lie beyond its record), and the layout counts them.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_sink.hpp"
#include "common/outcome.hpp"
#include "edf/edf_fields.hpp"

namespace pravex::edf {

inline constexpr std::size_t kMaxRecordBytes = 61440;
// The header's 4-character signal count, the annotation signal included.
inline constexpr std::size_t kMaxSignals = 9999;
// Data records go on at most this long after the last sample to reach annotations.
inline constexpr std::int64_t kMostPaddingSeconds = 60;

struct EdfSignal {
  std::string label;          // ASCII, cut to 16 characters
  double scale = 1.0;         // physical value (uV) of one digital step
  std::uint32_t divisor = 1;  // clock ticks per sample (nonzero)
  std::vector<std::int16_t> samples;
  std::string prefilter = {};  // the header's prefiltering field ("HP:1Hz LP:40Hz"), empty when none
  // Samples not held but read while the file is written: `count` of them, read(first, n,
  // out) giving [first, first + n).  The writer asks record after record, in order.
  std::function<void(std::size_t first, std::size_t n, std::int16_t* out)> read = {};
  std::size_t count = 0;
  std::size_t size() const { return read ? count : samples.size(); }
};

// Reads a signal's samples into `samples` (a filter needs the whole channel at once).
void hold_samples(EdfSignal& signal);

// Onsets count in units of 1/(256 * clock rate) s: both a control record's time (1/256 s)
// and a sample's place (divisor / clock rate s) are whole numbers of them.
constexpr std::int64_t onset_units_per_second(std::uint32_t clock_rate) { return std::int64_t{256} * clock_rate; }

struct EdfAnnotation {
  std::int64_t onset = 0;     // units of onset_units_per_second from the file's start
  std::string text;           // UTF-8; the bytes NUL, 0x14 and 0x15 are written as blanks
  std::int64_t duration = 0;  // the same units; 0: an instant (no duration in the TAL)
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

// What the file holds besides the samples and texts themselves: its header, its record
// shape and count, and which annotations go into which data record.
struct EdfLayout {
  std::string header;
  RecordShape shape;
  std::int64_t records = 1;
  std::size_t annotation_samples = 0;  // of the annotation signal, in every record
  std::size_t record_bytes = 0;
  std::vector<EdfAnnotation> marks;  // where each short signal's padding starts
  // The annotations of record r are order[first[r] .. first[r + 1]): indexes into the
  // content's annotations, then into marks.
  std::vector<std::size_t> first;
  std::vector<std::size_t> order;
  // Annotations more than kMostPaddingSeconds after the last sample, which sit in the last
  // record with their own onsets: how many, and the latest one's distance from that end.
  struct Late {
    std::size_t count = 0;
    std::int64_t latest = 0;  // onset units after the last sample's end
  } late;
  std::size_t file_size() const { return header.size() + record_bytes * static_cast<std::size_t>(records); }
};

// The physical minimum and maximum of a signal whose digital step is `scale` uV, as the
// header's 8-character texts; nothing when they do not fit or are equal.
struct PhysicalRange {
  std::string low, high;
};
std::optional<PhysicalRange> physical_range(double scale);

// The layout, or why the file cannot be made (a scale whose range does not fit the
// header's 8 characters, a zero clock rate or divisor, more signals than kMaxSignals).
common::Checked<EdfLayout> edf_layout(const EdfContent& content);

// Writes the file through `put` in pieces of about a megabyte; false when `put` refused
// one (nothing more is written then).
bool write_edf(const EdfContent& content, const EdfLayout& layout, const common::ByteSink& put);

// The whole file in memory, or why it cannot be made.
common::Checked<std::string> edf_bytes(const EdfContent& content);

}  // namespace pravex::edf
