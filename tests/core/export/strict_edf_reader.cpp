/*
 * Parses a whole EDF+C file from memory and rejects it at the first departure from the format or
 * from the limits these tests set. The fixed header comes first, since its signal count gives the
 * place of the signal fields, and their sample counts give the record size. Only when the file
 * size matches exactly are the records walked, collecting samples by signal and annotations in
 * file order. An empty `error` means success; otherwise it holds the reason, and the other fields
 * hold only what was read up to then.
 */
#include "strict_edf_reader.hpp"

#include <cmath>
#include <cstdlib>

namespace pravex::edf::testing {

namespace {

// Cuts out a fixed-width header field and drops its trailing blanks; an all-blank field becomes
// empty. `at` must lie within the bytes, or substr throws, so the callers check the size first.
std::string field(std::string_view bytes, std::size_t at, std::size_t width) {
  std::string text(bytes.substr(at, width));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The whole text must be a number: "12x" and an empty field fail. A minus sign is accepted, so
// callers check the range themselves.
bool number(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

// Accepts a sign, digits and at most one dot with digits on both sides: "+1.5" passes, while
// "1.5", "+.5" and "+1." do not.
bool onset_text(std::string_view text) {
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  bool dot = false, digit = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '.' && !dot && digit) {
      dot = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return false;
    digit = true;
  }
  return digit && text.back() != '.';
}

}  // namespace

ReadFile read_strict(std::string_view bytes) {
  ReadFile f;
  auto fail = [&f](std::string why) {
    f.error = std::move(why);
    return f;
  };
  if (bytes.size() < 256) return fail("shorter than the header");
  long header_bytes = 0, ns = 0;
  if (!number(field(bytes, 184, 8), header_bytes)) return fail("header size is no number");
  if (!number(field(bytes, 236, 8), f.records) || f.records < 1) return fail("record count is no positive number");
  if (!number(field(bytes, 252, 4), ns) || ns < 1) return fail("signal count is no positive number");
  // 256 bytes for the file and 256 for each signal: one channel plus the annotation signal gives
  // 768.
  if (header_bytes != 256 * (ns + 1) || bytes.size() < static_cast<std::size_t>(header_bytes))
    return fail("header size disagrees with the signal count");
  for (long i = 0; i < header_bytes; ++i)
    if (bytes[i] < 32 || bytes[i] > 126) return fail("header byte " + std::to_string(i) + " is not printable ASCII");
  f.header = std::string(bytes.substr(0, 256));
  if (field(bytes, 0, 8) != "0") return fail("version is not 0");
  f.patient = field(bytes, 8, 80);
  f.recording = field(bytes, 88, 80);
  f.start_date = field(bytes, 168, 8);
  f.start_time = field(bytes, 176, 8);
  f.reserved = field(bytes, 192, 44);
  f.duration = field(bytes, 244, 8);
  if (f.reserved.rfind("EDF+C", 0) != 0) return fail("not EDF+C");
  const double duration = std::strtod(f.duration.c_str(), nullptr);
  if (!(duration > 0)) return fail("record duration is not positive");
  const auto n = static_cast<std::size_t>(ns);
  // Signal fields are stored column by column: the labels of all signals, then the next field of
  // all signals. `offset` is the summed width of the fields before it. With two signals, the
  // dimension (offset 96) of the second starts at 256 + 96 * 2 + 8 = 456.
  auto sfield = [&](std::size_t offset, std::size_t width, std::size_t k) {
    return field(bytes, 256 + offset * n + width * k, width);
  };
  long annotation_index = -1;
  std::vector<long> spr(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::string label = sfield(0, 16, k);
    long dmin = 0, dmax = 0;
    if (!number(sfield(16 + 80 + 8 + 8 + 8, 8, k), dmin) || !number(sfield(16 + 80 + 8 + 8 + 8 + 8, 8, k), dmax) ||
        dmin != -32768 || dmax != 32767)
      return fail("digital range of signal " + std::to_string(k) + " is not -32768..32767");
    if (!number(sfield(16 + 80 + 8 + 8 + 8 + 8 + 8 + 80, 8, k), spr[k]) || spr[k] < 1)
      return fail("samples per record of signal " + std::to_string(k) + " is no positive number");
    const std::string pmin = sfield(16 + 80 + 8, 8, k), pmax = sfield(16 + 80 + 8 + 8, 8, k);
    // Equal ends would leave no scale between digital and physical values.
    if (pmin == pmax) return fail("physical range of signal " + std::to_string(k) + " is empty");
    if (label == "EDF Annotations") {
      if (annotation_index >= 0) return fail("two annotation signals");
      annotation_index = static_cast<long>(k);
      f.annotation_samples = static_cast<int>(spr[k]);
    } else {
      // Only ordinary signals are listed, so their index here can be lower than `k` if the
      // annotation signal comes before them.
      f.signals.push_back({label, sfield(16 + 80, 8, k), pmin, pmax, static_cast<int>(spr[k]), {}});
    }
  }
  if (annotation_index < 0) return fail("no annotation signal");
  std::size_t record_size = 0;
  for (const long s : spr) record_size += 2 * static_cast<std::size_t>(s);
  f.largest_record = record_size;
  if (bytes.size() != static_cast<std::size_t>(header_bytes) + record_size * static_cast<std::size_t>(f.records))
    return fail("file size disagrees with the record count");

  const char* data = bytes.data() + header_bytes;
  for (long r = 0; r < f.records; ++r) {
    // Counts the ordinary signals met in this record and restarts with each record, giving the
    // index into `f.signals`.
    std::size_t ordinary = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const auto count = static_cast<std::size_t>(spr[k]);
      if (static_cast<long>(k) == annotation_index) {
        const std::string_view tal(data, 2 * count);
        std::size_t at = 0;
        bool first = true;
        // Each TAL ends with a NUL, so a NUL where the next one would begin means that only
        // filling follows.
        while (at < tal.size() && tal[at] != '\0') {
          const std::size_t end = tal.find('\0', at);
          if (end == std::string_view::npos) return fail("record " + std::to_string(r) + ": a TAL has no end");
          const std::string_view one = tal.substr(at, end - at);
          const std::size_t mark = one.find('\x14');
          if (mark == std::string_view::npos || one.back() != '\x14')
            return fail("record " + std::to_string(r) + ": a TAL is malformed");
          const std::string_view onset = one.substr(0, mark);
          if (!onset_text(onset) || onset.find('\x15') != std::string_view::npos)
            return fail("record " + std::to_string(r) + ": bad onset '" + std::string(onset) + "'");
          // What lies between the 0x14 after the onset and the closing 0x14. A time-keeping TAL
          // such as "+1", 0x14, 0x14 leaves nothing here.
          std::string_view texts = one.substr(mark + 1, one.size() - mark - 2);
          if (first) {
            if (!texts.empty()) return fail("record " + std::to_string(r) + ": no time-keeping TAL first");
            const double keeps = std::strtod(std::string(onset).c_str(), nullptr);
            // The file is continuous, so record r must start at r times the duration; the
            // tolerance covers decimal rounding.
            if (std::abs(keeps - static_cast<double>(r) * duration) > 1e-6)
              return fail("record " + std::to_string(r) + ": keeps the time " + std::string(onset));
            first = false;
          } else {
            // One onset may carry several texts separated by 0x14, and each becomes an annotation
            // of its own. The <= lets an empty text count as one too.
            for (std::size_t t = 0; t <= texts.size();) {
              std::size_t stop = texts.find('\x14', t);
              if (stop == std::string_view::npos) stop = texts.size();
              f.annotations.push_back({std::string(onset), std::string(texts.substr(t, stop - t))});
              t = stop + 1;
            }
          }
          at = end + 1;
        }
        for (; at < tal.size(); ++at)
          if (tal[at] != '\0') return fail("record " + std::to_string(r) + ": bytes after the last TAL");
        // Reached with `first` still set when the annotation bytes begin with a NUL, so the record
        // holds no TAL.
        if (first) return fail("record " + std::to_string(r) + ": no time-keeping TAL");
      } else {
        ReadSignal& s = f.signals[ordinary++];
        // Samples are little-endian: the bytes ff 7f give 32767 and 00 80 give -32768. The casts
        // to unsigned char keep a low byte of 0x80 or more from spreading its sign into the high
        // byte.
        for (std::size_t i = 0; i < count; ++i)
          s.samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
              static_cast<unsigned char>(data[2 * i]) | static_cast<unsigned char>(data[2 * i + 1]) << 8)));
      }
      // Moves on for both kinds of signal, so `data` always stands at the start of the next one.
      data += 2 * count;
    }
  }
  return f;
}

}  // namespace pravex::edf::testing
