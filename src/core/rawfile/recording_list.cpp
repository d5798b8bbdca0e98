/*
 * Builds the text listing of the recordings found one folder below a root, a line for each file.
 * rawlist walks the folders, opens each candidate and passes its bytes to listing_line, which
 * checks the header first and then collects the remote mark, sites and first text, length and
 * date, stopping with a cause at the first that fails. A file without a line goes to left_out and
 * the walk continues. Lines and paths are appended together, so equal indexes belong to the same
 * recording. The functions for a single recording share the date and length code but return
 * nothing in place of a cause.
 */
#include "rawfile/recording_list.hpp"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "common/calendar.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_warnings.hpp"

namespace pravex::rawfile {

namespace fs = std::filesystem;

namespace {

// The last day the four-digit year of the date text can show: 31 December 9999.
constexpr std::uint32_t kLastDay = 3652059;

// Writes to standard output, so a nonzero `why` mixes these lines with whatever else the program
// prints there.
void trace(int why, const std::string& line) {
  if (why) std::cout << line << '\n';
}

// The remote mark of the listing: "*" when the extension's LCODE is 2.  Nothing when the
// extension the format calls for is not wholly in the file.
std::optional<char> remote_mark(ByteView file, std::uint16_t version) {
  // Format 104 is answered before any extension is read. It must give a blank and not nullopt,
  // which would make listing_line refuse the file.
  if (version == 104) return ' ';
  const auto extension = read_extension_header(file, version);
  if (!extension) return std::nullopt;
  return extension->LCODE == 2 ? '*' : ' ';
}

}  // namespace

namespace detail {

namespace {

// Pads but never cuts: a text longer than `width` stays whole and pushes the later columns to the
// right.
void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

common::Outcome cut_at(std::string_view what, std::size_t at, std::size_t file_size) {
  return common::failed_at_byte(common::ReadStatus::truncated, std::min(at, file_size),
                                std::string(what) + " at byte " + std::to_string(at) +
                                    " runs past the end of the file (" + std::to_string(file_size) + " bytes)");
}

// Why rawlength gave no length: a channel header cut off, or a CLOCKRATE of 0.
common::Outcome length_failure(ByteView file, const RawHeader& hd) {
  // Repeats the walk of rawlength over the same offsets. If every header fits, a CLOCKRATE of 0 is
  // the only cause left, so another nullopt return added to rawlength needs its own case here.
  const std::size_t first = channel_header_offset(hd.VERSION, 0);
  for (std::size_t k = 0; k < hd.NUMBERCHANNELS; ++k) {
    const std::size_t at = first + CHANNEL_HEADER_SIZE * k;
    if (!common::fits(file, at, CHANNEL_HEADER_SIZE))
      return cut_at("channel header " + std::to_string(k), at, file.size());
  }
  return common::failed_at_byte(common::ReadStatus::malformed, raw_offsets::CLOCKRATE,
                                "CLOCKRATE at byte " + std::to_string(raw_offsets::CLOCKRATE) + " is 0");
}

}  // namespace

common::Checked<std::string> listing_line(ByteView file, std::string_view folder, std::string_view file_name, int why,
                                          int showpath, common::PageReleaser* pages) {
  common::Checked<std::string> result;
  if (auto check = recording_header_outcome(file); !check) {
    result.outcome = std::move(check);
    return result;
  }
  // The dereferences of `header` rest on the check above having passed.
  const auto header = read_recording_header(file);
  const auto mark = remote_mark(file, header->VERSION);
  if (!mark) {
    result.outcome = cut_at("extension header", extension_offset(header->VERSION), file.size());
    return result;
  }
  auto info = detail::comn_info(file, *header, why, pages);
  if (!info) {
    result.outcome = std::move(info.outcome);
    return result;
  }
  // The position given already lies past any extension, so adjust is 0. rawdate goes the other
  // way: it passes the end of the fixed header with adjust 1.
  const auto length =
      detail::rawlength(file, *header, channel_header_offset(header->VERSION, 0), 0, why >= 1 ? 1 : 0, pages);
  if (!length) {
    result.outcome = length_failure(file, *header);
    return result;
  }
  // The place is DATECODE even when TIMECODE is the one out of range; the sentence shows both
  // values.
  const auto date = date_text(header->DATECODE, header->TIMECODE);
  if (!date) {
    result.outcome = common::failed_at_byte(common::ReadStatus::malformed, raw_offsets::DATECODE,
                                            "DATECODE " + std::to_string(header->DATECODE) + " and TIMECODE " +
                                                std::to_string(header->TIMECODE) + " at byte " +
                                                std::to_string(raw_offsets::DATECODE) + " are no date and time of day");
    return result;
  }
  // Built from byte views, never through c_str(): a text mark may hold a NUL past the
  // search window of cstring, and "%s" of the suite's formatting keeps it.
  std::string line;
  // The date fills its 16 columns exactly and the length brings its own leading blank, so no
  // separator stands between them: folder "c3" starts a line like "c3   2024-03-01 01:00 {10:05}".
  // The blank after the first text is written even when no path follows.
  append_padded(line, folder, 4);
  line += ' ';
  append_padded(line, *date, 16);
  line += *length;
  line += ' ';
  line += *mark;
  append_padded(line, info->sites, 16);
  line += ' ';
  line += info->first_text;
  line += ' ';
  if (showpath) {
    line += '(';
    line += cstring(header->FORMATSTRING, FORMATSTRING_WIDTH);
    line += ':';
    line += file_name;
    line += ')';
  }
  result.value = std::move(line);
  return result;
}

}  // namespace detail

namespace {

// Day 0 is no date, and the upper limit keeps the year to four digits so that the text width
// holds. The last second allowed is 86399, which is 23:59:59.
bool is_date_and_time(std::uint32_t datecode, std::uint32_t timecode) {
  return datecode != 0 && datecode <= kLastDay && timecode < 86400;
}

}  // namespace

// Seconds are dropped, not rounded: 3659 gives 01:00, where iso_date_time gives 01:00:59.
std::optional<std::string> date_text(std::uint32_t datecode, std::uint32_t timecode) {
  if (!is_date_and_time(datecode, timecode)) return std::nullopt;
  const auto date = common::civil_date(datecode);
  return common::format_c("%04d-%02u-%02u %02u:%02u", date.year, date.month, date.day, timecode / 3600,
                          (timecode % 3600) / 60);
}

std::optional<std::string> iso_date_time(std::uint32_t datecode, std::uint32_t timecode) {
  if (!is_date_and_time(datecode, timecode)) return std::nullopt;
  const auto date = common::civil_date(datecode);
  return common::format_c("%04d-%02u-%02uT%02u:%02u:%02u", date.year, date.month, date.day, timecode / 3600,
                          (timecode % 3600) / 60, timecode % 60);
}

namespace detail {

// Minutes are not carried into hours: 65 seconds give " { 1:05}", 605 give " {10:05}" and 36000
// give " {600:00}".
std::string length_text(std::uint64_t seconds) {
  return common::format_c(" {%2llu:%02llu}", static_cast<unsigned long long>(seconds / 60),
                          static_cast<unsigned long long>(seconds % 60));
}

// The length of a recording is that of its longest counted channel. nullopt means a channel header
// is cut off or CLOCKRATE is 0.
std::optional<std::string> rawlength(ByteView file, const RawHeader& hd, std::size_t position, int adjust, int why,
                                     common::PageReleaser* pages) {
  // A missing extension gives the text "{err}", not nullopt, so the caller takes it as a length
  // and still returns a result.
  if (adjust && hd.VERSION == 110) {
    if (!common::fits(file, position, FORMAT110_EXTENSION_SIZE)) return std::string("{err}");
    position += FORMAT110_EXTENSION_SIZE;
  }
  const std::size_t channels = hd.NUMBERCHANNELS;
  std::vector<std::uint32_t> firsts(channels, 0);
  for (std::size_t k = 0; k < channels; ++k) {
    const std::size_t at = position + CHANNEL_HEADER_SIZE * k;
    if (!common::fits(file, at, CHANNEL_HEADER_SIZE)) return std::nullopt;
    // A channel with a nonzero NOLENGTH keeps the 0 in `firsts`, the value for no chain, and so
    // cannot set the length. Both reads may be dereferenced because the whole header was found to
    // fit.
    const bool counted = *common::read_u8(file, at + channel_offsets::NOLENGTH) == 0;
    if (counted) firsts[k] = *common::read_u32(file, at + channel_offsets::FIRSTBLOCK);
  }
  std::vector<std::uint64_t> counts(channels, 0);
  count_chain_samples(file, firsts.data(), counts.data(), channels, pages);
  // The test for empty is needed because max_element of no channels returns end(), which must not
  // be dereferenced. Such a recording has length 0.
  const std::uint64_t longest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  if (hd.CLOCKRATE == 0) return std::nullopt;
  // Rounds up to whole seconds: at a CLOCKRATE of 256, 256 samples give 511 / 256 = 1 and 257 give
  // 512 / 256 = 2. The test for 0 above must stay ahead of this division.
  const std::uint64_t seconds = (longest + hd.CLOCKRATE - 1) / hd.CLOCKRATE;
  if (why) trace(why, common::format_c("length: %llu samples", static_cast<unsigned long long>(longest)));
  return length_text(seconds);
}

}  // namespace detail

// Needs no more than the header, so the first bytes of a recording are enough; the length is
// therefore not part of the answer.
std::optional<std::string> rawdatefromstring(ByteView data, int /*why*/) {
  const auto header = read_recording_header(data);
  if (!header) return std::nullopt;
  return date_text(header->DATECODE, header->TIMECODE);
}

std::optional<std::string> rawdate(const fs::path& pathname, int why) {
  const auto file = open_recording(pathname, common::ReadPattern::sparse);
  if (!file) return std::nullopt;
  const auto header = read_recording_header(file->bytes());
  if (!header) return std::nullopt;
  const auto date = date_text(header->DATECODE, header->TIMECODE);
  if (!date) return std::nullopt;
  common::PageReleaser pages(*file);
  const auto length = detail::rawlength(file->bytes(), *header, RAW_HEADER_SIZE, 1, why, &pages);
  if (!length) return std::nullopt;
  // Joined without a separator, since length_text starts with a blank.
  return *date + *length;
}

// An empty `pcode` takes every folder; otherwise the name must match it without regard to case.
RawList rawlist(const fs::path& pathn, std::string_view pcode, int why, int showpath, const RawListProgress& progress,
                bool warnings) {
  RawList out;
  // Protocol folders by lower-cased name in plain character order; the entry found on disk
  // is kept for opening, since its spelling may differ from the listed one.
  struct Folder {
    std::string name;
    fs::path on_disk;
  };
  std::vector<Folder> folders;
  for (const auto& entry : common::list_matching(pathn, "*", common::EntryKind::folders)) {
    const auto name = entry.filename().string();
    if (name.empty() || name.front() == '.') continue;
    folders.push_back({common::lower_ascii(name), entry});
  }
  // Folders that differ only in case, such as "C3" and "c3", have equal names here; the stable
  // sort keeps them in the order they were found.
  std::stable_sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) { return a.name < b.name; });

  std::size_t seen = 0;
  for (const auto& folder : folders) {
    if (!pcode.empty() && !common::equal_nocase(folder.name, pcode)) continue;
    const fs::path listed_folder = pathn / folder.name;
    for (const auto& entry : common::list_matching(folder.on_disk, "*.RAW", common::EntryKind::any)) {
      // A FIFO, a device (or a link to one) would block or never end a read: named, not
      // opened.  A folder of that name is no recording either way and goes unmentioned.
      if (const auto kind = common::special_file_kind(entry); kind && *kind != "a folder") {
        out.left_out.push_back(common::in_file(
            common::failed(common::ReadStatus::cannot_open, "is " + *kind + ", not a regular file"), entry));
        continue;
      }
      std::error_code ec;
      if (fs::is_directory(entry, ec)) continue;
      // exists follows links, so a name that was just listed and yet does not exist is taken for a
      // link whose target is gone.
      if (!fs::exists(entry, ec)) {
        out.left_out.push_back(
            common::in_file(common::failed(common::ReadStatus::cannot_open, "is a symbolic link to nothing"), entry));
        continue;
      }
      // Called before the file is opened, with the number of files tried so far, starting at 0.
      // Files that then fail still count; the special files and dead links passed over above do
      // not.
      if (progress) progress(seen, entry);
      ++seen;
      const auto file_name = entry.filename().string();
      const auto file = open_recording(entry, common::ReadPattern::sparse);
      if (!file) {
        trace(why, "cannot open " + entry.string());
        // This outcome names the file already, so it is not wrapped in in_file as the one from
        // listing_line is.
        out.left_out.push_back(file.outcome);
        continue;
      }
      // Small files are read into memory and need no releaser (nor its check per block).
      common::PageReleaser pages(*file);
      auto line =
          detail::listing_line(file->bytes(), folder.name, file_name, why, showpath, file->mapped() ? &pages : nullptr);
      if (!line) {
        trace(why, "not listed: " + entry.string());
        out.left_out.push_back(common::in_file(std::move(line.outcome), entry));
        continue;
      }
      out.lines.push_back(std::move(*line));
      // The path has the lower-cased folder name, while left_out and the warnings name the entry
      // as found on disk.
      out.paths.push_back(listed_folder / file_name);
      if (warnings)
        for (common::Outcome& w : recording_warnings(file->bytes(), entry)) out.warnings.push_back(std::move(w));
    }
  }
  return out;
}

}  // namespace pravex::rawfile
