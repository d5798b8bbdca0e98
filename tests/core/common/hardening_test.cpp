// Files that are not regular, permissions of rewritten files, symbolic links, the
// advisory lock and the page releaser of large mappings.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <future>
#include <thread>

#include "common/atomic_write.hpp"
#include "common/file_lock.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/platform.hpp"
#include "support/temp_dir.hpp"

namespace pravex::common {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_bytes;

#if !defined(_WIN32)
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// A FIFO opened for reading waits for a writer; the readers must refuse it at once.
// Run in a thread so that a regression fails the test instead of hanging it.
TEST(RegularFilesOnly, FifoDeviceAndFolderAreRefusedAtOnce) {
  TempDir dir;
  const auto fifo = dir / "X.RAW";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto refused = std::async(std::launch::async, [&] {
    return !MappedFile::open(fifo) && !read_file(fifo) && !MappedFile::open("/dev/zero") && !read_file("/dev/null") &&
           !MappedFile::open(dir.path());
  });
  ASSERT_EQ(refused.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "a reader blocked";
  EXPECT_TRUE(refused.get());
  EXPECT_EQ(special_file_kind(fifo), "a FIFO");
  EXPECT_EQ(special_file_kind("/dev/null"), "a device");
  EXPECT_EQ(special_file_kind(dir.path()), "a folder");
  EXPECT_FALSE(special_file_kind(dir / "missing"));
  write_bytes(dir / "plain", "x");
  EXPECT_FALSE(special_file_kind(dir / "plain"));
}
#else
// Windows has no FIFOs; its device names and folders must be refused as readily.
TEST(RegularFilesOnly, DeviceAndFolderAreRefusedAtOnce) {
  TempDir dir;
  auto refused = std::async(std::launch::async, [&] {
    return !MappedFile::open("NUL") && !read_file("NUL") && !MappedFile::open(dir / "CON") && !read_file(dir / "CON") &&
           !MappedFile::open(dir.path()) && !read_file(dir.path());
  });
  ASSERT_EQ(refused.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "a reader blocked";
  EXPECT_TRUE(refused.get());
  EXPECT_EQ(special_file_kind(dir.path()), "a folder");
  EXPECT_FALSE(special_file_kind(dir / "missing"));
  write_bytes(dir / "plain", "x");
  EXPECT_FALSE(special_file_kind(dir / "plain"));
}
#endif

TEST(AtomicWrite, KeepsPermissionBitsAndGivesNewFilesTheirMode) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows files have no permission bits (the read-only attribute is tested in platform_test)";
#else
  TempDir dir;
  const auto secret = dir / "secret";
  write_bytes(secret, "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_TRUE(replace_file_atomically(secret, "new"));
  EXPECT_EQ(test::read_bytes(secret), "new");
  EXPECT_EQ(mode_of(secret), 0600u);

  const auto shared = dir / "shared";
  write_bytes(shared, "old");
  ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file_atomically(shared, "new", NewFileMode::owner_only));
  EXPECT_EQ(mode_of(shared), 0640u);  // an existing file keeps its mode whatever is asked

  const mode_t mask = ::umask(0022);
  ::umask(mask);
  ASSERT_TRUE(replace_file_atomically(dir / "fresh", "x"));
  EXPECT_EQ(mode_of(dir / "fresh"), 0666u & ~mask);
  ASSERT_TRUE(replace_file_atomically(dir / "private", "x", NewFileMode::owner_only));
  EXPECT_EQ(mode_of(dir / "private"), 0600u);
#endif
}

// Links planted as the target or on the way: see write_targets_test.cpp.

// The temporary is a new file: a name taken by anything, a link to a file that does not
// exist yet included, is never written through.
TEST(AtomicWrite, NewFileNeverGoesThroughAnExistingName) {
#if defined(_WIN32)
  GTEST_SKIP() << "making symbolic links needs a privilege Windows users rarely have";
#else
  TempDir dir;
  fs::create_symlink(dir / "made-elsewhere", dir / "dangling");
  write_bytes(dir / "existing", "old");
  EXPECT_FALSE(platform::write_new_file(dir / "dangling", "x").empty());
  EXPECT_FALSE(fs::exists(dir / "made-elsewhere"));
  EXPECT_FALSE(platform::write_new_file(dir / "existing", "x").empty());
  EXPECT_EQ(test::read_bytes(dir / "existing"), "old");
#endif
}

TEST(Paths, RealPathInsideFollowsLinksAndRefusesThoseLeadingOut) {
#if defined(_WIN32)
  GTEST_SKIP() << "making symbolic links needs a privilege Windows users rarely have";
#else
  TempDir dir;
  write_bytes(dir / "root" / "a" / "CLIENT", "x");
  write_bytes(dir / "elsewhere" / "b" / "CLIENT", "x");
  fs::create_directory_symlink(dir / "elsewhere" / "b", dir / "root" / "b");
  fs::create_directory_symlink(dir / "root" / "a", dir / "root" / "c");
  const auto inside = real_path_inside(dir / "root" / "a" / "CLIENT", dir / "root");
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside, fs::canonical(dir / "root" / "a" / "CLIENT"));
  EXPECT_TRUE(real_path_inside(dir / "root" / "c" / "CLIENT", dir / "root"));
  EXPECT_FALSE(real_path_inside(dir / "root" / "b" / "CLIENT", dir / "root"));
  EXPECT_FALSE(real_path_inside(dir / "rootx" / "CLIENT", dir / "root"));
  EXPECT_TRUE(real_path_inside(dir / "root" / "a" / "new", dir / "root"));  // not there yet
#endif
}

// Two holders of one lock file exclude each other, also within one process.
TEST(FileLock, SecondHolderWaitsUntilTheFirstLetsGo) {
  TempDir dir;
  const auto lock_file = dir / "Clients.lock";
  FileLock first;
  ASSERT_TRUE(first.acquire(lock_file));
  FileLock second;
  EXPECT_FALSE(second.acquire(lock_file, std::chrono::milliseconds(100)));
  auto waiting = std::async(std::launch::async, [&] {
    FileLock third;
    return third.acquire(lock_file, std::chrono::seconds(10));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  first.release();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  EXPECT_TRUE(waiting.get());
  EXPECT_FALSE(FileLock().acquire(dir / "missing-folder" / "x.lock", std::chrono::milliseconds(10)));
}

}  // namespace
}  // namespace pravex::common
