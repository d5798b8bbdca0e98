/*
 * Keeps one Edict for the operations that are not handed an environment, and reads the masking and
 * list modes from settings at each call, so a replaced Edict takes effect at once.
 */
#include "clients/environment.hpp"

#include "clients/masking.hpp"

namespace pravex::clients {

namespace {

config::Edict module_defaults() {
  config::Edict e;
  e.DATAPATH = config::default_install_dir() / "Clients";
  e.ARCHIVES = config::default_install_dir() / "Archives";
  return e;
}

config::Edict& module_edict() {
  // Built on first use. SetEdict and ResetEdict assign into this same object, so references from
  // localedict() stay valid.
  static config::Edict edict = module_defaults();
  return edict;
}

}  // namespace

const config::Edict& localedict() { return module_edict(); }

void SetEdict(const config::Edict& edict) { module_edict() = edict; }

void ResetEdict() { module_edict() = module_defaults(); }

std::string HIPAAstring(std::string_view fullname, std::string_view guid) {
  return HIPAAstring(fullname, guid, config::setting_text(localedict(), "HipTitle", "All"));
}

std::string select_mode(const config::Edict& env) { return config::setting_text(env, "HipSelect", "All"); }

}  // namespace pravex::clients
