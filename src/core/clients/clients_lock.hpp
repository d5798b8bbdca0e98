#pragma once
// The installation's lock over its client folders, records and index: "Clients.lock" in the
// folder of client folders.  Every step that reads, checks and then changes them holds it
// for the whole span, so two programs (two clinicians) working at once can neither lose
// one another's change nor both take one code.  A thread that holds it may take it again
// (an edit rebuilds the index, which takes it too): only the outermost holder locks and
// unlocks.
//
//   ClientsLock lock;
//   if (!lock.acquire(env.DATAPATH)) return refuse(lock.failure());   // "<lock file>: <reason>"
//   ...                                                             // read, check, write
//   lock.release();                                                 // or leave the scope

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_lock.hpp"

namespace pravex::clients {

inline constexpr std::string_view kLockFile = "Clients.lock";

class ClientsLock {
 public:
  ClientsLock() = default;
  ClientsLock(const ClientsLock&) = delete;
  ClientsLock& operator=(const ClientsLock&) = delete;
  ~ClientsLock() { release(); }

  // Takes the lock of the folder that holds client folders, waiting up to `wait` for
  // another holder.  True when held (also when this thread held it already).
  bool acquire(const std::filesystem::path& clients_folder, std::chrono::milliseconds wait = std::chrono::seconds(30));
  void release();
  bool held() const { return !key_.empty(); }
  // Why the last acquire failed, naming the lock file.
  const std::string& failure() const { return lock_.failure(); }

 private:
  common::FileLock lock_;
  std::string key_;  // the lock file this object counts in, while held
};

}  // namespace pravex::clients
