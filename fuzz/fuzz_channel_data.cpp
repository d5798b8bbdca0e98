// The sample readers over fuzz bytes or a patched well-formed recording.  rawread and
// rawreadvalues must agree on success, failure code and sample count.
#include <cstdlib>

#include "raw_fuzz_input.hpp"
#include "rawfile/channel_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string file = fuzz::recording_from(data, size);
  const fuzz::ExactRecording exact(file);
  const auto bytes = exact.view();
  (void)rawfile::rawparams(bytes);
  for (int channel = -1; channel < 3; ++channel) {
    const auto raw = rawfile::rawread(bytes, channel);
    const auto values = rawfile::rawreadvalues(bytes, channel);
    std::size_t samples = 0;
    for (const auto& piece : raw.pieces) {
      if (piece.size() % 2 != 0) std::abort();
      samples += piece.size() / 2;
    }
    if (raw.ok() && (!values.ok() || values.values.size() != samples)) std::abort();
    if (!raw.ok() && values.status != raw.status) std::abort();
  }
  std::string fixed = rawfile::detail::fixup(file);
  if (fixed.size() != file.size()) std::abort();
  return 0;
}
