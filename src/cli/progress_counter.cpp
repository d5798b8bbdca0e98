#include "cli/progress_counter.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/terminal_text.hpp"

namespace pravex::cli {

ProgressCounter::ProgressCounter() : tty_(::isatty(STDERR_FILENO) != 0) {}

void ProgressCounter::show(std::size_t done, std::size_t total, std::string_view text) {
  if (!tty_) return;
  std::string line = "\r[" + std::to_string(done) + "/" + std::to_string(total) + "] ";
  // Names come from the disk: shown escaped, so that none can move the cursor or start a
  // line of its own.
  line += escape_controls(text, false);
  if (line.size() > 79) line.resize(79);
  if (line.size() < width_) line.append(width_ - line.size(), ' ');
  width_ = line.size();
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void ProgressCounter::finish() {
  if (tty_ && width_ > 0) std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
}

}  // namespace pravex::cli
