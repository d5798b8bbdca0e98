/*
 * Keeps the tool's options in a small file under the program's Utilities folder and turns their
 * texts into menu indexes. Loading adds "0" for each missing option, and reading an index falls
 * back to 0, so a caller gets a usable index without checks of its own. Saving replaces the whole
 * file, and start-up chains load and save so that the defaults end up on disk.
 */
#include "config/tool_options.hpp"

#include <charconv>
#include <string>

#include "common/atomic_write.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"

namespace pravex::config {

namespace fs = std::filesystem;

fs::path options_file_path(const Edict& edict) {
  const fs::path wanted = edict.PROGRAMPATH / "Utilities" / "pravex.ini";
  if (auto found = common::resolve_nocase(wanted)) return *found;
  // Serves a file that does not exist yet: it is still placed in the folder as that is spelled on
  // disk.
  if (auto folder = common::resolve_nocase(edict.PROGRAMPATH / "Utilities")) return *folder / "pravex.ini";
  return wanted;
}

int option_index(const ConfigDict& popts, std::string_view key) {
  const OptionMenu* menu = nullptr;
  for (const auto& m : OPTIONMENUS)
    if (m.key == key) menu = &m;
  const std::string* value = popts.find(key);
  if (value == nullptr || menu == nullptr) return 0;
  const std::string_view text = common::trim(*value);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character it cannot use, so the end is compared too; otherwise
  // "1x" would pass as 1.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  // With a count of 2, "1" gives 1 while "2" and "-1" give 0.
  return (n >= 0 && n < menu->count) ? n : 0;
}

ConfigDict load_tool_options(const Edict& edict, common::Outcome* unread) {
  ConfigDict popts;
  auto loaded = LoadConfig(options_file_path(edict));
  if (loaded)
    popts = std::move(*loaded.config);
  else if (unread && common::resolve_nocase(options_file_path(edict)))
    *unread = std::move(loaded.outcome);
  for (const auto& m : OPTIONMENUS)
    if (!popts.contains(m.key)) popts.set(m.key, "0");
  return popts;
}

common::Outcome save_tool_options(const ConfigDict& popts, const fs::path& path) {
  // Checked before any writing, so a refused save leaves the old file as it was.
  if (!fits_in_file(popts))
    return common::in_file(common::failed(common::ReadStatus::cannot_write, "would hold more than the " +
                                                                                std::to_string(kMaxIniFileBytes >> 20) +
                                                                                " MiB an options file may hold"),
                           path);
  ConfigDict content = popts;
  content.erase(kFilenameKey);
  return common::replace_file_atomically(common::resolve_nocase_for_write(path).value_or(path), ConfigText(content));
}

ConfigDict setpopts(const Edict& edict) {
  ConfigDict popts = load_tool_options(edict);
  (void)save_tool_options(popts, options_file_path(edict));
  return popts;
}

// Reads the file at each call, so a saved change shows in the next listing.
int listing_rewards(const Edict& edict) { return option_index(load_tool_options(edict), kShowRewards); }

}  // namespace pravex::config
