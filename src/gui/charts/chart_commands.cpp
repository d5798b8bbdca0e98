/*
 * Takes a recording or a client from the files on disk to a finished chart, which is either
 * written as a picture or shown in a window that blocks the caller until it closes. The run_
 * functions end in an exit status, the show_ functions work over a parent widget and return
 * nothing. Both follow one path: read the sessions, stop with a message if there is nothing to
 * draw, tell the sessions' warnings, build the chart as a local object, then save or show it. The
 * session data is moved into the chart, so whatever else needs it has to come first.
 */
#include "gui/charts/chart_commands.hpp"

#include <qcustomplot.h>

#include <QEventLoop>
#include <QPointer>
#include <iostream>

#include "analysis/brain_figures.hpp"
#include "analysis/client_progress.hpp"
#include "artifacts/recording_artifacts.hpp"
#include "clients/records.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/installation.hpp"
#include "config/startup.hpp"
#include "config/user_prefs.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/charts/session_warnings.hpp"
#include "gui/common/busy_box.hpp"
#include "gui/common/qt_paths.hpp"
#include "gui/common/start_failure.hpp"
#include "gui/common/suite_text.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::gui::charts {

namespace fs = std::filesystem;

namespace {

// Blocks in a nested event loop while the rest of the application keeps handling events, so the
// chart can be a local variable of the caller. The loop is connected before the window is shown,
// so no close can be missed. The plot gets the focus so that the arrow keys work at once.
void wait_until_closed(ChartWindow& window) {
  QEventLoop loop;
  QObject::connect(&window, &ChartWindow::closed, &loop, &QEventLoop::quit);
  window.show();
  window.raise();
  window.activateWindow();
  window.plot()->setFocus();
  loop.exec();
  // The loop also ends when the application quits, with the window perhaps still open; after a
  // normal close this changes nothing.
  window.hide();
}

// Gives the exit status of both run_ functions: 0 for a closed window or a written picture, 1 when
// save_chart returns a cause.
int save_or_show(ChartWindow& chart, const std::optional<fs::path>& save, std::ostream& err) {
  if (!save) {
    wait_until_closed(chart);
    return 0;
  }
  if (const auto why = save_chart(chart.plot(), *save)) {
    err << "pravex: " << why->toStdString() << '\n';
    return 1;
  }
  return 0;
}

// The folders of an installation, or why there are none.
std::optional<config::Edict> places_of(const fs::path& install_dir, std::string& why) {
  // The folder is checked before its settings are read, so a wrong --install-dir gets a message
  // that names the option rather than one about a setting.
  if (config::check_installation(install_dir) != config::InstallationState::usable) {
    why = install_dir.string() + " is no installation of the suite (see --install-dir)";
    return std::nullopt;
  }
  auto env = config::ReadSomeEnvSettings(install_dir, config::default_saywhy());
  if (!env.folders) {
    why = env.folders.message();
    return std::nullopt;
  }
  // A member of a local is not moved by a plain return, so without std::move the settings would be
  // copied.
  return std::move(env.edict);
}

}  // namespace

namespace {

// The EEG's figures for the session chart, the stored artifacts left out; nothing when the
// EEG cannot be read (the chart then shows what the clinician did alone).
struct ChartEeg {
  // When this is empty, `suggestions` is empty too: brain_of fills both or neither.
  std::optional<analysis::BrainFigures> figures;
  std::vector<artifacts::ArtifactSpan> suggestions;
};
// Opens the recording for its raw bytes, which the session alone does not give. A file that cannot
// be opened and figures that cannot be computed both end in an empty result without a message, so
// the session chart still appears.
ChartEeg brain_of(const fs::path& recording, const session::Session& session) {
  const auto opened = rawfile::open_recording(recording);
  if (!opened) return {};
  artifacts::ArtifactRequest request;
  // With no place for a review file the request keeps its default, and the figures are computed
  // all the same.
  if (auto place = artifacts::review_file_of(recording, {})) request.review_file = place->file;
  auto brain = analysis::recording_brain_figures(opened->bytes(), recording.string(), session, &request);
  if (!brain.figures) return {};
  return {std::move(*brain.figures.value), std::move(brain.suggestions)};
}

}  // namespace

// The button is clicked long after this function has returned, so the handler holds its own copies
// of the path and the callback. The chart is held by reference, which is sound because the button
// belongs to it and goes with it.
void offer_session_report(ChartWindow& chart, const fs::path& recording, const ChartServices& services) {
  if (!services.session_report) return;
  chart.add_button(QStringLiteral("&Report\u2026"), QStringLiteral("report"),
                   [&chart, recording, open = services.session_report] { open(&chart, recording); });
}

