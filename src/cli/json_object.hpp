#pragma once
// JSON objects written as text, member by member.  nlohmann's ordered_json finds a key by
// walking its members, so building an object of n keys costs n^2; an INI file with
// 200,000 sections would take minutes.  The dictionaries printed here already hold each
// key once, so the members can be written in order as they come.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace pravex::cli {

// One member as JSON text: the key quoted, a colon, the value already as JSON text.
inline std::string json_member(std::string_view key, std::string_view value_json) {
  return nlohmann::json(std::string(key)).dump() + ':' + std::string(value_json);
}
inline std::string json_string(std::string_view value) { return nlohmann::json(std::string(value)).dump(); }

class JsonObjectText {
 public:
  // `value_json` is the member's value already as JSON text.
  void add(std::string_view key, std::string_view value_json) {
    text_ += text_.size() > 1 ? "," : "";
    text_ += json_member(key, value_json);
  }
  void add_string(std::string_view key, std::string_view value) { add(key, json_string(value)); }
  std::string finish() && { return std::move(text_) + "}"; }

 private:
  std::string text_ = "{";
};

// The same written to a stream as the members come: a dictionary read from a small INI file
// can print far larger than the memory it takes.
class JsonObjectStream {
 public:
  explicit JsonObjectStream(std::ostream& out) : out_(out) { out_ << '{'; }
  void add_string(std::string_view key, std::string_view value) {
    if (!first_) out_ << ',';
    first_ = false;
    out_ << json_member(key, json_string(value));
  }
  void finish() { out_ << '}'; }

 private:
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace pravex::cli
