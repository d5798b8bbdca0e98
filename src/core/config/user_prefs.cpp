/*
 * Keeps a set of named preferences as typed values in memory and converts them from and to the
 * texts of a storage. Opening gives each defined name its default, lets the stored texts overwrite
 * these, and writes the set out when no entry was taken. A definitions entry is a sequence read by
 * position: 0 is the type, 1 the default, 2 the comment, 3 the lock. The type picks a pair of
 * converters from a table, one for each direction, and a type without a pair passes through.
 * Changes go back to the storage as a whole set, in the order given at opening.
 */
#include "config/user_prefs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/text.hpp"
#include "config/literal.hpp"

namespace pravex::config {

namespace {

using Converted = PrefsOutcome<StreamValue>;
using Stored = PrefsOutcome<std::string>;

// These four makers fill either the value or the error, so a converter's result is one or the
// other.
Converted ok(StreamValue v) { return Converted{std::move(v), std::nullopt}; }
Converted bad(std::string message) { return Converted{std::nullopt, PrefsError{std::move(message), {}}}; }
Stored ok_text(std::string t) { return Stored{std::move(t), std::nullopt}; }
Stored bad_text(std::string message) { return Stored{std::nullopt, PrefsError{std::move(message), {}}}; }

constexpr const char* kInvalid = "invalid value";

std::string bytes_or_text(const StreamValue& v) { return v.as_bytes().value_or(text_form(v)); }

// Optional blanks and sign, decimal digits, optional blanks.
std::optional<std::int64_t> parse_int_text(std::string_view s) {
  s = common::trim(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Refuses a blank text as well as a sign with nothing after it.
  if (s.empty()) return std::nullopt;
  std::uint64_t mag = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so that mag stays within the largest int64. At mag
    // 922337203685477580 a further 7 passes and an 8 is refused; the smallest int64, whose
    // magnitude ends in that 8, is refused too.
    if (mag > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - d) / 10) return std::nullopt;
    mag = mag * 10 + d;
  }
  return negative ? -static_cast<std::int64_t>(mag) : static_cast<std::int64_t>(mag);
}

// Optional sign, digits with or without a point on either side, optional exponent.
std::optional<double> parse_float_text(std::string_view s) {
  // The shape is checked by hand because strtod alone would also take "inf", "nan", hex forms and
  // a number with other text behind it.
  s = common::trim(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-." do
  // not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // The copy gives strtod the terminating zero that a string_view need not have.
  return std::strtod(std::string(s).c_str(), nullptr);
}

// Tests the text without converting it: "ff" and "-0x1F" pass, while "0x" fails because nothing
// follows the prefix.
bool is_hex_text(std::string_view s) {
  s = common::trim(s);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

// Base64 of the "password" type, written here rather than taken from a library: the
// stored form must stay exactly the suite's (standard alphabet, '=' padding, no line
// breaks), and reading must skip stray characters but refuse a broken length or padding
// as an invalid value.  The Debian base64 libraries differ on each of these points.
constexpr std::string_view kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for a text of fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the casts to unsigned char, a byte above 127 could be negative and spill ones over
    // its neighbours' bits.
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                   static_cast<unsigned char>(bytes[i + 2]);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += kB64[n & 63];
  }
  // One byte left over fills two characters, the second padded with zero bits: "A" gives "QQ==".
  if (i + 1 == bytes.size()) {
    const auto n = static_cast<unsigned char>(bytes[i]) << 16;
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes left over fill three characters: "AB" gives "QUI=".
    const auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += kB64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c == '=' || kB64.find(c) != std::string_view::npos) clean.push_back(c);
  // Counted after stray characters are gone, so a line break inside the text does no harm. An
  // empty text passes and decodes to an empty string.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < clean.size() && pad < 2 && clean[clean.size() - 1 - pad] == '=') ++pad;
  // Refuses an '=' ahead of the final padding, such as "QQ=A", and a third one, as in "A===",
  // since pad stops at 2. Without any '=' find gives npos, which is not below the limit.
  if (clean.find('=') < clean.size() - pad) return std::nullopt;
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < clean.size() - pad; ++i) {
    // Bits already written out stay in acc above the ones still needed; the mask below hides them
    // and the unsigned shift drops them in time. "QQ==" collects 12 bits, gives the byte 65, "A",
    // and leaves the last 4 unused.
    acc = (acc << 6) | static_cast<std::uint32_t>(kB64.find(clean[i]));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// Numbers are true when not zero, strings and containers when not empty. The string "0" is
// therefore true here, which is why valueToBoolean deals with strings before it comes to this.
bool truthy(const StreamValue& v) {
  switch (v.kind()) {
    case StreamKind::null:
      return false;
    case StreamKind::floating:
      return std::get<double>(v.v) != 0.0;
    case StreamKind::byte_string:
    case StreamKind::text_string:
      return !v.as_string()->empty();
    case StreamKind::tuple:
    case StreamKind::list:
      return !v.as_sequence()->empty();
    case StreamKind::dictionary:
      return !v.dict()->empty();
    default:
      // The result is dereferenced unchecked, so a kind that as_integer gives nothing for needs a
      // case of its own above.
      return *v.as_integer() != 0;
  }
}

// Passes null through, so a lookup that found nothing can be handed on without a test in between.
const std::vector<StreamValue>* sequence_of(const StreamValue* v) { return v ? v->as_sequence() : nullptr; }

// A value that is no sequence gives an empty list rather than an error.
std::vector<std::string> names_of(const StreamValue& seq) {
  std::vector<std::string> out;
  if (const auto* items = seq.as_sequence())
    for (const auto& item : *items) out.push_back(bytes_or_text(item));
  return out;
}

}  // namespace

// ---- tables of the set ----

const StreamValue* UserPrefs::allowed_entry(std::string_view name) const {
  return allowed_ ? allowed_->find(name) : nullptr;
}

namespace {
// Null when the entry is missing, is no sequence or is too short, so definitions may leave out
// trailing items.
const StreamValue* entry_item(const StreamValue* entry, std::size_t i) {
  const auto* items = sequence_of(entry);
  return items && i < items->size() ? &(*items)[i] : nullptr;
}
}  // namespace

// Empty when there is no type; converters_for finds no pair for that, and the value passes through
// unchanged.
std::string UserPrefs::type_of(std::string_view name) const {
  const StreamValue* t = entry_item(allowed_entry(name), 0);
  return t ? bytes_or_text(*t) : std::string();
}

std::string UserPrefs::comment_of(std::string_view name) const {
  const StreamValue* c = entry_item(allowed_entry(name), 2);
  return c ? bytes_or_text(*c) : std::string();
}

// An entry of fewer than four items is not locked.
bool UserPrefs::locked(std::string_view name) const {
  const StreamValue* l = entry_item(allowed_entry(name), 3);
  return l && truthy(*l);
}

// ---- converters ----

PrefsOutcome<StreamValue> UserPrefs::valueToBoolean(std::string_view, const StreamValue& value) const {
  // A string must be one of the four words, in any case, or a whole number: "Yes" and "-1" give 1,
  // "0" gives 0 and "maybe" is refused. Other kinds cannot fail, since truthy decides them.
  if (value.is_string()) {
    const std::string text = common::lower_ascii(bytes_or_text(value));
    if (text == "yes" || text == "true") return ok(StreamValue(1));
    if (text == "no" || text == "false") return ok(StreamValue(0));
    auto n = parse_int_text(text);
    if (!n) return bad(kInvalid);
    return ok(StreamValue(*n != 0 ? 1 : 0));
  }
  return ok(StreamValue(truthy(value) ? 1 : 0));
}

PrefsOutcome<StreamValue> UserPrefs::valueToEnum(std::string_view name, const StreamValue& value, bool allow) const {
  const StreamValue* enumeration = enums_ ? enums_->find(name) : nullptr;
  const auto* items = sequence_of(enumeration);
  if (!items) return bad("No enumerations defined for " + std::string(name));
  // Equality is tried before the index, so where the items are numbers themselves, a stored number
  // means the item and not its position.
  for (const auto& item : *items)
    if (key_equal(item, value)) return ok(item);
  std::optional<std::int64_t> index;
  if (value.is_string()) {
    index = parse_int_text(bytes_or_text(value));
  } else if (value.is_float()) {
    const double d = std::get<double>(value.v);
    // A float counts as an index only when it is whole, so 1.5 gives none. The bound keeps the
    // cast inside the int64 range, outside which it is undefined.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9e18) index = static_cast<std::int64_t>(d);
  } else {
    index = value.as_integer();
  }
  if (index) {
    const auto n = static_cast<std::int64_t>(items->size());
    // Negative indexes count from the end: with three items -1 gives 3 - 1 = 2, the last one,
    // while -4 gives -1 and is out of range.
    const std::int64_t at = *index < 0 ? n + *index : *index;
    if (at >= 0 && at < n) return ok((*items)[static_cast<std::size_t>(at)]);
  }
  // Even with `allow` set, an empty enumeration fails, as there is no first item to fall back to.
  if (allow && !items->empty()) return ok(items->front());
  return bad(std::string(index ? "Enum Value " : "Enum value ") + text_form(value) + " must be one of " +
             literal_form(*enumeration));
}

namespace {

// ---- one read and one store converter per preference type ----
// Read: the stored text (or an already typed default) to the value; store: the value
// to the text the storage keeps.  Types without an entry keep the value on read and
// store its text form.

std::optional<std::int64_t> whole_number(const StreamValue& v) {
  if (v.is_string()) return parse_int_text(bytes_or_text(v));
  if (v.is_float()) {
    const double d = std::get<double>(v.v);
    // The bound lies just under 2^63, about 9.223e18, beyond which the cast is undefined.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    // Rounds towards zero, so the number 2.9 gives 2 and -2.9 gives -2, whereas the text "2.9" is
    // refused by parse_int_text.
    return static_cast<std::int64_t>(std::trunc(d));
  }
  return v.as_integer();
}

// A default that convert_on_read puts in passes through here as well, so for that use it must be
// in the encoded form too.
Converted read_password(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string()) return bad(kInvalid);
  auto decoded = base64_decode(bytes_or_text(v));
  if (!decoded) return bad(kInvalid);
  return ok(bytes_value(*decoded));
}
Stored store_password(const UserPrefs&, std::string_view, const StreamValue& v) {
  return ok_text(base64_encode(text_form(v)));
}

// Line ends are kept as '|' so that a text stays on one storage line.
Converted read_text(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string()) return bad(kInvalid);
  std::string s = bytes_or_text(v);
  std::replace(s.begin(), s.end(), '|', '\n');
  return ok(bytes_value(s));
}
Stored store_text(const UserPrefs&, std::string_view, const StreamValue& v) {
  std::string s = text_form(v);
  // Comes first so that no carriage return reaches the storage: "a\r\nb" is kept as "a |b".
  std::replace(s.begin(), s.end(), '\r', ' ');
  std::replace(s.begin(), s.end(), '\n', '|');
  return ok_text(s);
}

