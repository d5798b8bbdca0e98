#include "common/atomic_write.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "common/mapped_file.hpp"
#include "common/platform.hpp"

namespace pravex::common {

namespace {

namespace fs = std::filesystem;

// Enough tries that only a folder that refuses new files (or someone racing every name)
// makes the write fail for want of a name.
constexpr int kNameTries = 16;
constexpr std::size_t kDigits = 16;
// The longest name most file systems take; the temporary adds ".", ".tmp" and the digits.
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kTempMark = ".tmp";
// A temporary is stale once its writer has not touched it for this long: every writer
// writes its bytes without pause, and the slowest (an export's large file) goes on adding
// them until it renames the file.
constexpr auto kStaleAfter = std::chrono::minutes(1);

std::string random_digits() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string digits(kDigits, '0');
  for (std::uint64_t bits = rng(); char& digit : digits) {
    digit = "0123456789abcdef"[bits & 15];
    bits >>= 4;
  }
  return digits;
}

fs::path folder_of(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

fs::path temporary_sibling(const fs::path& target) {
  return folder_of(target) / detail::temporary_name(target.filename(), random_digits());
}

Outcome failure(const fs::path& path, std::string reason) {
  // A failure without a reason of its own must not read as a success.
  if (reason.empty()) reason = std::strerror(EIO);
  return in_file(failed(ReadStatus::cannot_write, std::move(reason)), path);
}

bool name_taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool begins_as_recording(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  return in.read(head, sizeof head) && std::string_view(head, sizeof head) == "RAWD";
}

// The names from `within` down to `target`, or nothing when `target` lies outside it.
std::optional<std::vector<fs::path>> steps_below(const fs::path& within, const fs::path& target) {
  std::error_code ec;
  const fs::path base = fs::absolute(within, ec).lexically_normal();
  const fs::path full = fs::absolute(target, ec).lexically_normal();
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end() && !b->empty(); ++b, ++f)
    if (f == full.end() || *f != *b) return std::nullopt;
  std::vector<fs::path> steps;
  fs::path at = base;
  for (; f != full.end(); ++f) {
    if (f->empty()) continue;
    at /= *f;
    steps.push_back(at);
  }
  if (steps.empty()) return std::nullopt;  // the folder itself is no file to write
  return steps;
}

}  // namespace

namespace detail {

fs::path temporary_name(const fs::path& name, std::string_view digits) {
  auto kept = name.native();
  const std::size_t room = kNameMax - 1 - kTempMark.size() - digits.size();
  if (kept.size() > room) kept.resize(room);
  fs::path::string_type out(1, '.');
  out += kept;
  for (const char c : kTempMark) out += static_cast<fs::path::value_type>(c);
  for (const char c : digits) out += static_cast<fs::path::value_type>(c);
  return fs::path(out);
}

bool is_temporary_name(const fs::path& name) {
  const auto& text = name.native();
  const std::size_t tail = kTempMark.size() + kDigits;
  if (text.size() < 1 + tail || text.front() != '.') return false;
  for (std::size_t i = 0; i < kTempMark.size(); ++i)
    if (text[text.size() - tail + i] != static_cast<fs::path::value_type>(kTempMark[i])) return false;
  for (std::size_t i = text.size() - kDigits; i < text.size(); ++i) {
    const auto c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int remove_stale_temporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!is_temporary_name(entry.filename())) continue;
    std::error_code entry_ec;
    // Only files this writer makes: a link or a folder of that name is someone else's.
    if (fs::symlink_status(entry, entry_ec).type() != fs::file_type::regular) continue;
    const auto changed = fs::last_write_time(entry, entry_ec);
    if (entry_ec || now - changed < kStaleAfter) continue;
    if (fs::remove(entry, entry_ec)) ++removed;
  }
  return removed;
}

}  // namespace detail

