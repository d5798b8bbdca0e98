#include "gui/review/review_entry.hpp"

#include <QEventLoop>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "artifacts/recording_artifacts.hpp"
#include "common/paths.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/reader_warnings.hpp"
#include "gui/common/remembered_choices.hpp"
#include "gui/common/start_failure.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/common/visual_tab_order.hpp"
#include "gui/review/artifact_layer.hpp"
#include "gui/review/band_strip.hpp"
#include "gui/review/display_filters.hpp"
#include "gui/review/power_map_strip.hpp"
#include "gui/review/psd_panel.hpp"
#include "gui/review/review_menu.hpp"
#include "gui/review/review_render.hpp"
#include "gui/review/review_window.hpp"
#include "review/filtered_traces.hpp"
#include "review/page_psd.hpp"
#include "review/review_bands.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui {

namespace {

constexpr double kDefaultWidthSeconds = 10;

// The spans stored for the recording (none outside an installation, or when the file
// cannot be read: the window says why when it opens).
std::vector<artifacts::ArtifactSpan> stored_artifacts(const std::filesystem::path& recording) {
  const ArtifactServices services = default_artifact_services(recording);
  if (!services.read) return {};
  auto stored = services.read();
  return stored ? std::move(stored->spans) : std::vector<artifacts::ArtifactSpan>{};
}

// The spectrum panel's numbers for a saved page: the streams' bands of the recording's
// session and the artifact spans stored for it left out, as the window shows them.
review::PageSpectrum saved_spectrum(const review::ReviewRecording& r, const review::Page& page,
                                    const std::vector<review::StreamBandSettings>& streams,
                                    const std::vector<artifacts::ArtifactSpan>& spans) {
  std::vector<std::vector<signal::TimeSpan>> excluded;
  for (std::size_t k = 0; k < r.channels.size() && !spans.empty(); ++k)
    excluded.push_back(artifacts::time_spans(spans, k));
  return review::page_spectrum(r, streams, review::seconds_of(r.timeline, page.start),
                               review::seconds_of(r.timeline, page.start + page.width), excluded);
}

review::Page requested_page(const review::ReviewRecording& r, const ReviewRequest& request,
                            const config::TraceDisplay& display) {
  const double rate = review::samples_per_second(r.timeline);
  const double width = request.width.value_or(display.sweep_seconds.value_or(kDefaultWidthSeconds));
  return review::clamp_page(r.timeline, {request.at.value_or(0) * rate, width * rate});
}

// The window until it is closed; File > Open puts another recording in its place (the
// window stays when that recording cannot be shown).
void run_window(QWidget* parent, review::ReviewRecording recording, std::optional<review::Page> page,
                const ReviewServices& services, std::optional<std::int64_t> at_hundredths = std::nullopt,
                std::optional<double> gain = std::nullopt,
                std::optional<review::DisplayFilters> filters = std::nullopt) {
  for (;;) {
    remember_recording(recording.path);
    std::optional<review::ReviewRecording> next;
    {
      const std::size_t channels = recording.channels.size();
      const std::filesystem::path shown = recording.path;
      // Opened without a place: the seconds across that the Display preferences ask for.
      if (!page && services.display.sweep_seconds)
        page = review::first_page(recording.timeline, *services.display.sweep_seconds);
      ReviewWindow window(parent, std::move(recording), page);
      window.traces()->set_look(with_display(review_trace_look(), services.display));
      // The filters' keys are seen after the artifact layer's: N judges a suggestion under
      // the cursor first and toggles the notch elsewhere.
      DisplayFilterLayer* display = attach_display_filters(&window);
      if (filters) display->set_filters(*filters);
      // The strip leaves out the layer's spans, and follows them as they change.
      attach_band_strip(&window, attach_artifact_layer(&window));
      attach_spectrum_panel(&window);
      attach_spectrogram_strip(&window);
      // Placed again now that every layer has its widgets: the window still fits the screen.
      place_on_screen(&window, QSize(1280, 760));
      if (gain) window.traces()->set_spans(std::vector<double>(channels, *gain));
      if (at_hundredths) window.choose_time(*at_hundredths);
      QEventLoop loop;
      add_review_menu(&window, shown, [&](const std::filesystem::path& file) {
        auto loaded = services.load(file);
        if (!loaded) {
          services.show_error(&window, QStringLiteral("Review EEG"),
                              QStringLiteral("The recording cannot be shown.\n%1").arg(outcome_text(loaded.outcome)));
          return;
        }
        show_reader_warnings(std::cerr, loaded->info.warnings);
        next = std::move(*loaded.value);
        loop.quit();
      });
      QObject::connect(&window, &ReviewWindow::closed, &loop, &QEventLoop::quit);
      window.show();
      // Every layer has brought its controls: Tab follows the window as it reads.
      follow_visual_tab_order(&window);
      window.raise();
      window.activateWindow();
      loop.exec();
      window.hide();
    }
    if (!next) return;
    recording = std::move(*next);
    page.reset();
    at_hundredths.reset();
    filters.reset();  // the next window takes the setting the user left
  }
}

}  // namespace

