#include "config/prefs_dict.hpp"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "common/paths.hpp"
#include "config/startup.hpp"
#include "stream_values.hpp"
#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

using test::read_bytes;
using test::TempDir;
using test::write_bytes;
namespace fs = std::filesystem;

using test_values::B;
using test_values::I;

// The tuple is read by position: type, default, comment. No lock flag is added here; the one lock
// in these tests comes from PrefsDictOptions::limitations.
StreamValue entry(std::string_view type, StreamValue dflt, std::string_view comment) {
  return make_tuple({B(type), std::move(dflt), B(comment)});
}

struct Pref {
  std::string name;
  StreamValue allowed;
};

// Positions matter here too: file, tab title, display order, enum choices, allowed entries. With
// extra given, an empty value fills the sixth place so that the extra choices land in the seventh.
StreamValue definition(std::string_view file, std::vector<Pref> prefs, StreamValue enums = make_dict(),
                       std::optional<StreamValue> extra = std::nullopt) {
  std::vector<StreamValue> order;
  auto allowed = make_dict();
  for (auto& p : prefs) {
    order.push_back(B(p.name));
    allowed.dict()->set(p.name, p.allowed);
  }
  std::vector<StreamValue> parts{B(file), B("Tab"), make_list(order), enums, allowed};
  if (extra) {
    parts.push_back(StreamValue());
    parts.push_back(*extra);
  }
  return make_tuple(std::move(parts));
}

// VERSION lies in the same dictionary as the sets, so a reader has to tell it apart from a set.
// Some callers pass a folder that does not exist yet and rely on write_bytes to make it.
void write_definitions(const fs::path& file, std::vector<std::pair<StreamValue, StreamValue>> defs) {
  defs.emplace_back(B("VERSION"), I(3));
  write_bytes(file, writeObjectStream(make_dict(std::move(defs))));
}

// An outcome has a third state besides value and error: neither of them. A missing definitions
// file and one that is no object stream both end there, so callers cannot take "no value" to mean
// "error".
TEST(PrefsDict, NoDefinitionsGivesNothingAndTouchesNoFile) {
  TempDir dir;
  PrefsDictOptions options;
  options.basepath = dir.path();
  auto result = PrefsDict("prefdict.pkl", options);
  EXPECT_FALSE(result.value);
  EXPECT_FALSE(result.error);
  write_bytes(dir / "prefdict.pkl", "not a stream");
  result = PrefsDict("prefdict.pkl", options);
  EXPECT_FALSE(result.value);
  EXPECT_FALSE(result.error);
  // The single directory entry is the prefdict.pkl written above; a second one would mean that a
  // value file was created without any definition.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Definitions and value files lie in different folders here, so the test also shows that
// deffilebase is searched for the .pkl file and basepath for the .nin files.
TEST(PrefsDict, MergesSetsLocksAndBridgesNames) {
  TempDir dir;
  const auto values = dir / "values";
  const auto defs = dir / "defs";
  fs::create_directories(values);
  auto enums = make_dict({{B("Mode"), make_list({B("a"), B("b")})}});
  write_definitions(
      defs / "prefdict.pkl",
      {{B("01main"), definition("main.nin", {{"Client info", entry("string", B("C:\\Data"), "Client folder")},
                                             {"Count", entry("integer", I(3), "Count")}})},
       {B("02modes"), definition("modes.nin", {{"Mode", entry("enum", B("a"), "Mode")}}, enums,
                                 make_dict({{B("Mode"), make_list({B("x")})}}))}});
  write_bytes(values / "main.nin", "Client_info = D:\\Elsewhere\nCount = abc\n");
  write_bytes(values / "modes.nin", "Mode = x\n");

  PrefsDictOptions options;
  options.basepath = values;
  options.deffilebase = defs;
  // Locks Count in the set stored under "01main" with file main.nin. Its text "abc" is no integer,
  // yet it must come back without a report, which the check of reports below confirms.
  options.limitations.set("main", {"Count"});
  std::vector<std::string> reports;
  // With a callback present, a value its type refuses is reported and replaced by the default
  // instead of failing the load. Only the offending text is kept, as that is all the checks
  // compare.
  options.saywhy = [&](std::string_view v, std::string_view, const StreamValue&, std::string_view) {
    reports.emplace_back(v);
  };
  auto result = PrefsDict("prefdict.pkl", options);
  ASSERT_TRUE(result) << result.error->message;
  const StreamDict& merged = *result.value;
  // The definition says "Client info" and the file "Client_info". Names are bridged by default, so
  // the merged dictionary has the underscore form alone.
  EXPECT_EQ(*merged.find("Client_info"), B("D:\\Elsewhere"));
  EXPECT_FALSE(merged.contains("Client info"));
  EXPECT_EQ(*merged.find("Count"), B("abc"));  // locked: read as plain text
  EXPECT_EQ(*merged.find("Mode"), B("a"));     // extra items not allowed: "x" is reported
  EXPECT_EQ(reports, std::vector<std::string>{"x"});

  // The callback appends to the same vector, so it is emptied before the second run. That run
  // reads the same files: allowextra makes "x" from the seventh tuple item a valid Mode, and
  // bridgewords = 0 keeps the blank in "Client info".
  reports.clear();
  options.allowextra = 1;
  options.bridgewords = 0;
  result = PrefsDict("prefdict.pkl", options);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result.value->find("Mode"), B("x"));
  EXPECT_TRUE(result.value->contains("Client info"));
  EXPECT_TRUE(reports.empty());
}

