/*
 * Converts stream values to text and back. literal_form walks a value through write_literal, which
 * leaves simple values to text_form; text_form in turn hands containers to literal_form, so the
 * two divide the work by kind. read_literal runs a one-use recursive-descent parser and gives a
 * value only when the whole text is one literal. Details the writer adds let the parser tell a
 * one-element tuple from a value in parentheses and a float from a whole number.
 */
#include "config/literal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/text.hpp"
#include "config/escapes.hpp"

namespace pravex::config {

namespace {

// Bounds the parser's recursion, so a long run of opening brackets cannot exhaust the call stack.
// The outermost value has depth 0, and a value at depth 101 makes the whole text unreadable.
constexpr int kMaxLiteralDepth = 100;

std::string string_bytes(const StreamValue& v) {
  if (const auto* b = std::get_if<ByteString>(&v.v)) return b->bytes;
  if (const auto* t = std::get_if<TextString>(&v.v)) return common::utf8_to_latin1(t->utf8);
  return {};
}

// Prefers apostrophes and takes double quotes only for text with an apostrophe and no double
// quote, so it's becomes "it's" without an escape. With both present, the apostrophes are escaped.
std::string quote(std::string_view s) {
  const bool has_apos = s.find('\'') != std::string_view::npos;
  const bool has_quote = s.find('"') != std::string_view::npos;
  const char q = (has_apos && !has_quote) ? '"' : '\'';
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(q);
  static const char* hex = "0123456789abcdef";
  for (char ch : s) {
    // Unsigned, so that bytes from 0x80 up compare as large numbers and give hex indexes from 0 to
    // 15: byte 0xE9 is written as \xe9.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == q) {
      out.push_back('\\');
      out.push_back(ch);
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back(q);
  return out;
}

void write_literal(std::string& out, const StreamValue& v) {
  switch (v.kind()) {
    case StreamKind::byte_string:
    case StreamKind::text_string:
      out += quote(string_bytes(v));
      return;
    case StreamKind::floating:
      // Seventeen significant digits are enough for a finite double to read back unchanged.
      out += float_text(std::get<double>(v.v), 17);
      return;
    case StreamKind::tuple:
    case StreamKind::list: {
      const bool tuple = v.is_tuple();
      const auto& items = *v.as_sequence();
      out.push_back(tuple ? '(' : '[');
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        write_literal(out, items[i]);
      }
      // Without this comma (5) would read back as the number 5 instead of a tuple.
      if (tuple && items.size() == 1) out.push_back(',');
      out.push_back(tuple ? ')' : ']');
      return;
    }
    case StreamKind::dictionary: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, value] : *v.dict()) {
        if (!first) out += ", ";
        first = false;
        write_literal(out, key);
        out += ": ";
        write_literal(out, value);
      }
      out.push_back('}');
      return;
    }
    // Null, booleans and both integer kinds. text_form sends the kinds it does not list back here,
    // so a new kind missing from both switches would recurse without end.
    default:
      out += text_form(v);
  }
}

class LiteralParser {
 public:
  explicit LiteralParser(std::string_view text) : s_(text) {}

