/*
 * Checks the two printed forms of a stream value and the reader that takes the literal form back.
 * The first table prints each value both ways, then feeds the literal to read_literal and expects
 * the starting value again. The second gives the reader text alone, some accepted and some
 * refused, and the last check adds nesting deep enough to exhaust an unbounded recursive parser.
 */
#include "config/literal.hpp"

#include <gtest/gtest.h>

#include "stream_values.hpp"

namespace pravex::config {
namespace {

using test_values::B;
using test_values::I;

TEST(Literal, TextAndLiteralForms) {
  struct Case {
    StreamValue value;
    const char* text;
    const char* literal;
  };
  // The forms differ for a bare string, which the literal form quotes, and for 0.1, where 17
  // significant digits bring back the same double. Inside a tuple, list or dictionary both forms
  // quote strings.
  const Case cases[] = {
      {B("plain"), "plain", "'plain'"},
      {B("it's"), "it's", "\"it's\""},
      {B("both ' and \""), "both ' and \"", "'both \\' and \"'"},
      {B("tab\tnl\ncr\r\\ \x01\x7f\xe9"), "tab\tnl\ncr\r\\ \x01\x7f\xe9", "'tab\\tnl\\ncr\\r\\\\ \\x01\\x7f\\xe9'"},
      {I(-42), "-42", "-42"},
      {StreamValue(LongInteger{1LL << 40}), "1099511627776", "1099511627776"},
      {StreamValue(2.0), "2.0", "2.0"},
      {StreamValue(0.1), "0.1", "0.10000000000000001"},
      {StreamValue(1e22), "1e+22", "1e+22"},
      {StreamValue(true), "True", "True"},
      {StreamValue(), "None", "None"},
      {make_tuple({}), "()", "()"},
      {make_tuple({B("Arial")}), "('Arial',)", "('Arial',)"},
      {make_tuple({B("Arial"), I(10), B("bold")}), "('Arial', 10, 'bold')", "('Arial', 10, 'bold')"},
      {make_list({I(1), make_list({})}), "[1, []]", "[1, []]"},
      {make_dict({{B("k"), make_tuple({I(1), StreamValue(false)})}}), "{'k': (1, False)}", "{'k': (1, False)}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(text_form(c.value), c.text);
    EXPECT_EQ(literal_form(c.value), c.literal);
    auto back = read_literal(c.literal);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.value);
  }
}

TEST(Literal, ReaderAcceptsOnlyTheNotation) {
  struct Case {
    const char* text;
    // An empty optional means refused; a None that was read is a present StreamValue().
    std::optional<StreamValue> expected;
  };
  // Both \x41 and \101 give A, while the unknown escape \z keeps its backslash. One trailing comma
  // is accepted and two are not, and 1e400 is refused as beyond the range of a double.
  const Case cases[] = {
      {" ( 'a' , +5 , -1.5e2 , ) ", make_tuple({B("a"), I(5), StreamValue(-150.0)})},
      {"(7)", I(7)},
      {"\"q\\\"\\x41\\101\\z\"", B("q\"AA\\z")},
      {"{1: None, 'x': [True]}", make_dict({{I(1), StreamValue()}, {B("x"), make_list({StreamValue(true)})}})},
      {".5", StreamValue(0.5)},
      {"__import__('os')", std::nullopt},
      {"1 + 2", std::nullopt},
      {"Arial", std::nullopt},
      {"'unterminated", std::nullopt},
      {"('a' 'b')", std::nullopt},
      {"{[1]: 2}", std::nullopt},
      {"(1,,)", std::nullopt},
      {"none", std::nullopt},
      {"Truex", std::nullopt},
      {"", std::nullopt},
      {"'\\x4'", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = read_literal(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);
    }
  }
  // Nesting beyond the bound is refused rather than recursing without end.
  EXPECT_FALSE(read_literal(std::string(100000, '[') + std::string(100000, ']')));
}

}  // namespace
}  // namespace pravex::config