// A set of three items lacks the enum and allowed tables. The load has to fail before the value
// file is opened, since opening a missing one would create a.nin.
TEST(PrefsDict, DefinitionOfTheWrongShapeIsPassedOn) {
  TempDir dir;
  write_definitions(dir / "prefdict.pkl", {{B("01x"), make_tuple({B("a.nin"), B("Tab"), make_list({})})}});
  PrefsDictOptions options;
  options.basepath = dir.path();
  auto result = PrefsDict("prefdict.pkl", options);
  EXPECT_FALSE(result.value);
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(fs::exists(dir / "a.nin"));
}

// A definitions file names its value files; a name that reaches outside the settings
// folder would have a defaults file replace any file the user may write.
TEST(PrefsDict, ValueFileNamesStayInsideTheSettingsFolder) {
  // The settings folder lies three levels below the temporary folder, so "../../../victim.txt"
  // climbs over Settings, Preferences and install and would hit the victim exactly. The "sub/"
  // case needs a fourth "..", because the first one only leaves sub.
  TempDir dir;
  const auto values = dir / "install" / "Preferences" / "Settings";
  fs::create_directories(values);
  const auto victim = dir / "victim.txt";
  const std::string absolute = (dir / "absolute.txt").string();
  // why is a fragment that the error text must contain, so each name is refused for its own reason
  // and not by chance for another.
  struct Case {
    std::string name;
    std::string why;
  };
  const Case cases[] = {
      {"../../../victim.txt", "'..'"},
      {"..\\..\\..\\victim.txt", "'..'"},
      {"sub/../../../../victim.txt", "'..'"},
      {absolute, "absolute path"},
      {"C:\\victim.txt", ""},  // a drive: "'C:' is no plain name" here, an absolute path on Windows
      {"NUL", "'NUL'"},
      {"", "empty"},
  };
  PrefsDictOptions options;
  options.basepath = values;
  for (const auto& c : cases) {
    // Written anew in each pass, so damage done by one name cannot be mistaken for the fault of
    // the next.
    write_bytes(victim, "precious");
    write_definitions(values / "prefdict.pkl",
                      {{B("01main"), definition(c.name, {{"Count", entry("integer", I(3), "Count")}})}});
    const auto result = PrefsDict("prefdict.pkl", options);
    EXPECT_FALSE(result.value) << c.name;
    ASSERT_TRUE(result.error) << c.name;
    // The message has to lead a user to the culprit: it quotes the refused name, gives the reason
    // and names the definitions file it came from.
    const std::string said = result.error->describe();
    EXPECT_NE(said.find("value-file name '" + c.name + "' is refused"), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_NE(said.find("prefdict.pkl"), std::string::npos) << said;
    // A file without any known preference is replaced by defaults, and "precious" is such a file.
    // It survives only if the name is refused before the file is opened.
    EXPECT_EQ(read_bytes(victim), "precious") << c.name;
    EXPECT_FALSE(fs::exists(dir / "absolute.txt")) << c.name;
  }
  // A name inside the folder, subfolder included, is taken.
  fs::create_directories(values / "sub");
  // The backslash counts as a folder separator on every platform, so this name must give
  // sub/main.nin and not one file with a backslash in its name.
  write_definitions(values / "prefdict.pkl",
                    {{B("01main"), definition("sub\\main.nin", {{"Count", entry("integer", I(3), "Count")}})}});
  ASSERT_TRUE(PrefsDict("prefdict.pkl", options));
  EXPECT_TRUE(fs::exists(values / "sub" / "main.nin"));
}

// The name "main.nin" is harmless by itself, so a check of names cannot catch this; the loader has
// to look at what the path is on disk. The target holds only a comment, the very content that
// would otherwise be overwritten with defaults.
TEST(PrefsDict, AValueFileLinkLeadingOutIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "making symbolic links needs a privilege Windows users rarely have";
#else
  TempDir dir;
  const auto values = dir / "settings";
  write_bytes(dir / "victim.txt", "# nothing a set knows\n");
  fs::create_directories(values);
  fs::create_symlink(dir / "victim.txt", values / "main.nin");
  write_definitions(values / "prefdict.pkl",
                    {{B("01main"), definition("main.nin", {{"Count", entry("integer", I(3), "Count")}})}});
  PrefsDictOptions options;
  options.basepath = values;
  const auto result = PrefsDict("prefdict.pkl", options);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->describe().find("symbolic link"), std::string::npos) << result.error->describe();
  EXPECT_EQ(read_bytes(dir / "victim.txt"), "# nothing a set knows\n");
#endif
}

