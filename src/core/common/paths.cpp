/*
 * Finds files by names spelled the Windows way on file systems that may tell case apart, and
 * checks names and locations. resolve_nocase walks a path from its root, and find_entry picks the
 * stored entry for each part, so every step searches the folder found by the one before. The
 * variant for writing and list_matching build on that walk. File-system errors go into error codes
 * and come out as an empty optional or a list that ends early. Nothing is cached, so each call
 * looks at the disk again.
 */
#include "common/paths.hpp"

#include <algorithm>
#include <system_error>

#include "common/platform.hpp"
#include "common/text.hpp"

namespace pravex::common {

std::string windows_name(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  // "." and ".." keep their meaning.
  if (end == 0) return std::string(name);
  return std::string(name.substr(0, end));
}

namespace {

// The entry of `folder` that `name` designates, or nothing.
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const std::string wanted = windows_name(name);
  if (wanted == "." || wanted == "..") return folder / wanted;
  fs::path exact = folder / wanted;
  if (fs::exists(exact, ec)) return exact;
  // On systems that store a trailing dot, "CLIENT." can be an entry of its own; it is tried only
  // after "CLIENT".
  if (wanted != name && fs::exists(folder / name, ec)) return folder / name;
  std::optional<fs::path> found;
  // An empty folder means a relative path at its first part, so the current directory is scanned,
  // yet the result is still joined to the empty folder and stays relative.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string candidate = platform::name_text(it->path().filename());
    if (equal_nocase(windows_name(candidate), wanted)) {
      // Prefer the first in name order so the choice is stable.
      if (!found || candidate < platform::name_text(found->filename())) found = folder / candidate;
    }
  }
  return found;
}

}  // namespace

std::optional<fs::path> resolve_nocase(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return platform::stored_spelling(path);
  fs::path current = path.root_path();
  for (const auto& part : path.relative_path()) {
    const std::string name = platform::name_text(part);
    if (name.empty()) continue;
    auto next = find_entry(current, name);
    if (!next) return std::nullopt;
    current = std::move(*next);
  }
  // Only an empty path gets here without a root or a part.
  if (current.empty()) return std::nullopt;
  return current;
}

std::optional<fs::path> resolve_nocase_for_write(const fs::path& path) {
  if (auto found = resolve_nocase(path)) return found;
  fs::path parent = path.parent_path();
  // A bare file name has no parent to resolve, so it is returned relative to the current
  // directory.
  if (parent.empty()) return fs::path(windows_name(platform::name_text(path.filename())));
  auto folder = resolve_nocase(parent);
  if (!folder) return std::nullopt;
  return *folder / windows_name(platform::name_text(path.filename()));
}

fs::path from_suite_text(std::string_view text) {
#if defined(_WIN32)
  return fs::path(std::string(text));
#else
  std::string native(text);
  std::replace(native.begin(), native.end(), '\\', '/');
  return fs::path(native);
#endif
}

std::string to_display_text(const fs::path& path) { return platform::name_text(fs::path(path).make_preferred()); }

bool is_plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 4 is needed: without it the literal would end at its NUL, and neither NUL nor the
  // colon would be searched for.
  if (name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos) return false;
  if (name.find("..") != std::string_view::npos) return false;
  return !is_reserved_device_name(name);
}

bool is_reserved_device_name(std::string_view name) {
  // Only the part before the first dot counts: "nul .txt" gives "NUL " and, with the blank
  // dropped, "NUL".
  std::string base = upper_ascii(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

bool wildcard_match_nocase(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower_ascii(pattern[p]) == lower_ascii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: let the star take one more character and retry. With "*.RAW" and
      // "a.b.raw", the first dot matches but "b" fails against "R", so the star grows until it
      // covers "a.b".
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<fs::path> list_matching(const fs::path& folder, std::string_view pattern, EntryKind kind) {
  std::vector<fs::path> found;
  std::error_code ec;
  auto resolved = resolve_nocase(folder);
  if (!resolved) return found;
  for (fs::directory_iterator it(*resolved, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, which ends the loop: an entry whose type cannot be read is skipped and
    // the listing goes on.
    std::error_code kind_ec;
    if (kind == EntryKind::files && !it->is_regular_file(kind_ec)) continue;
    if (kind == EntryKind::folders && !it->is_directory(kind_ec)) continue;
    if (wildcard_match_nocase(pattern, platform::name_text(it->path().filename()))) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return less_nocase(platform::name_text(a.filename()), platform::name_text(b.filename()));
  });
  return found;
}

std::optional<fs::path> real_path_inside(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  const fs::path real_root = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  // Unlike the root, the path may end in parts that do not exist yet.
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  auto r = real_root.begin();
  auto p = real.begin();
  // Compares whole components, not text: "/data/suite2/x" is outside "/data/suite" although the
  // text begins alike.
  for (; r != real_root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return std::nullopt;
  }
  return real;
}

}  // namespace pravex::common
