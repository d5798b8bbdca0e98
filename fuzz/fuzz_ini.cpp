// The INI reader and writer on untrusted text.  The first byte chooses the shape: the
// bytes as the whole text, patches of them spliced into a well-formed file (sections,
// DEFAULT, references, continuation lines) so that mutations reach the expansion and the
// writer, or (rarely) the bytes as the DEFAULT section over up to 4095 empty sections,
// the shape of an expansion bomb.  Whatever reads must find every key it iterates, and
// write and read again without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/ini.hpp"

namespace {

using namespace pravex;

const std::string kBase =
    "# comment\r\n[DEFAULT]\r\nbase=%(__name__)s/x\r\n[Client]\r\nClientID = demo1 ; note\r\nFullName = Pat\r\n"
    "  continued\r\npath=%(base)s/%(clientid)s\r\n[layouts]\r\n5=Five\r\n6i=Six\r\nrem=1\r\nREM comment\r\n";

std::string spliced(std::string_view data) {
  std::string text = kBase;
  for (std::size_t i = 0; i + 2 <= data.size(); i += 2) {
    const std::size_t at = static_cast<unsigned char>(data[i]) * text.size() / 256;
    text.insert(at, 1, data[i + 1]);
  }
  return text;
}

// Every section takes the DEFAULT options it lacks: a few bytes become many entries.
std::string defaults_over_sections(std::string_view data) {
  if (data.size() < 2) return std::string(data);
  // Up to 4095 sections: with an input of up to 1 MiB that reaches the reader's bound, and
  // each run stays quick enough for many runs.
  const unsigned sections = static_cast<unsigned char>(data[0]) | ((static_cast<unsigned char>(data[1]) & 0x0Fu) << 8);
  std::string text = "[DEFAULT]\n";
  text.append(data.substr(2));
  text += '\n';
  for (unsigned k = 0; k < sections; ++k) text += "[s" + std::to_string(k) + "]\n";
  return text;
}

void exercise(std::string_view text) {
  auto loaded = config::LoadConfigString(text);
  if (!loaded) {
    if (loaded.error.empty()) __builtin_trap();
    if (loaded.error.size() > 4096) __builtin_trap();  // messages quote excerpts only
    return;
  }
  // [DEFAULT] options are looked up, not copied: the dictionary may read far larger than it
  // is.  Only one that would be written within the reader's file bound is written again.
  if (!config::fits_in_file(*loaded)) {
    std::size_t looked_up = 0;
    for (auto it = loaded->begin(); it != loaded->end() && looked_up < 1000; ++it, ++looked_up)
      if (!loaded->contains(it->first)) __builtin_trap();
    return;
  }
  std::size_t entries = 0;
  for (const auto& [key, value] : *loaded) {
    if (loaded->value_or(key, value + "?") != value) __builtin_trap();
    ++entries;
  }
  if (entries != loaded->size()) __builtin_trap();
  (void)config::MakesXdict(*loaded);
  int misnamed = -1;
  for (const char* sort : {"", "n", "s"}) {
    const std::string written = config::ConfigText(*loaded, sort, &misnamed);
    if (misnamed != 0) __builtin_trap();  // every key read has a dot
    (void)config::LoadConfigString(written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 16 == 2)
    exercise(defaults_over_sections(bytes));
  else if (data[0] & 1)
    exercise(spliced(bytes));
  else
    exercise(bytes);
  return 0;
}
