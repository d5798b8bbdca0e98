/*
 * Checks the text dump of a single recording file and of a folder, against a small recording that
 * make() builds in a temporary folder. The dump text goes to a string stream that the tests
 * search, while standard output is captured and thrown away.
 */
#include "rawfile/dump.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::rawfile {
namespace {

std::string make(const std::filesystem::path& path) {
  RecordingBuilder b(110);
  b.client("JDOE", "John Doe").date(733466).time_of_day(42934);
  // The 512 samples land in blocks of 256, so the first block's BLOCKLENGTH is 14 header bytes +
  // 256 * 2 = 526.
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 2));
  // The key 116 is stored low byte first, so its payload begins 74 00 00 00 in the folder dump.
  b.text_record(0x4000, 0, "C3-A1").key_record(0xF01F, 300, 116, 0);
  const auto bytes = b.build().bytes;
  test::write_bytes(path, bytes);
  return bytes;
}

TEST(Dump, FileShowsHeadersChannelsAndFirstBlocks) {
  test::TempDir dir;
  make(dir / "a.raw");
  std::ostringstream out;
  testing::internal::CaptureStdout();
  // The file was written as a.raw and is asked for as A.RAW, so the lookup has to ignore case.
  ASSERT_TRUE(dump_file(out, dir / "A.RAW"));
  testing::internal::GetCapturedStdout();
  const auto text = out.str();
  for (const char* want : {"length 512 samples at 256", "initial sites (1): [C3-A1]", "channels 1, scale factors: 1",
                           "CLIENTCODE     JDOE", "DATECODE       733466  2009-02-28 11:55",
                           "channel 0 @334: DEVICETYPE 0", "first block: BLOCKLENGTH 526"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  }
  std::ostringstream bad;
  test::write_bytes(dir / "junk.raw", "junk");
  EXPECT_FALSE(dump_file(bad, dir / "junk.raw"));
  EXPECT_FALSE(dump_file(bad, dir / "missing.raw"));
}

TEST(Dump, FolderListsThenShowsTheFirstRecordingsRecords) {
  test::TempDir dir;
  make(dir / "client" / "SMR" / "a.raw");
  std::ostringstream out;
  testing::internal::CaptureStdout();
  EXPECT_EQ(dump_folder(out, dir / "client"), 1u);
  testing::internal::GetCapturedStdout();
  const auto text = out.str();
  EXPECT_NE(text.find("(CCCCIRI:a.raw)"), std::string::npos) << text;
  EXPECT_NE(text.find("1 paths\n"), std::string::npos);
  EXPECT_NE(text.find("control records: 2 (status 0)"), std::string::npos);
  // size, code in hexadecimal, time, payload
  EXPECT_NE(text.find("   16 f01f      300 74000000"), std::string::npos) << text;
}

}  // namespace
}  // namespace pravex::rawfile
