// Reading the INI dialect: line classification, DEFAULT merging and "%(name)s" references.

#include <cstddef>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "common/text_file.hpp"
#include "config/ini.hpp"

namespace pravex::config {

namespace {

using common::is_space;
using common::lower_ascii;
using common::trim;

constexpr int kMaxExpansionRounds = 10;

// References may nest ten deep, and each level may name its neighbour many times, so a
// file of a few hundred bytes could otherwise expand to gigabytes.  Real suite values
// are at most a few hundred bytes after expansion; these bounds lie far above that.
constexpr std::size_t kMaxExpandedValue = std::size_t{1} << 20;  // one value: 1 MiB
constexpr std::size_t kMaxExpandedFile = std::size_t{16} << 20;  // all expanded values of a file: 16 MiB

// Every section takes the DEFAULT options it lacks.  They are held once and looked up
// (see OrderedDict's inherited options), so a small file of many empty sections under a
// large DEFAULT stays small.  What is really stored is bounded all the same: keys and
// values, and a fixed cost per entry for the dictionary's own bookkeeping, at most 64 MiB.
// The suite's files give a few kilobytes.
constexpr std::size_t kMaxResultBytes = std::size_t{64} << 20;
constexpr std::size_t kEntryCost = 64;

// A message lists only the first few bad lines; the count tells how many more there are.
constexpr std::size_t kListedBadLines = 5;

// Bytes that the expansion of one file has produced so far, against kMaxExpandedFile.
struct ExpansionBudget {
  std::size_t used = 0;
};

struct Section {
  std::string name;
  OrderedDict<std::string> options;            // lower-cased option name to value as read
  std::unordered_map<std::string, int> lines;  // option name to the line that last set it
};

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

namespace detail {

// Reader rules 1 and 2: blank lines, '#' and ';' lines, and lines whose first word is "rem".
bool is_comment_line(std::string_view line) {
  if (trim(line).empty()) return true;
  if (line[0] == '#' || line[0] == ';') return true;
  if (line[0] == 'r' || line[0] == 'R') {
    std::size_t end = 0;
    while (end < line.size() && !is_space(line[end])) ++end;
    if (end == 3 && lower_ascii(line.substr(0, 3)) == "rem") return true;
  }
  return false;
}

}  // namespace detail

namespace {

// A text from the file as a message quotes it: short enough for one line of a message box.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "...";
}

std::string too_large(std::string_view raw, const Section& section, std::size_t limit, std::string_view what) {
  return "references in \"" + excerpt(raw) + "\" of section [" + excerpt(section.name) + "] expand beyond " +
         std::to_string(limit) + " bytes" + std::string(what);
}

enum class Step { done, failed, too_large };

// One round of "%(name)s" / "%%" replacement.  Names are looked up lower-cased in the
// section's options, then DEFAULT's; "__name__" is the section's own name.  Stops as soon
// as the result would pass kMaxExpandedValue.
Step expand_once(std::string_view value, const Section& section, const Section* defaults, std::string& out,
                 std::string& error) {
  out.clear();
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '(') {
      std::size_t close = value.find(')', i + 2);
      if (close == std::string_view::npos || close + 1 >= value.size() || value[close + 1] != 's') {
        error = "bad interpolation syntax in \"" + excerpt(value) + "\"";
        return Step::failed;
      }
      std::string name = lower_ascii(value.substr(i + 2, close - i - 2));
      const std::string* found = section.options.find(name);
      if (!found && defaults) found = defaults->options.find(name);
      if (found) {
        if (out.size() + found->size() > kMaxExpandedValue) return Step::too_large;
        out += *found;
      } else if (name == "__name__") {
        out += section.name;
      } else {
        error = "bad interpolation variable reference \"" + excerpt(value) + "\": no option \"" + excerpt(name) +
                "\" in section [" + excerpt(section.name) + "]";
        return Step::failed;
      }
      i = close + 1;
      continue;
    }
    error = "'%' must be followed by '%' or '(' in \"" + excerpt(value) + "\"";
    return Step::failed;
  }
  return out.size() > kMaxExpandedValue ? Step::too_large : Step::done;
}