std::optional<double> parse_seconds(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Refuses text without a number, text after it ("10s"), negative values, and the "inf" and "nan"
  // that strtod accepts.
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

void show_review(QWidget* parent, const std::filesystem::path& recording, std::optional<std::int64_t> at_hundredths,
                 const ReviewServices& services) {
  auto loaded = services.load(recording);
  if (!loaded) {
    services.show_error(parent, QStringLiteral("Review EEG"),
                        QStringLiteral("The recording cannot be shown.\n%1").arg(outcome_text(loaded.outcome)));
    return;
  }
  show_reader_warnings(std::cerr, loaded->info.warnings);
  run_window(parent, std::move(*loaded.value), std::nullopt, services, at_hundredths);
}

int run_review(RootWindow& root, const std::filesystem::path& install_dir, const ReviewRequest& request,
               std::ostream& err, const ReviewServices& services) {
  std::optional<std::filesystem::path> file = request.file;
  if (file) {
    if (const auto found = common::resolve_nocase(*file)) file = *found;
  } else {
    if (request.save) {
      err << "pravex: --save needs the recording named on the command line\n";
      return 1;
    }
    if (!services.choose_recording) {
      err << "pravex: no recording is named to review\n";
      return 1;
    }
    file = services.choose_recording(root, install_dir);
    if (!file) return 1;
  }
  // A page drawn into a file says why not on standard error only; a window mode says it
  // in a box too.
  const auto cannot = [&](const common::Outcome& cause) {
    if (request.save) {
      err << "pravex: " << cause.message() << '\n';
      return 1;
    }
    return report_start_failure(err, QStringLiteral("Review EEG"), QStringLiteral("The recording cannot be reviewed."),
                                cause);
  };
  auto loaded = services.load(*file);
  if (!loaded) return cannot(loaded.outcome);
  if (request.at && !review::starts_inside(loaded->timeline, *request.at)) {
    const double length = review::seconds_of(loaded->timeline, static_cast<double>(loaded->timeline.length));
    char at[32];
    std::snprintf(at, sizeof at, "%g", *request.at);
    return cannot(common::in_file(
        common::failed(common::ReadStatus::wrong_shape, std::string("the page asked for starts at ") + at + " s (" +
                                                            review::minutes_seconds(*request.at) +
                                                            "), after the end of the recording at " +
                                                            review::minutes_seconds(length)),
        *file));
  }
  show_reader_warnings(err, loaded->info.warnings);
  const bool placed = request.at || request.width;
  const review::Page page = requested_page(*loaded, request, services.display);
  if (request.save) {
    review::finish_review(*loaded);
    const actions::ViewerListing listing = std::move(loaded->listing);
    ReviewPageLayers layers;
    layers.look = with_display(review_trace_look(), services.display);
    std::optional<review::FilteredTraces> filtered;
    if (request.filters && !request.filters->empty()) {
      if (const auto why =
              review::display_filter_problem(*request.filters, review::samples_per_second(loaded->timeline)))
        return cannot(common::in_file(common::failed(common::ReadStatus::wrong_shape, "--filter: " + *why), *file));
      filtered = review::filter_traces(*loaded, *request.filters, 0, {});
      if (filtered) layers.filtered = &*filtered;
    }
    std::optional<signal::RecordingBands> bands;
    const auto session = session::read_session(*file);
    const std::vector<artifacts::ArtifactSpan> stored = stored_artifacts(*file);
    if (session)
      if (auto computed = strip_bands(*loaded, *session, stored)) bands = std::move(*computed);
    if (bands) layers.bands = &*bands;
    std::optional<review::PageSpectrum> spectrum;
    if (request.spectrum)
      spectrum = saved_spectrum(
          *loaded, page, session ? review::band_settings(*session) : std::vector<review::StreamBandSettings>(), stored);
    if (spectrum) layers.spectrum = &*spectrum;
    const common::Outcome saved = save_review_page(*loaded, listing, page, *request.save, request.gain, layers);
    if (!saved) {
      err << "pravex: " << saved.message() << '\n';
      return 1;
    }
    return 0;
  }
  run_window(&root, std::move(*loaded.value), placed ? std::optional<review::Page>(page) : std::nullopt, services,
             std::nullopt, request.gain, request.filters);
  return 0;
}

}  // namespace pravex::gui
