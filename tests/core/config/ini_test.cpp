/*
 * Checks the reading of INI text into a flat dictionary keyed section.option, and the writing of
 * such a dictionary back to text. Reading tests pass text or a file to a load function and look at
 * values, failure reasons and size bounds; writing tests build or load a ConfigDict and compare
 * the exact bytes put out. The "__filename" entry links the two sides: LoadConfig sets it,
 * WriteConfigFD finds through it the earlier text to merge with, and WriteConfig takes it as the
 * target when none is given.
 */
#include "config/ini.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// A failed load and an absent key both give nullopt. The value is copied out because find points
// into the dictionary, which ends with this call.
std::optional<std::string> value_of(std::string_view ini, std::string_view key) {
  auto loaded = LoadConfigString(ini);
  if (!loaded) return std::nullopt;
  const std::string* v = loaded->find(key);
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

struct ValueCase {
  const char* ini;
  const char* key;
  const char* expected;
};

// A semicolon starts a note only if it is the value's first one and white space stands between it
// and the text before: "x ; note" gives x, but "x;y ;z" stays whole, and so does ";x". Blank and
// comment lines between an option and its indented lines do not end the value.
TEST(IniRead, ValueRules) {
  // Percent signs matter only in a value with a reference. "50%%" stays as it is, but in "%(y)s%%"
  // the value's own pair becomes one sign, while the pair brought in from y stays, as no reference
  // is left to call for another round: a%%b%.
  const ValueCase cases[] = {
      {"[s]\na = x ; note\n", "s.a", "x"},
      {"[s]\na = x;note\n", "s.a", "x;note"},
      {"[s]\na = x;y ;z\n", "s.a", "x;y ;z"},
      {"[s]\na = x\t; note\n", "s.a", "x"},
      {"[s]\na = ;x\n", "s.a", ";x"},
      {"[s]\na = \"\"\n", "s.a", ""},
      {"[s]\na = \" \"\n", "s.a", "\" \""},
      {"[Main]\nName = Value\n", "main.name", "Value"},
      {"[s]\na: b\n", "s.a", "b"},
      {"[s]\na=b=c\n", "s.a", "b=c"},
      {"[s]\na =   \n", "s.a", ""},
      {"[s]\nremark=1\n", "s.remark", "1"},
      {"[s]\nrem=1\n", "s.rem", "1"},
      {"[s]\r\na = 1\r\n", "s.a", "1"},
      {"[My Sect.ion] trailing\nA=1\n", "my sect.ion.a", "1"},
      {"[s]\na=1\n\n  more\n", "s.a", "1\nmore"},
      {"[s]\na=1\n# comment\n\tmore\n   \n  last\n", "s.a", "1\nmore\nlast"},
      {"[s]\na=1\na=2\n", "s.a", "2"},
      {"[s]\na=1\n[t]\nb=2\n[s]\nc=3\n", "s.c", "3"},
      {"[s]\nx=%(y)s\ny=2\n", "s.x", "2"},
      {"[s]\nx=50%\n", "s.x", "50%"},
      {"[s]\nx=50%%\n", "s.x", "50%%"},
      {"[s]\nx=%(y)s%%\ny=a%%b\n", "s.x", "a%%b%"},
      {"[s]\nx=%(Y)s\ny=2\n", "s.x", "2"},
      {"[Sec]\nx=%(__name__)s\n", "sec.x", "Sec"},
      {"[DEFAULT]\nd=7\n[s]\nx=%(d)s\n", "s.x", "7"},
      {"[DEFAULT]\na=1\n[s]\nb=2\n", "s.a", "1"},
      {"[DEFAULT]\na=1\n[s]\na=2\n", "s.a", "2"},
      {"[DEFAULT]\nx=%(__name__)s\n[s]\n", "s.x", "s"},
      {"[s]\nk=\xe9t\xc9\n", "s.k", "\xe9t\xc9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    auto v = value_of(c.ini, c.key);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.expected);
  }
}

TEST(IniRead, CommentsAndDefaultsYieldNoKeys) {
  // "rem = 1" is a comment because white space follows the word, while "rem=1" is an option in the
  // value rules above. Section s is left with the inherited a alone, hence size 1.
  auto loaded = LoadConfigString("# top\n[DEFAULT]\na=1\n[s]\nREM text\nrem = 1\n; semi\n");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), 1u);
  EXPECT_EQ(*loaded->find("s.a"), "1");
  EXPECT_FALSE(loaded->contains("default.a"));
}