namespace {

// The "Report…" button of the client's progress report under a progress chart.
void offer_progress_report(ChartWindow& chart, const fs::path& install_dir, const std::string& client,
                           const ChartServices& services) {
  if (!services.progress_report) return;
  chart.add_button(
      QStringLiteral("&Report\u2026"), QStringLiteral("report"),
      [&chart, install_dir, client, open = services.progress_report] { open(&chart, install_dir, client); });
}

}  // namespace

void prepare_for_saving() {
  // A variable that is set but empty counts as not chosen and is replaced as well.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int run_session_chart(const fs::path& recording, const std::optional<fs::path>& save, std::ostream& err,
                      const ChartServices& services) {
  auto session = session::read_session(recording);
  if (!session) {
    // Saving reports on `err` alone, so a scripted run never waits for someone to close a box.
    if (save) {
      err << "pravex: " << session.outcome.message() << '\n';
      return 1;
    }
    return report_start_failure(err, QStringLiteral("Session chart"), QStringLiteral("The recording cannot be read:"),
                                session.outcome, nullptr, services.tell);
  }
  // When saving, an empty ShowMessage takes the place of the services' one, so no message box can
  // come from it. The same choice is made in run_progress_chart.
  tell_session_warnings(nullptr, {&session->figures, 1}, err, save ? ShowMessage() : services.tell);
  // Has to come before the next statement, which moves the session into the chart.
  auto eeg = brain_of(recording, *session);
  SessionChart chart(nullptr, std::move(*session), std::move(eeg.figures), std::move(eeg.suggestions));
  // A saved picture has no window, so it needs no button.
  if (!save) offer_session_report(chart, recording, services);
  return save_or_show(chart, save, err);
}

namespace {

// Copies the figures out of the sessions, because the warnings take them as one row and the
// sessions themselves are still needed for the chart.
std::vector<session::SessionFigures> figures_of(const std::vector<analysis::ProgressSession>& sessions) {
  std::vector<session::SessionFigures> out;
  for (const auto& s : sessions) out.push_back(s.figures);
  return out;
}

// "BChen (Bo Chen)": the client as the client list shows it, code and name from the
// client's record; the recordings folder's name where there is no readable record.
std::string client_words(const fs::path& clients, const std::string& folder_code) {
  // Joined to an empty path, the code would become a relative path and be looked up in the working
  // directory.
  if (clients.empty()) return folder_code;
  // The client data folder may spell the code otherwise than the recordings folder does.
  const auto folder = common::resolve_nocase(clients / folder_code);
  const auto record = clients::GetClientFile(folder ? *folder : clients / folder_code);
  if (!record) return folder_code;
  // A record without a code falls back to the folder's name, and one without a full name gives the
  // code alone, with no empty brackets.
  const std::string code = record->value_or("client.clientid", folder_code);
  const std::string name = record->value_or("client.fullname", "");
  return name.empty() ? code : code + " (" + name + ")";
}

// Why a class was asked for that the client has no sessions of, naming those it has.
std::string missing_class_text(const analysis::ClientProgress& all, const std::string& protocol) {
  // Called only when the client has sessions, so the list has at least one entry. For classes A
  // and C and the typed class "b" it ends in "has no B sessions (it has A, C)".
  std::string has;
  for (const std::string& c : analysis::protocols_of(all.sessions)) has += (has.empty() ? "" : ", ") + c;
  return "client " + all.code + " has no " + common::upper_ascii(protocol) + " sessions (it has " + has + ")";
}

}  // namespace

int run_progress_chart(const fs::path& install_dir, const std::string& client, const std::string& protocol,
                       const std::optional<fs::path>& save, std::ostream& err, bool brain,
                       const ChartServices& services) {
  // `why` names paths and the client as typed (the local 8-bit encoding), or is an outcome.
  std::string why;
  analysis::ClientProgress all;
  fs::path datapath;
  // An empty `why` is the sign to go on. Either places_of fills it or one of the checks below
  // does, and their order matters: the class is checked last, when there are sessions whose
  // classes the message can name.
  if (const auto env = places_of(install_dir, why)) {
    all = analysis::client_progress({env->RAWPATH, env->RESULTSPATH, client});
    datapath = env->DATAPATH;
    if (!all.found)
      why = all.found.message();
    else if (all.sessions.empty())
      why = "client " + client + " has no readable recordings";
    else if (!protocol.empty() && analysis::sessions_of_protocol(all.sessions, protocol).empty())
      why = missing_class_text(all, protocol);
  }
  // Written before the failure check, since the recordings left out may be the very reason why
  // there is nothing to draw.
  for (const auto& left : all.left_out) err << left.message() << '\n';
  if (!all.cache_kept) err << "pravex: the figures are not kept for next time: " << all.cache_kept.message() << '\n';
  if (!why.empty()) {
    if (save) {
      err << "pravex: " << why << '\n';
      return 1;
    }
    return report_start_failure(err, QStringLiteral("Progress chart"), QStringLiteral("The chart cannot be drawn:"),
                                why, nullptr, services.tell);
  }
  // The figures are copied here, before the next statement moves the sessions away.
  tell_session_warnings(nullptr, figures_of(all.sessions), err, save ? ShowMessage() : services.tell);
  // The callback may hold `services` by reference because the chart, and with it the callback,
  // ends within this call. The sessions it opens have no parent window.
  ProgressChart chart(nullptr, client_words(datapath, all.code), std::move(all.sessions), protocol,
                      [&services](const fs::path& recording) { show_session_chart(nullptr, recording, services); });
  if (brain) chart.show_view(ProgressView::brain);
  if (!save) offer_progress_report(chart, install_dir, client, services);
  return save_or_show(chart, save, err);
}

