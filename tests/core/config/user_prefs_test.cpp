/*
 * Checks a preference set from opening to storing, over a value file, an INI file and storages in
 * memory. The tests share one group of definition tables. Opening reads text, converts it by each
 * preference's type and writes the defaults if nothing known was found. An assignment converts the
 * other way and, while storeOnChange is on, rewrites the whole storage. The tests follow both
 * directions and what stays in the set, the file and the error when a conversion or a write fails.
 */
#include "config/user_prefs.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "config/literal.hpp"
#include "stream_values.hpp"
#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

using test::read_bytes;
using test::TempDir;
using test::write_bytes;

using test_values::B;
using test_values::I;

// Builds a definition tuple of type, default and comment. The fourth part is added only for a
// locked value of 0 or more, so the default of -1 gives a tuple of three.
StreamValue entry(std::string_view type, StreamValue dflt, std::string_view comment, int locked = -1) {
  std::vector<StreamValue> parts{B(type), std::move(dflt), B(comment)};
  if (locked >= 0) parts.push_back(I(locked));
  return make_tuple(std::move(parts));
}

// A definition's tables with one preference of every type.
struct Tables {
  StreamValue order;
  DictPtr allowed = std::make_shared<StreamDict>();
  DictPtr enums = std::make_shared<StreamDict>();
  StreamValue deprecated = make_list({B("Old one")});

  // Fills the order list and the allowed dictionary together, so that both hold the same names up
  // to the point where the order is made.
  Tables() {
    std::vector<StreamValue> names;
    auto add = [&](std::string_view name, StreamValue e) {
      names.push_back(B(name));
      allowed->set(name, std::move(e));
    };
    add("Client info", entry("string", B("C:\\Data"), "Client folder"));
    add("Flag", entry("boolean", StreamValue(true), "A flag"));
    add("Mode", entry("enum", B("b"), "The mode"));
    add("Count", entry("integer", I(3), "How many"));
    add("Mask", entry("hex", B("0xff"), "Mask"));
    add("Ratio", entry("float", StreamValue(0.5), "Ratio"));
    add("Secret", entry("password", B(""), "Password"));
    add("Notes", entry("text", B(""), "Notes\nsecond comment line"));
    add("Font", entry("font", make_tuple({B("Arial"), I(10)}), "Font"));
    add("Fixed", entry("integer", I(1), "Locked number", 1));
    add("Colour", entry("color", B("red"), "Colour"));
    order = make_list(std::move(names));
    // Added after the order list was built: 12 names are allowed but only 11 are ordered. The
    // tests use this to tell a known preference from a listed one.
    allowed->set("Hidden", entry("string", B("h"), "Not in the order"));
    enums->set("Mode", make_list({B("a"), B("b"), B("c")}));
  }
};

// Collects the values that reading refuses. The callback captures this object's address, so a
// Reports must outlive every use of its callback.
struct Reports {
  std::vector<std::string> values;
  SayWhy callback() {
    return [this](std::string_view value, std::string_view, const StreamValue&, std::string_view) {
      values.emplace_back(value);
    };
  }
};

PrefsOutcome<UserPrefs> open_set(const std::filesystem::path& file, const Tables& t, SayWhy saywhy) {
  return UserPrefs::open(file, t.order, t.allowed, t.enums, t.deprecated, std::move(saywhy));
}

// Replaces the time in the file header with a fixed word so that the rest can be compared exactly.
// The day may be padded with a space, as in "Jan  5", which the pattern allows for.
std::string without_time(std::string text) {
  return std::regex_replace(
      text, std::regex("# Last updated: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}"),
      "# Last updated: TIME");
}

