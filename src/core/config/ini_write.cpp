// Writing the INI dialect: merging into the previous file, the append phase and the
// "$$"/"X" swap of WriteConfig.

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/atomic_write.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"

namespace pravex::config {

namespace detail {
// Turns a configuration dictionary whose keys read "section.option" into INI text and puts it in a
// stream, a string or a file. The entries are first loaded into a work set that marks what has
// been written, so no entry goes out twice. When merging is asked for, the previous file is walked
// line by line and its options get their new values in place. Whatever is still unwritten is then
// appended under section headers. Saving to disk skips the merge and replaces the file through
// temporary names.
bool is_comment_line(std::string_view line);
}  // namespace detail

namespace {

using common::lower_ascii;

constexpr std::string_view kEol = "\r\n";

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_name_char(char c) {
  return is_ascii_alnum(c) || std::string_view("_-.*,(){}").find(c) != std::string_view::npos;
}

// The writer's header pattern; the name between the brackets, or nothing.
std::optional<std::string_view> match_header(std::string_view line) {
  // The bracket must be the first character, and text after the closing one is ignored: "[Main] ;
  // x" gives "Main", while "[]" and an unclosed "[Main" give nothing.
  if (line.empty() || line[0] != '[') return std::nullopt;
  std::size_t i = 1;
  while (i < line.size() && (is_name_char(line[i]) || line[i] == ' ')) ++i;
  if (i == 1 || i >= line.size() || line[i] != ']') return std::nullopt;
  return line.substr(1, i - 1);
}

// The writer's option pattern; the option name as spelled, or nothing.
std::optional<std::string_view> match_option(std::string_view line) {
  // The name must start in the first column, so an indented continuation line never counts as an
  // option. "Speed = 10" gives "Speed"; "my key=1" gives nothing, because a second word follows
  // the blank instead of ':' or '='.
  std::size_t i = 0;
  while (i < line.size() && is_name_char(line[i])) ++i;
  if (i == 0) return std::nullopt;
  std::size_t j = i;
  while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
  if (j >= line.size() || (line[j] != ':' && line[j] != '=')) return std::nullopt;
  return line.substr(0, i);
}

// A value with line breaks continues on indented lines, which the reader joins back.
void put_option(std::string& out, std::string_view name, std::string_view value) {
  out.append(name);
  out.push_back('=');
  for (char c : value) {
    // The value "a\nb" under the name "x" becomes "x=a", a line end, a tab and "b". Without the
    // tab the second line would start in the first column and could be taken for an option or
    // header.
    if (c == '\n') {
      out.append(kEol);
      out.push_back('\t');
    } else {
      out.push_back(c);
    }
  }
  out.append(kEol);
}

// The dictionary being written, with O(1) removal and its keys grouped by the text
// before their first dot.
class WorkSet {
 public:
  // Removal only sets a flag, so indices stay valid for the whole write, in both lookup maps and
  // in a caller's sorted order. Keys without a dot join no section group and are reached only by
  // walking all the entries.
  explicit WorkSet(const ConfigDict& dict) : entries_(dict.begin(), dict.end()), removed_(entries_.size(), false) {
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      index_.emplace(entries_[i].first, i);
      std::size_t dot = entries_[i].first.find('.');
      if (dot != std::string::npos) by_section_[entries_[i].first.substr(0, dot)].push_back(i);
    }
  }

  std::size_t size() const { return entries_.size(); }
  const ConfigDict::Entry& entry(std::size_t i) const { return entries_[i]; }
  bool removed(std::size_t i) const { return removed_[i]; }
  void remove(std::size_t i) { removed_[i] = true; }

  // Index of a remaining key, or npos.
  std::size_t remaining(const std::string& key) const {
    auto it = index_.find(key);
    // A key already written looks the same as one that never existed.
    if (it == index_.end() || removed_[it->second]) return std::string::npos;
    return it->second;
  }

  // Entries whose key text before its first dot is exactly `section`, in the order the
  // sort option asks for (plain ascending with any sort option, insertion order without).
  std::vector<std::size_t> section_members(const std::string& section, bool sorted) const {
    auto it = by_section_.find(section);
    if (it == by_section_.end()) return {};
    std::vector<std::size_t> members = it->second;
    if (sorted)
      std::sort(members.begin(), members.end(),
                [&](std::size_t a, std::size_t b) { return entries_[a].first < entries_[b].first; });
    return members;
  }

