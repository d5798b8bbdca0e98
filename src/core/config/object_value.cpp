// StreamValue: accessors, comparison, key hashing and the dictionary.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "common/text.hpp"
#include "config/object_stream.hpp"

namespace pravex::config {

namespace {

// An empty string passes. The cast matters where char is signed: a byte such as 0xC3 would
// otherwise be negative and slip under 0x80.
bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A finite double with no fraction, inside the 64-bit range: its whole number.
std::optional<std::int64_t> integral_double(double d) {
  // Infinity equals its own trunc, so the finite test is what rejects it.
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  // The upper bound is exclusive because 2^63 is an exact double one past the largest int64.
  // Converting a double outside this range would be undefined behaviour.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

bool numeric(const StreamValue& v) {
  auto k = v.kind();
  return k == StreamKind::boolean || k == StreamKind::integer || k == StreamKind::long_integer ||
         k == StreamKind::floating;
}

// Folds high bits into low ones, since the dictionary picks a slot from the low bits alone.
std::size_t mix(std::size_t h) {
  std::uint64_t x = h;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<std::size_t>(x);
}

std::size_t string_hash(std::string_view s) { return mix(std::hash<std::string_view>{}(s)); }

// Treats the plain bytes as a byte-string key and must follow the same cross-kind rule as
// key_equal: a text key matches only when it is pure ASCII.
bool string_key_matches(const StreamValue& key, std::string_view bytes) {
  if (const auto* b = std::get_if<ByteString>(&key.v)) return b->bytes == bytes;
  if (const auto* t = std::get_if<TextString>(&key.v)) return t->utf8 == bytes && is_ascii(bytes);
  return false;
}

}  // namespace

std::optional<bool> StreamValue::as_bool() const {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> StreamValue::as_integer() const {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* l = std::get_if<LongInteger>(&v)) return l->value;
  // A boolean counts as 1 or 0, and as_number inherits this.
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::nullopt;
}

std::optional<double> StreamValue::as_number() const {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  // Integers beyond 2^53 in magnitude may be rounded here.
  if (auto i = as_integer()) return static_cast<double>(*i);
  return std::nullopt;
}

// The pointer refers into this value and does not tell which kind of string it came from: Latin-1
// or other raw bytes and UTF-8 look alike to the caller.
const std::string* StreamValue::as_string() const {
  if (const auto* b = std::get_if<ByteString>(&v)) return &b->bytes;
  if (const auto* t = std::get_if<TextString>(&v)) return &t->utf8;
  return nullptr;
}

std::optional<std::string> StreamValue::as_bytes() const {
  if (const auto* b = std::get_if<ByteString>(&v)) return b->bytes;
  if (const auto* t = std::get_if<TextString>(&v)) return common::utf8_to_latin1(t->utf8);
  return std::nullopt;
}

const std::vector<StreamValue>* StreamValue::as_sequence() const {
  // A null tuple handle gives nullptr, the same answer as a value that is no sequence.
  if (const auto* t = std::get_if<TuplePtr>(&v)) return *t ? &(*t)->items : nullptr;
  if (const auto* l = std::get_if<ListPtr>(&v)) return *l ? &(*l)->items : nullptr;
  return nullptr;
}

const StreamTuple* StreamValue::tuple() const {
  const auto* t = std::get_if<TuplePtr>(&v);
  return t ? t->get() : nullptr;
}
// Constness stops at the handle: a const value still gives write access to the list it points to.
StreamList* StreamValue::list() const {
  const auto* l = std::get_if<ListPtr>(&v);
  return l ? l->get() : nullptr;
}
StreamDict* StreamValue::dict() const {
  const auto* d = std::get_if<DictPtr>(&v);
  return d ? d->get() : nullptr;
}

// Stricter than key_equal: the integer 1 and the double 1.0 differ here because their kinds
// differ, while an integer and a long_integer with the same number are equal.
bool operator==(const StreamValue& a, const StreamValue& b) {
  if (a.is_integer() && b.is_integer()) return *a.as_integer() == *b.as_integer();
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case StreamKind::null:
      return true;
    case StreamKind::boolean:
      return std::get<bool>(a.v) == std::get<bool>(b.v);
    case StreamKind::floating:
      return std::get<double>(a.v) == std::get<double>(b.v);
    case StreamKind::byte_string:
      return std::get<ByteString>(a.v) == std::get<ByteString>(b.v);
    case StreamKind::text_string:
      return std::get<TextString>(a.v) == std::get<TextString>(b.v);
    case StreamKind::tuple:
    case StreamKind::list: {
      const auto* x = a.as_sequence();
      const auto* y = b.as_sequence();
      // Two null handles are equal, but a null handle differs from an empty sequence.
      if (!x || !y) return x == y;
      return *x == *y;
    }
    case StreamKind::dictionary: {
      const StreamDict* x = a.dict();
      const StreamDict* y = b.dict();
      if (!x || !y) return x == y;
      if (x == y) return true;
      if (x->size() != y->size()) return false;
      // Entry order is ignored. With equal sizes and no duplicate keys, finding each key of x in y
      // is enough. Keys match by key_equal, values by this stricter operator.
      for (const auto& [key, value] : *x) {
        const StreamValue* other = y->find(key);
        if (!other || !(*other == value)) return false;
      }
      return true;
    }
    default:
      return false;  // integers handled above
  }
}

// Decides when two keys are the same dictionary entry: true, 1 and 1.0 all coincide. Any pair
// accepted here must get the same result from key_hash, or lookups would miss it.
bool key_equal(const StreamValue& a, const StreamValue& b) {
  if (numeric(a) && numeric(b)) {
    const bool af = a.is_float();
    const bool bf = b.is_float();
    if (!af && !bf) return *a.as_integer() == *b.as_integer();
    if (af && bf) return std::get<double>(a.v) == std::get<double>(b.v);
    // The double is turned into an integer, not the reverse, to avoid rounding. 9007199254740993
    // would round to 9007199254740992.0 as a double and wrongly match it.
    const double d = af ? std::get<double>(a.v) : std::get<double>(b.v);
    const std::int64_t i = af ? *b.as_integer() : *a.as_integer();
    auto whole = integral_double(d);
    return whole && *whole == i;
  }
  if (a.is_string() && b.is_string()) {
    if (a.kind() == b.kind()) return *a.as_string() == *b.as_string();
    // Byte and text strings with the same bytes share a hash, so this ASCII test is what keeps
    // non-ASCII ones apart.
    return *a.as_string() == *b.as_string() && is_ascii(*a.as_string());
  }
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case StreamKind::null:
      return true;
    case StreamKind::tuple: {
      // Both handles must be non-null. Stored keys satisfy this because key_hash rejects a null
      // tuple at any nesting level.
      const auto& x = a.tuple()->items;
      const auto& y = b.tuple()->items;
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!key_equal(x[i], y[i])) return false;
      return true;
    }
    case StreamKind::list:
      // Lists compare by identity here, not by content.
      return a.list() == b.list();
    case StreamKind::dictionary:
      return a.dict() == b.dict();
    default:
      return false;
  }
}

