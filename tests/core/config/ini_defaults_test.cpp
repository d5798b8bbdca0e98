// [DEFAULT] options are held once and looked up by every section that takes them.  The
// dictionary must still read, iterate and change exactly as if each section held a copy.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "config/ini.hpp"
#include "support/sanitizers.hpp"
#include "support/temp_dir.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace pravex::config {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries entries_of(const ConfigDict& dict) { return Entries(dict.begin(), dict.end()); }

// Every listed key is found with its value, the dictionary holds nothing else, and it
// iterates in the listed order.
void expect_holds(const ConfigDict& dict, const Entries& expected) {
  EXPECT_EQ(entries_of(dict), expected);
  EXPECT_EQ(dict.size(), expected.size());
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(dict.contains(key));
    ASSERT_NE(dict.find(key), nullptr);
    EXPECT_EQ(*dict.find(key), value);
    EXPECT_EQ(dict.value_or(key, "?"), value);
  }
}

// The dictionary a section-by-section copy of [DEFAULT] gives: each section's own options in
// file order, then the DEFAULT options it lacks in DEFAULT order.
TEST(IniDefaults, ReadAsIfEverySectionHeldACopy) {
  struct Case {
    const char* name;
    std::string ini;
    Entries expected;
  };
  const Case cases[] = {
      {"own option overrides DEFAULT",
       "[DEFAULT]\na=1\nb=2\n[s]\nb=own\nc=3\n[t]\n",
       {{"s.b", "own"}, {"s.c", "3"}, {"s.a", "1"}, {"t.a", "1"}, {"t.b", "2"}}},
      {"references expanded per section, with __name__ and a section's own base",
       "[DEFAULT]\nbase=%(__name__)s/x\nplain = p \npath=%(base)s/%(id)s\n[One]\nid=1\n[two]\nid=2\nbase=B\n",
       {{"one.id", "1"},
        {"one.base", "One/x"},
        {"one.plain", "p"},
        {"one.path", "One/x/1"},
        {"two.id", "2"},
        {"two.base", "B"},
        {"two.plain", "p"},
        {"two.path", "B/2"}}},
      {"repeated section header, DEFAULT after the sections",
       "[s]\na=1\n[t]\nx=9\n[s]\nb=2\n[DEFAULT]\nd=0\n",
       {{"s.a", "1"}, {"s.b", "2"}, {"s.d", "0"}, {"t.x", "9"}, {"t.d", "0"}}},
      {"sections differing in case share keys; the later one's DEFAULT values win",
       "[DEFAULT]\na=1\n[S]\na=2\n[s]\nb=3\n[x.y]\n",
       {{"s.a", "1"}, {"s.b", "3"}, {"x.y.a", "1"}}},
      {"dotted DEFAULT option", "[DEFAULT]\nb.c=d\n[s]\nb.c=own\n[t]\n", {{"s.b.c", "own"}, {"t.b.c", "d"}}},
      {"dotted section", "[DEFAULT]\na=1\n[s]\n[s.t]\nb=2\n", {{"s.a", "1"}, {"s.t.b", "2"}, {"s.t.a", "1"}}},
      {"dotted option names on both sides",
       "[DEFAULT]\nb.c=d\n[s]\nb.c=own\n[t]\n[u.v]\nw=1\n",
       {{"s.b.c", "own"}, {"t.b.c", "d"}, {"u.v.w", "1"}, {"u.v.b.c", "d"}}},
      {"continued DEFAULT value", "[DEFAULT]\nm=1\n  2\n[s]\n", {{"s.m", "1\n2"}}},
      {"no sections", "[DEFAULT]\na=1\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = LoadConfigString(c.ini);
    ASSERT_TRUE(loaded) << loaded.error;
    expect_holds(*loaded, c.expected);
    EXPECT_FALSE(loaded->contains("default.a"));
    EXPECT_FALSE(loaded->contains("s.zz"));
    EXPECT_EQ(loaded->find("s."), nullptr);
    // A copy reads the same, and the same text written and read again gives the same.
    const ConfigDict copy = *loaded;
    EXPECT_EQ(entries_of(copy), c.expected);
    EXPECT_EQ(copy, *loaded);
    auto again = LoadConfigString(ConfigText(*loaded));
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(*again, *loaded);
  }
}

TEST(IniDefaults, StartingEntriesTakeTheFilesDefaultValues) {
  const ConfigDict start{{"s.a", "start"}, {"s.keep", "k"}, {"t.a", "other"}, {"top", "v"}};
  auto loaded = LoadConfigString("[DEFAULT]\na=1\nr=%(__name__)s!\n[s]\n", start);
  ASSERT_TRUE(loaded) << loaded.error;
  expect_holds(*loaded, {{"s.a", "1"}, {"s.keep", "k"}, {"t.a", "other"}, {"top", "v"}, {"s.r", "s!"}});
}

// A change to a key the section only inherits works as on a copy, in place, and leaves the
// other sections and every copy of the dictionary alone.
TEST(IniDefaults, ChangesToInheritedKeys) {
  const std::string ini = "[s]\nx=1\n[DEFAULT]\na=1\nb=%(__name__)s\n[t]\nc=3\n[u]\n";
  struct Case {
    const char* name;
    void (*change)(ConfigDict&);
    Entries expected;
  };
  const Case cases[] = {
      {"set inherited",
       [](ConfigDict& d) { d.set("t.a", "X"); },
       {{"s.x", "1"},
        {"s.a", "1"},
        {"s.b", "s"},
        {"t.c", "3"},
        {"t.a", "X"},
        {"t.b", "t"},
        {"u.a", "1"},
        {"u.b", "u"}}},
      {"set new key of an inheriting section",
       [](ConfigDict& d) { d.set("t.new", "N"); },
       {{"s.x", "1"},
        {"s.a", "1"},
        {"s.b", "s"},
        {"t.c", "3"},
        {"t.a", "1"},
        {"t.b", "t"},
        {"u.a", "1"},
        {"u.b", "u"},
        {"t.new", "N"}}},
      {"erase inherited",
       [](ConfigDict& d) { EXPECT_TRUE(d.erase("u.b")); },
       {{"s.x", "1"}, {"s.a", "1"}, {"s.b", "s"}, {"t.c", "3"}, {"t.a", "1"}, {"t.b", "t"}, {"u.a", "1"}}},
      {"erase own before the blocks",
       [](ConfigDict& d) { EXPECT_TRUE(d.erase("s.x")); },
       {{"s.a", "1"}, {"s.b", "s"}, {"t.c", "3"}, {"t.a", "1"}, {"t.b", "t"}, {"u.a", "1"}, {"u.b", "u"}}},
      {"operator[] and find change in place",
       [](ConfigDict& d) {
         d["s.a"] += "z";
         *d.find("u.b") = "B";
       },
       {{"s.x", "1"},
        {"s.a", "1z"},
        {"s.b", "s"},
        {"t.c", "3"},
        {"t.a", "1"},
        {"t.b", "t"},
        {"u.a", "1"},
        {"u.b", "B"}}},
      {"erase absent",
       [](ConfigDict& d) { EXPECT_FALSE(d.erase("v.a")); },
       {{"s.x", "1"},
        {"s.a", "1"},
        {"s.b", "s"},
        {"t.c", "3"},
        {"t.a", "1"},
        {"t.b", "t"},
        {"u.a", "1"},
        {"u.b", "u"}}},
      {"clear", [](ConfigDict& d) { d.clear(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = LoadConfigString(ini);
    ASSERT_TRUE(loaded) << loaded.error;
    const ConfigDict before = *loaded;
    ConfigDict changed = *loaded;
    c.change(changed);
    expect_holds(changed, c.expected);
    EXPECT_EQ(entries_of(*loaded), entries_of(before));
  }
  // An own option that overrides DEFAULT, erased, does not uncover the DEFAULT value.
  auto own = LoadConfigString("[DEFAULT]\na=1\n[s]\na=2\n");
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->erase("s.a"));
  expect_holds(*own, {});
}

// Small [DEFAULT] options over many sections: a few hundred kilobytes that copies would
// turn into gigabytes.
std::string default_bomb(int options, int sections, const std::string& extra_default = {}) {
  std::string ini = "[DEFAULT]\n" + extra_default;
  for (int i = 0; i < options; ++i) ini += "o" + std::to_string(i) + "=" + std::string(1000, 'x') + "\n";
  for (int i = 0; i < sections; ++i) ini += "[s" + std::to_string(i) + "]\n";
  return ini;
}

TEST(IniDefaults, ManySectionsUnderALargeDefaultLoad) {
  const std::string text = default_bomb(200, 20000, "name=%(__name__)s\n") + "[s7]\no5=own\n";
  ASSERT_LT(text.size(), 400'000u);
  auto loaded = LoadConfigString(text);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded->size(), 20000u * 201u);
  EXPECT_EQ(loaded->value_or("s19999.o199", "?"), std::string(1000, 'x'));
  EXPECT_EQ(loaded->value_or("s123.name", "?"), "s123");
  EXPECT_EQ(loaded->value_or("s7.o5", "?"), "own");
  EXPECT_FALSE(loaded->contains("s20000.o0"));
  EXPECT_FALSE(loaded->contains("s1.o200"));
  // Written out it would pass what the reader takes back: refused, nothing written.
  EXPECT_FALSE(fits_in_file(*loaded));
  test::TempDir dir;
  EXPECT_EQ(WriteConfig(*loaded, 0, dir / "out.ini"), kWriteTooLarge);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.ini"));
  // Changing one section takes in only that section's options.
  loaded->set("s5.o1", "changed");
  EXPECT_EQ(loaded->value_or("s5.o1", "?"), "changed");
  EXPECT_EQ(loaded->value_or("s5.o2", "?"), std::string(1000, 'x'));
  EXPECT_EQ(loaded->value_or("s6.o1", "?"), std::string(1000, 'x'));
  EXPECT_EQ(loaded->size(), 20000u * 201u);
}

// What is really stored stays bounded: sections that must take copies (dotted names) still
// meet the 64 MiB bound of the dictionary.
TEST(IniDefaults, CopiesThatWouldPassTheBoundAreRefused) {
  std::string ini = "[DEFAULT]\n";
  for (int i = 0; i < 200; ++i) ini += "o" + std::to_string(i) + "=" + std::string(1000, 'x') + "\n";
  for (int i = 0; i < 20000; ++i) ini += "[s." + std::to_string(i) + "]\n";
  auto loaded = LoadConfigString(ini);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error, "File expands beyond the size limit");
  EXPECT_EQ(loaded.outcome.sentence,
            "the file's 20000 sections, with the 200 options of [DEFAULT], would fill more than 64 MiB");
}

#ifndef _WIN32
#if !defined(PRAVEX_UNDER_ASAN)
// The memory a load takes is of the order of the file, not of the copies: the 361 KB file
// loads and answers lookups in a child whose address space is capped at 256 MiB.
[[noreturn]] void load_with_capped_memory(const std::string& text) {
  const rlim_t cap = rlim_t{256} << 20;
  const struct rlimit limit { cap, cap };
  setrlimit(RLIMIT_AS, &limit);
  auto loaded = LoadConfigString(text);
  const bool ok =
      loaded && loaded->value_or("s19999.o199", "") == std::string(1000, 'x') && loaded->size() == 200u * 20000u;
  std::_Exit(ok ? 0 : 1);
}

TEST(IniDefaultsDeathTest, ManySectionsLoadInBoundedMemory) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string text = default_bomb(200, 20000);
  EXPECT_EXIT(load_with_capped_memory(text), ::testing::ExitedWithCode(0), "");
}
#endif
#endif

}  // namespace
}  // namespace pravex::config