Converted read_integer(const UserPrefs&, std::string_view, const StreamValue& v) {
  auto n = whole_number(v);
  return n ? ok(StreamValue(*n)) : bad(kInvalid);
}
// Stores the number and not the text it came as, so " +07 " is kept as "7".
Stored store_integer(const UserPrefs&, std::string_view, const StreamValue& v) {
  auto n = whole_number(v);
  return n ? ok_text(std::to_string(*n)) : bad_text(kInvalid);
}

// The value stays a string as written, with its sign, prefix and letter case; no number is made of
// it.
Converted read_hex(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string() || !is_hex_text(bytes_or_text(v))) return bad("Invalid hex value");
  return ok(v);
}
Stored store_hex(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string() || !is_hex_text(bytes_or_text(v))) return bad_text("Invalid hex value");
  return ok_text(bytes_or_text(v));
}

std::optional<double> real_number(const StreamValue& v) {
  return v.is_string() ? parse_float_text(bytes_or_text(v)) : v.as_number();
}
Converted read_float(const UserPrefs&, std::string_view, const StreamValue& v) {
  auto d = real_number(v);
  return d ? ok(StreamValue(*d)) : bad(kInvalid);
}
// A text is parsed and written anew, so the stored form is float_text's and not the one that was
// entered.
Stored store_float(const UserPrefs&, std::string_view, const StreamValue& v) {
  auto d = real_number(v);
  return d ? ok_text(float_text(*d, 12)) : bad_text(kInvalid);
}