  // Writes the remaining members of `section` as options; returns how many were written.
  int flush_section(std::string& out, const std::string& section, bool sorted) {
    int written = 0;
    for (std::size_t i : section_members(section, sorted)) {
      if (removed_[i]) continue;
      const auto& [key, value] = entries_[i];
      // Skips the section name and its dot: "main.speed" is written as "speed".
      put_option(out, std::string_view(key).substr(section.size() + 1), value);
      removed_[i] = true;
      ++written;
    }
    return written;
  }

 private:
  std::vector<ConfigDict::Entry> entries_;
  std::vector<bool> removed_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_section_;
};

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  common::for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

bool starts_with_blank(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// Copies the previous file into the output while bringing it up to date. Sections and options are
// matched in lower case against the groups, but headers and option names keep the file's own
// spelling. Written entries are removed from the work set, which leaves the rest to the append
// phase.
void merge_previous(std::string& out, WorkSet& work, const Xdict& groups, std::string_view previous, bool sorted) {
  const auto lines = split_lines(previous);
  std::string kept;  // lower-cased name of the current kept section
  bool have_kept = false;
  const std::vector<std::string>* members = nullptr;
  bool dropping = false;
  std::size_t i = 0;
  while (i < lines.size()) {
    std::string_view line = lines[i];
    auto header = match_header(line);
    // A section missing from the dictionary disappears whole, its comments included, until the
    // next header. This test therefore has to come before the one that copies comments.
    if (dropping && !header) {
      ++i;
      continue;
    }
    if (!header && detail::is_comment_line(line)) {
      out.append(line);
      out.append(kEol);
      ++i;
      continue;
    }
    if (header) {
      // A new header closes the kept section, so its options that the old file lacked go in here,
      // before that header. After a dropped section this runs again for the same name, but finds
      // nothing left and adds no blank line.
      if (have_kept && work.flush_section(out, kept, sorted) > 0) out.append(kEol);
      std::string name = lower_ascii(*header);
      if (const auto* group = groups.find(name)) {
        kept = std::move(name);
        have_kept = true;
        members = group;
        dropping = false;
        out.append(line);
        out.append(kEol);
      } else {
        dropping = true;
      }
      ++i;
      continue;
    }
    // Text ahead of the first kept section belongs to no section and is copied as it stands.
    if (!have_kept) {
      out.append(line);
      out.append(kEol);
      ++i;
      continue;
    }
    ++i;
    auto option = match_option(line);
    // Inside a kept section, a line that is neither comment, header nor option is not copied.
    if (!option) continue;
    std::string lname = lower_ascii(*option);
    if (std::find(members->begin(), members->end(), lname) != members->end()) {
      std::size_t at = work.remaining(kept + "." + lname);
      if (at != std::string::npos) {
        put_option(out, *option, work.entry(at).second);
        work.remove(at);
      } else {
        out.append(line);
        out.append(kEol);
      }
    }
    // Passes over the old value's indented continuation lines. Left in, they would be joined to
    // the new value, or to the option above when this one was dropped.
    while (i < lines.size() && starts_with_blank(lines[i]) && !detail::is_comment_line(lines[i]) &&
           !match_header(lines[i]))
      ++i;
  }
}

// Writes the entries still unwritten and returns how many keys had no section. The first remaining
// key of a section opens it and pulls in the others: "a.x", "b.y", "a.z" without sorting give [a]
// with x and z, then [b] with y.
int append_remaining(std::string& out, WorkSet& work, std::string_view sort) {
  std::vector<std::size_t> order(work.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool sorted = !sort.empty();
  if (sorted && sort[0] == 'n') {
    // The numeric order decides which key opens the next section; the section's other options
    // follow in plain ascending order. Keys that compare equal keep their insertion order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return numsort(work.entry(a).first, work.entry(b).first) < 0;
    });
  } else if (sorted) {
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return work.entry(a).first < work.entry(b).first; });
  }
  int misnamed = 0;
  for (std::size_t i : order) {
    if (work.removed(i)) continue;
    const auto& [key, value] = work.entry(i);
    // Must happen before the flush below, which would otherwise write this key a second time.
    work.remove(i);
    if (key == kFilenameKey) continue;
    std::size_t dot = key.find('.');
    // Without a dot there is no section to put the key under, so it is counted and left out.
    if (dot == std::string::npos) {
      ++misnamed;
      continue;
    }
    const std::string section = key.substr(0, dot);
    out.append(kEol);
    out.push_back('[');
    out.append(section);
    out.push_back(']');
    out.append(kEol);
    put_option(out, std::string_view(key).substr(dot + 1), value);
    work.flush_section(out, section, sorted);
  }
  return misnamed;
}

