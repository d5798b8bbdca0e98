/*
 * Plans an EDF+ file completely and then streams it out. edf_layout picks the record duration,
 * counts the records, assigns annotations to them and builds the header; write_edf follows that
 * plan record by record and hands pieces to a sink, and edf_bytes joins both steps in memory. The
 * writer does not measure again: it relies on the sizes in the layout, so the content must not
 * change between the two calls. Times of annotations are whole numbers in 256ths of a clock tick,
 * which keeps the arithmetic exact until they become text.
 */
#include "edf/edf_writer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

namespace pravex::edf {

namespace {

// In an annotation list 0x14 closes the onset and the text, and 0x15 stands before a duration.
// write_edf puts the same bytes as literals and uses these names to find them inside annotation
// texts.
constexpr char kTalEnd = 0x14;
constexpr char kDuration = 0x15;

// Records are handed on in pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

std::int64_t power_of_ten(int power) {
  std::int64_t p = 1;
  for (int i = 0; i < power; ++i) p *= 10;
  return p;
}

// Signal bytes of one record for duration n / 10^power, or -1 when a signal would not have
// a whole number of samples.
std::int64_t signal_bytes(std::int64_t n, std::int64_t pow10, std::uint32_t clock,
                          const std::vector<std::uint32_t>& divisors) {
  std::int64_t bytes = 0;
  for (const std::uint32_t d : divisors) {
    // Both sides are scaled by pow10 to stay in whole numbers. With clock 250, divisor 4 and a
    // duration of 1 second, 250 % 4 leaves 2, so the result is -1.
    const std::int64_t ticks = n * clock;
    const std::int64_t per = std::int64_t{d} * pow10;
    if (ticks % per != 0) return -1;
    bytes += 2 * (ticks / per);
  }
  return bytes;
}

// Samples [first, first + count) of a signal, as little-endian 16-bit values, digital 0
// past its end.  `scratch` holds the piece of a signal that reads its samples.
void put_samples(char* out, const EdfSignal& signal, std::size_t first, std::size_t count,
                 std::vector<std::int16_t>& scratch) {
  const std::size_t size = signal.size();
  // The test comes before the subtraction because size - first would wrap round for a record that
  // starts past the signal's end.
  const std::size_t have = first < size ? std::min(count, size - first) : 0;
  const std::int16_t* samples = nullptr;
  if constexpr (std::endian::native == std::endian::little) {
    // A signal that reads its samples puts them straight into the record: EDF stores
    // them as the machine holds them, and the record's place of them is 2-byte aligned.
    if (have > 0 && signal.read) {
      signal.read(first, have, reinterpret_cast<std::int16_t*>(out));
      std::memset(out + 2 * have, 0, 2 * (count - have));
      return;
    }
  }
  if (have > 0 && signal.read) {
    // Reached only where the machine is not little-endian; otherwise the branch above has already
    // read into the record and returned.
    scratch.resize(have);
    signal.read(first, have, scratch.data());
    samples = scratch.data();
  } else if (have > 0) {
    samples = signal.samples.data() + first;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // EDF stores them as the machine holds them.
    if (have > 0) std::memcpy(out, samples, 2 * have);
  } else {
    for (std::size_t i = 0; i < have; ++i) {
      const auto v = static_cast<std::uint16_t>(samples[i]);
      out[2 * i] = static_cast<char>(v & 0xFF);
      out[2 * i + 1] = static_cast<char>(v >> 8);
    }
  }
  std::memset(out + 2 * have, 0, 2 * (count - have));
}

// Annotation i of the file: the content's own, then the padding marks.
const EdfAnnotation& nth_annotation(const EdfContent& content, const std::vector<EdfAnnotation>& marks, std::size_t i) {
  return i < content.annotations.size() ? content.annotations[i] : marks[i - content.annotations.size()];
}

// Each add appends exactly width characters, so a field's place depends only on the calls before
// it. Leaving one out or swapping two shifts everything after them.
struct Header {
  std::string text;
  void add(std::string_view value, std::size_t width) { text += fixed(value, width); }
};

}  // namespace

std::int64_t RecordShape::pow10() const { return power_of_ten(power); }

// Afterwards the signal owns its samples and put_samples copies them instead of calling read. A
// signal without read is left alone, so a second call does nothing.
void hold_samples(EdfSignal& signal) {
  if (!signal.read) return;
  signal.samples.resize(signal.count);
  if (signal.count > 0) signal.read(0, signal.count, signal.samples.data());
  signal.read = nullptr;
  signal.count = 0;
}

// Looks for the duration nearest to 1 second that gives every signal whole samples and fits the
// header in 8 characters. With clock 250 and divisors 1 and 4, 1 second would give 62.5 samples;
// if the size limit allows, the search ends at 1008/1000, with 252 and 63 samples.
RecordShape record_shape(std::uint32_t clock_rate, const std::vector<std::uint32_t>& divisors) {
  RecordShape best;
  double best_distance = -1;
  bool best_fits = false;
  for (int power = 0; power <= 6; ++power) {
    const std::int64_t pow10 = power_of_ten(power);
    // The shortest whole duration of this power: the smallest n giving every signal whole samples.
    std::int64_t step = 1;
    for (const std::uint32_t d : divisors) {
      const std::int64_t per = std::int64_t{d} * pow10;
      // The smallest n for one signal, found by dividing out what the clock already supplies: per
      // 4 and clock 250 share 2, so n must be a multiple of 2. The lcm then satisfies all signals
      // together.
      const std::int64_t need = per / std::gcd(per, std::int64_t{clock_rate});
      step = std::lcm(step, need);
      // Leaving early also keeps the lcm from growing without bound over many divisors.
      if (step > 100 * pow10) break;
    }
    if (step > 100 * pow10) continue;  // longer than 100 s: not a sensible record
    const std::int64_t unit_bytes = signal_bytes(step, pow10, clock_rate, divisors);
    // The number of steps that fit into kMaxRecordBytes, but at least one, so that an oversized
    // record is still offered when nothing smaller works. Without channels there are no bytes to
    // count, and 100 seconds is the bound.
    const std::int64_t most =
        unit_bytes == 0 ? 100 * pow10 / step : std::max<std::int64_t>(1, std::int64_t{kMaxRecordBytes} / unit_bytes);
    const std::int64_t around = std::max<std::int64_t>(1, pow10 / step);
    // Four candidates are enough: the shortest record, the multiples just below and just above 1
    // second, and the longest the size limit allows.
    for (const std::int64_t t : {std::int64_t{1}, around, around + 1, most}) {
      const std::int64_t n = std::min(t, most) * step;
      // A longer text would be cut by the 8-character field, and the header would then state
      // another duration than the records have.
      if (decimal_text(n, pow10).size() > 8) continue;
      const bool fits = signal_bytes(n, pow10, clock_rate, divisors) <= std::int64_t{kMaxRecordBytes};
      // On a logarithmic scale half a second and two seconds are equally far from 1.
      const double distance = std::abs(std::log(static_cast<double>(n) / static_cast<double>(pow10)));
      // A record within the size limit beats one that is not, whatever their distances. The small
      // margin lets the lower power win a tie, so 10/10 does not replace 1/1.
      if (best_distance < 0 || (fits && !best_fits) || (fits == best_fits && distance < best_distance - 1e-12)) {
        best.n = n;
        best.power = power;
        best_distance = distance;
        best_fits = fits;
      }
    }
  }
  const std::int64_t pow10 = best.pow10();
  for (const std::uint32_t d : divisors)
    best.samples_per_record.push_back(best.n * clock_rate / (std::int64_t{d} * pow10));
  return best;
}

// Physical limits for the digital limits -32768 and 32767 that the header declares. A scale of
// 1000 fails because "-32768000" has 9 characters, and a scale of 0 fails because both ends read
// "0".
std::optional<PhysicalRange> physical_range(double scale) {
  auto low = edf_number(-32768.0 * scale);
  auto high = edf_number(32767.0 * scale);
  if (!low || !high || *low == *high) return std::nullopt;
  return PhysicalRange{std::move(*low), std::move(*high)};
}

// The order of the steps matters: the shape fixes the samples per record, these fix the record
// count, the count decides which signals need a padding mark, and the marks must exist before the
// annotation signal is sized and the header written.
common::Checked<EdfLayout> edf_layout(const EdfContent& content) {
  using common::ReadStatus;
  if (content.clock_rate == 0) return {std::nullopt, common::failed(ReadStatus::unsupported, "the clock rate is 0")};
  std::vector<std::uint32_t> divisors;
  for (const EdfSignal& s : content.channels) {
    // Must be caught before record_shape, which divides by the divisors.
    if (s.divisor == 0)
      return {std::nullopt, common::failed(ReadStatus::unsupported, "channel " + s.label + " has a rate divisor of 0")};
    divisors.push_back(s.divisor);
  }
  // The header's signal count has 4 characters, and the annotation signal is one of them.
  if (content.channels.size() + 1 > kMaxSignals)
    return {std::nullopt, common::failed(ReadStatus::unsupported,
                                         std::to_string(content.channels.size()) +
                                             " channels and the annotation signal are more than the " +
                                             std::to_string(kMaxSignals) + " signals an EDF+ file can hold")};
  EdfLayout layout;
  layout.shape = record_shape(content.clock_rate, divisors);
  const RecordShape& shape = layout.shape;
  // Length of a record in onset units: with a 256 Hz clock and 1-second records this is 65536.
  const std::int64_t units_per_record = onset_units_per_second(content.clock_rate) * shape.n / shape.pow10();

  // Records: enough for the longest signal and for the annotations up to a minute after
  // its end, at least one.  A later annotation (an action logged long after the samples
  // end) keeps its onset in the last record instead of padding the file up to it.
  std::int64_t records = 1;
  std::int64_t samples_end = 0;
  for (std::size_t k = 0; k < content.channels.size(); ++k) {
    const EdfSignal& s = content.channels[k];
    const auto count = static_cast<std::int64_t>(s.size());
    // Rounds up: 1000 samples at 256 per record need 4 records, the last one filled with 24 zeros.
    records = std::max(records, (count + shape.samples_per_record[k] - 1) / shape.samples_per_record[k]);
    // samples times divisor gives clock ticks, and 256 more units per tick make it comparable with
    // an onset.
    samples_end = std::max(samples_end, count * s.divisor * 256);
  }
  const std::int64_t padding_end = samples_end + kMostPaddingSeconds * onset_units_per_second(content.clock_rate);
  for (const EdfAnnotation& a : content.annotations) {
    if (a.onset < padding_end) {
      // An onset exactly on a record boundary belongs to the record that starts there, hence the +
      // 1. Negative onsets count as 0 and go into the first record.
      records = std::max(records, std::max<std::int64_t>(0, a.onset) / units_per_record + 1);
    } else {
      ++layout.late.count;
      layout.late.latest = std::max(layout.late.latest, a.onset - samples_end);
    }
  }
  layout.records = records;

  // Padding marks, then every annotation's TAL, grouped by record in a stable counting sort.
  std::vector<EdfAnnotation>& marks = layout.marks;
  for (std::size_t k = 0; k < content.channels.size(); ++k) {
    const EdfSignal& s = content.channels[k];
    // A signal that ends before the last record does gets a mark at its first missing sample; with
    // 1000 samples and divisor 1 that is onset 256000.
    if (static_cast<std::int64_t>(s.size()) < records * shape.samples_per_record[k])
      marks.push_back({static_cast<std::int64_t>(s.size()) * s.divisor * 256,
                       "Padding with 0 from here: " + s.label.substr(0, 16)});
  }
  const std::size_t total = content.annotations.size() + marks.size();
  auto annotation = [&](std::size_t i) -> const EdfAnnotation& { return nth_annotation(content, marks, i); };
  auto record_of = [&](const EdfAnnotation& a) {
    // The clamp puts negative onsets into record 0 and late ones into the last record; the onset
    // written in the text stays as it was.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(a.onset / units_per_record, 0, records - 1));
  };
  const std::int64_t units = onset_units_per_second(content.clock_rate);
  DecimalText number;
  // Must agree byte for byte with what write_edf puts, which does not check for room. Onset 0 with
  // the text "Hi" and no duration takes 7 bytes: "+0", 0x14, "Hi", 0x14 and 0x00. A minus sign is
  // already part of the number.
  auto tal_size = [&](const EdfAnnotation& a) {
    std::size_t size = (a.onset < 0 ? 0 : 1) + number.of(a.onset, units).size() + 1 + a.text.size() + 2;
    if (a.duration > 0) size += 1 + number.of(a.duration, units).size();
    return size;
  };
  std::vector<std::size_t>& first = layout.first;
  first.assign(static_cast<std::size_t>(records) + 1, 0);
  std::vector<std::size_t> bytes(static_cast<std::size_t>(records), 0);
  // Every record opens with an entry giving its own start time: "+", the number, two 0x14 and a
  // 0x00.
  for (std::int64_t r = 0; r < records; ++r)
    bytes[static_cast<std::size_t>(r)] = 1 + number.of(r * shape.n, shape.pow10()).size() + 3;
  for (std::size_t i = 0; i < total; ++i) {
    const std::size_t r = record_of(annotation(i));
    // Counting one place to the right lets the running sum turn counts into start positions:
    // counts 2, 0, 1 become 0, 2, 2, 3. Record r then owns order[first[r]] up to, not including,
    // order[first[r + 1]].
    ++first[r + 1];
    bytes[r] += tal_size(annotation(i));
  }
  std::partial_sum(first.begin(), first.end(), first.begin());
  layout.order.resize(total);
  {
    // A copy is advanced while filling, because first itself must keep the start positions for
    // write_edf. Going through i in rising order keeps annotations of one record in their given
    // order.
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < total; ++i) layout.order[next[record_of(annotation(i))]++] = i;
  }
  // All records have the same size, so the fullest one decides. The signal is declared in 16-bit
  // samples, and an odd byte count is rounded up.
  layout.annotation_samples = (*std::max_element(bytes.begin(), bytes.end()) + 1) / 2;

