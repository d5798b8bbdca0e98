#pragma once
// The client index: what a scan of the client folders found, cached in "Clients.index"
// (an object stream) so that lists do not have to read every record file.
//
//   ClientIndex index;
//   index.set("AB123", {"AB123", "Ann Brown", "28S5CW4SPH6WX0938MKQKAWDVU", {"SMR", "AT"}});
//   const std::string bytes = encode_index(index);     // what "Clients.index" holds
//   if (auto back = decode_index(bytes)) ...           // nothing: unreadable, so rebuilt

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/object_stream.hpp"
#include "config/ordered_dict.hpp"

namespace pravex::clients {

inline constexpr std::string_view kUnknownGuid = "Unknown";

struct ClientIndexEntry {
  std::string code;                  // "client.clientid"
  std::string fullname;              // "client.fullname" ("" when the record has none)
  std::string guid;                  // "client.xguid", or "Unknown"
  std::vector<std::string> classes;  // those of "SMR", "AT", "EXP" in use, in that order
  friend bool operator==(const ClientIndexEntry&, const ClientIndexEntry&) = default;
};

// Client code (exactly as in "client.clientid") to its entry.
using ClientIndex = config::OrderedDict<ClientIndexEntry>;

// The index as the object-stream value the file holds: code -> (code, name, guid, [classes]),
// all byte strings.
config::StreamValue index_to_stream(const ClientIndex& index);

// The index from a decoded stream.  Byte strings and text strings are read alike (text
// strings as ISO 8859-1 bytes).  Nothing when the value is not a dictionary of such
// entries: an index of another shape is treated as unreadable and rebuilt.
std::optional<ClientIndex> index_from_stream(const config::StreamValue& value);

// Bytes of "Clients.index" and back.
std::string encode_index(const ClientIndex& index);
std::optional<ClientIndex> decode_index(std::string_view bytes);

}  // namespace pravex::clients