Converted read_boolean(const UserPrefs& set, std::string_view name, const StreamValue& v) {
  return set.valueToBoolean(name, v);
}
// Takes the same road as reading, so "Yes", "true" and 5 are all stored as "1", and what reading
// refuses cannot be stored.
Stored store_boolean(const UserPrefs& set, std::string_view name, const StreamValue& v) {
  auto b = set.valueToBoolean(name, v);
  if (!b) return Stored{std::nullopt, b.error};
  return ok_text(*b.value->as_integer() ? "1" : "0");
}

Converted read_enum(const UserPrefs& set, std::string_view name, const StreamValue& v) {
  return set.valueToEnum(name, v, false);
}
// Storing falls back to the first item: a stored enum is always one of its items.
Stored store_enum(const UserPrefs& set, std::string_view name, const StreamValue& v) {
  auto e = set.valueToEnum(name, v, true);
  // Reached when the enumeration is missing or empty, as any other value has found an item by now.
  if (!e) return Stored{std::nullopt, e.error};
  return ok_text(text_form(*e.value));
}

// A string is parsed as a literal, while a sequence, such as a typed default, is taken as it is.
Converted read_font(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string()) return v.is_sequence() ? ok(v) : bad(kInvalid);
  auto literal = read_literal(bytes_or_text(v));
  return literal ? ok(*literal) : bad(kInvalid);
}
// A text is parsed merely to test it and is then kept as written; other kinds are written as
// literals for read_font to parse.
Stored store_font(const UserPrefs&, std::string_view, const StreamValue& v) {
  if (!v.is_string()) return ok_text(literal_form(v));
  if (!read_literal(bytes_or_text(v))) return bad_text(kInvalid);
  return ok_text(bytes_or_text(v));
}

