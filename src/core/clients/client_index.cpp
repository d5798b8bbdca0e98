#include "clients/client_index.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include "clients/environment.hpp"
#include "clients/list_lines.hpp"
#include "clients/masking.hpp"
#include "clients/protocols.hpp"
#include "clients/records.hpp"
#include "clients/sham.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

namespace {

// What one directory pass over a client folder finds: its record file and the folders
// of the protocol classes (names compared without regard to case).
struct ClientFolder {
  std::optional<fs::path> record;
  std::optional<fs::path> unusable_record;  // a "CLIENT" that is no regular file (a folder, a FIFO)
  std::array<std::optional<fs::path>, 3> classes;
};

ClientFolder look_into(const fs::path& folder) {
  ClientFolder found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = common::windows_name(it->path().filename().string());
    std::error_code kind_ec;
    if (common::equal_nocase(name, "client")) {
      if (it->is_regular_file(kind_ec)) {
        if (!found.record || it->path() < *found.record) found.record = it->path();
      } else {
        found.unusable_record = it->path();
      }
      continue;
    }
    for (std::size_t i = 0; i < vals.size(); ++i)
      if (common::equal_nocase(name, vals[i]) && it->is_directory(kind_ec) &&
          (!found.classes[i] || it->path() < *found.classes[i]))
        found.classes[i] = it->path();
  }
  return found;
}

bool has_stage_file(const fs::path& class_folder) {
  std::error_code ec;
  for (fs::directory_iterator it(class_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    if (common::wildcard_match_nocase("Stages.*", it->path().filename().string()) && it->is_regular_file(kind_ec))
      return true;
  }
  return false;
}

fs::path scan_pattern(const config::Edict& env, const std::optional<fs::path>& pattern) {
  return pattern ? *pattern : env.DATAPATH / "*";
}

struct Rebuilt {
  ClientIndex index;
  common::Outcome outcome;
};

Rebuilt rebuild_index(const Busy* busy, const config::Edict& env, ScanReport* report = nullptr) {
  Rebuilt result;
  const auto folder = common::resolve_nocase(env.DATAPATH);
  // The scan, its back-fills and the new index are one step for other processes: one
  // that waits here scans the records as this one left them, and a client created
  // meanwhile is either in this scan or deletes the index after it.
  ClientsLock lock;
  const bool locked = folder && lock.acquire(*folder);
  result.index = detail::makeClist(busy, env, std::nullopt, true, true, report);
  if (!folder) {
    result.outcome = common::failed(common::ReadStatus::cannot_write,
                                    "the client folder " + env.DATAPATH.string() + " does not exist");
    return result;
  }
  if (!locked) {
    // The list is still made; an index stored without the lock could leave out a client
    // created while it was written.
    result.outcome = common::failed(common::ReadStatus::cannot_write, "the index is not stored: " + lock.failure());
    return result;
  }
  const fs::path work =
      common::resolve_nocase(*folder / std::string(kIndexWorkFile)).value_or(*folder / std::string(kIndexWorkFile));
  const fs::path index =
      common::resolve_nocase(*folder / std::string(kIndexFile)).value_or(*folder / std::string(kIndexFile));
  // A work file still there is left from a rebuild that was cut short (under the lock no
  // other rebuild runs), or a link someone planted: the name goes, never a file it names.
  std::error_code ec;
  fs::remove(work, ec);
  result.outcome =
      common::replace_file_atomically(work, encode_index(result.index), common::NewFileMode::owner_only, *folder);
  if (!result.outcome) return result;
  // Every client's name and GUID: a new index is its owner's alone, as a new record is; one
  // whose permissions were widened on purpose keeps them, as a rewritten record does.
  if (const auto old = fs::symlink_status(index, ec); !ec && fs::is_regular_file(old))
    fs::permissions(work, old.permissions(), ec);
  // Renaming over the old index replaces it in one step; a reader never sees a gap.
  fs::rename(work, index, ec);
  if (ec) {
    result.outcome =
        common::failed(common::ReadStatus::cannot_write, "cannot rename " + work.string() + ": " + ec.message());
    fs::remove(work, ec);
  }
  return result;
}

}  // namespace