bool expand(const std::string& raw, const Section& section, const Section* defaults, ExpansionBudget& budget,
            std::string& out, std::string& error) {
  out = raw;
  std::string next;
  for (int round = 0; round < kMaxExpansionRounds; ++round) {
    if (out.find("%(") == std::string::npos) break;
    const Step step = expand_once(out, section, defaults, next, error);
    if (step == Step::failed) return false;
    if (step == Step::too_large) {
      error = too_large(raw, section, kMaxExpandedValue, "");
      return false;
    }
    out.swap(next);
  }
  if (out.find("%(") != std::string::npos) {
    error = "references nested too deeply in \"" + excerpt(raw) + "\" of section [" + excerpt(section.name) + "]";
    return false;
  }
  budget.used += out.size();
  if (budget.used > kMaxExpandedFile) {
    error = too_large(raw, section, kMaxExpandedFile, " with the file's other expanded values");
    return false;
  }
  return true;
}

ConfigLoad failure(std::string message, common::Outcome outcome) {
  ConfigLoad result;
  result.error = std::move(message);
  result.outcome = std::move(outcome);
  return result;
}

std::string quoted(std::string_view line) { return "'" + excerpt(line) + "'"; }

// How each section takes the DEFAULT options it lacks.  A section inherits them (looked
// up, never copied) when its keys name it alone: keys split at their first dot, so a
// section whose name holds a dot, or that differs only in case from another (both give the
// same keys, and the later one's options replace the earlier one's), takes copies as it
// always did.  A dotted DEFAULT option name beside a dotted section name could make one key
// mean two things; then every section takes copies.
struct DefaultsPlan {
  bool layered = false;
  std::vector<bool> inherits;                         // per section
  std::vector<const ConfigDict::Entry*> referencing;  // DEFAULT options with references
};

bool has_reference(std::string_view raw) { return raw.find("%(") != std::string_view::npos; }

DefaultsPlan plan_defaults(const ConfigDict& start, const std::deque<Section>& sections, const Section* defaults) {
  DefaultsPlan plan;
  plan.inherits.assign(sections.size(), false);
  if (!defaults || defaults->options.empty() || start.has_inherited()) return plan;
  std::unordered_map<std::string, int> spellings;
  bool dotted_section = false;
  for (const Section& section : sections) {
    ++spellings[lower_ascii(section.name)];
    dotted_section = dotted_section || section.name.find('.') != std::string::npos;
  }
  bool dotted_option = false;
  for (const auto& [option, raw] : defaults->options)
    dotted_option = dotted_option || option.find('.') != std::string::npos;
  if (dotted_section && dotted_option) return plan;
  plan.layered = true;
  for (const auto& entry : defaults->options)
    if (has_reference(entry.second)) plan.referencing.push_back(&entry);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::string lower = lower_ascii(sections[i].name);
    plan.inherits[i] = lower.find('.') == std::string::npos && spellings[lower] == 1;
  }
  return plan;
}

// The bytes the dictionary of these sections would store (see kMaxResultBytes), counted
// only until it passes the bound.  An inheriting section stores its own options, its
// values of DEFAULT options with references, and a little bookkeeping of its own.
bool result_within_bound(const ConfigDict& start, const std::deque<Section>& sections, const Section* defaults,
                         const DefaultsPlan& plan) {
  std::size_t bytes = 0;
  for (const auto& [key, value] : start) bytes += key.size() + value.size() + kEntryCost;
  if (plan.layered)
    for (const auto& [option, raw] : defaults->options) bytes += option.size() + raw.size() + kEntryCost;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& section = sections[i];
    const std::size_t prefix = section.name.size() + 1;
    for (const auto& [option, raw] : section.options) bytes += prefix + option.size() + raw.size() + kEntryCost;
    if (bytes > kMaxResultBytes) return false;
    if (!defaults) continue;
    auto count = [&](const std::string& option, const std::string& raw) {
      if (!section.options.contains(option)) bytes += prefix + option.size() + raw.size() + kEntryCost;
    };
    if (plan.inherits[i]) {
      bytes += 2 * (prefix + kEntryCost);
      for (const ConfigDict::Entry* entry : plan.referencing) count(entry->first, entry->second);
    } else {
      for (const auto& [option, raw] : defaults->options) count(option, raw);
    }
    if (bytes > kMaxResultBytes) return false;
  }
  return bytes <= kMaxResultBytes;
}