// Plain function pointers with one signature let the pairs sit in a constant table. The set is
// passed along because the boolean and enum converters call back into it.
struct TypeConverters {
  std::string_view type;
  Converted (*read)(const UserPrefs&, std::string_view name, const StreamValue&);
  Stored (*store)(const UserPrefs&, std::string_view name, const StreamValue&);
};

// "string", "color", "hexcolor" and unknown types have no entry.
constexpr std::array<TypeConverters, 8> kConverters{{
    {"password", read_password, store_password},
    {"text", read_text, store_text},
    {"integer", read_integer, store_integer},
    {"hex", read_hex, store_hex},
    {"float", read_float, store_float},
    {"boolean", read_boolean, store_boolean},
    {"enum", read_enum, store_enum},
    {"font", read_font, store_font},
}};

// Null is no error: read_convert then keeps the value and convert_for_storage takes its text form.
const TypeConverters* converters_for(std::string_view type) {
  for (const auto& c : kConverters)
    if (c.type == type) return &c;
  return nullptr;
}

Converted read_convert(const UserPrefs& set, std::string_view type, std::string_view name, const StreamValue& v) {
  const TypeConverters* c = converters_for(type);
  return c ? c->read(set, name, v) : ok(v);
}

// A value file that holds a password is made readable by its owner alone, as client
// records are.
common::NewFileMode new_file_mode(const StreamDict* allowed) {
  // One entry of that type is enough. Without definitions there is nothing to look through and the
  // folder's default applies.
  if (allowed)
    for (const auto& [name, entry] : *allowed)
      if (const StreamValue* type = entry_item(&entry, 0); type && bytes_or_text(*type) == "password")
        return common::NewFileMode::owner_only;
  return common::NewFileMode::folder_default;
}

}  // namespace

// Tries the text first and then the entry's default. Both may fail, and readValuesFromStorage then
// gives up the whole read.
PrefsOutcome<StreamValue> UserPrefs::convert_on_read(std::string_view name, const StreamValue& text) const {
  const StreamValue* entry = allowed_entry(name);
  if (!entry) return bad("Unknown preference " + std::string(name));
  // A locked value is read as a plain string, which has no converter and so cannot be refused.
  // stored_text makes up for this when the value is written.
  const std::string type = locked(name) ? std::string("string") : type_of(name);
  Converted first = read_convert(*this, type, name, text);
  if (first) return first;
  const std::string comment = comment_of(name);
  const std::string failure = "Could not convert \"" + text_form(text) + "\" to a " + type + " for " + comment;
  // Without a callback nobody would learn that a default was used, so the refusal is returned
  // instead.
  if (!saywhy_) return Converted{std::nullopt, PrefsError{failure, first.error->message}};
  if (!errors_ignored()) {
    const StreamValue* enumeration = enums_ ? enums_->find(name) : nullptr;
    // The callback is given the permitted items for an enum and the whole definitions entry for
    // other types.
    const StreamValue& allowed = (type == "enum" && enumeration) ? *enumeration : *entry;
    saywhy_(text_form(text), comment, allowed, type);
  }
  const StreamValue* dflt = entry_item(entry, 1);
  // The default goes through the same converter as a stored text, so one its type refuses fails as
  // well. A missing default goes in as an empty StreamValue.
  Converted second = read_convert(*this, type, name, dflt ? *dflt : StreamValue());
  if (second) return second;
  // The headline still names the stored text, but the detail is why the default failed.
  return Converted{std::nullopt, PrefsError{failure, second.error->message}};
}

