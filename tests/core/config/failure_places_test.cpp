// Readers of configuration files name the cause and the place of a failure: the line of an
// INI or value file, the byte of an object stream.  Every prefix of a fixture either reads
// or fails at a place inside the prefix.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/ini.hpp"
#include "config/object_stream.hpp"
#include "config/pref_storage.hpp"
#include "config/prefs_dict.hpp"
#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

using common::Place;
using common::ReadStatus;
using namespace std::string_literals;

// Counts a last line without its LF as a line, so "a\nb" gives 2 and "a\n" gives 1. Empty text
// returns early because back() on an empty view is undefined. The prefix tests use the result as
// the highest line number a failure may name.
std::uint64_t lines_in(std::string_view text) {
  if (text.empty()) return 0;
  return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
}

// A file from an editor that ends its lines with CR alone, LF alone or CR LF reads alike:
// the same values, and a bad line is found on the same line number.
TEST(IniFailurePlace, EveryLineEndReadsAlike) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    // The indented " more" continues x, and its value is joined with a plain LF whichever line end
    // the text uses, hence "1\nmore" for all three.
    const auto good = LoadConfigString("[a]" + end + "x = 1" + end + " more" + end + end + "y=2" + end);
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(good->value_or("a.x", ""), "1\nmore");
    EXPECT_EQ(good->value_or("a.y", ""), "2");
    const auto bad = LoadConfigString("[a]" + end + "x=1" + end + end + "garbage line" + end);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.outcome.at, 4u);
  }
}

TEST(IniFailurePlace, SentenceNamesLineAndCause) {
  struct Case {
    std::string text;
    std::uint64_t line;
    std::string sentence;
  };
  // The third text has two bad lines: the outcome is placed at the first, and its sentence counts
  // the other. In the last, y refers to an option z that does not exist, and the failure is placed
  // on the line of y.
  const Case cases[] = {
      {"[a]\nx=1\n\ngarbage line\n", 4, "line 4: no '=' in 'garbage line'"},
      {"stray=1\n[a]\n", 1, "line 1: 'stray=1' stands before the first section header"},
      {"[a]\n=1\nbad\n", 2, "line 2: no option name before the separator in '=1' (and 1 more bad lines)"},
      {"[a]\n x=1\n", 2, "line 2: indented line ' x=1' continues no option"},
      {"[a]\nx=1\ny=%(z)s\n", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto loaded = LoadConfigString(c.text);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.outcome.status, ReadStatus::malformed);
    EXPECT_EQ(loaded.outcome.place, Place::line);
    EXPECT_EQ(loaded.outcome.at, c.line);
    // An empty sentence in the table leaves the exact wording open; the check below still demands
    // that the text starts with the line number held in outcome.at.
    if (!c.sentence.empty()) {
      EXPECT_EQ(loaded.outcome.sentence, c.sentence);
    }
    EXPECT_TRUE(loaded.outcome.sentence.starts_with("line " + std::to_string(c.line) + ": "));
  }
}

TEST(IniFailurePlace, MissingFileIsCannotOpenWithItsName) {
  test::TempDir dir;
  const auto loaded = LoadConfig(dir / "nothing.ini");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error, "no config file");  // the old message stays
  EXPECT_EQ(loaded.outcome.status, ReadStatus::cannot_open);
  // message() puts the file name before the cause, while error keeps its fixed text without a
  // name.
  EXPECT_EQ(loaded.outcome.message(), (dir / "nothing.ini").string() + ": does not exist");
}

TEST(IniFailurePlace, FileOutcomeNamesTheFile) {
  test::TempDir dir;
  // The CR LF ends must not leak into the quoted text: the sentence expected below shows 'oops'
  // without a CR.
  test::write_bytes(dir / "seqdb.dat", "[layouts]\r\n5=Five\r\noops\r\n");
  const auto loaded = LoadConfig(dir / "seqdb.dat");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.outcome.message(), (dir / "seqdb.dat").string() + ": line 3: no '=' in 'oops'");
}

TEST(IniFailurePlace, EveryPrefixReadsOrFailsInsideIt) {
  const std::string fixture =
      "; options\r\n[DEFAULT]\r\nroot=C:\\Vantor\r\n[client]\r\nclientid=demo1\r\nfullname = Pat Sample ; a note\r\n"
      "remark=first\r\n  second line\r\n[paths]\r\ndata=%(root)s\\Clients\r\nREM done\r\n";
  // The whole fixture has to load first, so that a failure in the loop can come from the cut
  // alone.
  ASSERT_TRUE(LoadConfigString(fixture));
  for (std::size_t n = 0; n <= fixture.size(); ++n) {
    const std::string_view prefix(fixture.data(), n);
    const auto loaded = LoadConfigString(prefix);
    // A cut may leave a shorter but valid file, for example just after a complete line, so success
    // is accepted at any length.
    if (loaded) continue;
    SCOPED_TRACE(n);
    EXPECT_NE(loaded.outcome.status, ReadStatus::ok);
    EXPECT_EQ(loaded.outcome.place, Place::line);
    EXPECT_GE(loaded.outcome.at, 1u);
    // With n = 0 this bound is 0 while the one above asks for at least 1, so a failure on empty
    // text cannot pass: the empty prefix has to load.
    EXPECT_LE(loaded.outcome.at, lines_in(prefix));
    EXPECT_FALSE(loaded.outcome.sentence.empty());
  }
}