std::string bad_line_reason(std::string_view line, bool option_read) {
  if (is_blank_or_tab(line[0]))
    return option_read ? "indented line " + quoted(line) + " is not allowed here"
                       : "indented line " + quoted(line) + " continues no option";
  if (line[0] == ':' || line[0] == '=') return "no option name before the separator in " + quoted(line);
  if (line[0] == '[') return "section header " + quoted(line) + " has no name or no closing ']'";
  if (line.find_first_of(":=") == std::string_view::npos) return "no '=' in " + quoted(line);
  return "no option name in " + quoted(line);
}

}  // namespace

namespace detail {

// Parses the whole text; on success fills `out` (a copy of `start` plus the file's keys).
ConfigLoad parse_ini(std::string_view text, const ConfigDict& start, std::string_view source) {
  std::deque<Section> sections;  // stable addresses while sections are added
  std::unordered_map<std::string, std::size_t> section_index;
  Section defaults;
  defaults.name = "DEFAULT";
  bool have_defaults = false;

  Section* current = nullptr;
  std::string* current_value = nullptr;  // option that continuation lines extend
  std::vector<BadLine> bad;
  std::string missing_header;
  int missing_header_line = 0;
  std::string first_bad_reason;
  std::string missing_header_text;
  int number = 0;

  common::for_each_line(text, [&](std::string_view line) {
    ++number;
    if (!missing_header.empty()) return;
    if (is_comment_line(line)) return;
    if (is_blank_or_tab(line[0]) && current_value) {
      std::string_view more = trim(line);
      if (!more.empty()) {
        current_value->push_back('\n');
        current_value->append(more);
      }
      return;
    }
    if (line[0] == '[') {
      std::size_t close = line.find(']', 1);
      if (close != std::string_view::npos && close > 1) {
        std::string name(line.substr(1, close - 1));
        if (name == "DEFAULT") {
          current = &defaults;
          have_defaults = true;
        } else {
          auto it = section_index.find(name);
          if (it == section_index.end()) {
            it = section_index.emplace(name, sections.size()).first;
            sections.push_back(Section{name, {}, {}});
          }
          current = &sections[it->second];
        }
        current_value = nullptr;
        return;
      }
    }
    if (!current) {
      missing_header = "File contains no section headers.\nfile: " + std::string(source) +
                       ", line: " + std::to_string(number) + "\n" + excerpt(line);
      missing_header_line = number;
      missing_header_text = quoted(line);
      return;
    }
    if (line[0] != ':' && line[0] != '=' && !is_blank_or_tab(line[0])) {
      std::size_t sep = line.find_first_of(":=");
      if (sep != std::string_view::npos) {
        std::string name = lower_ascii(common::trim_right(line.substr(0, sep)));
        if (!name.empty()) {
          std::string_view value = common::trim_left(line.substr(sep + 1));
          std::size_t semi = value.find(';');
          if (semi != std::string_view::npos && semi > 0 && is_blank_or_tab(value[semi - 1]))
            value = value.substr(0, semi);
          value = trim(value);
          if (value == "\"\"") value = {};
          current->lines[name] = number;
          current_value = &(current->options[name] = std::string(value));
          return;
        }
      }
    }
    if (bad.empty()) first_bad_reason = bad_line_reason(line, current_value != nullptr);
    bad.push_back(BadLine{number, std::string(line)});
  });

  if (!missing_header.empty()) {
    return failure(missing_header, common::failed_at_line(
                                       common::ReadStatus::malformed, static_cast<std::uint64_t>(missing_header_line),
                                       "line " + std::to_string(missing_header_line) + ": " + missing_header_text +
                                           " stands before the first section header"));
  }
  if (!bad.empty()) {
    std::string message = "File contains parsing errors: " + std::string(source);
    for (std::size_t i = 0; i < bad.size() && i < kListedBadLines; ++i)
      message += "\n\t[line " + std::to_string(bad[i].number) + "]: " + excerpt(bad[i].text);
    if (bad.size() > kListedBadLines)
      message += "\n\t(and " + std::to_string(bad.size() - kListedBadLines) + " more bad lines)";
    std::string sentence = "line " + std::to_string(bad.front().number) + ": " + first_bad_reason;
    if (bad.size() > 1) sentence += " (and " + std::to_string(bad.size() - 1) + " more bad lines)";
    ConfigLoad result =
        failure(std::move(message), common::failed_at_line(common::ReadStatus::malformed,
                                                           static_cast<std::uint64_t>(bad.front().number), sentence));
    result.bad_lines = std::move(bad);
    return result;
  }

  const Section* dflt = have_defaults ? &defaults : nullptr;
  const DefaultsPlan plan = plan_defaults(start, sections, dflt);
  if (!result_within_bound(start, sections, dflt, plan)) {
    std::string sentence = "the file's " + std::to_string(sections.size()) + " sections";
    if (dflt) sentence += ", with the " + std::to_string(dflt->options.size()) + " options of [DEFAULT],";
    sentence += " would fill more than " + std::to_string(kMaxResultBytes >> 20) + " MiB";
    return failure("File expands beyond the size limit", common::failed(common::ReadStatus::unsupported, sentence));
  }
  ConfigDict out = start;
  std::size_t total = start.size();
  for (std::size_t i = 0; i < sections.size(); ++i)
    total += sections[i].options.size() + (dflt && !plan.inherits[i] ? dflt->options.size() : 0);
  out.reserve(total);

  // The inherited block: DEFAULT values as stored; those with references are expanded per
  // section below.
  if (plan.layered) {
    auto layer = std::make_shared<ConfigDict::Layer>();
    for (const auto& entry : dflt->options) {
      const bool varies = has_reference(entry.second);
      layer->add(entry.first, varies ? std::string() : std::string(trim(entry.second)), varies);
    }
    out.inherit(std::move(layer));
  }
  // Keys of `start` by the section they name: a file's DEFAULT value replaces them as the
  // file's own values do.
  std::unordered_map<std::string, std::vector<std::string_view>> start_keys;
  if (plan.layered)
    for (const auto& [key, value] : start)
      if (const std::size_t dot = key.find('.'); dot != std::string::npos)
        start_keys[key.substr(0, dot + 1)].push_back(key);

  std::string expanded;
  std::string error;
  ExpansionBudget budget;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& section = sections[i];
    const std::string prefix = lower_ascii(section.name) + ".";
    auto value_of = [&](const std::string& raw) -> std::optional<std::string> {
      if (!has_reference(raw)) return std::string(trim(raw));
      if (!expand(raw, section, dflt, budget, expanded, error)) return std::nullopt;
      return std::string(trim(expanded));
    };
    auto reference_failure = [&](const Section& owner, const std::string& option) {
      const auto at = owner.lines.find(option);
      const int line = at == owner.lines.end() ? 0 : at->second;
      return failure(error, common::failed_at_line(common::ReadStatus::malformed, static_cast<std::uint64_t>(line),
                                                   "line " + std::to_string(line) + ": " + error));
    };
    for (const auto& [option, raw] : section.options) {
      auto value = value_of(raw);
      if (!value) return reference_failure(section, option);
      out.set(prefix + option, std::move(*value));
    }
    if (!dflt) continue;
    if (!plan.inherits[i]) {
      for (const auto& [option, raw] : dflt->options) {
        if (section.options.contains(option)) continue;
        auto value = value_of(raw);
        if (!value) return reference_failure(*dflt, option);
        out.set(prefix + option, std::move(*value));
      }
      continue;
    }
    for (const ConfigDict::Entry* entry : plan.referencing) {
      const auto& [option, raw] = *entry;
      if (section.options.contains(option)) continue;
      auto value = value_of(raw);
      if (!value) return reference_failure(*dflt, option);
      std::string key = prefix + option;
      if (start.contains(key))
        out.set(std::move(key), std::move(*value));
      else
        out.set_per_section(std::move(key), std::move(*value));
    }
    if (const auto keys = start_keys.find(prefix); keys != start_keys.end()) {
      for (const std::string_view key : keys->second) {
        const std::string_view option = key.substr(prefix.size());
        const std::string* raw = dflt->options.find(option);
        if (raw && !has_reference(*raw) && !section.options.contains(option)) out.set(key, std::string(trim(*raw)));
      }
    }
    out.add_heir(prefix);
  }
  out.seal_inheritance();
  ConfigLoad result;
  result.config = std::move(out);
  return result;
}

}  // namespace detail

