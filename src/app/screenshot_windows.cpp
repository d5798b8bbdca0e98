// The windows pravex-screenshots saves beyond the main road.
#include <QApplication>
#include <cstdio>
#include <iostream>

#include "config/edict.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/progress_chart.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/clients/protocol_dialogs.hpp"
#include "gui/common/select_destination.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/debugwin/debug_win.hpp"
#include "gui/prefs_editor/font_dialogs.hpp"
#include "gui/review/band_strip.hpp"
#include "gui/review/display_filters.hpp"
#include "gui/review/power_map_strip.hpp"
#include "gui/review/psd_panel.hpp"
#include "gui/review/review_window.hpp"
#include "gui/shell/window_links.hpp"
#include "review/review_recording.hpp"
#include "screenshots.hpp"

namespace pravex::screenshots {

namespace {

using namespace pravex::gui;

// Matches by class through qobject_cast, so a step finds its window whatever the title says. T has
// to be a QObject class with its own Q_OBJECT, or the cast does not compile.
template <class T>
UiScript::Match window_of_type() {
  return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}

// Asked once the calls that open the windows have returned. A step that was not completed becomes
// one line on standard error and false, which the callers pass up.
bool finished(const UiScript& script) {
  if (script.finished()) return true;
  std::fprintf(stderr, "screenshots: %s\n", script.failure().toLocal8Bit().constData());
  return false;
}

// Returns false only when the recording cannot be loaded. A picture that cannot be written is
// counted inside save and shows in the program's exit code instead.
bool review_window(const std::filesystem::path& recording) {
  auto loaded = review::load_review(recording);
  if (!loaded) {
    std::fprintf(stderr, "screenshots: %s\n", loaded.outcome.message().c_str());
    return false;
  }
  // The window takes the loaded review by move, so nothing may read *loaded.value from here on.
  ReviewWindow window(nullptr, std::move(*loaded.value));
  window.move(0, 0);
  window.show();
  // The condition is never true, so this is a plain pause for the whole timeout before the picture
  // is taken.
  wait_until([] { return false; }, 300);
  save(&window, "review");
  return true;
}

// The long session at its "eyes closed" mark with 1-40 Hz and the notch on, and the band
// strip under the traces: the alpha rise and the trained band against its threshold.
bool filtered_review_window(const std::filesystem::path& recording) {
  auto loaded = review::load_review(recording);
  if (!loaded) {
    std::fprintf(stderr, "screenshots: %s\n", loaded.outcome.message().c_str());
    return false;
  }
  double at = 0;
  for (const review::Marker& m : loaded->layout.markers)
    if (const std::string* text = review::mark_text(*loaded, m.event); text && *text == "eyes closed") {
      at = static_cast<double>(m.time);
      break;
    }
  // Marker times and the page are both in samples. At 256 samples per second a mark at 15360 gives
  // a page from 15360 - 768 = 14592 that is 2560 long, so the mark lies 3 s into the 10 s shown.
  // The rate has to be read before the next line moves the review away.
  const double rate = review::samples_per_second(loaded->timeline);
  ReviewWindow window(nullptr, std::move(*loaded.value), review::Page{at - 3 * rate, 10 * rate});
  FilterServices kept_nowhere;  // the user's own setting is neither read nor changed
  auto* filters = new DisplayFilterLayer(&window, kept_nowhere);
  BandStrip* strip = attach_band_strip(&window);
  // std::get throws if parse_filters returns its other alternative, so this text must stay one
  // that it accepts.
  filters->set_filters(std::get<review::DisplayFilters>(review::parse_filters("hp=1,lp=40,notch=50")));
  window.move(0, 0);
  window.show();
  // Both the filtered traces and the strip's bands must be there before the picture. The result is
  // not looked at: after the timeout the window is saved as it stands.
  wait_until([&] { return filters->ready() && strip->bands() != nullptr; }, 10000);
  wait_until([] { return false; }, 300);
  save(&window, "review-filtered");
  return true;
}

// The window 5 s after the first "eyes closed" mark with the spectrum panel open (the
// alpha peak) and the spectrogram of C3 under the overview.
bool review_spectrum(const std::filesystem::path& recording) {
  auto loaded = review::load_review(recording);
  if (!loaded) {
    std::fprintf(stderr, "screenshots: %s\n", loaded.outcome.message().c_str());
    return false;
  }
  // Stays 0 when no mark has this text, and the page then begins at the start of the recording.
  double start = 0;
  const double rate = review::samples_per_second(loaded->timeline);
  for (const review::Marker& m : loaded->layout.markers)
    if (const std::string* text = review::mark_text(*loaded, m.event); text && *text == "eyes closed") {
      // At 256 samples per second a mark at 15360 gives 15360 + 1280 = 16640. The break keeps the
      // first match, so later marks with the same text do not count.
      start = static_cast<double>(m.time) + 5 * rate;
      break;
    }
  ReviewWindow window(nullptr, std::move(*loaded.value), review::Page{start, 10 * rate});
  SpectrumPanel* panel = attach_spectrum_panel(&window);
  SpectrogramStrip* strip = attach_spectrogram_strip(&window);
  window.move(0, 0);
  window.show();
  panel->toggle();
  strip->choose_channel(1);  // C3, where the demo's alpha is strong
  strip->wait();
  wait_until([] { return false; }, 300);
  save(&window, "review-psd");
  return true;
}

bool chart_windows(const std::filesystem::path& install, const std::filesystem::path& recording) {
  // The steps are registered and started before the charts are shown, because they act on windows
  // that the calls below open. Each step closes its window after the last picture.
  UiScript script(15000);
  script.on("progress chart", window_of_type<charts::ProgressChart>(), [](QWidget* w) {
    save(w, "progress-chart-window");
    // Not null here: the step's matcher has already made the same cast on this widget.
    auto* chart = qobject_cast<charts::ProgressChart*>(w);
    chart->show_view(charts::ProgressView::brain);
    save(w, "progress-chart-brain-window");
    w->close();
  });
  script.on("session chart", window_of_type<charts::SessionChart>(), [](QWidget* w) {
    save(w, "session-chart-window");
    w->close();
  });
  script.start();
  charts::show_progress_chart(nullptr, {install / "CLIENTS", {}, install / "CLIENTS"}, "RPATEL", {},
                              linked_chart_services());
  charts::show_session_chart(nullptr, recording, linked_chart_services());
  return finished(script);
}

bool diagnostics_window() {
  const auto folder = std::filesystem::temp_directory_path() / "pravex-screenshots";
  // The log lives in the temporary folder, not in the installation, and its folder has to exist
  // before the log is named.
  std::filesystem::create_directories(folder);
  debugwin::Dbg_errorlog(folder / debugwin::kErrorLogName);
  // Standard error is taken over before the sample message is written, so that the message has
  // somewhere to appear in the window.
  debugwin::Take_stderr();
  std::cerr << "Amplifier not answering on the configured port; the recording goes on without it.\n";
  QWidget* w = debugwin::Dbg_window();
  if (w != nullptr) {
    w->move(0, 0);
    wait_until([] { return false; }, 200);
    save(w, "diagnostics");
  }
  // The clean-up also runs when no window came up. After it, w is only compared with null and no
  // longer used as a widget.
  debugwin::Dbg_kill_topwin();
  debugwin::Restore_all();
  // Written after Restore_all, so that it goes to the real standard error and not into the
  // diagnostics capture.
  if (w == nullptr) std::fputs("screenshots: no diagnostics window\n", stderr);
  return w != nullptr;
}

bool choosers(const std::filesystem::path& install, QWidget* root) {
  // The steps stand in the order in which the calls below open their windows. What the user would
  // have chosen does not matter, so the results are dropped and only the script's outcome counts.
  UiScript script(15000);
  script.on_window(suite_text(kDestinationTitle), [](QWidget* w) {
    wait_until([] { return false; }, 300);  // the folder's entries come in the background
    save(w, "destination-chooser");
    close_all_windows();
  });
  script.on_window(QStringLiteral("Choosing protocol class"), [](QWidget* w) {
    save(w, "protocol-class");
    close_all_windows();
  });
  script.on_window(QStringLiteral("Font Chooser"), [](QWidget* w) {
    save(w, "font-chooser");
    click_button(w, QStringLiteral("Cancel"));
  });
  script.start();
  config::Edict edict = config::default_edict(install);
  // Changes this local copy of the settings only.
  edict.EXPORTPATH = install;  // a folder with entries to show
  (void)SelectDestination(root, edict);
  (void)SelectProtocol(root);
  FontChooserDialog chooser(root);
  (void)chooser.activate();
  return finished(script);
}

}  // namespace

bool newer_windows(const std::filesystem::path& install, QWidget* root) {
  const auto recording = install / "CLIENTS" / "RPATEL" / "SMR" / "24032501.RAW";
  // The && chain stops at the first part that fails, so the later windows are then neither opened
  // nor saved.
  return review_window(recording) && filtered_review_window(recording) && review_spectrum(recording) &&
         chart_windows(install, recording) && diagnostics_window() && choosers(install, root);
}

}  // namespace pravex::screenshots
