// The recording-listing line of one file: either the fuzz bytes as the file, or patches of
// them in a well-formed recording (see raw_fuzz_input.hpp).  A line, when there is one,
// keeps the column layout.
#include <cstdlib>

#include "raw_fuzz_input.hpp"
#include "rawfile/recording_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string file = fuzz::recording_from(data, size);
  const fuzz::ExactRecording exact(file);
  const auto bytes = exact.view();
  const auto line = rawfile::detail::listing_line(bytes, "smr", "A.RAW", 0, size % 2);
  if (line) {
    // folder (4) blank date (16) length (8+) blank mark sites (16+) blank text blank
    if (line->size() < 49 || line->compare(0, 5, "smr  ") != 0 || (*line)[9] != '-' || (*line)[21] != ' ' ||
        (*line)[22] != '{') {
      std::abort();
    }
  }
  (void)rawfile::rawdatefromstring(bytes);
  if (const auto header = rawfile::read_recording_header(bytes)) {
    (void)rawfile::detail::rawlength(bytes, *header, rawfile::RAW_HEADER_SIZE, 1);
  }
  return 0;
}
