#pragma once
// Small client installations for the tests.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "config/edict.hpp"
#include "support/temp_dir.hpp"

namespace pravex::clients::testing {

// A GUID as the suite writes them (26 characters of its alphabet).
inline const std::string kGuid = "28S5CW4SPH6WX0938MKQKAWDVU";

// A client code as the index stores it: padded with blanks to 32 characters.
inline std::string pad(std::string code) {
  code.resize(std::max<std::size_t>(code.size(), 32), ' ');
  return code;
}

// An empty name or guid drops its line altogether, so a record lacking that key can be made.
inline std::string record_text(std::string_view code, std::string_view name, std::string_view guid = {}) {
  std::string text = "[client]\r\nclientid=" + std::string(code) + "\r\n";
  if (!name.empty()) text += "fullname=" + std::string(name) + "\r\n";
  text += "dateofbirth=3/7/1990\r\nbiologicalsex=F\r\n";
  if (!guid.empty()) text += "xguid=" + std::string(guid) + "\r\n";
  text += "\r\n[Info]\r\nOriginDate=yyyymmdd\r\n";
  return text;
}

// A client folder with a record file and a stage file in each listed class folder.
inline void add_client(const std::filesystem::path& datapath, std::string_view folder, std::string_view code,
                       std::string_view name, std::string_view guid = "28S5CW4SPH6WX0938MKQKAWDVU",
                       std::initializer_list<std::string_view> classes = {}) {
  // Clients added without a guid share the default one, so a test that tells clients apart by it
  // must pass its own.
  test::write_bytes(datapath / std::string(folder) / "CLIENT", record_text(code, name, guid));
  for (auto cls : classes) test::write_bytes(datapath / std::string(folder) / std::string(cls) / "Stages.8", "x");
}

inline config::Edict edict_for(const std::filesystem::path& install) {
  config::Edict env = config::default_edict(install);
  std::filesystem::create_directories(env.DATAPATH);
  return env;
}

}  // namespace pravex::clients::testing
