#pragma once
// Entries of the diagnostics logs ("ERRORLOG.txt", "DBLOG.txt"): a header with the local
// time and the program's version, the text, one line end.  The files are only ever
// appended to.

#include <filesystem>
#include <string>
#include <string_view>

namespace pravex::common {

// "\n\n**********************\n<when> - <version>\n<text>\n" with every line end written
// as CR LF, as the suite's text files have them.  `when` is the 24-character local time.
std::string log_entry(std::string_view when, std::string_view version, std::string_view text);

// Appends the entry (stamped with the current local time) to `file`, found without regard
// to case.  False when the file cannot be opened or written; nothing is thrown.
bool append_log_entry(const std::filesystem::path& file, std::string_view version, std::string_view text);

}  // namespace pravex::common