  // Header.
  const std::size_t ns = content.channels.size() + 1;
  Header h;
  h.add("0", 8);
  h.add(ascii_text(content.patient), 80);
  h.add(ascii_text(recording_field(content.start)), 80);
  h.add(content.start.date, 8);
  h.add(content.start.time, 8);
  // The header takes 256 bytes for the file and 256 for each signal, so 3 channels and the
  // annotation signal give 1280.
  h.add(std::to_string(256 * (ns + 1)), 8);
  h.add("EDF+C", 44);
  h.add(std::to_string(records), 8);
  h.add(shape.duration_text(), 8);
  h.add(std::to_string(ns), 4);
  // From here on the header is grouped by field, not by signal: all labels, then the next field
  // for all signals. The annotation signal comes last in each group, as it does in the records.
  for (const EdfSignal& s : content.channels) h.add(ascii_text(s.label), 16);
  h.add("EDF Annotations", 16);
  for (std::size_t k = 0; k < ns; ++k) h.add("", 80);
  for (std::size_t k = 0; k < content.channels.size(); ++k) h.add("uV", 8);
  h.add("", 8);
  // Collected first because all minima stand before all maxima in the header.
  std::vector<std::string> pmin, pmax;
  for (const EdfSignal& s : content.channels) {
    auto range = physical_range(s.scale);
    if (!range)
      return {std::nullopt, common::failed(ReadStatus::unsupported, "the scale factor of " + s.label +
                                                                        " gives no physical range of 8 characters")};
    pmin.push_back(std::move(range->low));
    pmax.push_back(std::move(range->high));
  }
  for (const auto& v : pmin) h.add(v, 8);
  // The annotation signal has no physical meaning, but its minimum and maximum still have to
  // differ.
  h.add("-1", 8);
  for (const auto& v : pmax) h.add(v, 8);
  h.add("1", 8);
  for (std::size_t k = 0; k < ns; ++k) h.add("-32768", 8);
  for (std::size_t k = 0; k < ns; ++k) h.add("32767", 8);
  for (const EdfSignal& s : content.channels) h.add(ascii_text(s.prefilter), 80);
  h.add("", 80);
  for (const std::int64_t spr : shape.samples_per_record) h.add(std::to_string(spr), 8);
  h.add(std::to_string(layout.annotation_samples), 8);
  for (std::size_t k = 0; k < ns; ++k) h.add("", 32);
  layout.header = std::move(h.text);

