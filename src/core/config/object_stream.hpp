#pragma once
// Object-stream files (the client index, the preference definitions): a program for a
// small stack machine that rebuilds one plain-data value.  The reader accepts levels
// 0 to 2 and refuses every opcode that names or calls code; the writer speaks level 1.
//
//   const StreamRead read = readObjectStream(bytes);
//   if (!read) return read.outcome;   // e.g. "object stream: memo get of empty index 7 at byte 120"
//   if (const StreamDict* dict = read.value->dict())
//     if (const StreamValue* rate = dict->find("rate")) rate->as_integer();
//   const std::string again = writeObjectStream(make_dict({{bytes_value("rate"), 256}}));

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/bytes.hpp"
#include "common/outcome.hpp"

namespace pravex::config {

struct StreamValue;
struct StreamTuple;
struct StreamList;
class StreamDict;

// Bytes as stored (the suite's 8-bit strings).
struct ByteString {
  std::string bytes;
  friend bool operator==(const ByteString&, const ByteString&) = default;
};
// Unicode text, held as UTF-8.
struct TextString {
  std::string utf8;
  friend bool operator==(const TextString&, const TextString&) = default;
};
// A whole number from a long-integer opcode (or too large for 32 bits); kept apart from
// plain integers only so that a value read and written again keeps its form.
struct LongInteger {
  std::int64_t value = 0;
  friend bool operator==(const LongInteger&, const LongInteger&) = default;
};

using TuplePtr = std::shared_ptr<const StreamTuple>;
using ListPtr = std::shared_ptr<StreamList>;
using DictPtr = std::shared_ptr<StreamDict>;

enum class StreamKind {
  null,
  boolean,
  integer,
  long_integer,
  floating,
  byte_string,
  text_string,
  tuple,
  list,
  dictionary
};

struct StreamValue {
  using Variant = std::variant<std::monostate, bool, std::int64_t, LongInteger, double, ByteString, TextString,
                               TuplePtr, ListPtr, DictPtr>;
  Variant v;

  StreamValue() = default;
  StreamValue(std::monostate) {}
  StreamValue(const char*) = delete;  // say bytes_value or text_value
  StreamValue(bool b) : v(b) {}
  StreamValue(int i) : v(static_cast<std::int64_t>(i)) {}
  StreamValue(std::int64_t i) : v(i) {}
  StreamValue(LongInteger i) : v(i) {}
  StreamValue(double d) : v(d) {}
  StreamValue(ByteString s) : v(std::move(s)) {}
  StreamValue(TextString s) : v(std::move(s)) {}
  StreamValue(TuplePtr t) : v(std::move(t)) {}
  StreamValue(ListPtr l) : v(std::move(l)) {}
  StreamValue(DictPtr d) : v(std::move(d)) {}

  StreamKind kind() const { return static_cast<StreamKind>(v.index()); }
  bool is_null() const { return v.index() == 0; }
  bool is_bool() const { return std::holds_alternative<bool>(v); }
  bool is_float() const { return std::holds_alternative<double>(v); }
  // Integer or long integer (booleans are not numbers here).
  bool is_integer() const { return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<LongInteger>(v); }
  bool is_string() const { return std::holds_alternative<ByteString>(v) || std::holds_alternative<TextString>(v); }
  bool is_tuple() const { return std::holds_alternative<TuplePtr>(v); }
  bool is_list() const { return std::holds_alternative<ListPtr>(v); }
  bool is_dict() const { return std::holds_alternative<DictPtr>(v); }
  bool is_sequence() const { return is_tuple() || is_list(); }

  std::optional<bool> as_bool() const;
  // Integer, long integer or boolean as a whole number.
  std::optional<std::int64_t> as_integer() const;
  // Any number (boolean, integer, long integer, float) as a double.
  std::optional<double> as_number() const;
  // The bytes of a byte string or the UTF-8 of a text string.
  const std::string* as_string() const;
  // A byte string's bytes, or a text string as ISO 8859-1 bytes ('?' beyond).
  std::optional<std::string> as_bytes() const;
  // Elements of a tuple or list.
  const std::vector<StreamValue>* as_sequence() const;
  const StreamTuple* tuple() const;
  StreamList* list() const;
  StreamDict* dict() const;
};

// Values compare by content, integers and long integers numerically; a list or
// dictionary compares by its elements.
bool operator==(const StreamValue& a, const StreamValue& b);

// Dictionary keys compare as the suite's writer meant them: numbers numerically
// (booleans included), a pure-ASCII byte string equal to the text string of the same
// characters, tuples element by element.
bool key_equal(const StreamValue& a, const StreamValue& b);
// Hash consistent with key_equal; nothing for values that cannot be keys (lists, dicts).
std::optional<std::size_t> key_hash(const StreamValue& key);

struct StreamTuple {
  std::vector<StreamValue> items;
};

struct StreamList {
  std::vector<StreamValue> items;
};

// A dictionary of StreamValue keys; entries keep the order in which keys were first set
// (the order carries no meaning, but listings stay stable).
class StreamDict {
 public:
  using Entry = std::pair<StreamValue, StreamValue>;