// A new value file that holds a password is its owner's alone, as a client record is.
TEST(PrefsDict, NewValueFileWithAPasswordIsPrivate) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows files have no permission bits";
#else
  TempDir dir;
  // One load creates both files, so the narrow permissions of devs.nin can only come from its
  // password entry and not from a general setting.
  write_definitions(dir / "prefdict.pkl",
                    {{B("01devs"), definition("devs.nin", {{"Secret", entry("password", B(""), "Password")}})},
                     {B("02main"), definition("main.nin", {{"Count", entry("integer", I(3), "Count")}})}});
  PrefsDictOptions options;
  options.basepath = dir.path();
  ASSERT_TRUE(PrefsDict("prefdict.pkl", options));
  EXPECT_EQ(fs::status(dir / "devs.nin").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The mask can be read only by setting it, so it is changed and put back at once. With a mask of
  // 0022 the expected mode is 0666 & ~0022 = 0644.
  const mode_t mask = ::umask(0022);
  ::umask(mask);
  EXPECT_EQ(static_cast<unsigned>(fs::status(dir / "main.nin").permissions()), 0666u & ~mask);
#endif
}

// ProComp goes from COM9 to COM1, while Other stays "kept" although its default is "o": only some
// values are carried over from the old file. That old file is looked for next to the definitions,
// not in basepath.
TEST(PrefsDict, TransferOldCreatesAndCopiesOldDeviceValues) {
  TempDir dir;
  const auto values = dir / "values";
  const auto defs = dir / "defs";
  fs::create_directories(values);
  write_definitions(defs / "prefdict.pkl",
                    {{B("01dev"), definition("devs.nin", {{"ProComp", entry("string", B("COM1"), "Port")},
                                                          {"Other", entry("string", B("o"), "Other")}})}});
  write_bytes(values / "devs.nin", "ProComp = COM9\nOther = kept\n");
  PrefsDictOptions options;
  options.basepath = values;
  options.deffilebase = defs;
  auto result = TransferOld("prefdict.pkl", options);
  ASSERT_TRUE(result) << result.error->message;
  // No old device file: it is created with the defaults, which are carried into the new one.
  EXPECT_NE(read_bytes(defs / "devs.nin").find("ProComp = COM1\r\n"), std::string::npos);
  EXPECT_EQ(*result.value->find("ProComp"), B("COM1"));
  EXPECT_EQ(*result.value->find("Other"), B("kept"));
  // The input had bare line feeds; CR LF here shows that the value file itself was rewritten and
  // not just the returned dictionary changed.
  const std::string fresh = read_bytes(values / "devs.nin");
  EXPECT_NE(fresh.find("ProComp = COM1\r\n"), std::string::npos);
  EXPECT_NE(fresh.find("Other = kept\r\n"), std::string::npos);
}