namespace detail {

ClientIndex makeClist(const Busy* busy, const config::Edict& env, const std::optional<fs::path>& pattern, bool live,
                      bool index_rebuild, ScanReport* report) {
  BusyScope scope(busy, kBusyClients);
  const fs::path full = scan_pattern(env, pattern);
  const std::string wildcard = full.filename().string();

  struct Candidate {
    std::string key;  // the folder name in lower case
    fs::path folder;
  };
  std::vector<Candidate> candidates;
  for (auto& folder : common::list_matching(full.parent_path(), wildcard, common::EntryKind::folders)) {
    if (is_sham_folder(folder) == live) continue;
    candidates.push_back({common::lower_ascii(folder.filename().string()), std::move(folder)});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key < b.key; });

  ClientIndex index;
  index.reserve(candidates.size());
  bool backfilled = false;
  for (const auto& candidate : candidates) {
    scope.step(candidate.folder.filename().string());
    const ClientFolder contents = look_into(candidate.folder);
    if (!contents.record) {
      // A record that cannot be read as a file leaves the client out: say so and why.
      if (contents.unusable_record && report) {
        const auto kind = common::special_file_kind(*contents.unusable_record).value_or("no regular file");
        report->skipped.push_back(
            common::in_file(common::failed(common::ReadStatus::cannot_open, "is " + kind + ", not a regular file"),
                            *contents.unusable_record));
      }
      continue;
    }
    auto record = read_client_record(*contents.record);
    if (!record) {
      if (report) report->skipped.push_back(std::move(record.outcome));
      continue;
    }
    const std::string code = *record->find("client.clientid");
    if (live && common::lower_ascii(code) != candidate.key) continue;

    ClientIndexEntry entry;
    entry.code = code;
    entry.fullname = record->value_or("client.fullname", "");
    if (const auto* guid = record->find("client.xguid")) {
      entry.guid = *guid;
    } else {
      bool added = false;
      common::Outcome failure;
      updateGUIDentry(*contents.record, env, false, &added, &failure);
      if (!failure.ok() && report) report->write_failures.push_back(std::move(failure));
      backfilled = backfilled || added;
      const auto again = ReadClientFile(*contents.record);
      entry.guid = again ? again->value_or("client.xguid", std::string(kUnknownGuid)) : std::string(kUnknownGuid);
    }
    for (std::size_t i = 0; i < vals.size(); ++i)
      if (contents.classes[i] && has_stage_file(*contents.classes[i])) entry.classes.emplace_back(vals[i]);
    index.set(code, std::move(entry));
  }
  if (backfilled && !index_rebuild) {
    auto rebuilt = NewClientIndexNeeded(nullptr, env, 1);
    if (!rebuilt && report) report->write_failures.push_back(index_write_failure(env, rebuilt));
  }
  return index;
}

ClientIndex loadCdict(const Busy* busy, const config::Edict& env, std::string* write_error, ScanReport* report) {
  if (const auto path = common::resolve_nocase(env.DATAPATH / std::string(kIndexFile))) {
    // MappedFile refuses anything but a regular file (a folder of that name, say).  An
    // index past the size of any real one is not read either: like an unreadable one, it
    // is rebuilt from the records (which replaces it).
    std::error_code ec;
    if (const auto size = fs::file_size(*path, ec); ec || size <= config::kMaxIniFileBytes)
      if (const auto file = common::MappedFile::open(*path))
        if (auto index = decode_index(file->text())) return std::move(*index);
  }
  // Missing or unreadable: rebuilt as when it is missing.
  auto rebuilt = rebuild_index(busy, env, report);
  if (write_error) *write_error = rebuilt.outcome.message();
  if (!rebuilt.outcome && report) report->write_failures.push_back(index_write_failure(env, rebuilt.outcome));
  return std::move(rebuilt.index);
}

}  // namespace detail

ClientIndex ShamClientList(const Busy* busy, const config::Edict& env) {
  return detail::makeClist(busy, env, std::nullopt, false);
}