ConfigLoad LoadConfigString(std::string_view text, const ConfigDict& start) {
  return detail::parse_ini(text, start, "<string>");
}

ConfigLoad LoadConfig(const std::filesystem::path& path, const ConfigDict& start) {
  auto resolved = common::resolve_nocase(path);
  if (!resolved)
    return failure("no config file",
                   common::in_file(common::failed(common::ReadStatus::cannot_open, "does not exist"), path));
  auto bytes = common::read_text_file(*resolved, kMaxIniFileBytes);
  if (!bytes) {
    if (bytes.outcome.status != common::ReadStatus::cannot_open)
      return failure("config file too large", std::move(bytes.outcome));
    return failure("no config file", common::in_file(common::failed(common::ReadStatus::cannot_open,
                                                                    "cannot be read (not a readable regular file)"),
                                                     path));
  }
  ConfigLoad result = detail::parse_ini(*bytes, start, resolved->string());
  if (result)
    result->set(kFilenameKey, resolved->string());
  else
    result.outcome = common::in_file(std::move(result.outcome), *resolved);
  return result;
}

ConfigDict LoadSingleConfig(const std::filesystem::path& path, const ConfigDict& start) {
  constexpr std::size_t kMaxBytes = 100000;
  auto resolved = common::resolve_nocase(path);
  // Only the first bytes are read, whatever the file's size.  Nothing but a regular file is
  // opened: a FIFO would wait for a writer forever.
  std::error_code ec;
  if (!resolved || !std::filesystem::is_regular_file(*resolved, ec)) return start;
  std::ifstream in(*resolved, std::ios::binary);
  if (!in) return start;
  std::string bytes(kMaxBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return start;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A header name no file can hold stands before the first line.
  const std::string hidden = "\x01single";
  ConfigLoad loaded = detail::parse_ini("[" + hidden + "]\n" + bytes, {}, resolved->string());
  if (!loaded) return start;
  ConfigDict out = start;
  const std::string prefix = lower_ascii(hidden) + ".";
  for (const auto& [key, value] : *loaded)
    if (key.compare(0, prefix.size(), prefix) == 0) out.set(key.substr(prefix.size()), value);
  return out;
}

Xdict MakesXdict(const ConfigDict& dict) {
  Xdict groups;
  for (const auto& [key, value] : dict) {
    std::size_t dot = key.rfind('.');
    if (dot == std::string::npos) continue;
    groups[std::string_view(key).substr(0, dot)].push_back(key.substr(dot + 1));
  }
  return groups;
}

int numsort(std::string_view a, std::string_view b) {
  auto leading = [](std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    return s.substr(0, n);
  };
  std::string_view da = leading(a);
  std::string_view db = leading(b);
  if (!da.empty() && !db.empty()) {
    auto strip = [](std::string_view d) {
      std::size_t z = 0;
      while (z + 1 < d.size() && d[z] == '0') ++z;
      return d.substr(z);
    };
    da = strip(da);
    db = strip(db);
    if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
    int c = da.compare(db);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (!da.empty()) return -1;
  if (!db.empty()) return 1;
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace pravex::config
