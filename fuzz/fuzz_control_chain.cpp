// The control-chain walk and the recording summary must take any bytes: no crash, no
// endless loop, no read outside the file, and results that agree with each other.
#include <cstddef>
#include <cstdint>

#include "raw_fuzz_input.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/control_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string text = fuzz::recording_from(data, size);
  const fuzz::ExactRecording exact(text);
  const rawfile::ByteView file = exact.view();

  const auto records = rawfile::rawcb(file);
  const auto info = rawfile::rawinfofd(file);
  const auto header = rawfile::read_recording_header(file);
  // Both readers walk the same chain: they fail together.
  fuzz::check((records.status == rawfile::RAW_OK) == static_cast<bool>(info));
  fuzz::check(records.status == rawfile::RAW_OK || records.records.empty());
  fuzz::check(header.has_value() || records.status == rawfile::RAW_FAILURE);
  std::size_t events = 0;
  for (const auto& r : records.records) {
    fuzz::check(r.payload.size() == (r.size > 16 ? r.size - 8u : 8u));
    if (rawfile::is_event_code(r.code)) ++events;
  }
  if (info) {
    fuzz::check(info->events.size() == events);
    fuzz::check(info->sites.count >= 0 && info->sites.count <= 4);
    const auto common = rawfile::detail::comn_info(file, *header);
    fuzz::check(common && common->sites.size() >= 4);
  }
  return 0;
}