// Uses the declared type even for a locked name, unlike convert_on_read; stored_text handles the
// difference.
PrefsOutcome<std::string> UserPrefs::convert_for_storage(std::string_view name, const StreamValue& value) const {
  const TypeConverters* c = converters_for(type_of(name));
  return c ? c->store(*this, name, value) : ok_text(text_form(value));
}

// ---- the set ----

PrefsOutcome<UserPrefs> UserPrefs::open(const std::optional<std::filesystem::path>& filename,
                                        const StreamValue& withorder, DictPtr withallowedValues, DictPtr withenumValues,
                                        const StreamValue& withdeprecated, SayWhy saywhy) {
  // With a file name the values live in that file, whose mode when new depends on the definitions;
  // without one they live in the user's storage. The definitions are looked at here, before they
  // are moved on.
  std::shared_ptr<const PrefStorage> storage;
  if (filename)
    storage = std::make_shared<ValueFileStorage>(*filename, new_file_mode(withallowedValues.get()));
  else
    storage = user_storage();
  return open(std::move(storage), withorder, std::move(withallowedValues), std::move(withenumValues), withdeprecated,
              std::move(saywhy));
}

PrefsOutcome<UserPrefs> UserPrefs::open(std::shared_ptr<const PrefStorage> storage, const StreamValue& withorder,
                                        DictPtr withallowedValues, DictPtr withenumValues,
                                        const StreamValue& withdeprecated, SayWhy saywhy) {
  UserPrefs set;
  // A missing dictionary becomes an empty one, so the loop below can dereference allowed_ without
  // a test.
  set.allowed_ = withallowedValues ? std::move(withallowedValues) : std::make_shared<StreamDict>();
  set.enums_ = withenumValues ? std::move(withenumValues) : std::make_shared<StreamDict>();
  set.order_ = names_of(withorder);
  set.deprecated_ = names_of(withdeprecated);
  set.saywhy_ = std::move(saywhy);
  set.storage_ = std::move(storage);

  // Stays false until the stored values are in, so that set() would not write a half-filled set
  // over them.
  set.storeOnChange = false;
  for (const auto& [name, entry] : *set.allowed_) {
    const StreamValue* dflt = entry_item(&entry, 1);
    // Defaults go in just as the definitions hold them, without conversion; texts read later
    // replace them in converted form.
    set.values_.set(bytes_or_text(name), dflt ? *dflt : StreamValue());
  }
  // Needs the definitions, deprecated names, callback and storage in place, as it uses them all.
  PrefsOutcome<int> taken = set.readValuesFromStorage();
  if (!taken) return {std::nullopt, taken.error};
  set.storeOnChange = true;
  // No entry taken, as with a new storage, means the defaults are written out at once; a failure
  // to write them fails the opening.
  if (*taken.value == 0) {
    if (auto error = set.writeValuesToStorage()) return {std::nullopt, error};
  }
  return {std::move(set), std::nullopt};
}