TEST(UserPrefs, MissingFileIsCreatedWithDefaults) {
  TempDir dir;
  Tables t;
  Reports reports;
  auto set = open_set(dir / "prefs.nin", t, reports.callback());
  ASSERT_TRUE(set) << set.error->message;
  EXPECT_EQ(*set.value->get("Client info"), B("C:\\Data"));
  EXPECT_EQ(*set.value->get("Hidden"), B("h"));
  EXPECT_TRUE(set.value->contains("Hidden"));
  // Only the ordered names are counted; Hidden can be read and is contained, yet isn't among the
  // keys.
  EXPECT_EQ(set.value->keys().size(), 11u);
  const std::string text = without_time(read_bytes(dir / "prefs.nin"));
  // A search from the back limited to position 0 matches only at the start, so this pins the
  // file's header and the first entry's comment block.
  EXPECT_EQ(text.rfind("#\r\n# Last updated: TIME\r\n#\r\n\r\n#\r\n# Client folder\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("#\r\n# Client folder\r\n#\r\nClient_info = C:\\Data\r\n\r\n"), std::string::npos);
  EXPECT_NE(text.find("#\r\n# Notes\r\n# second comment line\r\n#\r\nNotes = \r\n\r\n"), std::string::npos);
  EXPECT_NE(text.find("Flag = 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("Font = ('Arial', 10)\r\n"), std::string::npos);
  EXPECT_NE(text.find("Ratio = 0.5\r\n"), std::string::npos);
  // A preference outside the order has a value in the set but is left out of the file.
  EXPECT_EQ(text.find("Hidden"), std::string::npos);
  EXPECT_TRUE(reports.values.empty());
  // Reading the written file takes every entry back unchanged.
  auto again = open_set(dir / "prefs.nin", t, reports.callback());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again.value->get("Flag"), I(1));  // a boolean read from a file is the number 1 or 0
  EXPECT_EQ(*again.value->get("Font"), make_tuple({B("Arial"), I(10)}));
  EXPECT_EQ(*again.value->get("Ratio"), StreamValue(0.5));
  // Fixed is locked, so its text is taken without conversion: the default number 1 comes back as
  // the string "1", unlike the integer a Count would give.
  EXPECT_EQ(*again.value->get("Fixed"), B("1"));
}

TEST(UserPrefs, FileWithNothingKnownIsOverwritten) {
  // Three ways to take nothing from a file: no entries at all, only a deprecated name, and only
  // unknown names. None of them is an error, and each ends with the defaults written over the
  // content.
  for (const char* content : {"# only a comment\n\n", "Old_one = 5\n", "Unknown = 1\nAlso_unknown=2\n"}) {
    SCOPED_TRACE(content);
    TempDir dir;
    write_bytes(dir / "p", content);
    Tables t;
    auto set = open_set(dir / "p", t, nullptr);
    ASSERT_TRUE(set);
    EXPECT_NE(read_bytes(dir / "p").find("Client_info = C:\\Data\r\n"), std::string::npos);
  }
}

TEST(UserPrefs, ReadingConvertsByType) {
  struct Case {
    const char* line;
    const char* name;
    StreamValue expected;
    bool reported;
  };
  // Lines are split at the first equals sign, so "b=c" survives as a value. An enum takes a member
  // or an index, and a negative index counts from the end: -1 gives "c", while 5 is out of range
  // and falls back to the default "b". A refused value is replaced by the default, which for "Flag
  // = maybe" is the number 1.
  const Case cases[] = {
      {"Client_info = D:\\Other", "Client info", B("D:\\Other"), false},
      {"Client_info=b=c", "Client info", B("b=c"), false},
      {"Client_info =   ", "Client info", B(""), false},
      {"Flag = Yes", "Flag", I(1), false},
      {"Flag = TRUE", "Flag", I(1), false},
      {"Flag = 7", "Flag", I(1), false},
      {"Flag = No", "Flag", I(0), false},
      {"Flag = 0", "Flag", I(0), false},
      {"Flag = maybe", "Flag", I(1), true},
      {"Mode = c", "Mode", B("c"), false},
      {"Mode = 1", "Mode", B("b"), false},
      {"Mode = -1", "Mode", B("c"), false},
      {"Mode = 5", "Mode", B("b"), true},
      {"Mode = x", "Mode", B("b"), true},
      {"Count = -12", "Count", I(-12), false},
      {"Count = 12.5", "Count", I(3), true},
      {"Mask = 0x1F", "Mask", B("0x1F"), false},
      {"Mask = 0xZZ", "Mask", B("0xff"), true},
      {"Ratio = +4.25", "Ratio", StreamValue(4.25), false},
      {"Ratio = 2.", "Ratio", StreamValue(2.0), false},
      {"Ratio = .5", "Ratio", StreamValue(0.5), false},
      {"Ratio = 1e3", "Ratio", StreamValue(1000.0), false},
      {"Ratio = 1.2.3", "Ratio", StreamValue(0.5), true},
      {"Notes = one|two", "Notes", B("one\ntwo"), false},
      {"Font = ('Courier', 12)", "Font", make_tuple({B("Courier"), I(12)}), false},
      {"Font = __import__('os')", "Font", make_tuple({B("Arial"), I(10)}), true},
      {"Fixed = abc", "Fixed", B("abc"), false},
      {"Secret = aGVs bG8=", "Secret", B("hello"), false},
      {"Secret = abc", "Secret", B(""), true},
      {"Hidden = shown", "Hidden", B("shown"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    // The comment line in front must be skipped without a report.
    write_bytes(dir / "p", std::string("# comment\r\n") + c.line + "\r\n");
    Tables t;
    Reports reports;
    auto set = open_set(dir / "p", t, reports.callback());
    ASSERT_TRUE(set) << set.error->message;
    EXPECT_EQ(*set.value->get(c.name), c.expected);
    // A refused value is reported exactly once, an accepted one not at all.
    EXPECT_EQ(reports.values.size(), c.reported ? 1u : 0u);
  }
}

TEST(UserPrefs, ReadFailuresGoToTheCaller) {
  Tables t;
  TempDir dir;
  write_bytes(dir / "p", "Flag = 1\nno equals here\n");
  // A line without an equals sign ends the opening with an error, and the file must keep its
  // bytes: writing defaults here would destroy what the user has.
  auto unparsable = open_set(dir / "p", t, nullptr);
  ASSERT_FALSE(unparsable);
  EXPECT_EQ(unparsable.error->message, "Could not parse line \"no equals here\" in " + (dir / "p").string() + ".");
  EXPECT_EQ(read_bytes(dir / "p"), "Flag = 1\nno equals here\n");

  write_bytes(dir / "q", "Count = 12.5\n");
  // Without a callback there is nobody to report to, so a value that fails to convert is an error
  // instead of falling back to the default. The message names the preference by its comment, "How
  // many".
  auto strict = open_set(dir / "q", t, nullptr);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error->message, "Could not convert \"12.5\" to a integer for How many");

  // The fallback must itself convert. Here "12.5" is reported, then the default fails as an
  // integer too, and opening fails although a callback is present.
  t.allowed->set("Count", entry("integer", B("bad default"), "How many"));
  Reports reports;
  auto bad_default = open_set(dir / "q", t, reports.callback());
  ASSERT_FALSE(bad_default);
  EXPECT_EQ(reports.values, std::vector<std::string>{"12.5"});

  // With the ignore switch on, the report is silent and the default is used.
  Tables fresh;
  // The switch is global, so it is put back before the first assertion: an ASSERT that fails
  // returns at once and would leave it on for later tests.
  IgnoreErrors(1);
  Reports silent;
  auto quiet = open_set(dir / "q", fresh, silent.callback());
  IgnoreErrors(0);
  ASSERT_TRUE(quiet);
  EXPECT_TRUE(silent.values.empty());
  EXPECT_EQ(*quiet.value->get("Count"), I(3));
}

TEST(UserPrefs, StorageConverters) {
  TempDir dir;
  Tables t;
  auto opened = open_set(dir / "p", t, nullptr);
  ASSERT_TRUE(opened);
  UserPrefs& set = *opened.value;
  struct Case {
    const char* name;
    StreamValue value;
    const char* stored;  // nullptr: the converter fails
  };
  const std::string long_secret(500, 's');
  // Integers are cut towards zero, so -2.9 gives "-2", and 0.1 + 0.2 is written as "0.3" without
  // its rounding tail. A hex value must be text, so the number 31 is refused. An unknown enum
  // member is stored as the first one, "a", whereas reading falls back to the default "b". In a
  // text the line feed becomes a bar and the carriage return a space, hence "line one |line two".
  const Case cases[] = {
      {"Count", B("42"), "42"},
      {"Count", StreamValue(-2.9), "-2"},
      {"Count", StreamValue(true), "1"},
      {"Count", B("4.5"), nullptr},
      {"Mask", B("0x1F"), "0x1F"},
      {"Mask", I(31), nullptr},
      {"Mask", B("xyz"), nullptr},
      {"Ratio", StreamValue(2.0), "2.0"},
      {"Ratio", StreamValue(0.1 + 0.2), "0.3"},
      {"Ratio", StreamValue(1e20), "1e+20"},
      {"Ratio", B("1.5"), "1.5"},
      {"Ratio", B("x"), nullptr},
      {"Flag", B("false"), "0"},
      {"Flag", StreamValue(2), "1"},
      {"Mode", B("x"), "a"},
      {"Mode", I(2), "c"},
      {"Notes", B("line one\r\nline two"), "line one |line two"},
      {"Font", make_tuple({B("Arial"), I(9)}), "('Arial', 9)"},
      {"Font", B("('Arial', 9)"), "('Arial', 9)"},
      {"Font", B("Arial 9"), nullptr},
      {"Client info", I(5), "5"},
      {"Secret", B("hi"), "aGk="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stored = set.convert_for_storage(c.name, c.value);
    if (c.stored) {
      ASSERT_TRUE(stored) << stored.error->message;
      EXPECT_EQ(*stored.value, c.stored);
    } else {
      EXPECT_FALSE(stored);
    }
  }
  // A password of any length is one base64 line and reads back as the same text.
  auto secret = set.convert_for_storage("Secret", B(long_secret));
  ASSERT_TRUE(secret);
  // The 500 bytes make 668 base64 characters. An encoder that wraps its output would put line
  // breaks into a file that holds one entry per line.
  EXPECT_EQ(secret.value->find('\n'), std::string::npos);
  EXPECT_EQ(*set.convert_on_read("Secret", B(*secret.value)).value, B(long_secret));
}

TEST(UserPrefs, AssignmentsWriteTheFile) {
  TempDir dir;
  Tables t;
  auto opened = open_set(dir / "p", t, nullptr);
  ASSERT_TRUE(opened);
  UserPrefs& set = *opened.value;
  // The result is an optional error, so false means the value was taken and stored.
  ASSERT_FALSE(set.set("Count", I(7)));
  ASSERT_FALSE(set.set("Notes", B("two\nlines")));
  ASSERT_FALSE(set.set("Mode", B("c")));
  const std::string text = read_bytes(dir / "p");
  EXPECT_NE(text.find("Count = 7\r\n"), std::string::npos);
  // A line break is stored as a bar to keep the entry on one line; reopening below turns it back.
  EXPECT_NE(text.find("Notes = two|lines\r\n"), std::string::npos);
  EXPECT_NE(text.find("Mode = c\r\n"), std::string::npos);
  auto again = open_set(dir / "p", t, nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again.value->get("Notes"), B("two\nlines"));

  // A value the storage converter refuses leaves the file as it was.
  auto error = set.set("Mask", I(31));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Invalid hex value");
  // Compares the complete bytes, with the other entries and the header included.
  EXPECT_EQ(read_bytes(dir / "p"), text);
}

// Counts writes and keeps the last entries, to see what storeOnChange does.
class CountingStorage : public PrefStorage {
 public:
  // An empty result without an error makes opening find nothing, so it writes the defaults once.
  StorageRead read() const override { return {}; }
  std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const override {
    ++writes;
    last = entries;
    return std::nullopt;
  }
  std::string describe() const override { return "memory"; }
  // Mutable because write is const in the interface, yet has to record what it was given.
  mutable int writes = 0;
  mutable std::vector<StoredEntry> last;
};

TEST(UserPrefs, StoreOnChangeWritesOncePerAssignment) {
  Tables t;
  auto storage = std::make_shared<CountingStorage>();
  auto opened = UserPrefs::open(storage, t.order, t.allowed, t.enums, t.deprecated, nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(storage->writes, 1);  // nothing taken: defaults written
  UserPrefs& set = *opened.value;
  // Each of these assignments adds one write to the one made by opening, which gives the 4 below.
  set.set("Count", I(1));
  set.set("Ratio", StreamValue(1.5));
  set.set("Colour", B("blue"));
  EXPECT_EQ(storage->writes, 4);
  // Looks a name up in the entries of the latest write and gives an empty string when it isn't
  // there.
  auto text_of = [&](std::string_view name) {
    for (const auto& e : storage->last)
      if (e.name == name) return e.text;
    return std::string();
  };
  EXPECT_EQ(text_of("Count"), "1");
  EXPECT_EQ(text_of("Ratio"), "1.5");
  EXPECT_EQ(text_of("Colour"), "blue");
  // With the switch off an assignment no longer reaches the storage, so the count stays at 4.
  set.storeOnChange = false;
  set.set("Count", I(2));
  EXPECT_EQ(storage->writes, 4);
}

// A failing write for the assignment test: the set must not drift from its storage.
class FailingStorage : public CountingStorage {
 public:
  std::optional<PrefsError> write(const std::vector<StoredEntry>& entries) const override {
    // Counts the attempt and keeps its entries even when it is about to fail, so a failed write
    // still shows in the counter.
    CountingStorage::write(entries);
    if (fail) return PrefsError{"disk full", "memory"};
    return std::nullopt;
  }
  bool fail = false;
};

TEST(UserPrefs, AssignWritesOnceAndStopsAtTheFirstRefusedValue) {
  Tables t;
  auto storage = std::make_shared<FailingStorage>();
  auto opened = UserPrefs::open(storage, t.order, t.allowed, t.enums, t.deprecated, nullptr);
  ASSERT_TRUE(opened);
  UserPrefs& set = *opened.value;
  // The count after opening is the baseline, so the checks below see only the writes made by
  // assign.
  const int writes = storage->writes;

  // All good: one write holding every new value.
  EXPECT_FALSE(set.assign({{"Count", I(7)}, {"Colour", B("blue")}, {"Notes", B("a\nb")}}));
  EXPECT_EQ(storage->writes, writes + 1);
  EXPECT_EQ(*set.get("Count"), I(7));

  // A refused value: the ones before it are stored (in one write), it and the ones after keep theirs.
  const auto refused = set.assign({{"Count", I(8)}, {"Mask", I(31)}, {"Colour", B("green")}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->name, "Mask");
  EXPECT_EQ(refused->error.message, "Invalid hex value");
  // One more write although the list was cut short: the accepted Count is still stored, and Mask
  // and Colour cause no write of their own.
  EXPECT_EQ(storage->writes, writes + 2);
  EXPECT_EQ(*set.get("Count"), I(8));
  // Mask was never changed before, so it still has its default.
  EXPECT_EQ(*set.get("Mask"), B("0xff"));
  EXPECT_EQ(*set.get("Colour"), B("blue"));

  // A failed write: the set keeps what the storage still holds.
  storage->fail = true;
  // Both values convert, so this time it is the write that fails, after the new values have been
  // prepared for it.
  const auto unwritten = set.assign({{"Count", I(9)}, {"Colour", B("red")}});
  ASSERT_TRUE(unwritten);
  // A failed write belongs to no single value; it is reported under the first name of the list.
  EXPECT_EQ(unwritten->name, "Count");
  EXPECT_EQ(unwritten->error.message, "disk full");
  // Both values go back to those of the last successful write, 8 and "blue", not to the defaults.
  EXPECT_EQ(*set.get("Count"), I(8));
  EXPECT_EQ(*set.get("Colour"), B("blue"));
}

TEST(UserPrefs, UserStorageStandIn) {
  TempDir dir;
  Tables t;
  // The cfg folder doesn't exist yet, so the first write has to create it along with the file.
  auto storage = std::make_shared<UserIniStorage>(dir / "cfg" / "preferences.ini");
  auto opened = UserPrefs::open(storage, t.order, t.allowed, t.enums, t.deprecated, nullptr);
  ASSERT_TRUE(opened);
  ASSERT_FALSE(opened.value->set("Count", I(9)));
  auto again = UserPrefs::open(storage, t.order, t.allowed, t.enums, t.deprecated, nullptr);
  ASSERT_TRUE(again);
  // The INI file holds text, so getting the number 9 shows that this storage goes through the same
  // conversion by type.
  EXPECT_EQ(*again.value->get("Count"), I(9));
  EXPECT_EQ(*again.value->get("Client info"), B("C:\\Data"));

  // Unlike a value file, the registry refuses names it does not know.
  write_bytes(dir / "bad.ini", "[p0]\nname=Nobody\nvalue=1\n");
  auto unknown = UserPrefs::open(std::make_shared<UserIniStorage>(dir / "bad.ini"), t.order, t.allowed, t.enums,
                                 t.deprecated, nullptr);
  // The same kind of unknown name in a value file is passed over and the defaults are written;
  // here opening stops with an error.
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error->message, "Unknown preference Nobody");
}

TEST(Prefs, BridgeWordsAndMessage) {
  StreamDict d;
  d.set("Client info", B("x"));
  d.set("A b c", I(1));
  StreamDict bridged = BridgeWords(d);
  EXPECT_EQ(*bridged.find("Client_info"), B("x"));
  // Every space is replaced, not just the first, and the entry keeps its value under the new name
  // only.
  EXPECT_EQ(*bridged.find("A_b_c"), I(1));
  EXPECT_FALSE(bridged.contains("Client info"));
  EXPECT_EQ(saywhy_message("maybe", "A flag"), "Error in configuration\nmaybe is invalid for A flag\nPlease fix");
}

}  // namespace
}  // namespace pravex::config

namespace pravex::config {
namespace {

TEST(UserPrefs, ALockedValueThatItsTypeRefusesIsWrittenBackAsItCame) {
  TempDir dir;
  Tables t;
  write_bytes(dir / "p", "Fixed = abc\nCount = 4\n");
  auto set = open_set(dir / "p", t, nullptr);
  ASSERT_TRUE(set) << set.error->message;
  // Storing Count rewrites the whole file, so the locked "abc" passes through the storage step as
  // well. If it were checked as an integer there, this unrelated assignment would fail.
  EXPECT_FALSE(set.value->set("Count", I(5)).has_value());
  const std::string text = read_bytes(dir / "p");
  EXPECT_NE(text.find("Fixed = abc\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Count = 5\r\n"), std::string::npos) << text;
  // An unlocked integer still refuses letters.
  EXPECT_TRUE(set.value->set("Count", B("4x")).has_value());
}

}  // namespace
}  // namespace pravex::config