TEST(ObjectStreamFailurePlace, SentenceNamesOpcodeAndByte) {
  struct Case {
    std::string bytes;
    ReadStatus status;
    std::size_t at;
    std::string sentence;
  };
  // Offsets count from 0 and name the opcode, not its argument: in the first stream h is byte 3
  // and its index 7 is byte 4. Data that ends before STOP is placed one past the last byte, so the
  // two bytes of K\x01 give 2. The s suffix keeps the zero byte inside the first string, where a
  // plain C string would end.
  const Case cases[] = {
      {"]q\x00h\x07."s, ReadStatus::malformed, 3, "object stream: memo get of empty index 7 at byte 3"},
      {"K\x01\x63os\nsystem\n."s, ReadStatus::unsupported, 2,
       "object stream: opcode outside the plain-data set at byte 2"},
      {"U\x05"
       "ab"s,
       ReadStatus::truncated, 0, "object stream: length runs past the end of the data at byte 0"},
      {"K\x01"s, ReadStatus::truncated, 2, "object stream: data ends before STOP at byte 2"},
      {"\x80\x03K\x01."s, ReadStatus::unsupported, 0, "object stream: protocol level above 2 at byte 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto read = readObjectStream(c.bytes);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.outcome.status, c.status);
    EXPECT_EQ(read.outcome.place, Place::byte);
    EXPECT_EQ(read.outcome.at, c.at);
    EXPECT_EQ(read.outcome.sentence, c.sentence);
  }
}

TEST(ObjectStreamMemo, IsAMapFromWholeNumbersNotAnArray) {
  // A put to index 1210 in a short stream, got back twice: one shared list.
  std::string stream = "(]r\xba\x04\x00\x00j\xba\x04\x00\x00t."s;
  // The padding brings the stream to 400 bytes, still fewer than index 1210 (BA 04 00 00 in
  // little-endian order), so a memo limited by the stream's length would fail here.
  stream.append(400 - stream.size(), ' ');  // bytes after STOP are not looked at
  const auto read = readObjectStream(stream);
  ASSERT_TRUE(read) << read.error;
  const auto* items = read.value->as_sequence();
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->size(), 2u);
  // list() gives a pointer, so this demands one shared object; two separate lists with equal items
  // would not pass.
  EXPECT_EQ((*items)[0].list(), (*items)[1].list());
  // Protocol-0 text indices beyond any byte count are just as valid.
  const auto text = readObjectStream("(Nq\x01p99999999\ng99999999\nt."s);
  ASSERT_TRUE(text) << text.error;
  // A put leaves its value on the stack, so the None stored under 1 and 99999999 stays as the
  // first item and the single get adds the second.
  EXPECT_EQ(text.value->as_sequence()->size(), 2u);
}

TEST(ObjectStreamFailurePlace, EveryPrefixReadsOrFailsInsideIt) {
  auto classes = make_list({bytes_value("SMR"), bytes_value("EXP")});
  auto entry =
      make_tuple({bytes_value("demo1"), bytes_value("Pat Sample"), bytes_value("AbCdEfGhIjKlMnOpQrStUv"), classes});
  // The mix of kinds makes the writer use length-prefixed strings, fixed-width numbers and a long
  // written as a text line, so the cuts below fall inside each sort of argument.
  auto index = make_dict({{bytes_value("demo1"), entry},
                          {bytes_value("n"), StreamValue(70000)},
                          {text_value("f"), StreamValue(1.5)},
                          {bytes_value("l"), StreamValue(LongInteger{1LL << 40})}});
  const std::string level1 = writeObjectStream(index);
  const std::string level0 = "(dp0\nS'name'\np1\nS'it\\'s'\np2\nsS'n'\nI42\nsV\\u00e9\ng1\ns.";
  // The literal is split after \x01 because a following a or b would be taken as another hex digit
  // of the escape. The suffix at the end covers all the joined pieces and keeps their zero bytes.
  const std::string level2 =
      "\x80\x02}q\x00(U\x01"
      "a\x88U\x01"
      "b\x8a\x02\xff\x00u."s;
  for (const std::string& fixture : {level1, level0, level2}) {
    ASSERT_TRUE(readObjectStream(fixture)) << readObjectStream(fixture).error;
    // Unlike the INI loop this stops before the full size: STOP is the last byte of each fixture,
    // so every shorter prefix lacks it and must fail.
    for (std::size_t n = 0; n < fixture.size(); ++n) {
      const auto read = readObjectStream(std::string_view(fixture.data(), n));
      SCOPED_TRACE(n);
      ASSERT_FALSE(read) << "a stream cut before its STOP cannot read";
      EXPECT_NE(read.outcome.status, ReadStatus::ok);
      EXPECT_EQ(read.outcome.place, Place::byte);
      // Equality is allowed because running out of data is reported at the end position, which is
      // n itself.
      EXPECT_LE(read.outcome.at, n);
      EXPECT_EQ(read.outcome.sentence.find("object stream: "), 0u);
    }
  }
}

