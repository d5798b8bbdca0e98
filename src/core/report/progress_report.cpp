/*
 * Builds one client's progress report from the recordings in the client's folder. progress_report
 * summarizes the recordings, keeps the sessions inside the requested days, and derives trends,
 * progress sessions and protocols from those alone. It then hands the filled ProgressReport to
 * progress_document, which turns it into headings, tables, chart placeholders and a CSV
 * attachment. The document has to come last because it reads the other fields, including the texts
 * to hide in an anonymized report.
 */
#include "report/progress_report.hpp"

#include <set>

#include "artifacts/recording_artifacts.hpp"
#include "clients/protocols.hpp"
#include "common/text.hpp"
#include "rawfile/client_recordings.hpp"
#include "rawfile/recording_file.hpp"
#include "report/report_text.hpp"
#include "session/figures_text.hpp"

namespace pravex::report {

namespace fs = std::filesystem;

// Days are compared as text, which matches date order only when they are written year first with
// padded months and days. Both bounds are inclusive, and an empty one is open. A recording without
// a usable start passes only when no bound is set.
bool within_days(const std::optional<std::string>& start, const std::string& from, const std::string& to) {
  if (!start || start->size() < 10) return from.empty() && to.empty();
  const std::string day = start->substr(0, 10);
  return (from.empty() || day >= from) && (to.empty() || day <= to);
}

namespace {

// A missing bound is filled in from the first or last session, which relies on the sessions being
// in time order. Without sessions it stays blank.
std::string period_words(const ProgressReportRequest& r, const std::vector<analysis::SessionSummary>& sessions) {
  const std::string first = sessions.empty() ? "" : start_text(sessions.front().figures.start).substr(0, 10);
  const std::string last = sessions.empty() ? "" : start_text(sessions.back().figures.start).substr(0, 10);
  return (r.from.empty() ? first : r.from) + " to " + (r.to.empty() ? last : r.to);
}

// One row per session: when, how long, rewards, and the share left out for artifacts.
Table sessions_table(const std::vector<analysis::SessionSummary>& sessions) {
  // The last list marks the numeric columns; it must keep the same length and order as the header
  // and the cells of each row.
  Table t{{"#", "Date", "Recording", "Feedback (min)", "Rewards", "Rewards per min", "Excluded (%)"},
          {},
          {true, false, false, true, true, true, true}};
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto& s = sessions[i];
    // The number is the session's position plus one, as in streams_table, so the same number means
    // the same session in each table.
    t.rows.push_back({std::to_string(i + 1), start_text(s.figures.start),
                      common::latin1_to_utf8(fs::path(s.figures.file).filename().string()),
                      session::figure_text(s.figures.feedback_seconds / 60), std::to_string(s.figures.rewards),
                      optional_text(s.figures.rewards_per_minute),
                      s.brain ? session::figure_text(s.brain->excluded_percent) : "-"});
  }
  return t;
}

// One row per session, a column per stream: its band amplitude, or its time above threshold.
Table streams_table(const std::vector<analysis::SessionSummary>& sessions, bool amplitude) {
  // Gathered over all sessions first, so the rows share one set of columns, sorted and without
  // duplicates. Sessions with streams 1, 2 and 2, 4 give columns 1, 2 and 4, and the first session
  // shows "-" under 4.
  std::set<unsigned> streams;
  for (const auto& s : sessions)
    if (s.brain)
      for (const auto& f : s.brain->streams) streams.insert(f.stream);
  Table t{{"#", "Date"}, {}, {true, false}};
  for (const unsigned s : streams) {
    // The header and the numeric flags grow together to stay in step.
    t.header.push_back("Stream " + std::to_string(s));
    t.numeric.push_back(true);
  }
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto& s = sessions[i];
    std::vector<std::string> row = {std::to_string(i + 1), start_text(s.figures.start)};
    for (const unsigned stream : streams) {
      // Stays null when the session has no brain figures or lacks this stream. Should a stream be
      // listed twice, the later entry is used.
      const analysis::StreamFigures* found = nullptr;
      if (s.brain)
        for (const auto& f : s.brain->streams)
          if (f.stream == stream) found = &f;
      row.push_back(found ? optional_text(amplitude ? found->mean_amplitude : found->percent_above) : "-");
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

}  // namespace

// Reads the sessions, trends, protocols, left-out list and hidden texts of `made`, so they must be
// filled before the call. Blocks appear in the order they are pushed.
Document progress_document(const ProgressReport& made, const ProgressReportRequest& request) {
  Document d;
  d.title = "Progress report";
  d.date = request.date;
  const std::string client = request.anonymize ? std::string("(anonymized)") : common::latin1_to_utf8(request.client);
  d.subject = "Neurofeedback progress of " + (request.anonymize ? std::string("an anonymized client") : client) + ", " +
              period_words(request, made.sessions);
  d.blocks.push_back(Heading{d.title});
  d.blocks.push_back(Facts{{{"Client code", client},
                            {"Period", period_words(request, made.sessions)},
                            {"Sessions", std::to_string(made.sessions.size())}}});

  d.blocks.push_back(Heading{"Trends"});
  std::vector<std::string> sentences;
  // Figures without a trend get no sentence, but they keep their row in the table below, with
  // dashes.
  for (const analysis::FigureTrend& t : made.trends)
    if (t.trend) sentences.push_back(analysis::trend_sentence(t.words, t.unit, *t.trend) + ".");
  if (sentences.empty()) d.blocks.push_back(Paragraph{"A trend needs at least 3 sessions holding the figure."});
  for (std::string& s : sentences) {
    if (!s.empty()) s[0] = common::upper_ascii(s[0]);
    d.blocks.push_back(Paragraph{s});
  }
  Table trends{{"Figure", "Sessions", "Per session", "95 % interval", "Per week", "95 % interval"},
               {},
               {false, true, true, true, true, true}};
  for (const analysis::FigureTrend& t : made.trends) {
    // Pointers, not copies: no optional is copied that a compiler could think half set.
    auto slope = [](const analysis::Slope* s) { return s ? session::figure_text(s->slope) : std::string("-"); };
    auto interval = [](const analysis::Slope* s) {
      return s ? session::figure_text(s->low) + " to " + session::figure_text(s->high) : std::string("-");
    };
    const analysis::Slope* per_session = t.trend ? &t.trend->per_session : nullptr;
    // The weekly slope is optional within the trend, so a figure can show values per session and
    // dashes per week.
    const analysis::Slope* per_week = t.trend && t.trend->per_week ? &*t.trend->per_week : nullptr;
    trends.rows.push_back({t.words + (t.unit.empty() ? "" : " (" + t.unit + ")"), std::to_string(t.sessions),
                           slope(per_session), interval(per_session), slope(per_week), interval(per_week)});
  }
  d.blocks.push_back(std::move(trends));

  d.blocks.push_back(Heading{"Progress charts"});
  // A chart block holds its kind, a caption and the protocol's index, not the data. The index is
  // only right while made.protocols keeps its order.
  for (std::size_t i = 0; i < made.protocols.size(); ++i) {
    // A protocol without a known name is shown by its own text.
    const std::string name = clients::ProtocolName(made.protocols[i]).value_or(made.protocols[i]);
    d.blocks.push_back(Chart{ChartKind::progress_rewards, i,
                             name + " sessions: rewards per feedback minute, feedback minutes and each stream's last "
                                    "threshold, on a date axis."});
    d.blocks.push_back(Chart{ChartKind::progress_brain, i,
                             name + " sessions: each stream's band amplitude beside its last threshold and each "
                                    "channel's theta/beta ratio, with their trends and the resting baselines."});
  }

  d.blocks.push_back(Heading{"Sessions"});
  d.blocks.push_back(sessions_table(made.sessions));
  d.blocks.push_back(Heading{"Band amplitude per session (\u00b5V)"});
  d.blocks.push_back(streams_table(made.sessions, true));
  d.blocks.push_back(Heading{"Time above threshold per session (%)"});
  d.blocks.push_back(streams_table(made.sessions, false));
  if (!made.left_out.empty()) {
    d.blocks.push_back(Heading{"Recordings left out"});
    for (const common::Outcome& why : made.left_out)
      d.blocks.push_back(Paragraph{common::latin1_to_utf8(why.message())});
  }
  // Made from the same sessions as the tables, so the day limits apply to the CSV as well.
  d.attachment = {"progress_figures.csv", "text/csv", "The sessions' figures as the summary command writes them (CSV)",
                  analysis::summary_csv(made.sessions)};
  // Has to stay the last step, as a block added after it would not pass through the hiding.
  if (request.anonymize) hide_texts(d, made.hidden);
  return d;
}

// Fails when the client's folder cannot be found or no session is left after the day limits.
// Single recordings that could not be summarized do not fail the report; they are listed in
// left_out.
common::Checked<ProgressReport> progress_report(const ProgressReportRequest& request) {
  auto folder = rawfile::client_folder(request.recordings, request.client);
  if (!folder) return {std::nullopt, std::move(folder.outcome)};
  analysis::SummaryRequest summary;
  summary.workers = request.workers;
  // A copy for the callback to capture by value, so that it does not depend on the request.
  const fs::path install = request.install_dir;
  summary.artifacts = [install](const fs::path& recording) {
    artifacts::ArtifactRequest r;
    if (auto place = artifacts::review_file_of(recording, install)) r.review_file = place->file;
    // One thread per recording; parallel work is asked for through the workers setting instead.
    r.threads = 1;
    return r;
  };
  for (const fs::path& raw : rawfile::client_recordings(*folder)) summary.jobs.push_back({raw, {}});
  analysis::Summaries all = analysis::summarize(summary);
  ProgressReport made;
  // Taken over before the day limits are applied, so it also names recordings that might lie
  // outside them.
  made.left_out = std::move(all.left_out);
  made.hidden = {common::latin1_to_utf8(request.client)};
  for (analysis::SessionSummary& s : all.sessions) {
    if (!within_days(s.figures.start, request.from, request.to)) continue;
    // Moving is fine because all.sessions is not read again, and the kept sessions stay in their
    // order.
    made.sessions.push_back(std::move(s));
  }
  // The words about days are added only if a bound was given, so the message tells an empty
  // selection from a client without readable recordings.
  if (made.sessions.empty())
    return {std::nullopt,
            common::failed(common::ReadStatus::wrong_shape,
                           "client " + request.client + " has no readable recordings" +
                               (request.from.empty() && request.to.empty() ? "" : " in the days asked for"))};
  // The client's name as the recordings hold it, so an anonymized report hides it too.
  for (const analysis::SessionSummary& s : made.sessions) {
    auto opened = rawfile::open_recording(s.figures.file);
    if (!opened) continue;
    if (auto session = session::read_session(opened->bytes(), s.figures.file)) {
      // Trimmed and converted to UTF-8 to have the same form as the document's text, in which they
      // are to be found.
      made.hidden.push_back(common::latin1_to_utf8(common::trim(session->client_name)));
      made.hidden.push_back(common::latin1_to_utf8(common::trim(session->client_code)));
    }
    // One opened recording is enough; the loop moves on only past those that cannot be opened.
    break;
  }
  // Computed after the day limits, so sessions outside them do not affect a slope.
  made.trends = analysis::trends_of(made.sessions);
  for (const analysis::SessionSummary& s : made.sessions)
    made.progress.push_back(analysis::progress_session_of(s, analysis::progress_name(s.figures.file)));
  // Needs made.progress complete, as the protocols are drawn from it.
  made.protocols = analysis::protocols_of(made.progress);
  made.document = progress_document(made, request);
  return {std::move(made), {}};
}

}  // namespace pravex::report
