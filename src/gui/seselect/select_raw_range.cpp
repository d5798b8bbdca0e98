/*
 * Leads from a recording's path and a part mode to a start and end sample. SelectRawRange opens
 * and summarises the file; select_range_of answers a whole-file request at once, or else reports
 * warnings, reads traces if asked and calls get_limits, which waits on the range window in a local
 * event loop. A result without a path covers both unreadable input and a cancelled choice.
 */
#include "gui/seselect/select_raw_range.hpp"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <iostream>
#include <memory>

#include "gui/common/busy_box.hpp"
#include "gui/common/reader_warnings.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/range_window.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::gui {

namespace detail {

// Walks the channels in getdata's order but through rawreadsamples, whose status can be put into
// words. It returns a failure on every path, so it makes sense only after getdata came back empty.
common::Outcome no_traces_cause(common::ByteView file) {
  const auto wrong = [](std::string sentence) {
    return common::failed(common::ReadStatus::malformed, std::move(sentence));
  };
  const auto params = rawfile::rawparams(file);
  if (!params) return wrong("its channel headers cannot be read");
  const rawfile::OpenedRecording opened = rawfile::opened_recording(file);
  for (int channel = 0; channel < params->channel_count; ++channel) {
    const rawfile::ChannelSamples samples = rawfile::rawreadsamples(opened, channel);
    const std::string name = "channel " + std::to_string(channel + 1);
    if (!samples.ok()) return wrong(name + ": " + rawfile::channel_read_cause(samples.status));
    if (samples.samples.empty()) return wrong(name + " has no samples");
  }
  // Reached when the loop never ran, or when every channel gave samples here; the latter gets the
  // general sentence below.
  if (params->channel_count == 0) return wrong("it has no channels");
  return wrong("its traces cannot be read");
}

TraceData getdata(common::ByteView file) {
  const auto params = rawfile::rawparams(file);
  if (!params) return {};
  TraceData data;
  data.reserve(params->channel_count);
  const rawfile::OpenedRecording opened = rawfile::opened_recording(file);
  for (int channel = 0; channel < params->channel_count; ++channel) {
    rawfile::ChannelValues values = rawfile::rawreadvalues(opened, channel);
    // All or nothing: with 3 channels, a failure at index 2 also discards the two already read, so
    // a position in a non-empty result is the channel's index.
    if (!values.ok() || values.values.empty()) return {};
    data.push_back(std::move(values.values));
  }
  return data;
}

}  // namespace detail

LimitsResult get_limits(const std::filesystem::path& pathname, const rawfile::RecordingInfo& infolist, QWidget* root,
                        const config::Edict* edict, const TraceData* data, int freeze) {
  QPointer<RangeWindow> window = new RangeWindow(pathname, infolist, root, edict, data, freeze);
  // A window that has already finished may have emitted closed() before anything was connected,
  // and the loop could then wait forever.
  if (!window->finished()) {
    QEventLoop loop;
    QObject::connect(window, &RangeWindow::closed, &loop, &QEventLoop::quit);
    // The root may go while the window is open (the application quits): end the wait too.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Null here means the window was destroyed during the wait, so there is no selection left to
  // read and it counts as no choice.
  if (window.isNull()) return {std::nullopt, std::nullopt, 0};
  // Copied before the delete, because selection() returns a reference into the window.
  const review::Selection selection = window->selection();
  delete window.data();
  if (selection.ended == 0) return {std::nullopt, std::nullopt, selection.modified};
  return {review::whole_sample(selection.left), review::whole_sample(selection.right), selection.modified};
}

SelectFileResult SelectRawRange(QWidget* root, const std::filesystem::path& pathname, int partial,
                                const config::Edict* edict, int freeze) {
  const auto file = rawfile::open_recording(pathname);
  if (!file) return {};
  const auto info = rawfile::rawinfofd(file->bytes());
  if (!info) return {};
  return select_range_of(root, pathname, file->bytes(), *info, partial, edict, freeze);
}

SelectFileResult select_range_of(QWidget* root, const std::filesystem::path& pathname, common::ByteView file,
                                 const rawfile::RecordingInfo& info, int partial, const config::Edict* edict,
                                 int freeze) {
  // Returns before any warning is printed: a length of 5000 gives (path, 0, 5000, 0).
  if (partial == kWholeRecording) return {pathname, 0, static_cast<long long>(info.length), 0};
  std::vector<common::Outcome> warnings = info.warnings;
  for (auto& w : warnings) w = common::in_file(std::move(w), pathname);
  show_reader_warnings(std::cerr, warnings);
  TraceData data;
  if (partial == kRangeWithTraces) {
    // Traces from channel headers the file cannot hold would be drawn from other bytes:
    // the window is refused with the field and the reason instead of opening empty.
    if (common::Outcome count = rawfile::channel_count_outcome(file); !count) {
      QMessageBox::warning(root, QStringLiteral("Select range"),
                           QStringLiteral("The traces cannot be drawn.\n%1")
                               .arg(outcome_text(common::in_file(std::move(count), pathname))));
      return {};
    }
    {
      // The inner block ends the busy box before the range window opens.
      BusyBox busy(root, suite_text(kReadingTracesText));
      data = detail::getdata(file);
    }
    // A channel without samples still leaves the time line to choose on; say why it is alone.
    if (data.empty()) show_reader_warnings(std::cerr, {common::in_file(detail::no_traces_cause(file), pathname)});
  }
  // The pointer is set in both partial modes; without traces it leads to an empty list. data
  // outlives the window, since get_limits returns only after the window is gone.
  const LimitsResult limits = get_limits(pathname, info, root, edict, &data, freeze);
  if (!limits.start || !limits.end) return {};
  return {pathname, *limits.start, *limits.end, limits.modified};
}

}  // namespace pravex::gui
