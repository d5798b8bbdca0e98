/*
 * Checks how a client's recordings are gathered from a folder tree and put in order of their
 * start. Each test writes small recordings into its own temporary folder, asks for the sessions
 * and compares file names, since the order of the names shows the sorting. Recordings that cannot
 * be read must be reported beside the good ones instead of ending the search, and a search without
 * a client must say why.
 */
#include "session/client_sessions.hpp"

#include <gtest/gtest.h>

#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::session {
namespace {

using rawfile::RecordingBuilder;

// Writes one second of silence from March 2024 with one feedback start. Only day and time of day
// differ between files, so they alone decide the order.
void put(const std::filesystem::path& path, int day, std::uint32_t time_of_day) {
  RecordingBuilder b;
  b.rate(256).date(2024, 3, static_cast<unsigned>(day)).time_of_day(time_of_day);
  const std::vector<std::int16_t> samples(256, 0);
  b.channel_samples(b.add_channel(), samples);
  b.number_record(rawfile::make_code(rawfile::ActionGroup::event, rawfile::ActionKind::feedback_start, 0), 0, 0);
  test::write_bytes(path, b.build().bytes);
}

std::vector<std::string> names(const ClientSessions& all) {
  std::vector<std::string> out;
  for (const auto& f : all.sessions) out.push_back(std::filesystem::path(f.file).filename().string());
  return out;
}

TEST(ClientSessions, InStartOrderAcrossClassFoldersWithBrokenOnesNamed) {
  test::TempDir dir;
  const auto client = dir / "AB123";
  put(client / "SMR" / "B.RAW", 2, 3600);
  put(client / "SMR" / "A.RAW", 2, 7200);  // later the same day, though its name sorts first
  put(client / "ALPHA" / "C.RAW", 1, 80000);
  put(client / ".hidden" / "D.RAW", 1, 0);  // no protocol class
  test::write_bytes(client / "SMR" / "BROKEN.RAW", "no recording");

  const ClientSessions all = client_sessions(dir.path(), "ab123");  // the code in another case
  EXPECT_TRUE(all.found);
  EXPECT_EQ(names(all), (std::vector<std::string>{"C.RAW", "B.RAW", "A.RAW"}));
  ASSERT_EQ(all.left_out.size(), 1u);
  EXPECT_NE(all.left_out[0].message().find("BROKEN.RAW: "), std::string::npos);
  // The 12 bytes of text are too short for a recording, which is reported as truncated.
  EXPECT_EQ(all.left_out[0].status, common::ReadStatus::truncated);
}

TEST(ClientSessions, UndatedRecordingsComeLast) {
  test::TempDir dir;
  // A day has 86400 seconds, so 90000 is no time of day. The file is dated the 1st and passed
  // first, yet must follow the one of the 28th.
  put(dir / "X" / "undated.RAW", 1, 90000);  // no time of day: no start
  put(dir / "Y" / "dated.RAW", 28, 0);
  const auto all = sessions_of({dir / "X" / "undated.RAW", dir / "Y" / "dated.RAW"});
  EXPECT_EQ(names(all), (std::vector<std::string>{"dated.RAW", "undated.RAW"}));
  EXPECT_FALSE(all.sessions[1].start);
}

TEST(ClientSessions, NoSuchClientOrFolderIsToldWhy) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "AB123");
  EXPECT_EQ(client_sessions(dir.path(), "ZZ9").found.sentence, "no client ZZ9 in " + dir.path().string());
  EXPECT_EQ(client_sessions(dir.path(), "../AB123").found.sentence, "\"../AB123\" is no client code");
  EXPECT_NE(client_sessions(dir / "nowhere", "AB123").found.sentence.find("does not exist"), std::string::npos);
  // A client folder without recordings counts as found; the empty list is the answer, not a
  // failure.
  const auto empty = client_sessions(dir.path(), "AB123");
  EXPECT_TRUE(empty.found);
  EXPECT_TRUE(empty.sessions.empty());
}

}  // namespace
}  // namespace pravex::session