  layout.record_bytes = 2 * layout.annotation_samples;
  for (const std::int64_t spr : shape.samples_per_record) layout.record_bytes += 2 * static_cast<std::size_t>(spr);
  return {std::move(layout), {}};
}

// layout must come from edf_layout for this same content. A false from put_piece ends the writing
// at once and is passed on, with the pieces before it already delivered.
bool write_edf(const EdfContent& content, const EdfLayout& layout, const common::ByteSink& put_piece) {
  if (!put_piece(layout.header)) return false;
  const RecordShape& shape = layout.shape;
  const std::int64_t units = onset_units_per_second(content.clock_rate);
  auto annotation = [&](std::size_t i) -> const EdfAnnotation& { return nth_annotation(content, layout.marks, i); };
  // Whole records gather in one buffer, handed on when the next would not fit: the same
  // warm memory serves the whole file.
  const std::size_t piece_records =
      std::max<std::size_t>(1, kPieceBytes / std::max<std::size_t>(1, layout.record_bytes));
  std::string piece;
  piece.reserve(piece_records * layout.record_bytes);
  DecimalText number;
  std::vector<std::int16_t> scratch;
  for (std::int64_t r = 0; r < layout.records; ++r) {
    // Handing on before the capacity is exceeded means the resize below never reallocates, and
    // clear keeps the memory for the next records.
    if (piece.size() + layout.record_bytes > piece.capacity()) {
      if (!put_piece(piece)) return false;
      piece.clear();
    }
    const std::size_t at = piece.size();
    // The zero fill does real work: the 0x00 after each entry and the unused end of the annotation
    // signal are never written separately.
    piece.resize(at + layout.record_bytes, '\0');
    char* out = piece.data() + at;
    for (std::size_t k = 0; k < content.channels.size(); ++k) {
      const auto spr = static_cast<std::size_t>(shape.samples_per_record[k]);
      put_samples(out, content.channels[k], static_cast<std::size_t>(r) * spr, spr, scratch);
      out += 2 * spr;
    }
    char* tal = out;
    auto put = [&tal](std::string_view text) {
      std::memcpy(tal, text.data(), text.size());
      tal += text.size();
    };
    put("+");
    put(number.of(r * shape.n, shape.pow10()));
    put("\x14\x14");
    ++tal;  // 0x00
    const auto ri = static_cast<std::size_t>(r);
    for (std::size_t j = layout.first[ri]; j < layout.first[ri + 1]; ++j) {
      const EdfAnnotation& a = annotation(layout.order[j]);
      // Only the plus sign is added here, since the number brings its own minus.
      if (a.onset >= 0) put("+");
      put(number.of(a.onset, units));
      if (a.duration > 0) {
        put("\x15");
        put(number.of(a.duration, units));
      }
      put("\x14");
      // The text is cleaned inside the record after copying. Each such byte would end the text or
      // the entry early; a blank in its place keeps the length that tal_size counted.
      char* text = tal;
      put(a.text);
      std::replace_if(
          text, tal, [](char ch) { return ch == '\0' || ch == kTalEnd || ch == kDuration; }, ' ');
      put("\x14");
      ++tal;  // 0x00
    }
    // The rest of the annotation signal stays 0x00.
  }
  return piece.empty() || put_piece(piece);
}

common::Checked<std::string> edf_bytes(const EdfContent& content) {
  auto layout = edf_layout(content);
  if (!layout) return {std::nullopt, layout.outcome};
  std::string file;
  file.reserve(layout->file_size());
  // This sink accepts every piece, so write_edf has no failure to report here.
  write_edf(content, *layout, [&file](std::string_view piece) {
    file += piece;
    return true;
  });
  return {std::move(file), {}};
}

}  // namespace pravex::edf
