/*
 * Builds the default folder set under an installation folder and looks up settings by name, with a
 * fallback text for absent ones.
 */
#include "config/edict.hpp"

#include <cstdlib>

#include "config/literal.hpp"

namespace pravex::config {

std::filesystem::path default_install_dir() {
#if defined(_WIN32)
  return std::filesystem::path("C:\\Vantor");
#else
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the root, giving "/Vantor".
  return std::filesystem::path(home && *home ? home : "/") / "Vantor";
#endif
}

Edict default_edict(const std::filesystem::path& install_dir) {
  Edict e;
  e.PROGRAMPATH = install_dir;
  e.DATAPATH = install_dir / "CLIENTS";
  // Raw files and client data share the CLIENTS folder by default.
  e.RAWPATH = install_dir / "CLIENTS";
  e.ARCHIVES = install_dir / "ARCHIVES";
  e.EXPORTPATH = install_dir / "Export";
  e.PRINTPATH = install_dir / "Print";
  e.RESULTSPATH = install_dir / "Results";
  return e;
}

const StreamValue* find_setting(const Edict& edict, std::string_view name) { return edict.SETTINGS.find(name); }

std::string setting_text(const Edict& edict, std::string_view name, std::string_view fallback) {
  const StreamValue* v = find_setting(edict, name);
  // The fallback covers an absent setting alone; a present one gives its own text form.
  return v ? text_form(*v) : std::string(fallback);
}

}  // namespace pravex::config
