#pragma once
// Output of texts that come from files (client names, marks, sites).  On a terminal a
// control character in such a text could start a new line that looks like another
// record or send an escape sequence to the terminal, so there every control character
// that is not part of the output's own layout is shown as \xNN.  Piped or redirected
// output is left byte for byte as it is, for scripts.
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"

namespace pravex::cli {

// The text with C0 controls (except TAB, and LF when `keep_line_ends`), DEL and the C1
// range 0x80-0x9F written as \xNN.
std::string escape_controls(std::string_view text, bool keep_line_ends);

bool stdout_is_terminal();
bool stderr_is_terminal();

// One line (a line end is added) on standard error, escaped as print_lines escapes when
// standard error is a terminal: progress and "left out" lines name files.
void print_error_line(std::string_view line);

// "<lead>: <file>: <sentence>" on standard error as print_error_line writes it: the way
// every subcommand tells of a failure.  The file is printed as the system spells it, the
// sentence (suite 8-bit text, as every core sentence is) in the terminal's UTF-8.
//
//   if (!info) return print_outcome("info", info.outcome), 1;
void print_outcome(std::string_view lead, const common::Outcome& outcome);

// One line per entry, each ended with LF; on a terminal a line end inside an entry is
// escaped like any other control character.
void print_lines(const std::vector<std::string>& lines);

// A text whose line ends are its own (the action listing): on a terminal every other
// control character is escaped.
void print_text(std::string_view text);

// Standard output for a text written piece by piece (rows streamed as they are made),
// shown as print_text shows a whole text.
class TextOut {
 public:
  TextOut();
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  std::ostream& stream() { return *stream_; }

 private:
  std::unique_ptr<std::streambuf> escaper_;  // only on a terminal
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace pravex::cli
