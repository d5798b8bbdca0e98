// The INI reader on a file and the merge-write path: the fuzz bytes are split into two
// files, one read with LoadConfig, the other the previous content that WriteConfigFD
// merges the dictionary into.  The merged text must read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/ini.hpp"

namespace {

// One folder per process; the files in it are rewritten for every input.
const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("pravex-fuzz-ini-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void put(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pravex;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = size == 0 ? 0 : data[0] * size / 256;
  const auto read_path = scratch() / "read.ini";
  const auto previous_path = scratch() / "previous.ini";
  put(read_path, all.substr(0, cut));
  put(previous_path, all.substr(cut));

  auto loaded = config::LoadConfig(read_path);
  if (!loaded) {
    if (loaded.error.empty()) std::abort();
    return 0;
  }
  loaded->set(config::kFilenameKey, previous_path.string());
  for (const char* sort : {"", "n"}) {
    std::ostringstream merged;
    const int misnamed = config::WriteConfigFD(merged, &*loaded, 0, sort, true);
    if (misnamed == config::kWriteTooLarge && !config::fits_in_file(*loaded)) return 0;  // refused whole
    if (misnamed != 0) std::abort();                                                     // every key read has a dot
    (void)config::LoadConfigString(merged.str());
  }
  return 0;
}