// An installation with prefdict.pkl, configdict.pkl and folders.
struct Installation {
  // Members are initialized in the order they are declared, and each path is built from the ones
  // before it, so dir has to stay first.
  TempDir dir;
  fs::path root = dir / "Vantor";
  fs::path settings = root / "BIN" / "SETTINGS";
  fs::path values = root / "Preferences" / "Settings";

  // Definitions go to BIN/SETTINGS and paths.nin is read from Preferences/Settings. The raw folder
  // lies beside the root, so a test can point a setting outside the installation.
  Installation() {
    fs::create_directories(values);
    fs::create_directories(settings);
    fs::create_directories(dir / "raw");
    fs::create_directories(dir / "Export");
    write_definitions(
        settings / "prefdict.pkl",
        {{B("01paths"), definition("paths.nin", {{"Client raw data", entry("string", B(""), "Raw data")},
                                                 {"ExportDir", entry("string", B(""), "Export")},
                                                 {"PrintDir", entry("string", B(""), "Print")},
                                                 {"HipSelect", entry("string", B("All"), "Masking")},
                                                 {"ShowFilenames", entry("boolean", StreamValue(false), "Show")}})}});
  }
};

TEST(Startup, FolderOverridesAndSettings) {
  Installation inst;
  // Backslashes stand for the platform separator in suite texts.
  const std::string raw = inst.dir.path().string() + "\\RAW\\\\";
  write_bytes(inst.values / "paths.nin", "Client_raw_data = " + raw + "\nExportDir = " + inst.dir.path().string() +
                                             "\\missing\nPrintDir = " + inst.dir.path().string() +
                                             "\\also missing\nShowFilenames = yes\n");
  auto env = ReadSomeEnvSettings(inst.root, nullptr);
  EXPECT_TRUE(env.problems.empty());
  // One trailing backslash goes; the folder is found without regard to case.
  EXPECT_EQ(env.edict.RAWPATH, common::from_suite_text(inst.dir.path().string() + "\\RAW\\"));
  EXPECT_EQ(env.edict.EXPORTPATH, inst.root / "Export");
  EXPECT_EQ(env.edict.PRINTPATH, inst.root / "Print");
  EXPECT_EQ(env.edict.DATAPATH, inst.root / "CLIENTS");
  const std::string base = inst.dir.path().string();
  EXPECT_EQ(env.invalid_folders,
            (std::vector<InvalidFolder>{{"PrintDir", base + "\\also missing"}, {"ExportDir", base + "\\missing"}}));
  // The message names each setting and the folder it holds.
  EXPECT_EQ(invalid_folders_text(env.invalid_folders), std::string(kInvalidFoldersMessage) + "\nPrintDir: \"" + base +
                                                           "\\also missing\" is not a folder" + "\nExportDir: \"" +
                                                           base + "\\missing\" is not a folder");
  EXPECT_EQ(setting_text(env.edict, "HipSelect", "none"), "All");
  EXPECT_EQ(setting_text(env.edict, "HipTitle", "All"), "All");
  EXPECT_EQ(*find_setting(env.edict, "ShowFilenames"), I(1));
  EXPECT_EQ(env.edict.FIXFONT, (FixedFont{"Lucida Console", 10}));
}

