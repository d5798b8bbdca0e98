// The action listing must take any bytes, and agree with the record reader: a listing
// exactly when the control chain reads and holds records, and with rewards hidden one
// line for every record that is no reward and no summary line.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "actions/action_listing.hpp"
#include "raw_fuzz_input.hpp"
#include "rawfile/control_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string text = fuzz::recording_from(data, size);
  const fuzz::ExactRecording exact(text);
  const rawfile::ByteView file = exact.view();

  const auto records = rawfile::rawcb(file);
  const auto shown = actions::action_listing(file, 1);
  const auto hidden = actions::action_listing(file, 0);
  const bool expected = records.status == rawfile::RAW_OK && !records.records.empty();
  fuzz::check((shown.status == actions::ListingStatus::listed) == expected);
  fuzz::check((hidden.status == actions::ListingStatus::listed) == expected);
  // Unreadable exactly when the record reader fails, and then for the same cause.
  fuzz::check((shown.status == actions::ListingStatus::unreadable) == (records.status != rawfile::RAW_OK));
  fuzz::check(shown.outcome.sentence == records.outcome.sentence);
  if (!expected) return 0;
  std::size_t rewards = 0;
  for (const auto& r : records.records) {
    const unsigned group = r.code >> 12, action = (r.code >> 4) & 255u;
    if (action == 15 && (group < 10 || group >= 14)) ++rewards;  // groups 10..13 are undefined
  }
  const auto lines = [](const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
  };
  // Texts from payloads may hold line ends of their own, so lines can only be more.
  fuzz::check(lines(hidden.text) >= records.records.size() - rewards);
  fuzz::check(hidden.text.find("          rewards ") == std::string::npos);
  fuzz::check(shown.text.empty() || shown.text.back() == '\n');
  return 0;
}
