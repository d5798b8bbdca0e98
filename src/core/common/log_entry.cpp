#include "common/log_entry.hpp"

#include <cstdio>

#include "common/atomic_write.hpp"
#include "common/calendar.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"

namespace pravex::common {

std::string log_entry(std::string_view when, std::string_view version, std::string_view text) {
  std::string entry = "\n\n**********************\n";
  entry.append(when).append(" - ").append(version).append("\n");
  entry.append(text).append("\n");
  return with_crlf(entry);
}

bool append_log_entry(const std::filesystem::path& file, std::string_view version, std::string_view text) {
  const auto target = resolve_nocase_for_write(file);
  // A log is appended to, not replaced, so it is checked as the writer checks its targets:
  // a link (to a file outside the installation) or a FIFO is never written through.
  if (!target || !check_target(*target)) return false;
  std::FILE* out = std::fopen(target->string().c_str(), "ab");
  if (out == nullptr) return false;
  const std::string entry = log_entry(ctime_text_now(), version, text);
  const bool written = std::fwrite(entry.data(), 1, entry.size(), out) == entry.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace pravex::common
