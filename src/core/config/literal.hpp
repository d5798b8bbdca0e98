#pragma once
// The literal form of values (font values, and the text form of tuples, lists and
// dictionaries in preference value files) and the text form of any value.
//
//   const StreamValue font = make_tuple({bytes_value("Arial"), 10, bytes_value("bold")});
//   literal_form(font) == "('Arial', 10, 'bold')";       // as a value file stores a font
//   text_form(bytes_value("C:\\Data")) == "C:\\Data";    // a string as its bytes
//   read_literal("('Arial', 10, 'bold')") == font;       // nothing for "Arial", which is no literal

#include <optional>
#include <string>
#include <string_view>

#include "config/object_stream.hpp"

namespace pravex::config {

// Text form: strings as their bytes, whole numbers in decimal, floats as "%.12g" with
// ".0" added to a bare run of digits, "True"/"False", "None", containers in literal form.
std::string text_form(const StreamValue& value);

// Literal form: strings quoted and escaped, floats with 17 significant digits,
// "(a, b)", "(a,)", "[a, b]", "{k: v}".
std::string literal_form(const StreamValue& value);

// Reads exactly the literal notation (quoted strings with the STRING-opcode escapes,
// numbers with optional sign, None/True/False, tuples, lists, dictionaries, blanks
// between items).  Nothing for any other text.  Strings read as byte strings.
std::optional<StreamValue> read_literal(std::string_view text);

// "%.12g"/"%.17g" of a float with ".0" added when the result is a bare run of digits.
std::string float_text(double value, int significant_digits);

}  // namespace pravex::config
