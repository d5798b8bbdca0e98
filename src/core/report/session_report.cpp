/*
 * Gathers one recording's summary, session, artifacts, spectra and sites, and lays them out as a
 * report document. session_report reads the recording and fills a SessionReport, then hands it to
 * with_choices, which builds the document and applies the choice of anonymizing. A changed note or
 * choice can therefore go through with_choices again without reading the recording. The texts to
 * hide are collected before the session's code and name can be cleared, and masking runs last,
 * over the finished document.
 */
#include "report/session_report.hpp"

#include "analysis/session_summaries.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "clients/protocols.hpp"
#include "common/text.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_file.hpp"
#include "report/report_text.hpp"
#include "review/page_model.hpp"
#include "session/figures_text.hpp"
#include "signal/channel_values.hpp"

namespace pravex::report {

namespace fs = std::filesystem;

namespace {

// The class folder a recording lies in (<client>/<class>/<name>.RAW), by its name: one of
// the suite's classes wherever the folder is, any name inside an installation's client
// folders.  Elsewhere the folder is only where the file was put (a download, a temporary
// folder), and its name says nothing of the session.
std::string protocol_class_of(const fs::path& recording, bool in_client_folder) {
  // Made absolute first, so a bare file name still yields the folder it lies in. The lookup gets
  // the name in upper case, so the folder's own case does not matter.
  const std::string folder = fs::absolute(recording).parent_path().filename().string();
  if (const auto name = clients::ProtocolName(common::upper_ascii(folder)); name && !folder.empty()) return *name;
  // Reached when the folder is none of the suite's classes: its name is then used only if the
  // recording was found to lie in an installation's client folders.
  if (!in_client_folder || folder.empty()) return std::string(kNotInClientFolder);
  return common::latin1_to_utf8(folder);
}

std::string join(const std::vector<std::string>& parts, const std::string& between) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
  return out;
}

Table figures_table(const analysis::SessionSummary& summary) {
  // One summary gives one row, whose cells run parallel to the names; that is why front() and the
  // shared index i work below.
  const session::ShownColumns shown = analysis::summary_shown(std::span(&summary, 1));
  Table t{{"Figure", "Value"}, {}, {false, true}};
  for (std::size_t i = 0; i < shown.names.size(); ++i) {
    // These three already stand in the facts at the top of the report.
    if (shown.names[i] == "file" || shown.names[i] == "start" || shown.names[i] == "client") continue;
    t.rows.push_back({figure_words(shown.names[i]), shown.rows.front()[i]});
  }
  return t;
}

Table streams_table(const analysis::BrainFigures& brain) {
  Table t{{"Stream", "Channel", "Band (Hz)", "Mean amplitude (\u00b5V)", "Time above threshold (%)", "Threshold first",
           "Threshold last", "Band changes"},
          {},
          {true, false, false, true, true, true, true, true}};
  for (const analysis::StreamFigures& s : brain.streams) {
    // Channels are counted from 0 internally and from 1 in print, so channel 0 at C4 reads "1
    // (C4)". The stream number is printed as it is stored.
    const std::string channel = std::to_string(s.channel + 1) + (s.site.empty() ? "" : " (" + s.site + ")");
    // A band needs both edges; with one missing the cell is "-" and not half a range.
    const std::string band =
        s.low && s.high ? session::figure_text(*s.low) + "\u2013" + session::figure_text(*s.high) : "-";
    t.rows.push_back({std::to_string(s.stream), channel, band, optional_text(s.mean_amplitude),
                      optional_text(s.percent_above), optional_text(s.threshold_first), optional_text(s.threshold_last),
                      std::to_string(s.changes)});
  }
  return t;
}

std::string baseline_words(const analysis::Baseline& b) {
  const std::string when = review::minutes_seconds(b.from) + "\u2013" + review::minutes_seconds(b.to);
  // A kind other than "pre" or "post" is worded as eyes closed, so a new kind needs its own line
  // here. The open end is mentioned only for eyes closed.
  if (b.kind == "pre") return "Before feedback (" + when + ")";
  if (b.kind == "post") return "After feedback (" + when + ")";
  return "Eyes closed (" + when + (b.open_ended ? ", to the end" : "") + ")";
}

}  // namespace

