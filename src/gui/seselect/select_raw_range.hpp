#pragma once
// Choosing a stretch of one recording: its time line (feedback periods, marks, text
// marks) and, in the detailed mode, the traces of every channel, in a modal window where
// the left mouse button sets the beginning and the right one the end.
//
//   SelectRawRange(root, path, 2)  -> (path, start, end, modified) or (nothing, 0, 0, 0)
//   get_limits(path, info, ...)    -> (start, end, modified), or no start after Cancel
//   detail::getdata(bytes)         -> one list of physical values per channel, or none

#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/bytes.hpp"
#include "common/outcome.hpp"
#include "config/edict.hpp"
#include "gui/seselect/select_file.hpp"
#include "rawfile/control_records.hpp"

namespace pravex::gui {

// One list of physical values per channel, in channel order; empty when not read.
using TraceData = std::vector<std::vector<double>>;

// Part modes of SelectRawRange.
inline constexpr int kWholeRecording = 0;
inline constexpr int kRangeOnly = 1;
inline constexpr int kRangeWithTraces = 2;

inline constexpr const char* kReadingTracesText = "Busy busy ...";
inline constexpr const char* kDrawingTracesText = "Busy Busy busy....";

// The recording's summary decides everything: when it cannot be read the result is
// (nothing, 0, 0, 0) before any window opens.  `partial` 0 gives (path, 0, length, 0)
// without a window; 1 shows the time line only; 2 reads the traces behind a busy window
// first.  Any other `partial` is treated as 1.
SelectFileResult SelectRawRange(QWidget* root, const std::filesystem::path& pathname, int partial,
                                const config::Edict* edict = nullptr, int freeze = 1);
// The same over a recording the caller has opened and summarised already (`file` is its
// bytes, `info` their rawinfofd), so that the file is read once.
SelectFileResult select_range_of(QWidget* root, const std::filesystem::path& pathname, common::ByteView file,
                                 const rawfile::RecordingInfo& info, int partial, const config::Edict* edict = nullptr,
                                 int freeze = 1);

// (start, end, modified) after OK; no start or end after Cancel or the close box.
struct LimitsResult {
  std::optional<long long> start;
  std::optional<long long> end;
  int modified = 0;
  friend bool operator==(const LimitsResult&, const LimitsResult&) = default;
};

// Shows the range window modally over `root` (when given) and returns its result.
LimitsResult get_limits(const std::filesystem::path& pathname, const rawfile::RecordingInfo& infolist,
                        QWidget* root = nullptr, const config::Edict* edict = nullptr, const TraceData* data = nullptr,
                        int freeze = 1);

// The window's font family: "ValueFont" from the settings when they hold it as text,
// else "Lucida Console".
QString range_font_family(const config::Edict* edict);

namespace detail {

// Every channel's values (rawparams for the count, rawreadvalues per channel) of a
// recording's bytes; empty when its parameters can't be read or any channel gives no values.
TraceData getdata(common::ByteView file);
// Why getdata gave nothing: the first channel that gives no values, and its cause.
common::Outcome no_traces_cause(common::ByteView file);

}  // namespace detail

}  // namespace pravex::gui
