/*
 * Renders spectra and band results as JSON, CSV or text for people, each function returning its
 * whole output as one string. The JSON writers build an ordered tree, which keeps the keys in the
 * order written here. The CSV writers flatten the nesting and repeat the recording's and channel's
 * columns on each row. Small helpers turn an absent value into null, an empty field or a dash, so
 * the writers themselves seldom test for one.
 */
#include "signal/signal_text.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/csv.hpp"
#include "common/text.hpp"
#include "session/figures_text.hpp"

namespace pravex::signal {

namespace {

using json = nlohmann::ordered_json;

// One line per file: the series run to thousands of numbers.
std::string json_text(const json& all) { return all.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

// A default-constructed json is null, so an absent value still holds its place in a list or
// object.
template <typename T>
json nullable(const std::optional<T>& v) {
  return v ? json(*v) : json();
}

template <typename T>
json nullable_list(const std::vector<std::optional<T>>& values) {
  // Made an array explicitly: a default json would print an empty list as null.
  json out = json::array();
  for (const auto& v : values) out.push_back(nullable(v));
  return out;
}

std::string number(double v) { return common::shortest_decimal(v); }
std::string number(const std::optional<double>& v) { return v ? number(*v) : std::string(); }
std::string figure(const std::optional<double>& v) { return v ? session::figure_text(*v) : std::string("-"); }

// A density for people: four significant digits ("0.0123", "1.235e+04").
std::string density_text(double v) {
  char buffer[32];
  // The longest results, such as -1.235e+308, have 11 characters, so the buffer does not cut them.
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

void csv_row(std::string& out, std::initializer_list<std::string> fields) {
  // A flag, not out.empty(), marks the first field, since out already holds the rows written
  // before this one.
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) out += ',';
    common::append_csv_field(out, f);
    first = false;
  }
  out += "\r\n";
}

// Takes the index from 0 and shows it from 1: index 3 with site Pz gives "channel 4 (Pz)", and
// without a site "channel 4".
std::string channel_label(std::size_t index, const std::string& site) {
  std::string text = "channel " + std::to_string(index + 1);
  if (!site.empty()) text += " (" + site + ")";
  return text;
}

}  // namespace

std::string spectra_json(std::span<const RecordingSpectra> recordings) {
  json all = json::array();
  for (const RecordingSpectra& r : recordings) {
    json channels = json::array();
    // Each inner pair starts with a string, which makes the JSON library read the list as an
    // object and not as an array of arrays.
    for (const ChannelSpectrum& c : r.channels)
      channels.push_back({{"channel", c.channel + 1},
                          {"site", common::latin1_to_utf8(c.site)},
                          {"rate", c.rate},
                          {"segments", c.spectrum.segments},
                          {"frequencies", c.spectrum.frequencies},
                          {"psd", c.spectrum.psd}});
    // A recording without spectra still gets its object, with an empty channels array; in the CSV
    // and the table it leaves no line. Bytes of the file name that are not UTF-8 become
    // replacement characters in json_text, where the library's strict default would throw.
    all.push_back({{"file", r.file}, {"channels", channels}});
  }
  return json_text(all);
}

// Reads frequencies and psd by one index, so both must have the same length, as welch makes them.
// A spectrum whose segments were all excluded still gives its rows, with density 0; the segments
// column, 0 as well, tells them from a measured zero.
std::string spectra_csv(std::span<const RecordingSpectra> recordings) {
  std::string out;
  // The order of these names must match the order of the fields in the row below.
  csv_row(out, {"file", "channel", "site", "rate", "segments", "frequency", "psd"});
  for (const RecordingSpectra& r : recordings)
    for (const ChannelSpectrum& c : r.channels)
      for (std::size_t k = 0; k < c.spectrum.psd.size(); ++k)
        csv_row(out,
                {r.file, std::to_string(c.channel + 1), common::latin1_to_utf8(c.site), number(c.rate),
                 std::to_string(c.spectrum.segments), number(c.spectrum.frequencies[k]), number(c.spectrum.psd[k])});
  return out;
}

std::string spectra_table(std::span<const RecordingSpectra> recordings) {
  std::string out;
  for (const RecordingSpectra& r : recordings)
    for (const ChannelSpectrum& c : r.channels) {
      out += r.file + ": " + channel_label(c.channel, c.site) + ", " + number(c.rate) + " Hz, " +
             std::to_string(c.spectrum.segments) + " segments of " + std::to_string(c.spectrum.nperseg) + " samples\n";
      out += "      Hz  uV^2/Hz\n";
      for (std::size_t k = 0; k < c.spectrum.psd.size(); ++k) {
        char line[64];
        // The width of 8 puts the frequencies under the "Hz" of the heading, which ends in the
        // eighth column. The temporary string behind c_str() lives until the call has returned.
        std::snprintf(line, sizeof line, "%8.2f  %s\n", c.spectrum.frequencies[k],
                      density_text(c.spectrum.psd[k]).c_str());
        out += line;
      }
    }
  return out;
}

std::string bands_json(std::span<const RecordingBands> recordings) {
  json all = json::array();
  for (const RecordingBands& r : recordings) {
    json streams = json::array();
    for (const StreamBands& s : r.streams)
      streams.push_back({{"stream", s.stream},
                         {"channel", s.channel + 1},
                         {"site", common::latin1_to_utf8(s.site)},
                         {"rate", s.rate},
                         {"times", s.times},
                         {"low", s.low},
                         {"high", s.high},
                         {"amplitude", nullable_list(s.amplitude)},
                         {"threshold", nullable_list(s.threshold)},
                         {"above", nullable_list(s.above)},
                         {"mean_amplitude", nullable(s.mean_amplitude)},
                         {"percent_above", nullable(s.percent_above)},
                         {"percent_above_by_minute", nullable_list(s.percent_above_by_minute)}});
    all.push_back({{"file", r.file}, {"streams", streams}});
  }
  return json_text(all);
}

// The length of times sets the number of rows, and the other per-window vectors are read at the
// same index, so they must be at least as long. The above column has three states: true, false,
// and empty when the window has no verdict.
std::string bands_csv(std::span<const RecordingBands> recordings) {
  std::string out;
  csv_row(out, {"file", "stream", "channel", "site", "rate", "time", "low", "high", "amplitude", "threshold", "above",
                "in_feedback"});
  for (const RecordingBands& r : recordings)
    for (const StreamBands& s : r.streams)
      for (std::size_t w = 0; w < s.times.size(); ++w)
        csv_row(out, {r.file, std::to_string(s.stream), std::to_string(s.channel + 1), common::latin1_to_utf8(s.site),
                      number(s.rate), number(s.times[w]), number(s.low[w]), number(s.high[w]), number(s.amplitude[w]),
                      number(s.threshold[w]), s.above[w] ? (*s.above[w] ? "true" : "false") : "",
                      s.in_feedback[w] ? "true" : "false"});
  return out;
}

// Gives each stream's summary figures and its window count, not the single windows.
std::string bands_table(std::span<const RecordingBands> recordings) {
  std::string out;
  for (const RecordingBands& r : recordings)
    for (const StreamBands& s : r.streams) {
      out += r.file + ": stream " + std::to_string(s.stream) + " on " + channel_label(s.channel, s.site) + ", " +
             std::to_string(s.times.size()) + " windows\n";
      out += "  mean amplitude in feedback: " + figure(s.mean_amplitude) + " uV\n";
      out += "  above threshold in feedback: " + figure(s.percent_above) + " %\n";
      out += "  by minute:";
      // A minute without a figure prints as a dash, so the later minutes keep their position.
      for (const auto& m : s.percent_above_by_minute) out += " " + figure(m);
      out += "\n";
    }
  return out;
}

}  // namespace pravex::signal
