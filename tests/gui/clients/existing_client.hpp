#pragma once
// One client record, "ABC" ("Existing Person"), in the installation's client data folder:
// enough for the client list to show a line and for the code prompt to refuse "abc".

#include "config/edict.hpp"
#include "config/ini.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::test {

inline void put_existing_client(const config::Edict& edict) {
  config::ConfigDict d;
  d.set("client.clientid", "ABC");
  d.set("client.fullname", "Existing Person");
  pravex::test::write_bytes(edict.DATAPATH / "ABC" / "CLIENT", config::ConfigText(d));
}

}  // namespace pravex::gui::test
