// The header-field reader for every name, "ALL" and SEQUENCECODE offsets, and the date
// conversions over the fuzz bytes as text.
#include <cstdlib>

#include "raw_fuzz_input.hpp"
#include "rawfile/header_fields.hpp"

// Runs the header-field and date functions on each input and aborts when a result has the wrong
// shape or range. A missing field value is accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string file = fuzz::recording_from(data, size);
  const fuzz::ExactRecording exact(file);
  const auto bytes = exact.view();
  for (auto name : rawfile::HEADERFIELDNAMES) {
    // The input's length picks the offset, from -4 (size 0) to 35 (size 39), so negative offsets
    // are tried too.
    const auto value = rawfile::rawheaderfield(bytes, name, 0, static_cast<int>(size % 40) - 4);
    // Only "ALL" may give a list; a single name must not.
    if (value && std::holds_alternative<std::vector<std::string>>(*value)) std::abort();
  }
  if (const auto all = rawfile::rawheaderfield(bytes, "ALL")) {
    if (std::get<std::vector<std::string>>(*all).size() != 18) std::abort();
  }
  (void)rawfile::rawheaderfield(bytes,
                                std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 20)));

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto day = rawfile::rawdateofbirth(text);
  if (day < 0 || day > 3652059) std::abort();
  (void)rawfile::rawdatetime(text);
  (void)rawfile::rawageofclient(text);
  return 0;
}