TEST(IniRead, FailuresCarryTheirReason) {
  struct FailCase {
    const char* ini;
    const char* fragment;
  };
  const FailCase cases[] = {
      {"a=1\n[s]\n", "no section headers"},     {"[s]\n REM text\n", "[line 2]"},
      {"[s]\nnovalue\nok=1\n=x\n", "[line 4]"}, {"[s]\nx=%(z)s\n", "z"},
      {"[s]\nx=%(y)s 50%\ny=1\n", "%"},         {"[s]\nx=%(y)d\ny=1\n", "%"},
      {"[]\n", "no section headers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    auto loaded = LoadConfigString(c.ini);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.find(c.fragment), std::string::npos) << loaded.error;
  }
  auto bad = LoadConfigString("[s]\nnovalue\nok=1\n=x\n");
  EXPECT_EQ(bad.bad_lines, (std::vector<BadLine>{{2, "novalue"}, {4, "=x"}}));
}

// Ten rounds of expansion succeed; a chain that needs an eleventh fails.
TEST(IniRead, ExpansionRounds) {
  // Each link costs v0 one round: chain(2) gives v0=%(v1)s, v1=%(v2)s and v2=end, so v0 is done
  // after two.
  auto chain = [](int links) {
    std::string ini = "[s]\n";
    for (int i = 0; i < links; ++i) ini += "v" + std::to_string(i) + "=%(v" + std::to_string(i + 1) + ")s\n";
    ini += "v" + std::to_string(links) + "=end\n";
    return ini;
  };
  auto ten = LoadConfigString(chain(10));
  ASSERT_TRUE(ten) << ten.error;
  EXPECT_EQ(*ten->find("s.v0"), "end");
  EXPECT_FALSE(LoadConfigString(chain(11)));
  // A self reference never terminates and must fail rather than loop.
  EXPECT_FALSE(LoadConfigString("[s]\nx=%(x)s\n"));
}

// Eight options each naming the previous one ten times: 602 bytes that would expand to
// over a gigabyte.  The load must stop at the value bound with its cause.
std::string exploding_ini(int fan_out, int levels) {
  // A value at level k has 10 x fan_out^k bytes. At fan-out 10, v5 has 1,000,000 and stays under
  // the bound of 1,048,576, while v6 would have 10,000,000.
  std::string ini = "[s]\nv0=0123456789\n";
  for (int level = 1; level <= levels; ++level) {
    ini += "v" + std::to_string(level) + "=";
    for (int k = 0; k < fan_out; ++k) ini += "%(v" + std::to_string(level - 1) + ")s";
    ini += "\n";
  }
  return ini;
}

TEST(IniRead, ExpansionIsBounded) {
  auto bomb = LoadConfigString(exploding_ini(10, 8));
  ASSERT_FALSE(bomb);
  EXPECT_NE(bomb.error.find("expand beyond 1048576 bytes"), std::string::npos) << bomb.error.substr(0, 200);

  // Just under the value bound (10^5 x 10 bytes) still loads.
  auto large = LoadConfigString(exploding_ini(10, 5));
  ASSERT_TRUE(large) << large.error.substr(0, 200);
  EXPECT_EQ(large->find("s.v5")->size(), 1000000u);

  // Many values, each within its bound, that together pass the bound of the whole file:
  // a DEFAULT option of 1 MB expanded in forty sections.
  std::string many = "[DEFAULT]\nbig=";
  for (int k = 0; k < 100; ++k) many += "%(piece)s";
  many += "\npiece=" + std::string(10000, 'x') + "\n";
  for (int k = 0; k < 40; ++k) many += "[s" + std::to_string(k) + "]\n";
  auto file = LoadConfigString(many);
  ASSERT_FALSE(file);
  EXPECT_NE(file.error.find("with the file's other expanded values"), std::string::npos) << file.error.substr(0, 200);
}

// Every section takes the DEFAULT options it lacks.  Sections that inherit them store
// nothing per option; sections that take copies (a dotted name) are bounded, and a file
// past the bound is refused before the dictionary is built.
TEST(IniRead, DefaultsSpreadOverSectionsAreBounded) {
  auto ini = [](int options, std::size_t value_size, int sections, const std::string& section) {
    std::string text = "[DEFAULT]\n";
    for (int i = 0; i < options; ++i) text += "o" + std::to_string(i) + "=" + std::string(value_size, 'x') + "\n";
    for (int i = 0; i < sections; ++i) text += "[" + section + std::to_string(i) + "]\n";
    return text;
  };
  struct Case {
    int options;
    std::size_t value_size;
    int sections;
    const char* section;  // section name before its number
    bool loads;
  };
  const Case cases[] = {
      {200, 1000, 20000, "s", true},    // 361 KB that copies would turn into 4 GB
      {200, 1000, 20000, "s.", false},  // the same with copies
      {1, 1, 100000, "s", true},        // many sections, one small default each
      {20, 10000, 300, "s.", true},     // 60 MB of copies: just under the bound
      {20, 10000, 400, "s.", false},    // 80 MB: past it
      {20, 10000, 400, "s", true},      // inherited: no copies
      {0, 0, 100000, "s", true},        // no defaults at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.options) + " options of " + std::to_string(c.value_size) + " bytes, " +
                 std::to_string(c.sections) + " sections " + c.section);
    auto loaded = LoadConfigString(ini(c.options, c.value_size, c.sections, c.section));
    EXPECT_EQ(static_cast<bool>(loaded), c.loads) << loaded.error.substr(0, 300);
    if (c.loads) {
      // Inherited options count in size() though they are not stored per section: the first case
      // reports 200 x 20,000 = 4,000,000 entries.
      EXPECT_EQ(loaded->size(), static_cast<std::size_t>(c.options) * static_cast<std::size_t>(c.sections));
    } else {
      EXPECT_NE(loaded.outcome.sentence.find("would fill more than 64 MiB"), std::string::npos)
          << loaded.outcome.sentence;
      EXPECT_NE(loaded.outcome.sentence.find(std::to_string(c.options) + " options of [DEFAULT]"), std::string::npos);
    }
  }
  // A section's own option of a DEFAULT name counts once, as it is stored once.
  auto own = LoadConfigString("[DEFAULT]\na=" + std::string(1000, 'd') + "\n[s]\na=1\n");
  ASSERT_TRUE(own);
  EXPECT_EQ(*own->find("s.a"), "1");
}