  // value skips leading blanks; here trailing blanks are passed, and anything left over, as in 1
  // 2, refuses the text.
  std::optional<StreamValue> parse() {
    auto v = value(0);
    if (!v) return std::nullopt;
    skip_blanks();
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_blanks() {
    while (i_ < s_.size() && common::is_space(s_[i_])) ++i_;
  }
  bool eat(char c) {
    skip_blanks();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    // The position moves only on a full match, and the word must end there: Nonesuch is not None.
    if (s_.substr(i_, w.size()) != w) return false;
    const std::size_t end = i_ + w.size();
    if (end < s_.size()) {
      const char c = s_[end];
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return false;
    }
    i_ = end;
    return true;
  }

  // Items up to `close`, separated by commas, a trailing comma allowed.
  template <typename Fn>
  bool items(char close, int depth, bool& trailing_comma, std::size_t& count, Fn&& each) {
    // True on return only when a comma stood directly before the closing character, which is how
    // value tells (5,) from (5).
    trailing_comma = false;
    count = 0;
    if (eat(close)) return true;
    for (;;) {
      if (!each(depth)) return false;
      ++count;
      if (eat(close)) return true;
      if (!eat(',')) return false;
      trailing_comma = true;
      if (eat(close)) return true;
      trailing_comma = false;
    }
  }

  std::optional<StreamValue> value(int depth) {
    if (depth > kMaxLiteralDepth) return std::nullopt;
    skip_blanks();
    if (i_ >= s_.size()) return std::nullopt;
    const char c = s_[i_];
    if (c == '\'' || c == '"') return string();
    if (c == '(' || c == '[') {
      ++i_;
      const bool tuple = c == '(';
      std::vector<StreamValue> elems;
      bool trailing = false;
      std::size_t count = 0;
      bool ok = items(tuple ? ')' : ']', depth, trailing, count, [&](int d) {
        auto e = value(d + 1);
        if (!e) return false;
        elems.push_back(std::move(*e));
        return true;
      });
      if (!ok) return std::nullopt;
      if (tuple && count == 1 && !trailing) return std::move(elems[0]);  // a value in parentheses
      return tuple ? make_tuple(std::move(elems)) : make_list(std::move(elems));
    }
    if (c == '{') {
      ++i_;
      auto dict = std::make_shared<StreamDict>();
      bool trailing = false;
      std::size_t count = 0;
      bool ok = items('}', depth, trailing, count, [&](int d) {
        auto k = value(d + 1);
        if (!k || !eat(':')) return false;
        auto v = value(d + 1);
        if (!v) return false;
        // set refuses a list or dictionary as key, which makes the whole literal unreadable; a
        // repeated key keeps the last value.
        return dict->set(std::move(*k), std::move(*v));
      });
      if (!ok) return std::nullopt;
      return StreamValue(std::move(dict));
    }
    if (word("None")) return StreamValue();
    if (word("True")) return StreamValue(true);
    if (word("False")) return StreamValue(false);
    return number();
  }

  std::optional<StreamValue> string() {
    const char q = s_[i_++];
    std::string out;
    while (i_ < s_.size() && s_[i_] != q) {
      char ch = s_[i_++];
      if (ch == '\n') return std::nullopt;
      if (ch != '\\') {
        out.push_back(ch);
        continue;
      }
      // decode_escape sees the text after the backslash, appends the decoded result to out and
      // returns how many characters it used.
      const auto used = detail::decode_escape(s_.substr(i_), out);
      if (!used) return std::nullopt;
      i_ += *used;
    }
    if (i_ >= s_.size()) return std::nullopt;
    ++i_;
    return StreamValue(ByteString{std::move(out)});
  }

  std::optional<StreamValue> number() {
    const std::size_t start = i_;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
    const std::size_t digits_start = i_;
    // Counts digits on both sides of the point, so 5. and .5 are floats while a lone point or sign
    // is refused.
    std::size_t digits = 0;
    bool is_float = false;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++digits;
    if (i_ < s_.size() && s_[i_] == '.') {
      is_float = true;
      ++i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      is_float = true;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      std::size_t exp_digits = 0;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++exp_digits;
      if (exp_digits == 0) return std::nullopt;
    }
    const std::string text(s_.substr(start, i_ - start));
    if (is_float) {
      // A number beyond the range of doubles has no literal form to write back.
      const double d = std::strtod(text.c_str(), nullptr);
      if (!std::isfinite(d)) return std::nullopt;
      return StreamValue(d);
    }
    std::int64_t v = 0;
    // from_chars accepts no plus sign, so it starts after the sign, which is applied below.
    const char* first = s_.data() + digits_start;
    auto res = std::from_chars(first, s_.data() + i_, v);
    if (res.ec != std::errc()) return std::nullopt;
    if (s_[start] == '-') v = -v;
    return StreamValue(v);
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

// With 12 digits 10.0 prints as 10 and gets its .0 back, -3 is checked after its sign, and 1e+20
// or inf stay as they are because they hold other characters than digits.
std::string float_text(double value, int significant_digits) {
  std::string s = common::format_c("%.*g", significant_digits, value);
  const std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (s.size() > start && s.find_first_not_of("0123456789", start) == std::string::npos) s += ".0";
  return s;
}

std::string text_form(const StreamValue& value) {
  switch (value.kind()) {
    case StreamKind::null:
      return "None";
    case StreamKind::boolean:
      return std::get<bool>(value.v) ? "True" : "False";
    case StreamKind::integer:
    case StreamKind::long_integer:
      return std::to_string(*value.as_integer());
    case StreamKind::floating:
      // Twelve digits may round the value, as with 0.1234567890123456, unlike the 17 that
      // write_literal asks for.
      return float_text(std::get<double>(value.v), 12);
    case StreamKind::byte_string:
    case StreamKind::text_string:
      return string_bytes(value);
    default:
      return literal_form(value);
  }
}

std::string literal_form(const StreamValue& value) {
  std::string out;
  write_literal(out, value);
  return out;
}

std::optional<StreamValue> read_literal(std::string_view text) { return LiteralParser(text).parse(); }

}  // namespace pravex::config
