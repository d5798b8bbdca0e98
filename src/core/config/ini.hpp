#pragma once
// The suite's INI dialect (IniAid): an INI text read into one flat dictionary keyed
// "section.option" (both lower case), and a dictionary written back as INI text, either
// alone or merged into the file it was read from.
//
//   ConfigLoad seqdb = LoadConfig(programpath / "BIN" / "Protocol" / "seqdb.dat");
//   if (!seqdb) return seqdb.outcome.message();   // "<file>: line 14: no '=' in 'garbage line'"
//   const std::string title = seqdb->value_or("layouts.5", "");
//   seqdb->set("layouts.7", "Gamma");
//   if (WriteConfig(*seqdb) < 0) ...             // back over "__filename", the file swapped whole

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"
#include "config/ordered_dict.hpp"

namespace pravex::config {

// "section.option" (lower case) to the option's text, plus "__filename" when read from a file.
using ConfigDict = OrderedDict<std::string>;
// Group (text before the last dot) to its members (text after it), in key order.
using Xdict = OrderedDict<std::vector<std::string>>;

inline constexpr std::string_view kFilenameKey = "__filename";

// The largest INI file that is read (client records and the client index included): the
// suite's own are a few kilobytes, and a larger one is refused before it is read.
inline constexpr std::size_t kMaxIniFileBytes = std::size_t{4} << 20;

struct BadLine {
  int number = 0;    // 1-based line number
  std::string text;  // the line without its line end
  friend bool operator==(const BadLine&, const BadLine&) = default;
};

// Outcome of reading an INI text.  On failure `config` is empty and `error` says why:
// "no config file", a missing section header, the bad lines (also listed one by one in
// `bad_lines`), or a reference that cannot be expanded.  `outcome` names the cause and
// the line of the first failure, e.g. "line 14: no '=' in 'garbage line'".
struct ConfigLoad {
  std::optional<ConfigDict> config;
  std::string error;
  std::vector<BadLine> bad_lines;
  common::Outcome outcome;

  explicit operator bool() const { return config.has_value(); }
  const ConfigDict& operator*() const { return *config; }
  ConfigDict& operator*() { return *config; }
  const ConfigDict* operator->() const { return &*config; }
  ConfigDict* operator->() { return &*config; }
};

// Reads the file at `path` (found without regard to case).  The result holds `start`,
// overridden by the file's keys, and "__filename" set to the path that was read.  A file
// of more than kMaxIniFileBytes is refused, as is one whose dictionary would store more
// than 64 MiB.  [DEFAULT] options are stored once: every section that takes them looks
// them up (see InheritedOptions), so many sections under a large [DEFAULT] stay small.
ConfigLoad LoadConfig(const std::filesystem::path& path, const ConfigDict& start = {});

// The same for a text in memory; no "__filename".
ConfigLoad LoadConfigString(std::string_view text, const ConfigDict& start = {});

// A file of option lines without a section header (at most its first 100000 bytes):
// keys are the lower-cased option names alone.  A file that cannot be read gives `start`.
ConfigDict LoadSingleConfig(const std::filesystem::path& path, const ConfigDict& start = {});

// Groups dotted keys: group = text before the last dot, member = text after it.  Keys
// without a dot are skipped.
Xdict MakesXdict(const ConfigDict& dict);

// Three-way comparison by leading number: -1, 0 or 1.  A text with a leading run of
// digits sorts by that number, before every text without one.
int numsort(std::string_view a, std::string_view b);

// Writes the dictionary as INI text (lines end with CR LF) and returns the number of
// keys without a dot ("misnamed", left out).  When the dictionary holds "__filename",
// `merge_previous` is true and that file can be read, the entries are merged into its
// previous content (comments, order and name spelling kept; sections and options the
// dictionary no longer holds dropped).  `sort`: empty for insertion order, a text
// beginning with 'n' for numsort order, anything else for plain ascending order.
// `force` is accepted and not consulted.  No dictionary writes nothing and returns 0.
int WriteConfigFD(std::ostream& out, const ConfigDict* dict, int force = 0, std::string_view sort = {},
                  bool merge_previous = true);

// The append-phase text of the dictionary alone (what WriteConfig writes), for callers
// that store the bytes themselves (atomic replacement of client files).  For a dictionary
// read from a file, ask fits_in_file first: the text can be far larger than the file.
std::string ConfigText(const ConfigDict& dict, std::string_view sort = {}, int* misnamed = nullptr);

// WriteConfig results besides the misnamed count.
inline constexpr int kWriteNowhere = -1;       // no "__filename" and no target
inline constexpr int kWriteCannotOpen = -3;    // the output could not be written
inline constexpr int kWriteRenameFailed = -4;  // "<file>$$" could not take the file's place
inline constexpr int kWriteTooLarge = -5;      // the text would pass kMaxIniFileBytes; nothing written

// Whether the text written for `dict` stays within kMaxIniFileBytes, the most the reader
// takes back.  A dictionary read from a small file can pass it: its [DEFAULT] options are
// held once but written out in every section that takes them.  WriteConfig and
// WriteConfigFD refuse such a dictionary with kWriteTooLarge.
bool fits_in_file(const ConfigDict& dict);

// Writes the dictionary (without "__filename") to `target`, replacing it atomically, or,
// without a target, to "<file>$$" next to "__filename" and swaps it in ("<file>X" holds
// the old version during the swap).  Returns the misnamed count or a negative code.
int WriteConfig(const ConfigDict& dict, int force = 0, const std::optional<std::filesystem::path>& target = {},
                std::string_view sort = {});

}  // namespace pravex::config
