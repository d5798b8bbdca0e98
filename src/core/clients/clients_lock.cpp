#include "clients/clients_lock.hpp"

#include <map>
#include <system_error>

#include "common/paths.hpp"

namespace pravex::clients {

namespace fs = std::filesystem;

namespace {

// How often each lock file is held by this thread: a nested take only counts.
std::map<std::string, int>& depths() {
  static thread_local std::map<std::string, int> held;
  return held;
}

}  // namespace

bool ClientsLock::acquire(const fs::path& clients_folder, std::chrono::milliseconds wait) {
  release();
  const fs::path folder = common::resolve_nocase(clients_folder).value_or(clients_folder);
  const fs::path file = folder / std::string(kLockFile);
  std::error_code ec;
  std::string key = fs::weakly_canonical(file, ec).string();
  if (ec) key = file.string();
  int& depth = depths()[key];
  if (depth == 0 && !lock_.acquire(file, wait)) {
    depths().erase(key);
    return false;
  }
  ++depth;
  key_ = std::move(key);
  return true;
}

void ClientsLock::release() {
  if (key_.empty()) return;
  auto it = depths().find(key_);
  if (it != depths().end() && --it->second <= 0) depths().erase(it);
  lock_.release();  // holds the file only when this object took it first
  key_.clear();
}

}  // namespace pravex::clients