TEST(IniRead, MessagesQuoteShortExcerpts) {
  const std::string long_line(100000, 'q');
  struct Case {
    std::string ini;
    const char* fragment;
  };
  const Case cases[] = {
      {long_line + "\n", "no section headers"},
      {"[s]\n" + long_line + "\n", "[line 2]"},
      {"[s]\nx=%(" + long_line + ")s\n", "bad interpolation variable reference"},
      {"[s]\nx=%(y)s " + long_line + " %\ny=1\n", "'%' must be followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fragment);
    auto loaded = LoadConfigString(c.ini);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error.find(c.fragment), std::string::npos) << loaded.error.substr(0, 300);
    EXPECT_LT(loaded.error.size(), 400u);
    EXPECT_LT(loaded.outcome.sentence.size(), 400u);
  }
  // Many bad lines: the first few are listed, the rest counted.
  std::string many = "[s]\n";
  for (int i = 0; i < 1000; ++i) many += "bad" + std::to_string(i) + "\n";
  auto bad = LoadConfigString(many);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.bad_lines.size(), 1000u);
  EXPECT_NE(bad.error.find("[line 6]: bad4"), std::string::npos) << bad.error;
  EXPECT_EQ(bad.error.find("[line 7]"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("(and 995 more bad lines)"), std::string::npos) << bad.error;
  EXPECT_EQ(bad.outcome.sentence, "line 2: no '=' in 'bad0' (and 999 more bad lines)");
}

TEST(IniRead, FilesBeyondTheSizeLimitAreRefused) {
  TempDir dir;
  // The text around the run of x takes 7 bytes: 4 for the header line, 2 for a= and 1 for the last
  // newline. This file is thus 7 bytes too long, and just.ini below, with 7 fewer, is exactly at
  // the limit, which is allowed.
  write_bytes(dir / "big.ini", "[s]\na=" + std::string(kMaxIniFileBytes, 'x') + "\n");
  auto big = LoadConfig(dir / "big.ini");
  ASSERT_FALSE(big);
  EXPECT_EQ(big.outcome.message(), (dir / "big.ini").string() + ": holds " + std::to_string(kMaxIniFileBytes + 7) +
                                       " bytes, more than the 4 MiB such a file may hold");
  // The single-option form reads only its first bytes, whatever the size.
  EXPECT_EQ(LoadSingleConfig(dir / "big.ini").size(), 0u);
  write_bytes(dir / "just.ini", "[s]\na=" + std::string(kMaxIniFileBytes - 7, 'x') + "\n");
  EXPECT_TRUE(LoadConfig(dir / "just.ini"));
}