namespace {

// Builds the blocks in reading order from figures already made, and reads no file. The session's
// code, name and mark texts are converted from Latin-1, because document texts are UTF-8. With
// anonymizing, the subject and the two client facts get fixed wording, while the other texts rely
// on the masking at the end.
Document session_document(const SessionReport& made, const SessionReportRequest& request) {
  const std::string& protocol_class = made.protocol_class;
  const std::vector<std::string>& sites = made.sites;
  const session::SessionFigures& f = made.summary.figures;
  const session::Session& s = made.session;
  Document d;
  d.title = "Session report";
  d.date = request.date;
  const std::string code = common::latin1_to_utf8(s.client_code);
  const std::string name = common::latin1_to_utf8(s.client_name);
  d.subject = "Neurofeedback session of " + (request.anonymize ? std::string("an anonymized client") : code) + ", " +
              start_text(f.start);
  d.blocks.push_back(Heading{d.title});
  const std::string blank = "(anonymized)";
  d.blocks.push_back(Facts{{{"Client code", request.anonymize ? blank : (code.empty() ? "-" : code)},
                            {"Client name", request.anonymize ? blank : (name.empty() ? "-" : name)},
                            {"Date and time", start_text(f.start)},
                            {"Protocol class", protocol_class},
                            {"Sites", sites.empty() ? std::string("-") : join(sites, ", ")},
                            {"Recording", common::latin1_to_utf8(request.recording.filename().string())},
                            {"Length", review::minutes_seconds(f.seconds)}}});

  d.blocks.push_back(Heading{"Session figures"});
  d.blocks.push_back(figures_table(made.summary));

  const auto& brain = made.summary.brain;
  d.blocks.push_back(Heading{"Feedback streams"});
  // Two cases share the paragraph: brain figures without streams, and no brain figures at all,
  // where the summary's own error is quoted.
  if (brain && !brain->streams.empty())
    d.blocks.push_back(streams_table(*brain));
  else
    d.blocks.push_back(Paragraph{brain ? "No stream's band amplitude could be computed."
                                       : "No EEG figures: " + made.summary.brain_error});
  if (brain) {
    d.blocks.push_back(Heading{"Spectral figures over the feedback time (\u00b5V RMS)"});
    d.blocks.push_back(spectral_table(brain->spectral));
    if (!brain->baselines.empty()) {
      d.blocks.push_back(Heading{"Baselines (\u00b5V RMS)"});
      for (const analysis::Baseline& b : brain->baselines) {
        d.blocks.push_back(Paragraph{baseline_words(b)});
        d.blocks.push_back(spectral_table(b.channels));
      }
    }
    for (const std::string& note : brain->notes) d.blocks.push_back(Paragraph{note});
  }

  d.blocks.push_back(Heading{"Session chart"});
  d.blocks.push_back(Chart{ChartKind::session, 0,
                           "Rewards per minute (bars), each stream's threshold and band amplitude, feedback periods "
                           "shaded, marks flagged."});
  // The chart's index is the position in made.spectra, not the channel number. Skipping an empty
  // spectrum leaves the later indexes as they are: if entry 0 has no segments, the first spectrum
  // chart still carries index 1. Filtering the vector beforehand would break that link unless the
  // charts were drawn from the same filtered list.
  for (std::size_t i = 0; i < made.spectra.size(); ++i) {
    if (!made.spectra[i].spectrum || made.spectra[i].spectrum->segments == 0) continue;
    const std::string site = made.spectra[i].site.empty() ? "" : " (" + made.spectra[i].site + ")";
    d.blocks.push_back(Chart{ChartKind::spectrum, i,
                             "Spectrum of channel " + std::to_string(made.spectra[i].channel + 1) + site +
                                 " over the feedback time, " + std::to_string(made.spectra[i].spectrum->segments) +
                                 " segments of 2 s; the classic bands shaded."});
  }

  d.blocks.push_back(Heading{"Marks"});
  if (s.marks.empty()) {
    d.blocks.push_back(Paragraph{"No marks were logged."});
  } else {
    Table marks{{"Time", "Text"}, {}, {true, false}};
    for (const session::SessionMark& m : s.marks)
      marks.rows.push_back({review::minutes_seconds(m.time, true), common::latin1_to_utf8(m.text)});
    d.blocks.push_back(std::move(marks));
  }

  d.blocks.push_back(Heading{"Artifacts excluded"});
  // The totals come from the brain figures and the table from the list of spans, so each is shown
  // on its own condition.
  if (brain)
    d.blocks.push_back(
        Paragraph{session::figure_text(brain->excluded_seconds) + " s of " + session::figure_text(f.seconds) +
                  " s excluded (" + session::figure_text(brain->excluded_percent) + " %), " +
                  std::to_string(made.excluded.size()) + (made.excluded.size() == 1 ? " span." : " spans.")});
  if (!made.excluded.empty()) {
    Table spans{{"From", "To", "Channel", "Cause", "Note"}, {}, {true, true, false, false, false}};
    for (const artifacts::ArtifactSpan& a : made.excluded)
      spans.rows.push_back({review::minutes_seconds(artifacts::seconds_of(a.from), true),
                            review::minutes_seconds(artifacts::seconds_of(a.to), true),
                            artifacts::channel_text(a.channel), std::string(artifacts::cause_name(a.cause)),
                            a.note.empty() ? "-" : a.note});
    d.blocks.push_back(std::move(spans));
  }

  d.blocks.push_back(Heading{"Clinician's note"});
  // The note is an ordinary paragraph, so a client's name typed into it is masked too when the
  // report is anonymized.
  d.blocks.push_back(Paragraph{request.note.empty() ? std::string("(none)") : request.note});

  // The CSV is made from the same summary as the figures table. It must be attached before the
  // masking below, which also covers the attachment's name and contents.
  d.attachment = {request.recording.stem().string() + "_figures.csv", "text/csv",
                  "The session's figures as the summary command writes them (CSV)",
                  analysis::summary_csv(std::span(&made.summary, 1))};
  // Has to stay the last step, since a block added afterwards would keep the client's code or
  // name. It catches places without fixed wording, such as a recording's file name that contains
  // the code.
  if (request.anonymize) hide_texts(d, made.hidden);
  return d;
}

}  // namespace

