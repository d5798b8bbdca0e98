#include "clients/records.hpp"

#include <system_error>

#include "clients/client_index.hpp"
#include "clients/clients_lock.hpp"
#include "clients/guid.hpp"
#include "clients/sham.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "common/text_file.hpp"
#include "config/ini.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

namespace {

// LoadConfig for a record: the file is read through MappedFile, which refuses anything
// but a regular file (the shared whole-file reader throws on a folder named CLIENT).
config::ConfigLoad load_record(const fs::path& path) {
  config::ConfigLoad none;
  const auto found = common::resolve_nocase(path);
  if (!found) {
    none.outcome = common::in_file(common::failed(common::ReadStatus::cannot_open, "does not exist"), path);
    return none;
  }
  // Refused by its size before it is opened: even a mapping of a huge file can fail.
  std::error_code ec;
  if (const auto size = fs::file_size(*found, ec); !ec && size > config::kMaxIniFileBytes) {
    none.outcome = common::in_file(common::too_large_file(size, config::kMaxIniFileBytes), *found);
    return none;
  }
  const auto file = common::MappedFile::open(*found);
  if (!file) {
    none.outcome = common::in_file(
        common::failed(common::ReadStatus::cannot_open, "cannot be read (not a readable regular file)"), *found);
    return none;
  }
  auto loaded = config::LoadConfigString(file->text());
  if (loaded)
    loaded->set(config::kFilenameKey, found->string());
  else
    loaded.outcome = common::in_file(std::move(loaded.outcome), *found);
  return loaded;
}

std::string record_text(config::ConfigDict dict) {
  dict.erase(config::kFilenameKey);
  dict.erase("pcode");
  return config::ConfigText(dict);
}

// A record holds personal data: a new one is readable by its owner alone.  A rewritten
// one keeps whatever permissions it had.
// With a `root` (the client folder of the installation), a record that a symbolic link
// places outside it is not written; without one, the link may not lead out of the folder
// that holds the record.
common::Outcome store(const fs::path& path, const config::ConfigDict& dict, const fs::path& root = {}) {
  const auto out = common::resolve_nocase_for_write(path);
  if (!out) return common::failed(common::ReadStatus::cannot_write, "no folder for " + path.string());
  // A record read from a small file can still write out large: its [DEFAULT] options go
  // into every section.  One the reader would refuse is not written at all.
  if (!config::fits_in_file(dict))
    return common::in_file(
        common::failed(common::ReadStatus::cannot_write,
                       "the record would hold more than the " + std::to_string(config::kMaxIniFileBytes >> 20) +
                           " MiB a record may hold (its [DEFAULT] options written out in "
                           "each of its sections)"),
        path);
  return common::replace_file_atomically(*out, record_text(dict), common::NewFileMode::owner_only, root);
}

}  // namespace

std::optional<config::ConfigDict> GetClientFile(const fs::path& folder) { return ReadClientFile(folder / "Client."); }

std::optional<config::ConfigDict> ReadClientFile(const fs::path& path) {
  return std::move(read_client_record(path).value);
}

common::Checked<config::ConfigDict> read_client_record(const fs::path& path) {
  common::Checked<config::ConfigDict> result;
  auto loaded = load_record(path);
  if (!loaded) {
    result.outcome = std::move(loaded.outcome);
    return result;
  }
  const auto* code = loaded->find("client.clientid");
  const std::string file = loaded->value_or(config::kFilenameKey, path.string());
  if (!code) {
    result.outcome = common::in_file(common::failed(common::ReadStatus::wrong_shape, "has no client.clientid"), file);
    return result;
  }
  if (!common::is_plain_name(*code)) {
    result.outcome = common::in_file(
        common::failed(common::ReadStatus::wrong_shape, "client code '" + *code + "' is not a plain folder name"),
        file);
    return result;
  }
  result.value = std::move(*loaded.config);
  return result;
}

common::Outcome WriteClientFile(config::ConfigDict& client, const config::Edict& env,
                                const std::optional<fs::path>& target) {
  client.erase("pcode");
  if (target) return store(*target, client);
  const auto* code = client.find("client.clientid");
  if (code && common::is_reserved_device_name(*code))
    return common::failed(common::ReadStatus::cannot_write,
                          "the client code \"" + *code + "\" is a name Windows keeps for a device");
  if (!code || !common::is_plain_name(*code))
    return common::failed(common::ReadStatus::cannot_write, "the record has no plain client code");
  return store(env.DATAPATH / *code / std::string(kRecordFile), client, env.DATAPATH);
}

