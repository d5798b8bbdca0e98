/*
 * Turns decoded action items into rows and writes them as CSV or JSON. The for_each_action_row
 * overloads walk a recording through for_each_action, and row_visit decodes each item, drops
 * hidden rewards and passes one refilled ActionRow to the visitor. action_rows collects copies of
 * those rows, while write_action_rows feeds them to a RowWriter. A RowWriter emits its opening on
 * construction, then takes add calls, then one finish.
 */
#include "actions/action_rows.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "actions/action_listing.hpp"
#include "actions/decoder.hpp"
#include "common/csv.hpp"
#include "common/text.hpp"

namespace pravex::actions {

// Works in integers alone, so no rounding enters: 1920 gives 7 whole seconds and a rest of 128,
// hence 50000000 and the text "7.5".
std::string seconds_text(std::uint32_t time) {
  char digits[16];
  std::string out(digits, std::to_chars(digits, digits + sizeof digits, time / 256).ptr);
  std::uint32_t rest = time % 256;
  if (rest == 0) return out;
  out += '.';
  // rest / 256 = rest * 390625 / 10^8: eight decimals at most, trailing zeros dropped.
  std::uint64_t fraction = static_cast<std::uint64_t>(rest) * 390625;
  // Filled from the right over eight zeros, so leading zeros survive: a rest of 1 gives 390625,
  // which becomes "00390625" and not "390625".
  std::string decimals(8, '0');
  for (int i = 7; i >= 0; --i, fraction /= 10)
    decimals[static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  return out + decimals;
}

std::string minutes_text(std::uint32_t time) {
  std::string out;
  append_time(out, time);
  const auto first = out.find_first_not_of(' ');
  // A text of blanks alone comes back unchanged, because substr would throw on npos.
  return first == std::string::npos ? out : out.substr(first);
}

// Writes to the stream at once, so constructing a writer already leaves output behind. The line
// end is kept as a view and the stream as a reference; both must outlive the writer.
RowWriter::RowWriter(RowFormat format, std::ostream& out, std::string_view json_line_end)
    : format_(format), out_(out), line_end_(json_line_end) {
  if (format_ == RowFormat::json) {
    out_ << '[';
    return;
  }
  line_.clear();
  for (std::size_t i = 0; i < std::size(kRowFields); ++i) {
    if (i) line_ += ',';
    line_ += kRowFields[i];
  }
  line_ += "\r\n";
  out_ << line_;
}

void RowWriter::add(const ActionRow& r) {
  line_.clear();
  // The columns are appended by hand in the order of kRowFields, and the JSON keys below are
  // spelled out again, so a change to the fields has to be made in all three places.
  if (format_ == RowFormat::csv) {
    line_ += seconds_text(r.time);
    line_ += ',';
    line_ += minutes_text(r.time);
    line_ += ',';
    common::append_csv_field(line_, common::latin1_to_utf8(r.label));
    line_ += ',';
    common::append_csv_field(line_, common::latin1_to_utf8(r.value));
    line_ += ',';
    common::append_csv_field(line_, common::latin1_to_utf8(r.purpose));
    line_ += ',' + std::to_string(r.group) + ',' + std::to_string(r.action) + ',' + std::to_string(r.stream) + "\r\n";
    out_ << line_;
    return;
  }
  // One object per line: readable, and a line-oriented tool can still take it apart.
  nlohmann::ordered_json row;
  row["seconds"] = static_cast<double>(r.time) / 256.0;  // exact: a binary fraction
  row["time"] = minutes_text(r.time);
  row["label"] = common::latin1_to_utf8(r.label);
  row["value"] = common::latin1_to_utf8(r.value);
  row["purpose"] = common::latin1_to_utf8(r.purpose);
  row["group"] = r.group;
  row["action"] = r.action;
  row["stream"] = r.stream;
  // The comma goes in front of every row but the first, so the last object has none after it and
  // no row needs to know whether another follows.
  line_ += first_ ? "" : ",";
  line_ += line_end_;
  line_ += row.dump();
  first_ = false;
  out_ << line_;
}

void RowWriter::finish() {
  if (format_ == RowFormat::json) out_ << line_end_ << ']' << line_end_;
  out_.flush();
}

namespace {
// The visit of one item as a row; the row's strings are reused from item to item.
ActionVisit row_visit(int rewards, const std::function<void(const ActionRow&)>& visit, ActionRow& row) {
  // The closure holds references to the row and the visitor, so it is valid only while the calling
  // for_each_action_row is running.
  return [&row, &visit, rewards](const ActionRef& item) {
    const ActionText text = decode_item(item);
    if (is_reward(text) && rewards == 0) return;
    row.time = item.time;
    row.label = text.label;
    row.value = text.value;
    // The purpose is a view that may point into the item's payload; assigning it to the row's
    // string copies the bytes.
    row.purpose = text.purpose;
    row.group = item.group;
    row.action = item.action;
    row.stream = item.stream;
    visit(row);
  };
}
}  // namespace

ActionListing for_each_action_row(const std::filesystem::path& recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit) {
  ActionRow row;
  return for_each_action(recording, row_visit(rewards, visit, row));
}

ActionListing for_each_action_row(common::ByteView recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit) {
  ActionRow row;
  return for_each_action(recording, row_visit(rewards, visit, row));
}

ActionListing for_each_action_row(const rawfile::OpenedRecording& recording, int rewards,
                                  const std::function<void(const ActionRow&)>& visit) {
  ActionRow row;
  return for_each_action(recording, row_visit(rewards, visit, row));
}

common::Checked<std::vector<ActionRow>> action_rows(const std::filesystem::path& recording, int rewards) {
  std::vector<ActionRow> rows;
  // The row passed in is overwritten by the next item, so a copy is stored.
  ActionListing done = for_each_action_row(recording, rewards, [&](const ActionRow& row) { rows.push_back(row); });
  if (done.status == ListingStatus::listed) return {std::move(rows), {}};
  // An absence of events is a listing status of its own; here it becomes a failed outcome naming
  // the recording, since the caller gets either rows or a cause.
  if (done.status == ListingStatus::no_events)
    return {std::nullopt,
            common::in_file(common::failed(common::ReadStatus::wrong_shape, std::string(kNoEventsText)), recording)};
  return {std::nullopt, std::move(done.outcome)};
}

ActionListing write_action_rows(const std::filesystem::path& recording, int rewards, RowFormat format,
                                std::ostream& out, std::string_view json_line_end) {
  std::optional<RowWriter> rows;
  auto done = for_each_action_row(recording, rewards, [&](const ActionRow& row) {
    // The header goes out with the first item: nothing at all is written for a recording
    // that gives no listing.
    if (!rows) rows.emplace(format, out, json_line_end);
    rows->add(row);
  });
  if (done.status != ListingStatus::listed) return done;
  if (!rows) rows.emplace(format, out, json_line_end);  // every item a hidden reward: an empty table
  rows->finish();
  return done;
}

}  // namespace pravex::actions
