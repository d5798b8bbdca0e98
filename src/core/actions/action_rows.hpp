#pragma once
// The action listing as data for analysis: one row per action item, in the listing's
// order, with the time in seconds and as the listing's minutes:seconds text, the
// decoded label, value and purpose, and the three fields of the action code.
//
// Rewards follow the listing's choice: left out when rewards are not shown; when they
// are, every reward is a row of its own (a summary line is no item, so nothing is folded).
// Texts keep the recording's bytes (ISO 8859-1); the writers turn them into UTF-8.
//
//   csv    RFC 4180: header line, CR LF line ends, quoted fields where a comma, quote or
//          line end needs it
//   json   a JSON array of objects with the same names as the header, one per line
//
// Rows go to the output as they are decoded, so memory stays flat whatever the size of
// the recording:
//
//   const auto done = write_action_rows(path, rewards, RowFormat::csv, std::cout);
//   if (done.status != ListingStatus::listed) ...   // nothing was written; done.outcome says why
//
//   RowWriter rows(RowFormat::json, out);           // rows made elsewhere
//   rows.add(row); ...; rows.finish();

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_listing.hpp"
#include "common/outcome.hpp"

namespace pravex::actions {

struct ActionRow {
  std::uint32_t time = 0;  // 1/256 s
  std::string label;
  std::string value;
  std::string purpose;
  unsigned group = 0;
  unsigned action = 0;
  unsigned stream = 0;
  friend bool operator==(const ActionRow&, const ActionRow&) = default;
};

// Column names, in order, of both formats.
inline constexpr std::string_view kRowFields[] = {"seconds", "time",  "label",  "value",
                                                  "purpose", "group", "action", "stream"};

enum class RowFormat { csv, json };

// Writes rows one at a time.  The JSON array ends only with finish(); CSV lines always end
// with CR LF, JSON lines with `json_line_end`.
class RowWriter {
 public:
  RowWriter(RowFormat format, std::ostream& out, std::string_view json_line_end = "\n");
  void add(const ActionRow& row);
  void finish();

 private:
  RowFormat format_;
  std::ostream& out_;
  std::string_view line_end_;
  bool first_ = true;
  std::string line_;  // reused for every row
};

// Each row of the recording's listing, handed to `visit` as it is decoded (the one reader
// under the writers below and under every other use of the rows).  The recording is
// checked whole before the first row.
ActionListing for_each_action_row(const std::filesystem::path& recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit);
// The same over the bytes of a recording the caller holds open.
ActionListing for_each_action_row(common::ByteView recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit);
ActionListing for_each_action_row(const rawfile::OpenedRecording& recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit);

// Every row in memory, or the located cause when the recording gives no listing (for
// small recordings and tests; large ones go through for_each_action_row).
common::Checked<std::vector<ActionRow>> action_rows(const std::filesystem::path& recording, int rewards);

// The rows of the recording's listing, written to `out` as they are decoded.  The
// recording is checked whole before the first row, so a recording that gives no listing
// writes nothing and the status says why (no_events, or unreadable with the cause).
ActionListing write_action_rows(const std::filesystem::path& recording, int rewards, RowFormat format,
                                std::ostream& out, std::string_view json_line_end = "\n");

// The time in seconds, exactly (a time in 1/256 s has at most 8 decimals): "7.5", "0".
std::string seconds_text(std::uint32_t time);
// The listing's time text without its leading blanks: "0:07.50", "123:00.00".
std::string minutes_text(std::uint32_t time);

}  // namespace pravex::actions
