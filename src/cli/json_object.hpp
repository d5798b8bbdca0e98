#pragma once
// JSON objects written as text, member by member.  nlohmann's ordered_json finds a key by
// walking its members, so building an object of n keys costs n^2; an INI file with
// 200,000 sections would take minutes.  The dictionaries printed here already hold each
// key once, so the members can be written in order as they come.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pravex::cli {

class JsonObjectText {
 public:
  // `value_json` is the member's value already as JSON text.
  void add(std::string_view key, std::string_view value_json) {
    text_ += text_.size() > 1 ? "," : "";
    text_ += nlohmann::json(std::string(key)).dump();
    text_ += ':';
    text_ += value_json;
  }
  void add_string(std::string_view key, std::string_view value) { add(key, nlohmann::json(std::string(value)).dump()); }
  std::string finish() && { return std::move(text_) + "}"; }

 private:
  std::string text_ = "{";
};

}  // namespace pravex::cli