std::string live_record_problem(const config::Edict& env, const fs::path& path, std::string_view code) {
  const fs::path folder = path.parent_path();
  const std::string shown = path.string();
  std::error_code ec;
  const auto data = common::resolve_nocase(env.DATAPATH);
  if (!data || !fs::equivalent(folder.parent_path(), *data, ec))
    return shown + ": not in a client folder of " + env.DATAPATH.string() +
           "; only a listed client's record is changed";
  const std::string folder_name = common::windows_name(folder.filename().string());
  if (common::lower_ascii(folder_name) != common::lower_ascii(code))
    return shown + ": holds the record of client " + std::string(code) + " but lies in the folder " + folder_name +
           " (a copy); only the record in the client's own folder is changed";
  if (is_sham_folder(folder))
    return shown + ": the folder " + folder_name +
           " is hidden (a sham client); only a listed client's record is changed";
  return {};
}

common::Outcome rewrite_client_record(config::ConfigDict& client, const fs::path& path, const config::Edict& env) {
  client.erase("pcode");
  return store(path, client, env.DATAPATH);
}

std::optional<config::ConfigDict> CreateNewClientEntry(std::string_view code, std::string_view fullname,
                                                       std::string_view dateofbirth, std::string_view biologicalsex,
                                                       const config::Edict& env, std::string_view remark,
                                                       common::Outcome* failure) {
  if (!common::is_plain_name(code)) return std::nullopt;
  ClientsLock lock;
  lock.acquire(env.DATAPATH);  // without it (a read-only folder) the write below fails anyway
  const fs::path wanted = env.DATAPATH / std::string(code);
  fs::path folder = common::resolve_nocase(wanted).value_or(wanted);
  std::error_code ec;
  fs::create_directory(folder, ec);  // an existing folder is fine

  config::ConfigDict dict;
  dict.set("client.clientid", std::string(code));
  dict.set("client.fullname", std::string(fullname));
  dict.set("client.dateofbirth", std::string(dateofbirth));
  dict.set("client.biologicalsex", std::string(biologicalsex));
  dict.set("Info.OriginDate", "yyyymmdd");
  if (!remark.empty()) dict.set("Info.Remark", std::string(remark));
  if (auto guid = xconvert(getGUID())) dict.set("client.xguid", std::move(*guid));
  if (auto written = store(folder / std::string(kRecordFile), dict, env.DATAPATH); !written) {
    if (failure) *failure = std::move(written);
    return std::nullopt;
  }
  return dict;
}

namespace detail {

GuidUpdate updateGUIDentry(const fs::path& record, const config::Edict& env, bool rebuild_index, bool* added,
                           common::Outcome* failure) {
  if (added) *added = false;
  const fs::path path = common::resolve_nocase(record).value_or(record);
  const fs::path clients_folder = path.parent_path().parent_path();
  ClientsLock lock;
  // Without the lock (a read-only folder, a holder that does not let go) the back-fill
  // still runs, as it would on a system without locks.
  lock.acquire(clients_folder);
  auto loaded = load_record(record);
  if (!loaded) return GuidUpdate::unreadable;
  const auto* code = loaded->find("client.clientid");
  if (!code) return GuidUpdate::no_clientid;
  if (!common::is_plain_name(*code)) return GuidUpdate::unreadable;
  if (loaded->contains("client.xguid")) return GuidUpdate::done;
  auto guid = xconvert(getGUID());
  if (!guid) return GuidUpdate::done;  // nothing to store
  loaded->set("client.xguid", std::move(*guid));
  // The index goes before the record changes, so that a kill between the two leaves no
  // index to disagree with the record (the next list rebuilds it).
  NewClientIndexNeeded(nullptr, env, 0);
  // The tool changes no file beyond the folders it manages: a record that a link places
  // elsewhere is read and listed, never rewritten.
  if (auto written = store(path, *loaded, clients_folder); !written) {
    if (failure) {
      *failure = common::in_file(common::failed(common::ReadStatus::cannot_write,
                                                "the new client GUID cannot be written: " + written.sentence),
                                 path);
    }
    return GuidUpdate::write_failed;
  }
  if (added) *added = true;
  if (rebuild_index) {
    auto rebuilt = NewClientIndexNeeded(nullptr, env, 1);
    if (!rebuilt && failure) *failure = index_write_failure(env, rebuilt);
  }
  return GuidUpdate::done;
}

}  // namespace detail

GuidUpdate UpdateClientGUIDEntry(std::string_view code, const config::Edict& env, common::Outcome* failure) {
  if (!common::is_plain_name(code)) return GuidUpdate::no_record;
  const auto record = common::resolve_nocase(env.DATAPATH / std::string(code) / std::string(kRecordFile));
  std::error_code ec;
  if (!record || !fs::is_regular_file(*record, ec)) return GuidUpdate::no_record;
  return detail::updateGUIDentry(*record, env, true, nullptr, failure);
}

}  // namespace pravex::clients
