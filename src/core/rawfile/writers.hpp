#pragma once
// Writers of raw recordings: rewrite a recording's client code and name, copy a recording
// for the study data pool (optionally cut to a sample range), and make a synthetic
// recording from sample lists.  Files are replaced whole (temporary sibling, then rename),
// so a failed write leaves the old file, or no file, never a half-written one.
//
//   writeheader(path, "AB123", "Ann Brown");                         // the client's code and name only
//   MakeRawPartial(pool / "AB123.RAW", path, 256 * 60, 256 * 120);   // minute 1 to 2 at 256 Hz
//   std::vector<std::vector<double>> data{left, right};
//   if (create_pseudo_file(folder / "synth.raw", 256, data, "test") != WriteStatus::done) ...

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::rawfile {

// SCALEFACTOR of synthetic recordings without scale factors, and the unit their values
// are divided by to give sample counts.
inline constexpr double DUMMYSCALEFACTOR = 0.06904;

enum class WriteStatus : int {
  done = 0,
  cannot_open = 1,         // cannot be opened (or, for a copy, the copy cannot be written)
  read_error = 2,          // the header cannot be read
  short_header = 3,        // fewer than 270 bytes
  not_rawd = 4,            // FILETYPE is not "RAWD"
  bad_version = 5,         // VERSION not in VALIDFORMATS
  block_not_fitting = 10,  // a channel's first block cannot be cut as asked (left untouched)
  empty_block = 11,        // a channel's first block has BLOCKLENGTH 0 (left untouched)
};

// Sets CLIENTCODE and CLIENTNAME (cut to 32 and 64 bytes or NUL-padded); nothing else
// changes.  `proto` has no effect.
WriteStatus writeheader(const std::filesystem::path& filename, std::string_view id, std::string_view fullname,
                        std::string_view proto = {});

// Copies `oldpath` to `newpath` with CLIENTCODE "STDYDATAPOOL" and CLIENTNAME the last 60
// characters of `oldpath`.  With a start sample, each channel's first data block is cut to
// the samples start_sample..end_sample (counted at the clock rate, divided by the
// channel's RATEDIVISOR).  No copy is left behind when the result is 1 to 5.
WriteStatus MakeRawPartial(const std::filesystem::path& newpath, const std::filesystem::path& oldpath,
                           std::optional<std::int64_t> start_sample = std::nullopt, std::int64_t end_sample = 0);

// The client a synthetic recording names.  The two last values are carried for callers
// and not used.
struct PseudoUser {
  std::string code = "EEGDEMO";
  std::string name = "EEGDEMO";
  std::uint32_t date_of_birth = 733184;
  std::string sex = "M";
  std::int64_t unused1 = 782336;
  std::int64_t unused2 = 720;
};

std::vector<std::string> default_pseudo_sites();

// Writes a synthetic recording: format 106 for up to 2 channels, 110 for more; an odd
// channel count gets the last channel doubled (`data` grows by one).  Without scale
// factors the values are divided by DUMMYSCALEFACTOR; with them they are stored as given
// (truncated toward zero and clamped to 16 bits).  done, or cannot_open.
WriteStatus create_pseudo_file(const std::filesystem::path& fname, std::uint16_t rate,
                               std::vector<std::vector<double>>& data, std::string_view comment = {},
                               const std::vector<std::string>& sites = default_pseudo_sites(),
                               const std::optional<std::vector<double>>& sf = std::nullopt,
                               const PseudoUser& user = {});

namespace detail {

// One complete control block: the comment as a text event (code 0xF000) when not empty,
// then the site of channel k as a site record (code 16384 + k).
std::string makecb(std::string_view comment, std::span<const std::string> sites);

// One complete data block of the values: divided by `sf` and truncated toward zero when a
// unit is given, else taken as they are; clamped to -32768..32767.
std::string reformat(std::optional<double> sf, std::span<const double> dta);

}  // namespace detail

}  // namespace pravex::rawfile
