/*
 * Turns session summaries, and the trends fitted across them, into JSON, CSV and aligned text. The
 * session's own columns come from the session module's writers; extra_of supplies the EEG columns
 * beside them, while the JSON path parses that module's text and adds keys to each object. Both
 * ways rely on position: entry i of every list belongs to session i. Column names double as keys,
 * since trends_of picks a figure by its name and scalar_value finds the value by building the same
 * name again. trends_of must run first, as the trends_ writers only format its result.
 */
#include "analysis/summary_text.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/csv.hpp"
#include "session/figures_text.hpp"

namespace pravex::analysis {

namespace {

using Json = nlohmann::ordered_json;

// A missing figure becomes null and keeps its key, so each object has the same keys whatever was
// measured.
Json number(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

Json spectral_json(const std::vector<SpectralFigures>& channels) {
  auto out = Json::array();
  for (const SpectralFigures& c : channels) {
    Json o;
    // Channels count from 0 inside the program and from 1 in the output: channel 0 is written as
    // 1.
    o["channel"] = c.channel + 1;
    o["site"] = c.site;
    o["segments"] = c.segments;
    for (std::size_t b = 0; b < std::size(kClassicBands); ++b) o[kClassicBands[b].name] = number(c.bands[b]);
    o["theta_beta_ratio"] = number(c.theta_beta_ratio);
    out.push_back(std::move(o));
  }
  return out;
}

// ordered_json keeps the order of insertion, so the order of these assignments is the order in the
// output. The top-level keys are repeated in summary_json for sessions without EEG figures; a key
// added here belongs there too.
Json brain_json(const BrainFigures& b) {
  Json o;
  auto streams = Json::array();
  for (const StreamFigures& s : b.streams) {
    Json j;
    j["stream"] = s.stream;
    j["channel"] = s.channel + 1;
    j["site"] = s.site;
    j["low"] = number(s.low);
    j["high"] = number(s.high);
    j["changes"] = s.changes;
    j["mean_amplitude"] = number(s.mean_amplitude);
    j["percent_above"] = number(s.percent_above);
    auto by_minute = Json::array();
    // A minute without a value is written as null, not skipped, so an entry's place in the array
    // still tells its minute.
    for (const auto& m : s.percent_above_by_minute) by_minute.push_back(number(m));
    j["percent_above_by_minute"] = std::move(by_minute);
    auto amplitude_by_minute = Json::array();
    for (const auto& m : s.amplitude_by_minute) amplitude_by_minute.push_back(number(m));
    j["amplitude_by_minute"] = std::move(amplitude_by_minute);
    j["threshold_first"] = number(s.threshold_first);
    j["threshold_last"] = number(s.threshold_last);
    streams.push_back(std::move(j));
  }
  o["bands"] = std::move(streams);
  o["spectral"] = spectral_json(b.spectral);
  auto baselines = Json::array();
  for (const Baseline& base : b.baselines) {
    Json j;
    j["kind"] = base.kind;
    j["from"] = base.from;
    j["to"] = base.to;
    j["open_ended"] = base.open_ended;
    j["channels"] = spectral_json(base.channels);
    baselines.push_back(std::move(j));
  }
  o["baselines"] = std::move(baselines);
  o["excluded_seconds"] = b.excluded_seconds;
  o["excluded_percent"] = b.excluded_percent;
  return o;
}

std::vector<session::SessionFigures> figures_of(std::span<const SessionSummary> sessions) {
  std::vector<session::SessionFigures> out;
  for (const SessionSummary& s : sessions) out.push_back(s.figures);
  return out;
}

// Looks for a filled-in client, not for two different ones: one session with a client is enough to
// bring the column in.
bool several_clients(std::span<const SessionSummary> sessions) {
  return std::any_of(sessions.begin(), sessions.end(), [](const SessionSummary& s) { return !s.client.empty(); });
}

// The scalar brain figures as named columns, in a stable order.
struct Scalar {
  // The column's name, and the key scalar_value matches on.
  std::string name;
  std::string words;
  // Empty for a plain ratio.
  std::string unit;
};

// Takes the union over the sessions, so each row gets the same columns even where a session lacks
// a stream. The sets drop duplicates and sort by number: streams 2 and 1 give band1_mean,
// band1_pct_above, band2_mean, band2_pct_above. excluded_pct is added even when no session has EEG
// figures.
std::vector<Scalar> scalar_columns(std::span<const SessionSummary> sessions) {
  std::set<unsigned> streams;
  std::set<std::size_t> channels;
  for (const SessionSummary& s : sessions) {
    if (!s.brain) continue;
    for (const StreamFigures& f : s.brain->streams) streams.insert(f.stream);
    for (const SpectralFigures& c : s.brain->spectral) channels.insert(c.channel);
  }
  std::vector<Scalar> out;
  for (const unsigned s : streams) {
    out.push_back({"band" + std::to_string(s) + "_mean", "stream " + std::to_string(s) + " band amplitude", "\u00b5V"});
    out.push_back({"band" + std::to_string(s) + "_pct_above", "stream " + std::to_string(s) + " time above threshold",
                   "percentage points"});
  }
  for (const std::size_t c : channels)
    out.push_back({"theta_beta_" + std::to_string(c + 1), "theta/beta at channel " + std::to_string(c + 1), ""});
  out.push_back({"excluded_pct", "share excluded", "percentage points"});
  return out;
}

// Compares whole names built as in scalar_columns, so a changed name there must change here too or
// its column comes out empty. No EEG, or no such stream or channel, gives nothing.
std::optional<double> scalar_value(const SessionSummary& s, const std::string& name) {
  if (!s.brain) return std::nullopt;
  const BrainFigures& b = *s.brain;
  if (name == "excluded_pct") return b.excluded_percent;
  for (const StreamFigures& f : b.streams) {
    const std::string stem = "band" + std::to_string(f.stream);
    if (name == stem + "_mean") return f.mean_amplitude;
    if (name == stem + "_pct_above") return f.percent_above;
  }
  for (const SpectralFigures& c : b.spectral)
    if (name == "theta_beta_" + std::to_string(c.channel + 1)) return c.theta_beta_ratio;
  return std::nullopt;
}

session::ExtraColumns extra_of(std::span<const SessionSummary> sessions) {
  session::ExtraColumns e;
  if (several_clients(sessions)) {
    e.leading_names = {"client"};
    // One leading row per session, with an empty cell for a session without a client, to stay in
    // step with e.rows.
    for (const SessionSummary& s : sessions) e.leading_rows.push_back({s.client});
  }
  const std::vector<Scalar> scalars = scalar_columns(sessions);
  for (const Scalar& c : scalars) e.names.push_back(c.name);
  for (const SessionSummary& s : sessions) {
    std::vector<std::optional<double>> row;
    for (const Scalar& c : scalars) row.push_back(scalar_value(s, c.name));
    e.rows.push_back(std::move(row));
  }
  return e;
}

// Four significant digits: 0.123456 gives "0.1235", 12 gives "12" and 123456 gives "1.235e+05".
std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

Json slope_json(const std::optional<Slope>& s) {
  if (!s) return nullptr;
  // A braced list of pairs that each start with a string becomes a JSON object, not an array.
  return Json{{"slope", s->slope}, {"low", s->low}, {"high", s->high}};
}

// Keeps two cases apart: no trend could be fitted, or one was fitted but its interval does not
// settle the direction.
const char* direction_word(const std::optional<Trend>& t) {
  if (!t) return "too few sessions";
  switch (trend_direction(*t)) {
    case Direction::up:
      return "up";
    case Direction::down:
      return "down";
    case Direction::unchanged:
      break;
  }
  return "not measurably";
}

}  // namespace

std::string summary_json(std::span<const SessionSummary> sessions) {
  const std::vector<session::SessionFigures> figures = figures_of(sessions);
  // The parsed array must hold one object per session in the same order, because the loop below
  // indexes it by session.
  Json all = Json::parse(session::figures_json(figures));
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    Json& o = all[i];
    if (!sessions[i].client.empty()) {
      // A new key would land at the end of an ordered object, so the object is rebuilt to put the
      // client first.
      Json with_client;
      with_client["client"] = sessions[i].client;
      for (auto& [key, value] : o.items()) with_client[key] = value;
      o = std::move(with_client);
    }
    if (sessions[i].brain) {
      const Json brain = brain_json(*sessions[i].brain);
      for (const auto& [key, value] : brain.items()) o[key] = value;
    } else {
      for (const char* key : {"bands", "spectral", "baselines", "excluded_seconds", "excluded_percent"})
        o[key] = nullptr;
      o["brain_error"] = sessions[i].brain_error;
    }
  }
  // With the replace handler, bytes that are not valid UTF-8, as a Latin-1 site label may hold,
  // become replacement characters; the default handler would throw.
  return all.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string summary_csv(std::span<const SessionSummary> sessions) {
  return session::figures_csv(figures_of(sessions), extra_of(sessions));
}

std::string summary_table(std::span<const SessionSummary> sessions) {
  return session::figures_table(figures_of(sessions), extra_of(sessions));
}

session::ShownColumns summary_shown(std::span<const SessionSummary> sessions) {
  return session::figures_shown(figures_of(sessions), extra_of(sessions));
}

std::vector<FigureTrend> trends_of(std::span<const SessionSummary> sessions) {
  std::vector<Scalar> figures = {{"rewards_per_minute", "rewards per feedback minute", "per minute"}};
  // Threshold streams come from the session figures, not the EEG, so a session with unreadable EEG
  // still counts towards their trends.
  std::set<unsigned> streams;
  for (const SessionSummary& s : sessions)
    for (const session::ThresholdFigures& t : s.figures.thresholds) streams.insert(t.stream);
  for (const Scalar& c : scalar_columns(sessions))
    if (c.name != "excluded_pct") figures.push_back(c);
  for (const unsigned s : streams)
    figures.push_back(
        {"threshold" + std::to_string(s) + "_last", "stream " + std::to_string(s) + " last threshold", ""});

  std::vector<FigureTrend> out;
  for (const Scalar& f : figures) {
    std::vector<TrendPoint> points;
    for (const SessionSummary& s : sessions) {
      std::optional<double> v;
      if (f.name == "rewards_per_minute")
        v = s.figures.rewards_per_minute;
      else if (f.name.rfind("threshold", 0) == 0) {
        // Should a stream occur more than once, the last entry's value stands.
        for (const session::ThresholdFigures& t : s.figures.thresholds)
          if (f.name == "threshold" + std::to_string(t.stream) + "_last") v = t.last;
      } else
        v = scalar_value(s, f.name);
      // A point needs both a value and a start time that can be read. A session lacking either is
      // left out of this figure only.
      const auto days = days_of_start(s.figures.start);
      if (v && days) points.push_back({*days, *v});
    }
    FigureTrend t{f.name, f.words, f.unit, points.size(), fit_trend(points)};
    // A stream's words name its band and site, as the latest session logged them.
    for (auto s = sessions.rbegin(); s != sessions.rend() && f.name.rfind("band", 0) == 0; ++s) {
      // Walks back from the newest session until one has EEG figures and a band for this stream.
      // If none does, the general words from scalar_columns stay.
      if (!s->brain) continue;
      // The underscore ends the number, so "band1_" does not match a figure of stream 12,
      // "band12_mean".
      const auto stream = std::find_if(s->brain->streams.begin(), s->brain->streams.end(), [&](const StreamFigures& x) {
        return f.name.rfind("band" + std::to_string(x.stream) + "_", 0) == 0;
      });
      if (stream == s->brain->streams.end() || !stream->low) continue;
      const std::string band = fixed(*stream->low) + "\u2013" + fixed(*stream->high) + " Hz" +
                               (stream->site.empty() ? std::string() : ", " + stream->site);
      t.words = "stream " + std::to_string(stream->stream) + " (" + band + ") " +
                (f.name.find("_mean") != std::string::npos ? "band amplitude" : "time above threshold");
      break;
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string trends_json(std::span<const SessionSummary> sessions, std::span<const FigureTrend> trends) {
  Json o;
  o["sessions"] = Json::parse(summary_json(sessions));
  auto all = Json::array();
  for (const FigureTrend& t : trends) {
    Json j;
    j["figure"] = t.figure;
    j["sessions"] = t.sessions;
    j["per_session"] = t.trend ? slope_json(t.trend->per_session) : Json(nullptr);
    // May be null beside a filled per_session: sessions that all start at the same moment have an
    // order but no spread in time.
    j["per_week"] = t.trend ? slope_json(t.trend->per_week) : Json(nullptr);
    j["direction"] = direction_word(t.trend);
    j["sentence"] = t.trend ? Json(trend_sentence(t.words, t.unit, *t.trend)) : Json(nullptr);
    all.push_back(std::move(j));
  }
  o["trends"] = std::move(all);
  return o.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string trends_csv(std::span<const FigureTrend> trends) {
  std::string out =
      "figure,sessions,slope_per_session,low_per_session,high_per_session,slope_per_week,low_per_week,high_per_week,"
      "direction";
  out += common::kCsvLineEnd;
  // Writes its comma even when there is no value, which keeps later cells under their headings. A
  // figure with two sessions reads "band1_mean,2,,,,,,,too few sessions".
  auto cell = [&out](const std::optional<double>& v) {
    out += ',';
    if (v) out += fixed(*v);
  };
  for (const FigureTrend& t : trends) {
    common::append_csv_field(out, t.figure);
    out += ',' + std::to_string(t.sessions);
    const std::optional<Slope> s = t.trend ? std::optional(t.trend->per_session) : std::nullopt;
    // per_week is itself optional, so it is passed on as it is, while per_session exists whenever
    // the trend does and has to be wrapped.
    const std::optional<Slope> w = t.trend ? t.trend->per_week : std::nullopt;
    for (const auto& slope : {s, w}) {
      cell(slope ? std::optional(slope->slope) : std::nullopt);
      cell(slope ? std::optional(slope->low) : std::nullopt);
      cell(slope ? std::optional(slope->high) : std::nullopt);
    }
    out += ',';
    out += direction_word(t.trend);
    out += common::kCsvLineEnd;
  }
  return out;
}

std::string trends_table(std::span<const FigureTrend> trends) {
  const std::vector<std::string> names = {"figure",   "sessions",     "per_session", "95% interval",
                                          "per_week", "95% interval", "direction"};
  std::vector<std::vector<std::string>> rows;
  for (const FigureTrend& t : trends) {
    std::vector<std::string> row = {t.figure, std::to_string(t.sessions)};
    for (const std::optional<Slope>& s :
         {t.trend ? std::optional(t.trend->per_session) : std::nullopt, t.trend ? t.trend->per_week : std::nullopt}) {
      row.push_back(s ? fixed(s->slope) : "-");
      row.push_back(s ? fixed(s->low) + " to " + fixed(s->high) : "-");
    }
    row.push_back(direction_word(t.trend));
    rows.push_back(std::move(row));
  }
  // Each column is as wide as its longest cell or heading. Widths count bytes, which matches what
  // is seen because the cells are plain ASCII.
  std::vector<std::size_t> widths;
  for (const std::string& n : names) widths.push_back(n.size());
  for (const auto& r : rows)
    for (std::size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], r[i].size());
  // Pads every cell to its column's width, then strips the spaces this leaves at the end of the
  // line.
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) out += "  ";
      out += cells[i] + std::string(widths[i] - cells[i].size(), ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + '\n';
  };
  std::string out = line(names);
  for (const auto& r : rows) out += line(r);
  bool first = true;
  for (const FigureTrend& t : trends) {
    // Only a band's mean amplitude with a fitted trend gets a sentence; other figures appear in
    // the table alone.
    if (t.figure.rfind("band", 0) != 0 || t.figure.find("_mean") == std::string::npos || !t.trend) continue;
    // The blank line is written before the first sentence, so a table without sentences does not
    // end in one.
    if (first) out += '\n';
    first = false;
    out += trend_sentence(t.words, t.unit, *t.trend) + ".\n";
  }
  return out;
}

}  // namespace pravex::analysis