common::Outcome NewClientIndexNeeded(const Busy* busy, const config::Edict& env, int force) {
  if (force == 0) {
    ClientsLock lock;
    lock.acquire(env.DATAPATH);  // without it the index still goes: a rebuild finds it missing
    if (const auto path = common::resolve_nocase(env.DATAPATH / std::string(kIndexFile))) {
      std::error_code ec;
      fs::remove(*path, ec);  // already gone is fine
    }
    return common::succeeded();
  }
  return rebuild_index(busy, env).outcome;
}

std::vector<std::string> client_lines(const ClientIndex& index, bool protocol, std::string_view mode) {
  std::vector<std::pair<const std::string*, const ClientIndexEntry*>> ordered;
  ordered.reserve(index.size());
  for (const auto& [code, entry] : index)
    if (common::is_plain_name(code)) ordered.emplace_back(&code, &entry);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return detail::igsort(*a.first, *b.first) < 0; });

  std::vector<std::string> lines;
  lines.reserve(ordered.size() * (protocol ? 2 : 1));
  for (const auto& [code, entry] : ordered) {
    const std::string line = detail::makecname(*code, HIPAAstring(entry->fullname, entry->guid, mode));
    if (!protocol) {
      lines.push_back(line);
      continue;
    }
    // The fixed class order, whatever order the index file gave.
    for (auto cls : vals)
      if (std::find(entry->classes.begin(), entry->classes.end(), cls) != entry->classes.end())
        lines.push_back(detail::makecline(cls, line));
  }
  return lines;
}

std::vector<std::string> makeClist(const Busy* busy, const config::Edict& env, bool protocol,
                                   const std::optional<fs::path>& pattern, bool sham, ScanReport* report) {
  ClientIndex index;
  if (pattern)
    index = detail::makeClist(busy, env, pattern, !sham, false, report);
  else if (sham)
    index = detail::makeClist(busy, env, std::nullopt, false, false, report);
  else
    index = detail::loadCdict(busy, env, nullptr, report);
  return client_lines(index, protocol, select_mode(env));
}

std::vector<std::string> makeClist(const Busy* busy, bool protocol, const std::optional<fs::path>& pattern, bool sham,
                                   ScanReport* report) {
  return makeClist(busy, localedict(), protocol, pattern, sham, report);
}

common::Outcome index_write_failure(const config::Edict& env, const common::Outcome& written) {
  return common::in_file(
      common::failed(common::ReadStatus::cannot_write, "the client index cannot be written: " + written.message()),
      env.DATAPATH / std::string(kIndexFile));
}

fs::path list_base_folder(const config::Edict& env, const std::optional<fs::path>& pattern) {
  return pattern ? pattern->parent_path() : env.DATAPATH;
}

std::optional<config::ConfigDict> ChosenClient(const config::Edict& env, std::string_view line, bool protocol,
                                               const fs::path& base, ScanReport* report) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (words.size() < 2) {
    while (pos < line.size() && common::is_space(line[pos])) ++pos;
    if (pos >= line.size()) break;
    const std::size_t start = pos;
    while (pos < line.size() && !common::is_space(line[pos])) ++pos;
    words.push_back(line.substr(start, pos - start));
  }
  const std::size_t code_at = protocol ? 1 : 0;
  if (words.size() <= code_at) return std::nullopt;
  const std::string_view code = words[code_at];
  if (!common::is_plain_name(code) || (protocol && !common::is_plain_name(words[0]))) return std::nullopt;

  const fs::path record = base / std::string(code) / std::string(kRecordFile);
  auto client = ReadClientFile(record);
  if (!client) return std::nullopt;
  if (!client->contains("client.xguid")) {
    common::Outcome failure;
    UpdateClientGUIDEntry(*client->find("client.clientid"), env, &failure);
    if (!failure.ok() && report) report->write_failures.push_back(std::move(failure));
    if (auto again = ReadClientFile(record)) client = std::move(again);
  }
  if (protocol) client->set("pcode", std::string(words[0]));
  return client;
}

std::string PreselectLine(const config::Edict& env, const config::ConfigDict& previous, std::string_view previous_class,
                          bool protocol) {
  const std::string line =
      detail::makecname(previous.value_or("client.clientid", ""), HIPAA(previous, select_mode(env)));
  return protocol ? detail::makecline(previous_class, line) : line;
}

}  // namespace pravex::clients
