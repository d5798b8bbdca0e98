/*
 * Turns a recording path and a part mode into a start and end sample. SelectRawRange reads the
 * summary first, answers a whole recording at once, and otherwise loads traces if asked and hands
 * over to get_limits. That function runs the range window in a local event loop and converts its
 * selection to whole samples. An empty result stands for both failure and Cancel.
 */
#include "gui/seselect/select_raw_range.hpp"

#include <QEventLoop>
#include <QPointer>
#include <memory>

#include "gui/common/busy_box.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/range_window.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_file.hpp"

namespace pravex::gui {

namespace detail {

TraceData getdata(const std::filesystem::path& pathname) {
  const auto file = rawfile::open_recording(pathname);
  if (!file) return {};
  const auto params = rawfile::rawparams(file->bytes());
  if (!params) return {};
  TraceData data;
  data.reserve(params->channel_count);
  for (int channel = 0; channel < params->channel_count; ++channel) {
    rawfile::ChannelValues values = rawfile::rawreadvalues(file->bytes(), channel);
    // One failing or empty channel discards the channels read before it, so the result holds every
    // channel or none.
    if (!values.ok() || values.values.empty()) return {};
    data.push_back(std::move(values.values));
  }
  return data;
}

}  // namespace detail

LimitsResult get_limits(const std::filesystem::path& pathname, const rawfile::RecordingInfo& infolist, QWidget* root,
                        const config::Edict* edict, const TraceData* data, int freeze) {
  QPointer<RangeWindow> window = new RangeWindow(pathname, infolist, root, edict, data, freeze);
  // A window that is already finished skips the wait, since a closed signal sent before the
  // connection below would never end the loop.
  if (!window->finished()) {
    QEventLoop loop;
    QObject::connect(window, &RangeWindow::closed, &loop, &QEventLoop::quit);
    // The root may go while the window is open (the application quits): end the wait too.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (window.isNull()) return {std::nullopt, std::nullopt, 0};
  // The selection is copied because the window that owns it is deleted on the next line.
  const review::Selection selection = window->selection();
  delete window.data();
  if (selection.ended == 0) return {std::nullopt, std::nullopt, selection.modified};
  return {review::whole_sample(selection.left), review::whole_sample(selection.right), selection.modified};
}

SelectFileResult SelectRawRange(QWidget* root, const std::filesystem::path& pathname, int partial,
                                const config::Edict* edict, int freeze) {
  const auto info = rawfile::rawinfo(pathname);
  if (!info) return {};
  if (partial == kWholeRecording) return {pathname, 0, static_cast<long long>(info->length), 0};
  TraceData data;
  if (partial == kRangeWithTraces) {
    BusyBox busy(root, suite_text(kReadingTracesText));
    data = detail::getdata(pathname);
  }
  // Failed trace reading leaves data empty, and the window then draws the time line alone, as in
  // the mode without traces.
  const LimitsResult limits = get_limits(pathname, *info, root, edict, &data, freeze);
  if (!limits.start || !limits.end) return {};
  return {pathname, *limits.start, *limits.end, limits.modified};
}

}  // namespace pravex::gui
