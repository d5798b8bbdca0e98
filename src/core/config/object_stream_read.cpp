// The object-stream reader: a bounded stack machine over plain data.
//
// Guards against hostile input: lengths are checked against the remaining bytes before
// anything is allocated; containers record their nesting depth and expanded size, so a
// stream that nests too deeply or multiplies shared parts beyond reason is refused; and a
// container that already sits inside another may not change any more, which is the only
// way a stream could build a value that contains itself.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "config/escapes.hpp"
#include "config/object_stream.hpp"
#include "config/object_stream_opcodes.hpp"

namespace pravex::config {

using detail::Op;

namespace {

// Floor of the weight limit, 64 Mi: the limit is four times the stream's size once that is larger,
// so a stream of 20 MiB may reach a weight of 80 Mi. Weight counts one per value plus the bytes of
// its strings, not the memory really used.
constexpr std::uint64_t kMinWeightLimit = 64ull << 20;

// Thrown by Reader::fail at any depth and turned into a StreamRead by run, so it does not leave
// the reader.
struct Failure {
  std::string what;
};

// Failures by what they say: the data ran out, a form outside the plain-data set, or
// anything else that breaks the format.
common::ReadStatus status_of(std::string_view what) {
  // The prefixes must match the texts given to fail: rewording "data ends before STOP" would turn
  // a truncated stream into a malformed one.
  if (what.starts_with("data ends") || what.starts_with("length runs past")) return common::ReadStatus::truncated;
  if (what.starts_with("opcode outside") || what.starts_with("protocol level")) return common::ReadStatus::unsupported;
  return common::ReadStatus::malformed;
}

// What the reader knows about a container it built: nesting depth, expanded size, and
// whether it already sits inside another container (then it may no longer change, which
// rules out self-containing values).
struct Shape {
  std::uint32_t depth = 1;
  std::uint64_t weight = 1;
  bool nested = false;
};

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate; op_unicode checks this for its
// escapes. U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
void put_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    // C0 and C1 could only start overlong forms of ASCII, and lead bytes from F5 lie beyond
    // U+10FFFF, so both are refused.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Catches what the lead byte alone does not show: E0 80 80 decodes to 0, below the three-byte
    // minimum, and F4 90 80 80 to 0x110000.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += len;
  }
  return true;
}