std::string write_text(const ConfigDict& dict, std::string_view sort, bool merge, int& misnamed) {
  std::string out;
  WorkSet work(dict);
  if (merge) {
    if (const std::string* file = dict.find(kFilenameKey)) {
      std::optional<std::string> previous;
      // If the file cannot be found or read, the merge is skipped and the whole dictionary is
      // appended as new text.
      if (auto resolved = common::resolve_nocase(*file)) previous = common::read_file(*resolved);
      if (previous) merge_previous(out, work, MakesXdict(dict), *previous, !sort.empty());
    }
  }
  misnamed = append_remaining(out, work, sort);
  return out;
}

}  // namespace

bool fits_in_file(const ConfigDict& dict) {
  // Each option is written as "name=value" and a line end, under its section's header; the
  // key's section prefix stands in for the header's share.
  std::size_t bytes = 0;
  for (const auto& [key, value] : dict) {
    // For "main.speed" with value "10" this adds 10 + 2 + 2 + 1 = 15 bytes. The option line takes
    // 10 of them, and the other 5 count towards the header.
    bytes += key.size() + value.size() + kEol.size() + 1;
    if (bytes > kMaxIniFileBytes) return false;
  }
  return true;
}

int WriteConfigFD(std::ostream& out, const ConfigDict* dict, int /*force*/, std::string_view sort,
                  bool merge_previous_file) {
  if (!dict) return 0;
  // Checked before any text is built, so an oversized dictionary leaves the stream untouched.
  if (!fits_in_file(*dict)) return kWriteTooLarge;
  int misnamed = 0;
  const std::string text = write_text(*dict, sort, merge_previous_file, misnamed);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return misnamed;
}

std::string ConfigText(const ConfigDict& dict, std::string_view sort, int* misnamed) {
  int count = 0;
  std::string text = write_text(dict, sort, false, count);
  if (misnamed) *misnamed = count;
  return text;
}

int WriteConfig(const ConfigDict& dict, int /*force*/, const std::optional<std::filesystem::path>& target,
                std::string_view sort) {
  namespace fs = std::filesystem;
  const std::string* file = dict.find(kFilenameKey);
  if (!file && !target) return kWriteNowhere;
  if (!fits_in_file(dict)) return kWriteTooLarge;
  // The caller's dictionary is const, so the file name entry is taken out of a copy.
  ConfigDict content = dict;
  content.erase(kFilenameKey);
  int misnamed = 0;
  const std::string text = ConfigText(content, sort, &misnamed);

  if (target) {
    // An explicit target wins over the dictionary's own file name and is replaced directly,
    // without the two renames below.
    fs::path out = common::resolve_nocase_for_write(*target).value_or(*target);
    if (!common::replace_file_atomically(out, text)) return kWriteCannotOpen;
    return misnamed;
  }
  const fs::path original = common::resolve_nocase(*file).value_or(fs::path(*file));
  // Both extra names sit beside the original, so the renames stay within one folder: "game.ini"
  // uses "game.ini$$" and "game.iniX".
  const fs::path fresh = original.string() + "$$";
  const fs::path old = original.string() + "X";
  // The new version takes the old one's permission bits; until then it is the owner's alone.
  std::error_code ec;
  const auto previous = fs::status(original, ec);
  const bool replacing = !ec && fs::is_regular_file(previous);
  if (!common::replace_file_atomically(
          fresh, text, replacing ? common::NewFileMode::owner_only : common::NewFileMode::folder_default))
    return kWriteCannotOpen;
  // Set before the swap, so the new file already has its final permissions when it appears under
  // the original name.
  if (replacing) fs::permissions(fresh, previous.permissions(), fs::perm_options::replace, ec);
  // With no previous file this rename fails; the next one overwrites the error code, so the check
  // below judges only the second.
  fs::rename(original, old, ec);
  fs::rename(fresh, original, ec);
  if (ec) return kWriteRenameFailed;
  // The old version is deleted only after the new one has taken its name.
  fs::remove(old, ec);
  return misnamed;
}

}  // namespace pravex::config