TEST(IniRead, StartingEntriesAndFilename) {
  TempDir dir;
  write_bytes(dir / "Opts.INI", "[pravex]\nviewonly=1\n");
  ConfigDict start{{"pravex.viewonly", "0"}, {"other.k", "v"}};
  // The file is found although its name differs in case, and "__filename" records the spelling on
  // disk. Values from the file win over starting entries, which are themselves left unchanged.
  auto loaded = LoadConfig(dir / "opts.ini", start);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(*loaded->find("pravex.viewonly"), "1");
  EXPECT_EQ(*loaded->find("other.k"), "v");
  EXPECT_EQ(*loaded->find("__filename"), (dir / "Opts.INI").string());
  EXPECT_EQ(*start.find("pravex.viewonly"), "0");

  auto missing = LoadConfig(dir / "nope.ini");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, "no config file");
}

TEST(IniRead, SingleConfig) {
  TempDir dir;
  write_bytes(dir / "single", "A=1\nb : two\n[later]\nc=3\n");
  ConfigDict start{{"z", "9"}};
  // Keys are put in lower case and carry no section prefix; c lies behind the header and is left
  // out. A missing file is no error here but gives back the starting entries.
  ConfigDict got = LoadSingleConfig(dir / "single", start);
  EXPECT_EQ(got, (ConfigDict{{"z", "9"}, {"a", "1"}, {"b", "two"}}));
  EXPECT_EQ(LoadSingleConfig(dir / "missing", start), start);
}

TEST(Ini, MakesXdictAndNumsort) {
  // Keys are split at their last dot, so a.b.c becomes option c of section a.b. "__filename" has
  // no dot and is passed over.
  ConfigDict d{{"layouts.5", "x"}, {"__filename", "f"}, {"layouts.6i", "y"}, {"12.text", "t"}, {"a.b.c", "q"}};
  Xdict x = MakesXdict(d);
  EXPECT_EQ(x, (Xdict{{"layouts", {"5", "6i"}}, {"12", {"text"}}, {"a.b", {"c"}}}));

  std::vector<std::string> texts{"14", "abc", "6r", "5", "10c"};
  // numsort compares leading numbers by value, so 6r comes before 10c, and puts texts without one
  // last. Keys with equal numbers, such as 6i and 6r, compare as 0, so a stable sort is needed to
  // keep their given order.
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return numsort(a, b) < 0; });
  EXPECT_EQ(texts, (std::vector<std::string>{"5", "6r", "10c", "14", "abc"}));
  EXPECT_EQ(numsort("6i", "6r"), 0);
  EXPECT_EQ(numsort("007", "7"), 0);
  EXPECT_EQ(numsort("123456789012345678901234567890", "99"), 1);
  EXPECT_EQ(numsort("B", "a"), -1);
}

// Returns the text WriteConfigFD puts out. Its result, the number of keys without a section part
// ("__filename" not counted), goes to misnamed when a pointer is given.
std::string fd_text(const ConfigDict& d, std::string_view sort = {}, int* misnamed = nullptr) {
  std::ostringstream out;
  int n = WriteConfigFD(out, &d, 1, sort);
  if (misnamed) *misnamed = n;
  return out.str();
}

TEST(IniWrite, AppendPhase) {
  ConfigDict d{{"__filename", "/nonexistent/x.ini"},
               {"client.clientid", "demo1"},
               {"client.fullname", "Pat Sample"},
               {"Info.OriginDate", "yyyymmdd"}};
  // The file named by "__filename" does not exist, so there is nothing to merge with and the
  // entries are simply appended. The s order goes by byte value, which puts Info before client.
  EXPECT_EQ(fd_text(d, "s"),
            "\r\n[Info]\r\nOriginDate=yyyymmdd\r\n\r\n[client]\r\nclientid=demo1\r\nfullname=Pat Sample\r\n");

  ConfigDict n{{"l.10", "a"}, {"l.9", "b"}, {"k.x", "c"}, {"2.y", "d"}};
  // The n order looks at the whole key, and only a number at its very start counts as one: l.10
  // comes before l.9 by its characters. Without an order, as in the next check, entries keep that
  // of the dictionary.
  EXPECT_EQ(fd_text(n, "n"), "\r\n[2]\r\ny=d\r\n\r\n[k]\r\nx=c\r\n\r\n[l]\r\n10=a\r\n9=b\r\n");
  EXPECT_EQ(fd_text(n), "\r\n[l]\r\n10=a\r\n9=b\r\n\r\n[k]\r\nx=c\r\n\r\n[2]\r\ny=d\r\n");

  int misnamed = -1;
  ConfigDict bad{{"x", "2"}, {"a.b", "1"}, {"y", "3"}};
  EXPECT_EQ(fd_text(bad, "", &misnamed), "\r\n[a]\r\nb=1\r\n");
  EXPECT_EQ(misnamed, 2);

  std::ostringstream none;
  EXPECT_EQ(WriteConfigFD(none, nullptr), 0);
  EXPECT_TRUE(none.str().empty());
}