// nullopt means the value cannot be a key: a list, a dictionary, a null tuple, or a tuple
// containing one of these.
std::optional<std::size_t> key_hash(const StreamValue& key) {
  switch (key.kind()) {
    case StreamKind::null:
      return 0x6a09e667f3bcc908ULL;
    case StreamKind::boolean:
    case StreamKind::integer:
    case StreamKind::long_integer:
      return mix(static_cast<std::size_t>(*key.as_integer()));
    case StreamKind::floating: {
      const double d = std::get<double>(key.v);
      // Whole doubles hash as their integer, so 1.0 lands with 1 and -0.0 with 0, as key_equal
      // requires.
      if (auto whole = integral_double(d)) return mix(static_cast<std::size_t>(*whole));
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return mix(static_cast<std::size_t>(bits));
    }
    case StreamKind::byte_string:
    case StreamKind::text_string:
      return string_hash(*key.as_string());
    case StreamKind::tuple: {
      const StreamTuple* t = key.tuple();
      if (!t) return std::nullopt;
      std::size_t h = 0x3c6ef372fe94f82bULL;
      for (const auto& item : t->items) {
        auto ih = key_hash(item);
        if (!ih) return std::nullopt;
        // Mixing after every item makes the result depend on order, so (1, 2) and (2, 1) normally
        // differ.
        h = mix(h ^ (*ih + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)));
      }
      return h;
    }
    default:
      return std::nullopt;
  }
}

