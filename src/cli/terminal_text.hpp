#pragma once
// Output of texts that come from files (client names, marks, sites).  On a terminal a
// control character in such a text could start a new line that looks like another
// record or send an escape sequence to the terminal, so there every control character
// that is not part of the output's own layout is shown as \xNN.  Piped or redirected
// output is left byte for byte as it is, for scripts.
#include <string>
#include <string_view>
#include <vector>

namespace pravex::cli {

// The text with C0 controls (except TAB, and LF when `keep_line_ends`), DEL and the C1
// range 0x80-0x9F written as \xNN.
std::string escape_controls(std::string_view text, bool keep_line_ends);

bool stdout_is_terminal();

// One line per entry, each ended with LF; on a terminal a line end inside an entry is
// escaped like any other control character.
void print_lines(const std::vector<std::string>& lines);

// A text whose line ends are its own (the action listing): on a terminal every other
// control character is escaped.
void print_text(std::string_view text);

}  // namespace pravex::cli