// Runs one stream once. Values are pushed on stack_, MARK records a stack height in marks_, and
// building opcodes take the values above a mark or a fixed number from the top. The memo keeps
// values for later use by index; a container there is the same object as on the stack, so items
// added after the put are seen through it. Every container passes through new_shape when built and
// through nest when it goes into another, which keeps the limits true. The input is only borrowed
// and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view data)
      : p_(reinterpret_cast<const unsigned char*>(data.data())),
        n_(data.size()),
        weight_limit_(std::max<std::uint64_t>(kMinWeightLimit, 4 * static_cast<std::uint64_t>(data.size()))) {
    stack_.reserve(64);
  }

  StreamRead run() {
    StreamRead result;
    try {
      result.value = loop();
    } catch (const Failure& f) {
      result.error = f.what;
    } catch (const std::bad_alloc&) {
      result.error = "out of memory";
    }
    // On success the offset lies just after STOP, and later bytes are not looked at; on failure it
    // is the start of the opcode that failed, even when the fault lay in its argument.
    result.offset = result.value ? pos_ : op_at_;
    if (!result.value) {
      result.outcome = common::failed_at_byte(status_of(result.error), op_at_,
                                              "object stream: " + result.error + " at byte " + std::to_string(op_at_));
    }
    return result;
  }

 private:
  [[noreturn]] static void fail(std::string what) { throw Failure{std::move(what)}; }

  // ---- input ----
  std::size_t remaining() const { return n_ - pos_; }
  unsigned char byte() {
    if (pos_ >= n_) fail("data ends inside an argument");
    return p_[pos_++];
  }
  const unsigned char* take(std::size_t count) {
    if (count > remaining()) fail("length runs past the end of the data");
    const unsigned char* at = p_ + pos_;
    pos_ += count;
    return at;
  }
  std::uint32_t u32() {
    // Least significant byte first whatever the host's order: 2A 01 00 00 is 298.
    const unsigned char* b = take(4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
  std::size_t length32() {
    std::int32_t n = s32();
    if (n < 0) fail("negative length");
    if (static_cast<std::size_t>(n) > remaining()) fail("length runs past the end of the data");
    return static_cast<std::size_t>(n);
  }
  std::string_view line() {
    // The line feed is passed but not returned, and a CR before it stays in the text. The view
    // points into the input.
    const void* nl = std::memchr(p_ + pos_, '\n', remaining());
    if (!nl) fail("data ends before the line feed of a text argument");
    const auto* end = static_cast<const unsigned char*>(nl);
    std::string_view text(reinterpret_cast<const char*>(p_ + pos_), static_cast<std::size_t>(end - (p_ + pos_)));
    pos_ = static_cast<std::size_t>(end - p_) + 1;
    return text;
  }

  // ---- stack ----
  std::size_t floor() const { return marks_.empty() ? 0 : marks_.back(); }
  void need(std::size_t count) const {
    // Values below the latest mark are out of reach: with 3 values and a mark at 2, only one can
    // be taken.
    if (stack_.size() - floor() < count) fail("too few values on the stack");
  }
  void push(StreamValue v) { stack_.push_back(std::move(v)); }
  StreamValue pop() {
    need(1);
    StreamValue v = std::move(stack_.back());
    stack_.pop_back();
    return v;
  }
  std::size_t pop_mark() {
    if (marks_.empty()) fail("no mark");
    // The index of the first value above the mark. With the mark gone, floor is the outer mark's
    // again, which target_list_at and target_dict_at rely on.
    std::size_t m = marks_.back();
    marks_.pop_back();
    return m;
  }

  // A value goes into a container: from now on a list or dictionary may not change.
  // Every container the reader builds gets a fresh shape (an address may be reused after
  // the memo dropped an earlier container).  References stay valid as the map grows.
  Shape& new_shape(const void* container) {
    Shape& shape = shapes_[container];
    shape = Shape{};
    return shape;
  }
  Shape& shape_of(const void* container) { return shapes_[container]; }

  // Counts child into parent's depth and weight, and must run before the child is moved into the
  // container. A shared container counts in full each time: a list with one 10-byte string weighs
  // 1 + 11 = 12, and a tuple holding that list twice weighs 25, although the list exists once.
  // This is how a short stream that doubles its value again and again is stopped.
  void nest(const StreamValue& child, Shape& parent) {
    // One look at the child's kind: this runs for every value the stream holds.
    std::uint32_t depth = 0;
    std::uint64_t weight = 1;
    switch (child.kind()) {
      case StreamKind::byte_string:
        weight += std::get<ByteString>(child.v).bytes.size();
        break;
      case StreamKind::text_string:
        weight += std::get<TextString>(child.v).utf8.size();
        break;
      case StreamKind::tuple: {
        const Shape& shape = shape_of(std::get<TuplePtr>(child.v).get());
        depth = shape.depth;
        weight = shape.weight;
        break;
      }
      case StreamKind::list: {
        Shape& shape = shape_of(std::get<ListPtr>(child.v).get());
        // The container may still change, so it is not nested yet; only putting it into
        // itself (through the memo) could close a loop, which would never be freed.
        if (&shape == &parent) fail("a list that contains itself");
        // From here on target_list_at refuses the list. The parent has taken over its depth and
        // weight, which later items would make too low, and a later item could close a loop
        // through the parent.
        shape.nested = true;
        depth = shape.depth;
        weight = shape.weight;
        break;
      }
      case StreamKind::dictionary: {
        Shape& shape = shape_of(std::get<DictPtr>(child.v).get());
        if (&shape == &parent) fail("a dictionary that contains itself");
        shape.nested = true;
        depth = shape.depth;
        weight = shape.weight;
        break;
      }
      default:
        break;
    }
    parent.depth = std::max(parent.depth, depth + 1);
    parent.weight += weight;
    // The depth limit also bounds the recursion that frees the value.
    if (parent.depth > kMaxStreamDepth) fail("values nested too deeply");
    if (parent.weight > weight_limit_) fail("value too large when expanded");
  }

  // Moves the values from index first to the top into a tuple. A tuple cannot change after this,
  // so unlike a list it needs no nested mark.
  void make_tuple_from(std::size_t first) {
    auto t = std::make_shared<StreamTuple>();
    Shape& shape = new_shape(t.get());
    t->items.reserve(stack_.size() - first);
    for (std::size_t i = first; i < stack_.size(); ++i) {
      nest(stack_[i], shape);
      t->items.push_back(std::move(stack_[i]));
    }
    stack_.resize(first);
    push(StreamValue(TuplePtr(std::move(t))));
  }

  // The container an opcode changes: on top of the stack, or (after a pop to mark)
  // directly below the popped values.
  StreamList& target_list() { return target_list_at(stack_.size()); }
  // end is one past the container's index: for a list at 0 and values from a mark at 1, APPENDS
  // passes 1. The reference is to the shared list, not to the stack slot, so resizing the stack
  // above it does no harm.
  StreamList& target_list_at(std::size_t end) {
    if (end <= floor()) fail("too few values on the stack");
    StreamList* l = stack_[end - 1].list();
    if (!l) fail("append onto a value that is not a list");
    if (shape_of(l).nested) fail("list changed after it was nested (self-containing value)");
    return *l;
  }
  StreamDict& target_dict() { return target_dict_at(stack_.size()); }
  StreamDict& target_dict_at(std::size_t end) {
    if (end <= floor()) fail("too few values on the stack");
    StreamDict* d = stack_[end - 1].dict();
    if (!d) fail("set item on a value that is not a dictionary");
    if (shape_of(d).nested) fail("dictionary changed after it was nested (self-containing value)");
    return *d;
  }

  // Both are counted before set moves them away. Setting a key again adds its weight once more
  // although the old value is dropped, so the weight is an upper bound.
  void set_item(StreamDict& d, Shape& shape, StreamValue& key, StreamValue& value) {
    nest(key, shape);
    nest(value, shape);
    if (!d.set(std::move(key), std::move(value))) fail("a list or dictionary used as a dictionary key");
  }

  // ---- memo ----
  // The memo maps whole numbers to values; any index is valid.  Each put opcode adds at
  // most one entry, so the memo never holds more entries than the stream has bytes.
  void memo_put(std::int64_t index) {
    if (stack_.empty()) fail("memo put with an empty stack");
    // The value stays on the stack; a second put at the same index replaces the first.
    memo_.insert_or_assign(index, stack_.back());
  }
  void memo_get(std::int64_t index) {
    const auto found = memo_.find(index);
    if (found == memo_.end()) fail("memo get of empty index " + std::to_string(index));
    const StreamValue& v = found->second;
    // Strings are copied; keep the sum of copies bounded.
    if (const std::string* s = v.as_string()) {
      // With a limit of 64 Mi a string of 1 MiB can be fetched 64 times, and the next fetch fails.
      // Containers are shared instead of copied, and nest counts them.
      copied_ += s->size();
      if (copied_ > weight_limit_) fail("value too large when expanded");
    }
    push(v);
  }
  static std::int64_t decimal_index(std::string_view text) {
    // Eighteen digits stay below 2^63, so the sum below cannot overflow. Signs and blanks, a CR
    // included, are refused.
    if (text.empty() || text.size() > 18) fail("bad memo index");
    std::int64_t v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') fail("bad memo index");
      v = v * 10 + (c - '0');
    }
    return v;
  }

  // ---- text arguments ----
  static bool ctl_only(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
  }

  // Sign and digits (base by prefix when `prefixes`); returns the digits' end.
  static std::size_t parse_whole(std::string_view s, bool prefixes, std::int64_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    // 0x1F is read as 31 and 010 as 8, while a lone 0 stays decimal. 08 has no octal digit after
    // the prefix and fails below.
    if (prefixes && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (prefixes && i + 1 < s.size() && s[i] == '0' && s[i + 1] >= '0' && s[i + 1] <= '9') {
      base = 8;
      ++i;
    }
    const std::size_t start = i;
    constexpr std::uint64_t kLimit = 1ull << 63;  // magnitude of the most negative 64-bit number
    std::uint64_t mag = 0;
    for (; i < s.size(); ++i) {
      int d = hex_digit(static_cast<unsigned char>(s[i]));
      if (d < 0 || d >= base) break;
      const auto ud = static_cast<std::uint64_t>(d);
      // Dividing instead of multiplying keeps the test itself from overflowing; after it, mag *
      // base + ud is at most 2^63.
      if (mag > (kLimit - ud) / static_cast<std::uint64_t>(base)) fail("whole number beyond 64 bits");
      mag = mag * static_cast<std::uint64_t>(base) + ud;
    }
    if (i == start) fail("no digits in a whole-number argument");
    if (!negative && mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      fail("whole number beyond 64 bits");
    // Subtracting from zero in unsigned arithmetic also works for 2^63, whose negation a signed
    // 64-bit type could not compute.
    out = negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag);
    return i;
  }

  void op_int(std::string_view s) {
    // Exactly these two texts are booleans; 0 and 1 are whole numbers. They must be tested before
    // parse_whole, which would read them as octal.
    if (s == "00") return push(StreamValue(false));
    if (s == "01") return push(StreamValue(true));
    std::int64_t v;
    std::size_t end = parse_whole(s, true, v);
    std::string_view rest = s.substr(end);
    if (!ctl_only(rest)) fail("bad INT argument");
    // Blanks after the digits, or a value outside 32 bits such as 2147483648, give the long form.
    if (rest.empty() && v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      push(StreamValue(v));
    else
      push(StreamValue(LongInteger{v}));
  }

  void op_long(std::string_view s) {
    std::int64_t v;
    // No prefixes here, so 010L is ten. The final L may be left out.
    std::size_t end = parse_whole(s, false, v);
    if (end < s.size() && (s[end] == 'L' || s[end] == 'l')) ++end;
    if (!ctl_only(s.substr(end))) fail("bad LONG argument");
    push(StreamValue(LongInteger{v}));
  }

  // Checks the notation by hand first, because from_chars would also take inf and nan. It accepts
  // no plus sign either, so a leading one is skipped.
  void op_float(std::string_view s) {
    std::size_t i = 0;
    bool plus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plus = s[i++] == '+';
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) fail("bad FLOAT argument");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      std::size_t exp_digits = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
      if (exp_digits == 0) fail("bad FLOAT argument");
    }
    if (i != s.size()) fail("bad FLOAT argument");
    const char* first = s.data() + (plus ? 1 : 0);
    double d = 0;
    auto res = std::from_chars(first, s.data() + s.size(), d);
    if (res.ec == std::errc::invalid_argument || res.ptr != s.data() + s.size()) fail("bad FLOAT argument");
    // from_chars leaves d unchanged when out of range; strtod gives infinity for 1e999 and zero
    // for 1e-999.
    if (res.ec == std::errc::result_out_of_range) d = std::strtod(std::string(s).c_str(), nullptr);
    push(StreamValue(d));
  }

  void op_string(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
    if (s.size() < 2 || (s[0] != '\'' && s[0] != '"') || s.back() != s[0]) fail("STRING argument not quoted");
    s = s.substr(1, s.size() - 2);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (++i >= s.size()) fail("STRING argument ends with a backslash");
      const auto used = detail::decode_escape(s.substr(i), out);
      if (!used) fail("bad \\x escape in STRING argument");
      // used counts the characters after the backslash and the loop adds one itself, so an escape
      // of one character moves i no further here.
      i += *used - 1;
    }
    push(StreamValue(ByteString{std::move(out)}));
  }

  void op_unicode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c != '\\') {
        // Each byte is taken as the code point of the same number, so 0xE9 becomes U+00E9 in two
        // UTF-8 bytes.
        put_utf8(out, c);
        ++i;
        continue;
      }
      // Only an odd run of backslashes before u or U starts an escape, and its last one belongs to
      // it. Two backslashes and u0041 stay as they are; three give two backslashes and A.
      std::size_t j = i;
      while (j < s.size() && s[j] == '\\') ++j;
      const std::size_t run = j - i;
      if (run % 2 == 1 && j < s.size() && (s[j] == 'u' || s[j] == 'U')) {
        out.append(run - 1, '\\');
        const std::size_t count = s[j] == 'u' ? 4 : 8;
        if (s.size() - (j + 1) < count) fail("short \\u escape in UNICODE argument");
        std::uint32_t cp = 0;
        for (std::size_t k = 0; k < count; ++k) {
          int d = hex_digit(static_cast<unsigned char>(s[j + 1 + k]));
          if (d < 0) fail("bad \\u escape in UNICODE argument");
          cp = (cp << 4) | static_cast<std::uint32_t>(d);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("code point not representable");
        put_utf8(out, cp);
        i = j + 1 + count;
      } else {
        out.append(run, '\\');
        i = j;
      }
    }
    push(StreamValue(TextString{std::move(out)}));
  }

  // Little-endian two's complement: FF 00 is 255, FF alone is -1, and no bytes at all is 0.
  void op_long_bytes(std::size_t count) {
    const unsigned char* b = take(count);
    if (count == 0) return push(StreamValue(LongInteger{0}));
    const bool negative = (b[count - 1] & 0x80) != 0;
    // Bytes beyond the eighth may only repeat the sign.
    for (std::size_t k = 8; k < count; ++k)
      if (b[k] != (negative ? 0xFF : 0x00)) fail("whole number beyond 64 bits");
    // Eight bytes FF followed by 00 pass the loop but mean 2^64 - 1; the top bit of the eighth
    // byte must agree with the sign.
    if (count > 8 && ((b[7] & 0x80) != 0) != negative) fail("whole number beyond 64 bits");
    // Starting from all ones extends the sign: for the single byte FE only the lowest byte is
    // replaced, which gives -2.
    std::uint64_t v = negative ? ~0ull : 0;
    const std::size_t used = std::min<std::size_t>(count, 8);
    for (std::size_t k = 0; k < used; ++k) {
      v &= ~(0xFFull << (8 * k));
      v |= static_cast<std::uint64_t>(b[k]) << (8 * k);
    }
    push(StreamValue(LongInteger{static_cast<std::int64_t>(v)}));
  }

  // ---- the machine ----
  StreamValue loop() {
    for (;;) {
      // Set before the opcode is read, so a failure in its argument is reported at the opcode.
      op_at_ = pos_;
      if (pos_ >= n_) fail("data ends before STOP");
      const unsigned char op = p_[pos_++];
      switch (static_cast<Op>(op)) {
        case Op::MARK:
          marks_.push_back(stack_.size());
          break;
        case Op::STOP:
          if (stack_.empty()) fail("STOP with an empty stack");
          // Only the top value is the result; others below it are dropped with the reader.
          return std::move(stack_.back());
        case Op::NONE:
          push(StreamValue());
          break;
        case Op::INT:
          op_int(line());
          break;
        case Op::LONG:
          op_long(line());
          break;
        case Op::FLOAT:
          op_float(line());
          break;
        case Op::STRING:
          op_string(line());
          break;
        case Op::UNICODE:
          op_unicode(line());
          break;
        case Op::TUPLE:
          make_tuple_from(pop_mark());
          break;
        case Op::LIST: {
          std::size_t first = pop_mark();
          auto l = std::make_shared<StreamList>();
          Shape& shape = new_shape(l.get());
          l->items.reserve(stack_.size() - first);
          for (std::size_t i = first; i < stack_.size(); ++i) {
            nest(stack_[i], shape);
            l->items.push_back(std::move(stack_[i]));
          }
          stack_.resize(first);
          push(StreamValue(std::move(l)));
          break;
        }
        case Op::DICT: {
          std::size_t first = pop_mark();
          auto d = std::make_shared<StreamDict>();
          Shape& shape = new_shape(d.get());
          d->reserve((stack_.size() - first) / 2);
          // Keys and values alternate from the mark up; a last value without a partner is dropped
          // by resize.
          for (std::size_t i = first; i + 1 < stack_.size(); i += 2) set_item(*d, shape, stack_[i], stack_[i + 1]);
          stack_.resize(first);
          push(StreamValue(std::move(d)));
          break;
        }
        case Op::APPEND: {
          StreamValue v = pop();
          StreamList& l = target_list();
          nest(v, shape_of(&l));
          l.items.push_back(std::move(v));
          break;
        }
        case Op::SETITEM: {
          need(3);
          StreamValue value = pop();
          StreamValue key = pop();
          StreamDict& d = target_dict();
          set_item(d, shape_of(&d), key, value);
          break;
        }
        case Op::GET:
          memo_get(decimal_index(line()));
          break;
        case Op::PUT:
          memo_put(decimal_index(line()));
          break;
        case Op::BININT:
          push(StreamValue(static_cast<std::int64_t>(s32())));
          break;
        case Op::BININT1:
          push(StreamValue(static_cast<std::int64_t>(byte())));
          break;
        case Op::BININT2: {
          const unsigned char* b = take(2);
          // Unsigned, unlike BININT: FF FF is 65535.
          push(StreamValue(static_cast<std::int64_t>(b[0] | (b[1] << 8))));
          break;
        }
        case Op::BINFLOAT: {
          const unsigned char* b = take(8);
          std::uint64_t bits = 0;
          // Most significant byte first, opposite to the integers: 3F F0 and six zero bytes are
          // 1.0.
          for (int k = 0; k < 8; ++k) bits = (bits << 8) | b[k];
          double d;
          std::memcpy(&d, &bits, sizeof d);
          push(StreamValue(d));
          break;
        }
        case Op::BINSTRING: {
          std::size_t count = length32();
          const unsigned char* b = take(count);
          push(StreamValue(ByteString{std::string(reinterpret_cast<const char*>(b), count)}));
          break;
        }
        case Op::SHORT_BINSTRING: {
          std::size_t count = byte();
          const unsigned char* b = take(count);
          push(StreamValue(ByteString{std::string(reinterpret_cast<const char*>(b), count)}));
          break;
        }
        case Op::BINUNICODE: {
          std::size_t count = length32();
          const unsigned char* b = take(count);
          if (!valid_utf8(b, count)) fail("BINUNICODE argument is not UTF-8");
          push(StreamValue(TextString{std::string(reinterpret_cast<const char*>(b), count)}));
          break;
        }
        case Op::EMPTY_TUPLE: {
          auto t = std::make_shared<StreamTuple>();
          new_shape(t.get());
          push(StreamValue(TuplePtr(std::move(t))));
          break;
        }
        case Op::EMPTY_LIST: {
          auto l = std::make_shared<StreamList>();
          // Even an empty container needs a fresh shape: an old one at the same address could say
          // nested and block the first append.
          new_shape(l.get());
          push(StreamValue(std::move(l)));
          break;
        }
        case Op::EMPTY_DICT: {
          auto d = std::make_shared<StreamDict>();
          new_shape(d.get());
          push(StreamValue(std::move(d)));
          break;
        }
        case Op::APPENDS: {
          std::size_t first = pop_mark();
          // The list lies directly below the mark just popped and stays on the stack, which keeps
          // it alive while the items move.
          StreamList& l = target_list_at(first);
          Shape& shape = shape_of(&l);
          l.items.reserve(l.items.size() + (stack_.size() - first));
          for (std::size_t i = first; i < stack_.size(); ++i) {
            nest(stack_[i], shape);
            l.items.push_back(std::move(stack_[i]));
          }
          stack_.resize(first);
          break;
        }
        case Op::SETITEMS: {
          std::size_t first = pop_mark();
          StreamDict& d = target_dict_at(first);
          Shape& shape = shape_of(&d);
          d.reserve(d.size() + (stack_.size() - first) / 2);
          for (std::size_t i = first; i + 1 < stack_.size(); i += 2) set_item(d, shape, stack_[i], stack_[i + 1]);
          stack_.resize(first);
          break;
        }
        case Op::BINGET:
          memo_get(byte());
          break;
        case Op::LONG_BINGET:
          memo_get(s32());
          break;
        case Op::BINPUT:
          memo_put(byte());
          break;
        case Op::LONG_BINPUT:
          memo_put(s32());
          break;
        case Op::PROTO:
          if (byte() > 2) fail("protocol level above 2");
          break;
        case Op::TUPLE1:
          need(1);
          make_tuple_from(stack_.size() - 1);
          break;
        case Op::TUPLE2:
          need(2);
          make_tuple_from(stack_.size() - 2);
          break;
        case Op::TUPLE3:
          need(3);
          make_tuple_from(stack_.size() - 3);
          break;
        case Op::NEWTRUE:
          push(StreamValue(true));
          break;
        case Op::NEWFALSE:
          push(StreamValue(false));
          break;
        case Op::LONG1:
          op_long_bytes(byte());
          break;
        case Op::LONG4:
          op_long_bytes(length32());
          break;
        default:
          --pos_;
          fail("opcode outside the plain-data set");
      }
    }
  }

  const unsigned char* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  std::uint64_t weight_limit_;
  std::size_t op_at_ = 0;  // where the opcode being run starts
  std::uint64_t copied_ = 0;
  std::vector<StreamValue> stack_;
  std::vector<std::size_t> marks_;
  std::unordered_map<std::int64_t, StreamValue> memo_;
  // Keyed by address and not cleaned when a container is freed; new_shape resets an entry that is
  // found again.
  std::unordered_map<const void*, Shape> shapes_;
};

}  // namespace

StreamRead readObjectStream(std::string_view bytes) { return Reader(bytes).run(); }

StreamRead readObjectStream(common::ByteView bytes) { return readObjectStream(common::as_chars(bytes)); }

std::string text_mode_bytes(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\x1a') break;
    // Only the CR directly before an LF goes: CR CR LF becomes CR LF, and a lone CR stays.
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out.push_back(c);
  }
  return out;
}

StreamRead readObjectStreamTextMode(std::string_view raw) {
  if (!raw.empty() && static_cast<unsigned char>(raw[0]) == static_cast<unsigned char>(Op::PROTO))
    return readObjectStream(raw);
  StreamRead first = readObjectStream(text_mode_bytes(raw));
  if (first) return first;
  StreamRead second = readObjectStream(raw);
  // When both readings fail, the first is reported, so its offset counts text-mode bytes and falls
  // short of the position in raw by one for each CR removed before it.
  return second ? std::move(second) : std::move(first);
}

}  // namespace pravex::config