// ---- StreamDict ----

void StreamDict::reserve(std::size_t n) {
  entries_.reserve(n);
  hashes_.reserve(n);
  // Capacity stays a power of two and at least twice n: for n = 100 it doubles from 16 up to 256,
  // as 128 is below 200.
  std::size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  if (capacity > slots_.size()) rehash(capacity);
}

// Rebuilds the index from the saved hashes without touching the keys. Capacity must be a power of
// two for the mask to work, and larger than the entry count so that probing finds a free slot.
void StreamDict::rehash(std::size_t capacity) {
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = hashes_[e] & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    // Slots store the position plus one, which leaves 0 to mean free.
    slots_[i] = static_cast<std::uint32_t>(e + 1);
  }
}

std::size_t StreamDict::locate(const StreamValue& key, std::size_t hash) const {
  if (slots_.empty()) return std::string::npos;
  const std::size_t mask = slots_.size() - 1;
  // The probe stops at the first free slot; at least half the slots are kept free, so it ends.
  // Comparing saved hashes first spares most key_equal calls.
  for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const std::size_t e = slots_[i] - 1;
    if (hashes_[e] == hash && key_equal(entries_[e].first, key)) return e;
  }
  return std::string::npos;
}

const StreamValue* StreamDict::find(const StreamValue& key) const {
  auto h = key_hash(key);
  if (!h) return nullptr;
  std::size_t e = locate(key, *h);
  return e == std::string::npos ? nullptr : &entries_[e].second;
}

StreamValue* StreamDict::find(const StreamValue& key) {
  return const_cast<StreamValue*>(static_cast<const StreamDict*>(this)->find(key));
}

const StreamValue* StreamDict::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  // Must be the same hash key_hash gives string keys; this path only avoids building a StreamValue
  // for the lookup.
  const std::size_t hash = string_hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const std::size_t e = slots_[i] - 1;
    if (hashes_[e] == hash && string_key_matches(entries_[e].first, key)) return &entries_[e].second;
  }
  return nullptr;
}

StreamValue* StreamDict::find(std::string_view key) {
  return const_cast<StreamValue*>(static_cast<const StreamDict*>(this)->find(key));
}

bool StreamDict::set(StreamValue key, StreamValue value) {
  auto h = key_hash(key);
  if (!h) return false;
  std::size_t e = locate(key, *h);
  if (e != std::string::npos) {
    // Only the value is replaced: setting 1.0 over an existing key 1 keeps the key 1 and its
    // position.
    entries_[e].second = std::move(value);
    return true;
  }
  // Keeps the table at most half full: 16 slots take 8 entries, and the ninth doubles them because
  // 18 exceeds 16. Growth must precede the probe below, since it moves every slot.
  if (slots_.empty() || 2 * (entries_.size() + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = *h & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  // Uses the size before the append, which is the new entry's position, plus one.
  slots_[i] = static_cast<std::uint32_t>(entries_.size() + 1);
  entries_.emplace_back(std::move(key), std::move(value));
  hashes_.push_back(*h);
  return true;
}

bool StreamDict::erase(const StreamValue& key) {
  auto h = key_hash(key);
  if (!h) return false;
  std::size_t e = locate(key, *h);
  if (e == std::string::npos) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(e));
  hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(e));
  // Removal shifts later entries down by one, so their slots would point at the wrong positions. A
  // full rebuild corrects them and leaves no gap in a probe chain, at a cost linear in the table
  // size.
  rehash(slots_.size());
  return true;
}

StreamValue make_tuple(std::vector<StreamValue> items) {
  auto t = std::make_shared<StreamTuple>();
  t->items = std::move(items);
  return StreamValue(TuplePtr(std::move(t)));
}

StreamValue make_list(std::vector<StreamValue> items) {
  auto l = std::make_shared<StreamList>();
  l->items = std::move(items);
  return StreamValue(std::move(l));
}

StreamValue make_dict(std::vector<std::pair<StreamValue, StreamValue>> entries) {
  auto d = std::make_shared<StreamDict>();
  d->reserve(entries.size());
  // On duplicate keys the last value wins, at the position of the first.
  for (auto& [k, v] : entries) d->set(std::move(k), std::move(v));
  return StreamValue(std::move(d));
}

}  // namespace pravex::config