PrefsOutcome<int> UserPrefs::readValuesFromStorage() {
  StorageRead read = storage_->read();
  if (read.error) return {std::nullopt, read.error};
  // When the storage does not skip unknown names, one without a definition reaches
  // convert_on_read, which refuses it, and the whole read fails.
  const bool skip_unknown = storage_->skips_unknown_names();
  // Emptied at each read so that refusals from an earlier one are not told twice.
  invalid_values_.clear();
  int taken = 0;
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    const auto& [name, text] = read.entries[i];
    if (skip_unknown) {
      if (std::find(deprecated_.begin(), deprecated_.end(), name) != deprecated_.end()) continue;
      if (!allowed_entry(name)) continue;
    }
    // A value its type refuses is told (file, line, why) before convert_on_read puts the
    // default in its place, so that a caller can tell a user which line to fix.
    if (saywhy_ && allowed_entry(name)) {
      const std::string type = locked(name) ? std::string("string") : type_of(name);
      // Converted here to catch the refusal with its line. A refused text is converted again by
      // convert_on_read below, which calls saywhy_ and supplies the default.
      Converted first = read_convert(*this, type, name, bytes_value(text));
      if (first) {
        values_.set(name, std::move(*first.value));
        ++taken;
        continue;
      }
      // A storage may give fewer line numbers than entries; the report then names the storage
      // without a line.
      const bool lined = i < read.lines.size();
      const std::string sentence = (lined ? "line " + std::to_string(read.lines[i]) + ": " : std::string()) + name +
                                   " = " + text + ": " + first.error->message + "; its default is used instead";
      invalid_values_.push_back(
          common::in_file(lined ? common::failed_at_line(common::ReadStatus::malformed, read.lines[i], sentence)
                                : common::failed(common::ReadStatus::malformed, sentence),
                          storage_->describe()));
    }
    // Reached by refused texts, by names without a definition, and by every entry kept when there
    // is no callback. A failure ends the read, with the values taken so far already in values_.
    Converted value = convert_on_read(name, bytes_value(text));
    if (!value) return {std::nullopt, value.error};
    values_.set(name, std::move(*value.value));
    // A default standing in for a refused text counts as taken, so one bad line alone does not
    // make open() write over the file.
    ++taken;
  }
  return {taken, std::nullopt};
}

PrefsOutcome<std::string> UserPrefs::stored_text(std::string_view name, const StreamValue& value) const {
  Stored text = convert_for_storage(name, value);
  // A locked value is read as plain text without checks, so it may hold a text its
  // type would refuse; it goes back as it came rather than making the set unwritable.
  if (!text && locked(name) && value.is_string()) text = ok_text(bytes_or_text(value));
  return text;
}

// All texts are made before the storage is touched, so one value that cannot be stored leaves the
// stored set as it was. Names missing from order_ are not written.
std::optional<PrefsError> UserPrefs::writeValuesToStorage() const {
  std::vector<StoredEntry> entries;
  entries.reserve(order_.size());
  for (const auto& name : order_) {
    const StreamValue* value = values_.find(name);
    // A name in order_ that has no value is converted as an empty StreamValue, which some types
    // refuse.
    Stored text = stored_text(name, value ? *value : StreamValue());
    if (!text) return text.error;
    entries.push_back(StoredEntry{name, std::move(*text.value), comment_of(name)});
  }
  return storage_->write(entries);
}

// The value is not checked first and stays in memory even when the write fails; assign is the call
// that puts the old values back.
std::optional<PrefsError> UserPrefs::set(std::string_view name, StreamValue value) {
  values_.set(name, std::move(value));
  if (storeOnChange) return writeValuesToStorage();
  return std::nullopt;
}

// Takes the values in turn up to the first one refused and writes once at the end, whatever
// storeOnChange says. Of three values with the second refused, the first is saved, the third is
// not looked at, and the second is returned as the failure.
std::optional<UserPrefs::AssignFailure> UserPrefs::assign(const std::vector<Assignment>& values) {
  const OrderedDict<StreamValue> before = values_;
  std::optional<AssignFailure> refused;
  for (const auto& [name, value] : values) {
    // A trial conversion whose text is thrown away; it keeps a value that cannot be stored out of
    // values_, where it would make the write below fail.
    if (auto text = stored_text(name, value); !text) {
      refused = AssignFailure{name, *text.error};
      break;
    }
    values_.set(name, value);
  }
  // Runs after a refusal too, to save the values before it. If the write fails, that error is
  // returned in place of the refusal and memory goes back to the state before the call.
  if (auto error = writeValuesToStorage()) {
    values_ = before;
    // None was saved: the first one is the value that could not be saved.
    return AssignFailure{values.empty() ? std::string() : values.front().name, *error};
  }
  return refused;
}

// String keys of either kind get underscores for blanks, so "Client info" becomes "Client_info".
// Other keys and all values are copied as they are, and the source dictionary is left unchanged.
StreamDict BridgeWords(const StreamDict& dict) {
  StreamDict out;
  out.reserve(dict.size());
  for (const auto& [key, value] : dict) {
    StreamValue k = key;
    if (auto* b = std::get_if<ByteString>(&k.v)) std::replace(b->bytes.begin(), b->bytes.end(), ' ', '_');
    if (auto* t = std::get_if<TextString>(&k.v)) std::replace(t->utf8.begin(), t->utf8.end(), ' ', '_');
    out.set(std::move(k), value);
  }
  return out;
}

}  // namespace pravex::config
