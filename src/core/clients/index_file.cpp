/*
 * Converts the client index to and from cache bytes in two stages, with a StreamValue tree between
 * them. Encoding builds the tree with index_to_stream and serialises it; decoding parses the bytes
 * and passes the tree to index_from_stream. Reading is all or nothing: one item of the wrong shape
 * gives no index instead of a partial one.
 */
#include "clients/index_file.hpp"

namespace pravex::clients {

config::StreamValue index_to_stream(const ClientIndex& index) {
  std::vector<std::pair<config::StreamValue, config::StreamValue>> entries;
  entries.reserve(index.size());
  for (const auto& [code, entry] : index) {
    std::vector<config::StreamValue> classes;
    classes.reserve(entry.classes.size());
    for (const auto& c : entry.classes) classes.push_back(config::bytes_value(c));
    // index_from_stream reads these four fields by position, so a change of order or count here
    // needs the same change there.
    entries.emplace_back(config::bytes_value(code),
                         config::make_tuple({config::bytes_value(entry.code), config::bytes_value(entry.fullname),
                                             config::bytes_value(entry.guid), config::make_list(std::move(classes))}));
  }
  return config::make_dict(std::move(entries));
}

std::optional<ClientIndex> index_from_stream(const config::StreamValue& value) {
  const auto* dict = value.dict();
  if (!dict) return std::nullopt;
  ClientIndex index;
  index.reserve(dict->size());
  for (const auto& [key, item] : *dict) {
    auto code = key.as_bytes();
    const auto* fields = item.as_sequence();
    // Exactly four fields are accepted, and a failure here also drops the entries already
    // collected.
    if (!code || !fields || fields->size() != 4) return std::nullopt;
    ClientIndexEntry entry;
    auto id = (*fields)[0].as_bytes();
    auto name = (*fields)[1].as_bytes();
    auto guid = (*fields)[2].as_bytes();
    const auto* classes = (*fields)[3].as_sequence();
    if (!id || !name || !guid || !classes) return std::nullopt;
    entry.code = std::move(*id);
    entry.fullname = std::move(*name);
    entry.guid = std::move(*guid);
    entry.classes.reserve(classes->size());
    for (const auto& c : *classes) {
      auto text = c.as_bytes();
      if (!text) return std::nullopt;
      entry.classes.push_back(std::move(*text));
    }
    // The dictionary key decides where the entry is filed; the entry's own code field is kept as
    // read.
    index.set(*code, std::move(entry));
  }
  return index;
}

std::string encode_index(const ClientIndex& index) { return config::writeObjectStream(index_to_stream(index)); }

std::optional<ClientIndex> decode_index(std::string_view bytes) {
  const auto read = config::readObjectStream(bytes);
  if (!read) return std::nullopt;
  return index_from_stream(*read.value);
}

}  // namespace pravex::clients