TEST(Startup, ConfigurationSetWinsAndMissingDefinitionsLeaveDefaults) {
  Installation inst;
  write_definitions(inst.settings / "configdict.pkl",
                    {{B("01cfg"), definition("cfg.nin", {{"HipSelect", entry("string", B("Code"), "Masking")},
                                                         {"HipTitle", entry("string", B("T"), "Title")}})}});
  auto env = ReadSomeEnvSettings(inst.root, nullptr);
  EXPECT_EQ(setting_text(env.edict, "HipSelect", "All"), "Code");
  EXPECT_EQ(setting_text(env.edict, "HipTitle", "All"), "T");
  EXPECT_TRUE(fs::exists(inst.settings / "cfg.nin"));
  // Folder settings left empty name no folder either.
  EXPECT_EQ(env.invalid_folders,
            (std::vector<InvalidFolder>{{"Client_raw_data", ""}, {"PrintDir", ""}, {"ExportDir", ""}}));

  TempDir empty;
  auto bare = ReadSomeEnvSettings(empty / "nothing", nullptr);
  EXPECT_TRUE(bare.edict.SETTINGS.empty());
  EXPECT_EQ(bare.edict.ARCHIVES, empty / "nothing" / "ARCHIVES");
  EXPECT_TRUE(bare.problems.empty());
}

// One unreadable line costs the whole dictionary, defaults included, but start-up goes on and
// hands the error over in problems.
TEST(Startup, UnparsableValueFileLeavesEmptySettings) {
  Installation inst;
  write_bytes(inst.values / "paths.nin", "garbage line\n");
  auto env = ReadSomeEnvSettings(inst.root, nullptr);
  EXPECT_TRUE(env.edict.SETTINGS.empty());
  ASSERT_EQ(env.problems.size(), 1u);
  EXPECT_NE(env.problems[0].message.find("Could not parse line \"garbage line\""), std::string::npos);
}

TEST(Startup, FixupLookups) {
  TempDir dir;
  write_bytes(dir / "seqdb.dat", "[layouts]\n5=Five\n6i=Six\n[other]\nx=1\n");
  SequenceDatabase db;
  LayoutTitles seen;
  // Counts how often titles are handed over, which the return code does not tell: 0 is also
  // returned when there is no layouts section and take is not called.
  int calls = 0;
  auto take = [&](const LayoutTitles& titles) {
    seen = titles;
    ++calls;
  };
  EXPECT_EQ(fixup_lookups(db, dir / "SEQDB.DAT", take), 0);
  EXPECT_EQ(seen, (LayoutTitles{{"5", "Five"}, {"6i", "Six"}}));
  // Loaded once: a later call works from the kept dictionary.
  fs::remove(dir / "seqdb.dat");
  EXPECT_EQ(fixup_lookups(db, dir / "seqdb.dat", take), 0);
  EXPECT_EQ(calls, 2);

  // A new database is needed because db would answer from memory. With the file gone the result is
  // -3, and the unchanged count of 2 at the end shows that take was not called for either new
  // database.
  SequenceDatabase missing;
  EXPECT_EQ(fixup_lookups(missing, dir / "seqdb.dat", take), -3);
  write_bytes(dir / "nolayouts.dat", "[other]\nx=1\n");
  SequenceDatabase plain;
  EXPECT_EQ(fixup_lookups(plain, dir / "nolayouts.dat", take), 0);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace pravex::config
