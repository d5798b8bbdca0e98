#pragma once
// The recording list: one display line per readable recording of a client's folder
// (protocol folder, start, length, remote mark, initial sites, first text mark), and the
// date and length texts it is made of.
//
//   const RawList list = rawlist(env.RAWPATH / "AB123", "SMR");   // only its SMR folder
//   for (std::size_t i = 0; i < list.lines.size(); ++i) ...       // show lines[i], open paths[i]
//   for (const common::Outcome& left : list.left_out) std::cerr << left.message() << '\n';
//   list.lines[0] == "smr  2009-02-28 11:55 { 1:30}   C3-A1 C4-A2      ";

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/layout.hpp"

namespace pravex::rawfile {

// Parallel lists: lines[i] describes the recording at paths[i].  The path is the client
// folder, the lower-cased protocol folder name and the file name joined with the platform
// separator; open it through open_recording / common::resolve_nocase, since the folder on
// disk may be spelled in another case.
struct RawList {
  std::vector<std::string> lines;
  std::vector<std::filesystem::path> paths;
  // Each "*.RAW" file left out, with its path, the cause and the place.
  std::vector<common::Outcome> left_out;
  // What the listed recordings hold that their readers read past (recording_warnings.hpp),
  // each naming its file; only when asked for, since it costs a second walk of each file.
  std::vector<common::Outcome> warnings;
};

// Called before each candidate file is examined (files_seen counts from 0), so that a busy
// window can show progress.
using RawListProgress = std::function<void(std::size_t files_seen, const std::filesystem::path& file)>;

// The "*.RAW" files of the protocol folders of `pathn` (only the folder named `pcode`,
// ignoring case, when it is not empty).  Files that cannot be read or are no valid
// recording are left out.  `why` switches on trace lines on standard output; `showpath`
// appends "(FORMATSTRING:file name)" to each line.
// `warnings` fills RawList::warnings.
RawList rawlist(const std::filesystem::path& pathn, std::string_view pcode = {}, int why = 0, int showpath = 0,
                const RawListProgress& progress = {}, bool warnings = false);

// Date text followed by the length text, e.g. "2009-02-28 11:55 { 1:30}"; nothing when the
// file cannot be read, is no recording, has a CLOCKRATE of 0 or a start that is no date.
std::optional<std::string> rawdate(const std::filesystem::path& pathname, int why = 0);

// The date text of the RawHeader at the start of `data`, or nothing.
std::optional<std::string> rawdatefromstring(common::ByteView data, int why = 0);

// "YYYY-MM-DD HH:MM" of an absolute day number (1 = 1 January of year 1) and seconds since
// midnight; nothing for day 0, a day after 31 December 9999 or seconds of 86400 or more.
std::optional<std::string> date_text(std::uint32_t datecode, std::uint32_t timecode);
// The same start as "YYYY-MM-DDTHH:MM:SS" (ISO 8601), under the same conditions.
std::optional<std::string> iso_date_time(std::uint32_t datecode, std::uint32_t timecode);

namespace detail {

// The listing line of one recording found as `file_name` in the protocol folder `folder`
// (lower case), or nothing with the cause and place when the recording is left out.
common::Checked<std::string> listing_line(common::ByteView file, std::string_view folder, std::string_view file_name,
                                          int why = 0, int showpath = 0, common::PageReleaser* pages = nullptr);

// The length text " {%2d:%02d}" of the longest counted channel.  `position` is where the
// file is positioned: the first channel header (adjust 0), or just after the RawHeader
// (adjust nonzero; a format-110 extension is then passed over, "{err}" when it is not
// there).  Nothing when a channel header cannot be read or CLOCKRATE is 0.
std::optional<std::string> rawlength(common::ByteView file, const RawHeader& hd, std::size_t position, int adjust = 0,
                                     int why = 0, common::PageReleaser* pages = nullptr);

// The text for a number of seconds: " {%2d:%02d}".
std::string length_text(std::uint64_t seconds);

}  // namespace detail

}  // namespace pravex::rawfile