// Works on a copy and leaves `made` as it was. The document is built from `made`, before the
// copy's code and name are cleared. Clearing goes one way: a report that was returned anonymized
// has no code or name to show if it is passed in again without anonymizing. The client field and
// the hidden texts stay filled.
SessionReport with_choices(const SessionReport& made, const SessionReportRequest& request) {
  SessionReport out = made;
  out.document = session_document(made, request);
  if (request.anonymize) {
    out.session.client_code.clear();
    out.session.client_name.clear();
    out.session.figures.file = request.recording.filename().string();
  }
  return out;
}

// The summary comes first and settles whether the recording can be reported at all; its failure,
// or one in opening the file or reading the session, is returned as it is. A summary without brain
// figures is no failure: the report is then made without spectra or excluded spans.
common::Checked<SessionReport> session_report(const SessionReportRequest& request) {
  artifacts::ArtifactRequest artifacts;
  const auto place = artifacts::review_file_of(request.recording, request.install_dir);
  // Without a place the request keeps its default review file. The same request later selects the
  // artifacts for the spectra, so these and the summary's figures rest on the same choice.
  if (place) artifacts.review_file = place->file;
  analysis::SummaryRequest summary;
  // Captures the local request by reference, so `summary` must not outlive this function.
  summary.artifacts = [&artifacts](const fs::path&) { return artifacts; };
  analysis::SummaryJob job{request.recording, {}};
  auto one = analysis::summarize_one(job, summary);
  if (!one) return {std::nullopt, std::move(one.outcome)};

  SessionReport made;
  made.summary = std::move(*one.value);
  auto opened = rawfile::open_recording(request.recording);
  if (!opened) return {std::nullopt, std::move(opened.outcome)};
  const std::string file = request.recording.string();
  auto session = session::read_session(opened->bytes(), file);
  if (!session) return {std::nullopt, std::move(session.outcome)};
  made.session = std::move(*session.value);
  // Converted to UTF-8 because the document they are searched in is UTF-8: an "é" is one byte in
  // Latin-1 but two in UTF-8 and would not match unconverted. Trimming drops padding that would
  // keep the text from matching.
  made.hidden = {common::latin1_to_utf8(common::trim(made.session.client_code)),
                 common::latin1_to_utf8(common::trim(made.session.client_name))};
  made.client = std::string(common::trim(made.session.client_code));

  std::vector<std::string> sites;
  if (made.summary.brain) {
    auto eeg = signal::read_signals(opened->bytes(), file);
    if (eeg) {
      // The excluded spans must be in place before the spectra, which are computed over the
      // feedback time with those spans left out.
      if (auto found = artifacts::recording_artifacts(*eeg, made.session, artifacts)) made.excluded = found->excluded;
      made.spectra = analysis::spectra_within(*eeg, analysis::feedback_stretches(made.session), made.excluded);
      for (const signal::SignalChannel& c : eeg->channels) sites.push_back(signal::channel_label(c.index, c.site));
    }
  } else if (auto initial = rawfile::initial_sites(opened->bytes())) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(initial->count); ++i)
      sites.push_back(signal::channel_label(i, initial->sites[i]));
  }
  // Both branches above leave unconverted labels, so one pass here serves them.
  for (std::string& site : sites) site = common::latin1_to_utf8(site);
  made.sites = std::move(sites);
  // Finding a review file's place is what tells that the recording lies in a client folder.
  made.protocol_class = protocol_class_of(request.recording, place.has_value());
  return {with_choices(made, request), {}};
}

}  // namespace pravex::report
