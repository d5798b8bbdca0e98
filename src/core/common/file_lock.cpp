/*
 * Takes an exclusive lock by polling: acquire() opens the lock file, tries a lock call that does
 * not block, and sleeps between tries until the deadline. On success the open handle stays in
 * handle_, which marks the lock as held; on failure it is closed and failure_ gets the reason.
 * release() unlocks and closes, and leaves the lock file on disk.
 */
#include "common/file_lock.hpp"

#include <system_error>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace pravex::common {

namespace {
constexpr std::chrono::milliseconds kPoll{20};

std::string held_elsewhere(const std::filesystem::path& lock_file, std::chrono::milliseconds wait) {
  // Whole seconds only: a wait of 1500 ms is reported as 1 s.
  return lock_file.string() + ": another program kept the lock for " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " s; try again";
}

std::string cannot_open(const std::filesystem::path& lock_file, int code) {
  return lock_file.string() + ": cannot open the lock file: " + std::system_category().message(code);
}
}  // namespace

FileLock::~FileLock() { release(); }

bool FileLock::acquire(const std::filesystem::path& lock_file, std::chrono::milliseconds wait) {
  // A lock this object already holds is dropped first, so acquire() neither leaks the old handle
  // nor waits for itself; the old lock is gone even if the new attempt fails.
  release();
  failure_.clear();
  const auto deadline = std::chrono::steady_clock::now() + wait;
#if defined(_WIN32)
  HANDLE h = CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    failure_ = cannot_open(lock_file, static_cast<int>(GetLastError()));
    return false;
  }
  while (true) {
    // The zeroed offset and a length of 1 lock the first byte; release() must name the same range.
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      handle_ = h;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  CloseHandle(h);
  failure_ = held_elsewhere(lock_file, wait);
  return false;
#else
  // Not through a link: one planted under the name would make this create files elsewhere.
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure_ = cannot_open(lock_file, errno);
    return false;
  }
  // flock, not fcntl: fcntl locks belong to the process and vanish when any descriptor
  // of the file is closed, so two lock objects of one process would not exclude each
  // other.
  while (true) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      handle_ = fd;
      return true;
    }
    // Another holder or an interrupting signal is worth a retry; other errors end the wait at
    // once.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      failure_ = lock_file.string() + ": cannot lock: " + std::system_category().message(errno);
      break;
    }
    // Tested after a try, so a wait of zero still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      failure_ = held_elsewhere(lock_file, wait);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  ::close(fd);
  return false;
#endif
}

void FileLock::release() {
  if (handle_ == kNone) return;
#if defined(_WIN32)
  OVERLAPPED at{};
  UnlockFileEx(handle_, 0, 1, 0, &at);
  CloseHandle(handle_);
#else
  flock(handle_, LOCK_UN);
  ::close(handle_);
#endif
  handle_ = kNone;
}

}  // namespace pravex::common