namespace {

// A folder is looked through at most once a minute by one process: a batch writing
// thousands of files into it does not read it thousands of times, and a temporary that
// was too young at one look is stale by the next.
void tidy_folder(const fs::path& folder) {
  static std::mutex guard;
  static std::map<fs::path, fs::file_time_type> looked;
  std::error_code ec;
  const fs::path key = fs::absolute(folder, ec).lexically_normal();
  const auto now = fs::file_time_type::clock::now();
  {
    const std::lock_guard lock(guard);
    auto [at, fresh] = looked.try_emplace(key, now);
    if (!fresh && now - at->second < kStaleAfter) return;
    at->second = now;
  }
  detail::remove_stale_temporaries(folder);
}

}  // namespace

namespace {

// Why `target` may not be replaced under `rules`, or empty.
std::string target_problem(const fs::path& target, const WriteRules& rules) {
  const std::string name = platform::name_text(target.filename());
  if (name.find_first_not_of(' ') == std::string::npos) return "it is no file name (empty or blank)";
  if (!rules.within.empty()) {
    const auto steps = steps_below(rules.within, target);
    if (!steps) return "it lies outside " + rules.within.string();
    // The last step is the target, checked below with its own sentence.
    for (std::size_t i = 0; i + 1 < steps->size(); ++i) {
      std::error_code ec;
      const auto type = fs::symlink_status((*steps)[i], ec).type();
      if (type == fs::file_type::not_found) break;  // nothing below it exists to lead anywhere
      if (type == fs::file_type::symlink)
        return (*steps)[i].string() + " on the way is a symbolic link (nothing is written through it)";
    }
  }
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  switch (status.type()) {
    case fs::file_type::not_found:
      return {};
    case fs::file_type::regular:
      break;
    case fs::file_type::symlink:
      return "it is a symbolic link (links are not followed; the file it names is not changed)";
    case fs::file_type::none:
      return "it cannot be looked at: " + ec.message();
    default:
      return "it is " + special_file_kind(target).value_or("a special file") + ", not a regular file";
  }
  if (!rules.input.empty() && fs::equivalent(target, rules.input, ec))
    return "it is the file being read; the output needs a name of its own";
  if (rules.keep_recordings && begins_as_recording(target))
    return "it holds a recording (it begins with \"RAWD\"), and a recording is never written over";
  return {};
}

}  // namespace

Outcome check_target(const fs::path& target, const WriteRules& rules) {
  const std::string problem = target_problem(target, rules);
  if (problem.empty()) return succeeded();
  return in_file(failed(ReadStatus::cannot_write, problem), target);
}

Outcome replace_file_atomically(const fs::path& path, std::string_view bytes, const WriteRules& rules) {
  return replace_file_atomically(path, whole_content(bytes), rules);
}

Outcome replace_file_atomically(const fs::path& path, const ByteProducer& produce, const WriteRules& rules) {
  if (std::string problem = target_problem(path, rules); !problem.empty()) return failure(path, std::move(problem));
  // The temporary names are as long as each other, but only the target's own name can be a device's.
  for (const auto& checked : {path, temporary_sibling(path)})
    if (auto problem = platform::path_limit_problem(checked); !problem.empty()) return failure(path, problem);
  tidy_folder(folder_of(path));
  std::string problem;
  std::error_code ec;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const fs::path temp = temporary_sibling(path);
    problem = platform::write_new_file(temp, produce, path, rules.new_mode == NewFileMode::owner_only);
    if (problem.empty()) {
      if (problem = platform::replace_file(temp, path); problem.empty()) return succeeded();
      fs::remove(temp, ec);
      return failure(path, problem);
    }
    // Another file, or a link, holds that name: it is left alone and another name tried.
    if (!name_taken(temp)) break;
  }
  return failure(path, problem);
}

Outcome replace_file_atomically(const fs::path& path, std::string_view bytes, NewFileMode new_mode,
                                const fs::path& within) {
  return replace_file_atomically(path, whole_content(bytes), inside(within, new_mode));
}

Outcome replace_file_atomically(const fs::path& path, const ByteProducer& produce, NewFileMode new_mode,
                                const fs::path& within) {
  return replace_file_atomically(path, produce, inside(within, new_mode));
}

}  // namespace pravex::common