// The counterpart of run_session_chart for a caller that has a window: no exit status, failures go
// to a box over `parent`, and warnings go to std::cerr as there is no stream to pass. It also
// serves as the double-click action of both progress charts.
void show_session_chart(QWidget* parent, const fs::path& recording, const ChartServices& services) {
  auto session = session::read_session(recording);
  if (!session) {
    services.tell(parent, MessageKind::warning, QStringLiteral("Session chart"),
                  QStringLiteral("The recording cannot be read:\n%1").arg(outcome_text(session.outcome)));
    return;
  }
  tell_session_warnings(parent, {&session->figures, 1}, std::cerr, services.tell);
  auto eeg = brain_of(recording, *session);
  SessionChart chart(parent, std::move(*session), std::move(eeg.figures), std::move(eeg.suggestions));
  offer_session_report(chart, recording, services);
  wait_until_closed(chart);
}

void show_progress_chart(QWidget* parent, const ProgressPlaces& places, const std::string& client,
                         const std::string& protocol, const ChartServices& services) {
  analysis::ClientProgress all;
  {
    // Lives only in this block, so the busy box is gone before a message or the chart appears.
    // Without a parent none is shown.
    std::optional<BusyBox> busy;
    if (parent != nullptr)
      busy.emplace(parent, QStringLiteral("Reading the sessions of %1...").arg(suite_text(client)));
    all = analysis::client_progress({places.recordings, places.results, client});
  }
  // Refers to `all` and is called again after the chart has closed. That works because only
  // `all.sessions` is moved into the chart, not `all.left_out`.
  const auto left_out_lines = [&all] {
    QStringList lines;
    for (const auto& why : all.left_out) lines << outcome_text(why);
    return lines.join(QLatin1Char('\n'));
  };
  // With no sessions at all this is true for any given class, so the text below tests for missing
  // sessions first and never lists classes that are not there.
  const bool none_of_class = !protocol.empty() && analysis::sessions_of_protocol(all.sessions, protocol).empty();
  if (!all.found || all.sessions.empty() || none_of_class) {
    QString text = !all.found ? outcome_text(all.found)
                   : all.sessions.empty()
                       ? QStringLiteral("Client %1 has no readable recordings.").arg(suite_text(client))
                       : suite_text(missing_class_text(all, protocol)) + QLatin1Char('.');
    if (!all.left_out.empty()) text += QStringLiteral("\n\n") + left_out_lines();
    services.tell(parent, MessageKind::information, QStringLiteral("Progress chart"), text);
    return;
  }
  tell_session_warnings(parent, figures_of(all.sessions), std::cerr, services.tell);
  // The callback names the chart inside its own construction, but uses it only on a later
  // activation, when it is complete. The session chart then opens over this one and blocks in a
  // loop of its own until it is closed.
  ProgressChart chart(
      parent, client_words(places.clients, all.code), std::move(all.sessions), protocol,
      [&chart, &services](const fs::path& recording) { show_session_chart(&chart, recording, services); });
  // The shell knows the recordings folder; the installation holding it has the print folder.
  offer_progress_report(chart, places.recordings.parent_path(), client, services);
  wait_until_closed(chart);
  // Told after the chart has closed so that the box does not stand in front of it. When there was
  // no chart, the same lines were part of the message above.
  if (!all.left_out.empty())
    services.tell(
        parent, MessageKind::information, QStringLiteral("Progress chart"),
        QStringLiteral("These recordings could not be read and are not in the chart:\n%1").arg(left_out_lines()));
}

}  // namespace pravex::gui::charts