TEST(IniWrite, MultiLineValuesReadBack) {
  ConfigDict d{{"s.a", "one\ntwo\nthree"}, {"s.b", "x"}};
  auto back = LoadConfigString(fd_text(d));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back, d);
}

TEST(IniWrite, MergeIntoPreviousFile) {
  TempDir dir;
  const auto file = dir / "client.";
  // Old lines are matched to keys without regard to case and keep their spelling, as ClientID
  // does; its continuation line goes with the old value. Options and sections the dictionary lacks
  // are dropped, a section's comments with it.
  write_bytes(file,
              "; header comment\r\n"
              "loose line\r\n"
              "[Client]\r\n"
              "# about the id\r\n"
              "ClientID  =  old\r\n"
              "  continued\r\n"
              "Gone = x\r\n"
              "\r\n"
              "[Dropped]\r\n"
              "# dropped comment\r\n"
              "k=v\r\n"
              "[info]\n"
              "origin=1\n"
              "origin=2\n"
              "weird line\n");
  // A new option is added when the next header closes its section, as with added. [info] runs to
  // the end of the old file, so fresh is left for the append phase and comes under a second [info]
  // header, after [extra].
  ConfigDict d{{"__filename", file.string()}, {"client.clientid", "new"}, {"client.added", "yes"},
               {"info.origin", "9"},          {"info.fresh", "f"},        {"extra.k", "e"}};
  EXPECT_EQ(fd_text(d, "s"),
            "; header comment\r\n"
            "loose line\r\n"
            "[Client]\r\n"
            "# about the id\r\n"
            "ClientID=new\r\n"
            "\r\n"
            "added=yes\r\n"
            "\r\n"
            "[info]\r\n"
            "origin=9\r\n"
            "origin=2\r\n"
            "\r\n[extra]\r\nk=e\r\n"
            "\r\n[info]\r\nfresh=f\r\n");
  // The merged text reads back to the dictionary (without "__filename").
  const std::string merged = fd_text(d, "s");
  // Cut at the first header, because the merge keeps "loose line" above it and the reader refuses
  // text standing there.
  auto back = LoadConfigString(merged.substr(merged.find("[Client]")));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back->find("client.clientid"), "new");
  EXPECT_EQ(*back->find("info.fresh"), "f");
  EXPECT_FALSE(back->contains("dropped.k"));
  EXPECT_FALSE(back->contains("client.gone"));
}

TEST(IniWrite, WriteConfigToTarget) {
  TempDir dir;
  ConfigDict d{{"__filename", (dir / "src.ini").string()}, {"a.b", "1"}, {"x", "2"}};
  write_bytes(dir / "src.ini", "[keep]\nme=1\n");
  // The given target wins over "__filename", so src.ini is neither changed nor copied from. The
  // result 1 counts x, which has no section and is not written.
  EXPECT_EQ(WriteConfig(d, 1, dir / "out.ini"), 1);
  EXPECT_EQ(read_bytes(dir / "out.ini"), "\r\n[a]\r\nb=1\r\n");
  EXPECT_EQ(read_bytes(dir / "src.ini"), "[keep]\nme=1\n");
  EXPECT_EQ(WriteConfig(ConfigDict{{"a.b", "1"}}), kWriteNowhere);
  EXPECT_EQ(WriteConfig(d, 1, dir / "no" / "such" / "dir.ini"), kWriteCannotOpen);
}

TEST(IniWrite, WriteConfigSwapsThroughTemporaryFiles) {
  TempDir dir;
  const auto file = dir / "opts.ini";
  write_bytes(file, "# old comment\n[p]\nv=0\n");
  auto loaded = LoadConfig(file);
  ASSERT_TRUE(loaded);
  (*loaded)["p.v"] = "1";
  // With no target the text goes to the file named by "__filename". Unlike the merge of
  // WriteConfigFD above, the result holds the dictionary's entries alone, without the old comment.
  EXPECT_EQ(WriteConfig(*loaded, 1), 0);
  EXPECT_EQ(read_bytes(file), "\r\n[p]\r\nv=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "opts.ini$$"));
  EXPECT_FALSE(std::filesystem::exists(dir / "opts.iniX"));
}

}  // namespace
}  // namespace pravex::config