  const StreamValue* find(const StreamValue& key) const;
  StreamValue* find(const StreamValue& key);
  // Lookup by a byte-string key (also finds the equal pure-ASCII text-string key).
  const StreamValue* find(std::string_view key) const;
  StreamValue* find(std::string_view key);
  const StreamValue* find(const char* key) const { return find(std::string_view(key)); }
  StreamValue* find(const char* key) { return find(std::string_view(key)); }
  const StreamValue* find(const std::string& key) const { return find(std::string_view(key)); }
  StreamValue* find(const std::string& key) { return find(std::string_view(key)); }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Sets or replaces; false (nothing set) when the key cannot be a key.
  bool set(StreamValue key, StreamValue value);
  bool set(std::string_view key, StreamValue value) {
    return set(StreamValue(ByteString{std::string(key)}), std::move(value));
  }
  bool erase(const StreamValue& key);
  bool erase(std::string_view key) { return erase(StreamValue(ByteString{std::string(key)})); }
  bool set(const char* key, StreamValue value) { return set(std::string_view(key), std::move(value)); }
  bool set(const std::string& key, StreamValue value) { return set(std::string_view(key), std::move(value)); }
  bool erase(const char* key) { return erase(std::string_view(key)); }
  bool erase(const std::string& key) { return erase(std::string_view(key)); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  void reserve(std::size_t n);

 private:
  std::size_t locate(const StreamValue& key, std::size_t hash) const;  // entry index or npos
  void rehash(std::size_t capacity);

  std::vector<Entry> entries_;
  std::vector<std::size_t> hashes_;   // per entry
  std::vector<std::uint32_t> slots_;  // open addressing: entry index + 1, 0 = empty
};

// Building values.
inline StreamValue bytes_value(std::string_view b) { return StreamValue(ByteString{std::string(b)}); }
inline StreamValue text_value(std::string_view utf8) { return StreamValue(TextString{std::string(utf8)}); }
StreamValue make_tuple(std::vector<StreamValue> items);
StreamValue make_list(std::vector<StreamValue> items);
StreamValue make_dict(std::vector<std::pair<StreamValue, StreamValue>> entries = {});

// Bounds of what the reader builds; a stream beyond them is unreadable.
inline constexpr std::uint32_t kMaxStreamDepth = 500;

struct StreamRead {
  std::optional<StreamValue> value;
  std::string error;        // why the stream is unreadable
  std::size_t offset = 0;   // where the reader stopped: after STOP, or the failing opcode
  common::Outcome outcome;  // e.g. "object stream: memo get of empty index 7 at byte 120"
  explicit operator bool() const { return value.has_value(); }
};

// Runs the stream up to and including the first STOP.  Every failure makes the whole
// stream unreadable; no partial value is returned.
StreamRead readObjectStream(common::ByteView bytes);
StreamRead readObjectStream(std::string_view bytes);

// The bytes as a text-mode read delivers them: CR LF becomes LF, a 0x1A byte ends the data.
std::string text_mode_bytes(std::string_view raw);

// Reads a file's bytes delivered in text mode, as the definitions files are read.  A
// level-2 stream (it opens with PROTO) or one that the text-mode bytes leave unreadable is
// read from the bytes as they are, since text mode mangles binary arguments.
StreamRead readObjectStreamTextMode(std::string_view raw);

// Level-1 stream of the value, ending with STOP.  A value that contains itself (a list
// or dictionary reached again while it is being written) or that nests deeper than
// kMaxStreamDepth has no stream: the result is empty and `error`, when given, says why.
std::string writeObjectStream(const StreamValue& value, std::string* error = nullptr);

}  // namespace pravex::config
