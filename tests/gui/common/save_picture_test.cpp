// Pictures saved to a file go through one writer: each format is drawn whole into memory
// and replaces the file atomically; a link, a FIFO or a device is refused and left as it
// was; a full disk is a failure with its cause and leaves no file, not even a temporary.
#include "gui/common/save_picture.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QPainter>
#include <filesystem>
#include <functional>

#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

const PictureSetup kSpec{QSize(400, 300), QStringLiteral("A test picture"), QString(), false};

bool draw_something(QPaintDevice& device) {
  QPainter p;
  if (!p.begin(&device)) return false;
  p.setPen(Qt::blue);
  p.drawLine(0, 0, 399, 299);
  p.drawText(QPoint(20, 40), QStringLiteral("Pravex"));
  return p.end();
}

std::size_t entries_in(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(SavePicture, EachFormatIsWrittenWholeAndOnlyOverAnOrdinaryFile) {
  pravex::test::TempDir dir;
  pravex::test::write_bytes(dir / "victim.txt", "precious");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* head;    // the written file's first bytes; empty: refused
    const char* reason;  // part of the refusal
  };
  const Case cases[] = {
      {"new.png", [](const fs::path&) {}, "\x89PNG", ""},
      {"old.svg", [](const fs::path& t) { pravex::test::write_bytes(t, "old"); }, "<?xml", ""},
      {"new.pdf", [](const fs::path&) {}, "%PDF", ""},
      {"link.png", [&](const fs::path& t) { fs::create_symlink(dir / "victim.txt", t); }, "", "it is a symbolic link"},
      {"fifo.svg", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, "", "it is a FIFO"},
      {"folder.pdf", [](const fs::path& t) { fs::create_directory(t); }, "", "it is a folder"},
      {"picture.gif", [](const fs::path&) {}, "", "is not a .png, .svg or .pdf file name"},
      // A recording saved under a picture's name, as when it is the window's own input.
      {"recording.png", [](const fs::path& t) { pravex::test::write_bytes(t, std::string("RAWD\x6e\x00", 6)); }, "",
       "it holds a recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / c.name;
    c.make(out);
    const auto kind = fs::symlink_status(out).type();
    const common::Outcome saved = save_picture(out, kSpec, draw_something);
    if (*c.head != '\0') {
      EXPECT_TRUE(saved) << saved.message();
      EXPECT_EQ(pravex::test::read_bytes(out).rfind(c.head, 0), 0u);
    } else {
      EXPECT_FALSE(saved);
      EXPECT_NE(saved.message().find(c.reason), std::string::npos) << saved.message();
      EXPECT_EQ(fs::symlink_status(out).type(), kind);
    }
  }
  EXPECT_EQ(pravex::test::read_bytes(dir / "victim.txt"), "precious");
  EXPECT_EQ(entries_in(dir.path()), 1 + std::size(cases) - 1);  // every case's entry but the gif; no temporary
}

// A file size limit stands in for a full disk: the write fails with the system's cause,
// and neither the picture nor a temporary is left (an older picture keeps its bytes).
TEST(SavePicture, AFullDiskIsAFailureAndLeavesTheOldPicture) {
  pravex::test::TempDir dir;
  pravex::test::write_bytes(dir / "kept.svg", "old picture");
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit small = was;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const common::Outcome fresh = save_picture(dir / "fresh.png", kSpec, draw_something);
  const common::Outcome kept = save_picture(dir / "kept.svg", kSpec, draw_something);
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  for (const common::Outcome* o : {&fresh, &kept}) {
    EXPECT_FALSE(*o);
    EXPECT_NE(o->message().find("cannot be written: File too large"), std::string::npos) << o->message();
  }
  EXPECT_FALSE(fs::exists(dir / "fresh.png"));
  EXPECT_EQ(pravex::test::read_bytes(dir / "kept.svg"), "old picture");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace pravex::gui
