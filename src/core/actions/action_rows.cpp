#include "actions/action_rows.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "actions/action_listing.hpp"
#include "actions/decoder.hpp"
#include "common/csv.hpp"
#include "common/text.hpp"

namespace pravex::actions {

namespace {

constexpr std::string_view kReward = "reward";

}  // namespace

std::optional<std::vector<ActionRow>> action_rows(const std::filesystem::path& path, int rewards) {
  const auto items = get_list(path, nullptr);
  if (items.empty()) return std::nullopt;
  std::vector<ActionRow> rows;
  rows.reserve(items.size());
  for (const ActionItem& item : items) {
    const ActionText text = decode_item(item);
    if (text.label == kReward && rewards == 0) continue;
    rows.push_back(
        ActionRow{item.time, text.label, text.value, std::string(text.purpose), item.group, item.action, item.stream});
  }
  return rows;
}

std::string seconds_text(std::uint32_t time) {
  char digits[16];
  std::string out(digits, std::to_chars(digits, digits + sizeof digits, time / 256).ptr);
  std::uint32_t rest = time % 256;
  if (rest == 0) return out;
  out += '.';
  // rest / 256 = rest * 390625 / 10^8: eight decimals at most, trailing zeros dropped.
  std::uint64_t fraction = static_cast<std::uint64_t>(rest) * 390625;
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
  return first == std::string::npos ? out : out.substr(first);
}

std::string rows_csv(const std::vector<ActionRow>& rows) {
  std::string out;
  out.reserve(rows.size() * 64 + 64);
  for (std::size_t i = 0; i < std::size(kRowFields); ++i) {
    if (i) out += ',';
    out += kRowFields[i];
  }
  out += "\r\n";
  for (const ActionRow& r : rows) {
    out += seconds_text(r.time);
    out += ',';
    out += minutes_text(r.time);
    out += ',';
    common::append_csv_field(out, common::latin1_to_utf8(r.label));
    out += ',';
    common::append_csv_field(out, common::latin1_to_utf8(r.value));
    out += ',';
    common::append_csv_field(out, common::latin1_to_utf8(r.purpose));
    out += ',' + std::to_string(r.group) + ',' + std::to_string(r.action) + ',' + std::to_string(r.stream) + "\r\n";
  }
  return out;
}

std::string rows_json(const std::vector<ActionRow>& rows) {
  // One object per line: readable, and a line-oriented tool can still take it apart.
  std::string out = "[";
  for (const ActionRow& r : rows) {
    nlohmann::ordered_json row;
    row["seconds"] = static_cast<double>(r.time) / 256.0;  // exact: a binary fraction
    row["time"] = minutes_text(r.time);
    row["label"] = common::latin1_to_utf8(r.label);
    row["value"] = common::latin1_to_utf8(r.value);
    row["purpose"] = common::latin1_to_utf8(r.purpose);
    row["group"] = r.group;
    row["action"] = r.action;
    row["stream"] = r.stream;
    out += out.size() == 1 ? "\n" : ",\n";
    out += row.dump();
  }
  return out + "\n]\n";
}

}  // namespace pravex::actions