TEST(ValueFileFailurePlace, LineWithoutEqualsNamesFileAndLine) {
  test::TempDir dir;
  test::write_bytes(dir / "user.nin", "#\r\n# Last updated\r\n#\r\n\r\nClient_info = C:\\Data\r\ngarbage line\r\n");
  const auto read = ValueFileStorage(dir / "user.nin").read();
  ASSERT_TRUE(read.error);
  // The error's message and its cause word the same failure separately, and both carry the path,
  // so a change to one wording leaves the other check standing.
  EXPECT_EQ(read.error->message, "Could not parse line \"garbage line\" in " + (dir / "user.nin").string() + ".");
  EXPECT_EQ(read.error->cause.place, Place::line);
  EXPECT_EQ(read.error->cause.at, 6u);
  EXPECT_EQ(read.error->cause.message(), (dir / "user.nin").string() + ": line 6: no '=' in 'garbage line'");
}

TEST(ValueFileFailurePlace, EveryPrefixReadsOrFailsInsideIt) {
  test::TempDir dir;
  const std::string fixture =
      "#\r\n# Last updated: Tue Dec 15 11:57:17 2026\r\n#\r\n\r\n#\r\n# Client folder\r\n#\r\n"
      "Client_info = C:\\Data\r\n\r\n#\r\n# A flag\r\n#\r\nFlag = 1\r\n\r\nName = a=b\r\n";
  for (std::size_t n = 0; n <= fixture.size(); ++n) {
    const std::string prefix = fixture.substr(0, n);
    // The storage reads from a path, so each prefix replaces the contents of the same file before
    // a fresh ValueFileStorage reads it.
    test::write_bytes(dir / "v.nin", prefix);
    const auto read = ValueFileStorage(dir / "v.nin").read();
    SCOPED_TRACE(n);
    if (!read.error) continue;
    EXPECT_EQ(read.error->cause.place, Place::line);
    EXPECT_GE(read.error->cause.at, 1u);
    EXPECT_LE(read.error->cause.at, lines_in(prefix));
  }
}

TEST(DefinitionsFailure, CannotBeOpenedIsToldFromUnreadable) {
  test::TempDir dir;
  const auto missing = read_definitions(dir / "prefdict.pkl");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.error);
  EXPECT_EQ(missing.outcome.status, ReadStatus::cannot_open);

  // The stream stops after the key "abc", with no value, no SETITEMS and no STOP. Like the missing
  // file, this leaves error unset and is told apart by outcome.status.
  test::write_bytes(dir / "prefdict.pkl",
                    "}q\x00(U\x03"
                    "abc"s);
  const auto cut = read_definitions(dir / "prefdict.pkl");
  EXPECT_FALSE(cut);
  EXPECT_FALSE(cut.error);
  EXPECT_EQ(cut.outcome.status, ReadStatus::truncated);
  EXPECT_EQ(cut.outcome.place, Place::byte);
  EXPECT_EQ(cut.outcome.file, (dir / "prefdict.pkl").string());

  // This is a complete, readable stream, but it holds an empty list where a dictionary is needed,
  // so the shape is at fault and not the bytes.
  test::write_bytes(dir / "prefdict.pkl", "]."s);
  EXPECT_EQ(read_definitions(dir / "prefdict.pkl").outcome.status, ReadStatus::wrong_shape);

  // Reads as a dictionary with the number 5 under "01ab". The outer shape is right and one
  // definition is wrong, so here error is set, and its cause has to name the key.
  test::write_bytes(dir / "prefdict.pkl",
                    "}U\x04"
                    "01ab"
                    "K\x05s."s);
  const auto shape = read_definitions(dir / "prefdict.pkl");
  ASSERT_TRUE(shape.error);
  EXPECT_EQ(shape.error->message, "Invalid preference definition");
  EXPECT_EQ(shape.error->cause.status, ReadStatus::wrong_shape);
  EXPECT_NE(shape.error->cause.sentence.find("01ab"), std::string::npos);

  // PrefsDict passes the cause on beside its empty result.
  PrefsDictOptions options;
  options.basepath = dir.path();
  const auto none = PrefsDict("nothing.pkl", options);
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.error);
  EXPECT_EQ(none.outcome.status, ReadStatus::cannot_open);
}

}  // namespace
}  // namespace pravex::config
