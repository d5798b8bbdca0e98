#pragma once
// An advisory lock on a lock file, held from acquire() to release() or destruction.
// Holders of the same lock file wait for each other, whether they are other processes or
// other FileLock objects of this one (so a caller that holds the lock must not take it a
// second time: it would wait for itself).  The operating system drops the lock when its
// holder ends, however it ends.
//
//   FileLock lock;
//   if (!lock.acquire(clients_folder / "Clients.lock")) ...   // none within 30 s
//   ...                                                    // read, change, replace the guarded files
//   lock.release();                                        // or leave the scope

#include <chrono>
#include <filesystem>
#include <string>

namespace pravex::common {

class FileLock {
 public:
  // Does no I/O; see acquire.
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Creates the lock file when missing and waits up to `wait` for the lock.  False when
  // the file cannot be created or opened or the wait ran out; failure() then says which.
  bool acquire(const std::filesystem::path& lock_file, std::chrono::milliseconds wait = std::chrono::seconds(30));
  bool held() const { return handle_ != kNone; }
  void release();
  // Why the last acquire failed, naming the lock file ("<file>: <reason>"); empty after a success.
  const std::string& failure() const { return failure_; }

 private:
#if defined(_WIN32)
  using Handle = void*;
  static inline Handle const kNone = nullptr;
#else
  using Handle = int;
  static constexpr Handle kNone = -1;
#endif
  Handle handle_ = kNone;
  std::string failure_;
};

}  // namespace pravex::common
