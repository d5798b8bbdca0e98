// Client data from untrusted bytes: record texts (as in a client folder or an archive),
// client index files, list lines and GUID texts.  The first byte chooses the target; the
// index target also patches the bytes into a valid index so mutations reach the entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clients/archives.hpp"
#include "clients/guid.hpp"
#include "clients/index_file.hpp"
#include "clients/list_lines.hpp"
#include "clients/masking.hpp"
#include "config/ini.hpp"

namespace {

using namespace pravex;

void record(std::string_view text) {
  auto loaded = config::LoadConfigString(text);
  if (!loaded) return;
  const std::string name = clients::HIPAA(*loaded, "First");
  const std::string masked = clients::HIPAA(*loaded, "x");
  if (name.size() > text.size() * 2 + 16 || masked.size() > text.size() * 2 + 16) __builtin_trap();
  (void)clients::birthday(loaded->value_or("client.dateofbirth", ""));
}

void index_bytes(std::string_view bytes) {
  if (auto index = clients::decode_index(bytes)) {
    (void)clients::encode_index(*index);
  }
}

// A valid index of two entries with the input written over part of it.
void patched_index(std::string_view bytes) {
  clients::ClientIndex index;
  index.set("demo1", {"demo1", "Pat Sample", "28S5CW4SPH6WX0938MKQKAWDVU", {"SMR", "AT"}});
  index.set("JDoe", {"JDoe", "Jane  Doe", "Unknown", {}});
  std::string encoded = clients::encode_index(index);
  if (bytes.empty()) return index_bytes(encoded);
  const std::size_t at = static_cast<unsigned char>(bytes[0]) % encoded.size();
  bytes.remove_prefix(1);
  encoded.replace(at, std::min(bytes.size(), encoded.size() - at), bytes);
  auto decoded = clients::decode_index(encoded);
  if (!decoded) return;
  // What decodes must survive a write and read unchanged.
  auto again = clients::decode_index(clients::encode_index(*decoded));
  if (!again || !(*again == *decoded)) __builtin_trap();
}

void guid_text(std::string_view text) {
  if (auto compressed = clients::xconvert(text)) {
    auto back = clients::convertx(*compressed);
    if (!back || clients::xconvert(*back) != compressed) __builtin_trap();
  }
  if (auto expanded = clients::convertx(text)) {
    if (!clients::xconvert(*expanded)) __builtin_trap();
  }
  (void)clients::ArchiveChoice(text);
  (void)clients::detail::makecline(text, text);
  (void)clients::HIPAAstring(text, "g", "F");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      record(bytes);
      break;
    case 1:
      index_bytes(bytes);
      break;
    case 2:
      patched_index(bytes);
      break;
    default:
      guid_text(bytes);
      break;
  }
  return 0;
}
