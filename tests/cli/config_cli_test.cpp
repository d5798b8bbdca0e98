/*
 * Runs pravex-cli's ini and settings commands on files built in a temporary folder and checks the
 * exit code, standard output and standard error together. For settings, a test writes the
 * definitions as an object stream to BIN/SETTINGS/prefdict.pkl and the user's values as text under
 * Preferences/Settings; the command merges the two into one JSON object. Standard output must stay
 * valid JSON even when a set fails, so the causes go to standard error and the exit code tells the
 * outcome: 0 for success, 1 for a failed load, 2 for wrong usage.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/object_stream.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

using config::bytes_value;
using config::make_dict;
using config::make_list;
using config::make_tuple;
using config::StreamValue;
using test::run_cli;
using test::TempDir;
using test::write_bytes;

// The file is written as CLIENT but asked for as "client.", so the lookup must ignore case and a
// trailing dot, and __filename must give the name found on disk. Section and key are joined in
// lower case, the single byte E9 comes out as the UTF-8 pair C3 A9, and the indented line " b"
// continues note, giving "a\nb".
TEST(IniCli, PrintsTheConfigDict) {
  TempDir dir;
  write_bytes(dir / "CLIENT", "[Client]\r\nClientID = demo1\r\nFullName = Ren\xe9\r\n[info]\r\nnote=a\r\n b\r\n");
  auto r = run_cli({"ini", (dir / "client.").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto json = nlohmann::ordered_json::parse(r.out);
  // Comparing the dumped text of ordered_json makes the order of the keys part of the check, with
  // __filename last.
  EXPECT_EQ(json.dump(), nlohmann::ordered_json({{"client.clientid", "demo1"},
                                                 {"client.fullname", "Ren\xc3\xa9"},
                                                 {"info.note", "a\nb"},
                                                 {"__filename", (dir / "CLIENT").string()}})
                             .dump());
}

TEST(IniCli, LoadFailuresExitWithTheReason) {
  TempDir dir;
  auto missing = run_cli({"ini", (dir / "none.ini").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "ini: no config file (" + (dir / "none.ini").string() + ": does not exist)\n");
  EXPECT_TRUE(missing.out.empty());

  write_bytes(dir / "bad.ini", "[s]\nnovalue\n");
  auto bad = run_cli({"ini", (dir / "bad.ini").string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("[line 2]: novalue"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find((dir / "bad.ini").string() + ": line 2: no '=' in 'novalue'"), std::string::npos) << bad.err;
  // Both forms of the cause checked above have to share one line of output, so exactly one newline
  // is allowed.
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);

  // A missing argument is a usage error and exits 2, apart from the 1 of a file that cannot be
  // loaded.
  EXPECT_EQ(run_cli({"ini"}).exit_code, 2);
}

TEST(SettingsCli, PrintsTheMergedSettings) {
  TempDir dir;
  const auto root = dir / "Vantor";
  std::filesystem::create_directories(root / "Preferences" / "Settings");
  std::filesystem::create_directories(dir / "export");
  // Builds one setting's definition: its type name, its default and a third string that these
  // checks do not look at.
  auto entry = [](const char* type, StreamValue dflt) {
    return make_tuple({bytes_value(type), dflt, bytes_value("c")});
  };
  // A set's definition holds the value file's name, a title, the list of setting names, an empty
  // dict and the entries by name. The expected JSON follows the order of the list. Nothing has a
  // None default, which must come out as null.
  StreamValue def =
      make_tuple({bytes_value("main.nin"), bytes_value("Main"),
                  make_list({bytes_value("ExportDir"), bytes_value("Flag"), bytes_value("Font"), bytes_value("Ratio"),
                             bytes_value("Name"), bytes_value("Nothing")}),
                  make_dict(),
                  make_dict({{bytes_value("ExportDir"), entry("string", bytes_value(""))},
                             {bytes_value("Flag"), entry("boolean", StreamValue(false))},
                             {bytes_value("Font"), entry("font", make_tuple({bytes_value("Arial"), StreamValue(10)}))},
                             {bytes_value("Ratio"), entry("float", StreamValue(0.5))},
                             {bytes_value("Name"), entry("string", bytes_value("Ren\xe9"))},
                             {bytes_value("Nothing"), entry("string", StreamValue())}})});
  // write_bytes creates the missing folders of the path; BIN/SETTINGS is made nowhere else in this
  // test.
  write_bytes(root / "BIN" / "SETTINGS" / "prefdict.pkl",
              config::writeObjectStream(make_dict({{bytes_value("01main"), def}})));
  // Only three of the six settings get a value here; Ratio, Name and Nothing must fall back to
  // their defaults. The export folder was created above because a folder setting that names no
  // folder is reported, and standard error has to be empty in this run.
  write_bytes(root / "Preferences" / "Settings" / "main.nin",
              "ExportDir = " + (dir / "export").string() + "\nFlag = yes\nFont = ('Courier', 9)\n");
  auto r = run_cli({"settings", "--install-dir", root.string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  // Values are converted by their declared type: "yes" becomes the number 1 and not true, and the
  // text ('Courier', 9) becomes an array. The default Ren\xe9 is recoded to UTF-8.
  EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(),
            nlohmann::ordered_json({{"ExportDir", (dir / "export").string()},
                                    {"Flag", 1},
                                    {"Font", {"Courier", 9}},
                                    {"Ratio", 0.5},
                                    {"Name", "Ren\xc3\xa9"},
                                    {"Nothing", nullptr}})
                .dump());

  // A folder setting that names no folder is reported once; the settings still print.
  write_bytes(root / "Preferences" / "Settings" / "main.nin", "ExportDir = " + (dir / "gone").string() + "\n");
  auto invalid = run_cli({"settings", "--install-dir", root.string()});
  EXPECT_EQ(invalid.exit_code, 0);
  EXPECT_EQ(invalid.err, "settings: Error: Some user datapaths invalid and set to local directories\n");

  // No definitions: what there is (an empty object) is printed, the cause goes to stderr
  // and the command fails.
  auto empty = run_cli({"settings", "--install-dir", (dir / "elsewhere").string()});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.out, "{}\n");
  EXPECT_EQ(empty.err,
            "settings: " + (dir / "elsewhere" / "BIN" / "SETTINGS" / "prefdict.pkl").string() + ": does not exist\n");

  // A value line without "=": the file, the line and why.
  write_bytes(root / "Preferences" / "Settings" / "main.nin", "Flag = 1\ngarbage line\n");
  // The valid "Flag = 1" before the bad line is not printed either: a set whose value file fails
  // to parse gives none of its settings, and as this is the only set the object is empty.
  auto garbage = run_cli({"settings", "--install-dir", root.string()});
  EXPECT_EQ(garbage.exit_code, 1);
  EXPECT_EQ(garbage.out, "{}\n");
  EXPECT_NE(garbage.err.find((root / "Preferences" / "Settings" / "main.nin").string() +
                             ": line 2: no '=' in 'garbage line'"),
            std::string::npos)
      << garbage.err;
}

// One preference set that cannot be read or written costs only its own settings: the
// others are printed, every failure is named, and the command fails.
TEST(SettingsCli, AFailingSetIsNamedAndTheOthersStillPrinted) {
  // Builds a set with one string setting whose default is "dflt". A failed set that fell back to
  // its defaults would show up as "A":"dflt" in the output, which the exact comparison below rules
  // out.
  auto set = [](const char* file, const char* name) {
    return make_tuple(
        {bytes_value(file), bytes_value(file), make_list({bytes_value(name)}), make_dict(),
         make_dict({{bytes_value(name), make_tuple({bytes_value("string"), bytes_value("dflt"), bytes_value("c")})}})});
  };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& settings)> spoil;  // spoils a.nin
    std::string cause;
  };
  // Where the cause is just "a.nin", the check asks only that the file is named and leaves the
  // wording of the reason open. The FIFO has no writer, so a plain blocking open for reading would
  // hang the command.
  const std::vector<Case> cases{
      {"a bad value line", [](const auto& s) { write_bytes(s / "a.nin", "A = 1\ngarbage line\n"); },
       "a.nin: line 2: no '=' in 'garbage line'"},
      {"a value file that is a folder", [](const auto& s) { std::filesystem::create_directories(s / "a.nin"); },
       "a.nin"},
      // A link to another set's file would reset that one (a password emptied): refused.
      {"a value file that is a link to another set's",
       [](const auto& s) { std::filesystem::create_symlink(s / "b.nin", s / "a.nin"); },
       "a.nin: cannot be written: it is a symbolic link"},
      {"a value file that is a FIFO", [](const auto& s) { ASSERT_EQ(::mkfifo((s / "a.nin").c_str(), 0600), 0); },
       "a.nin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, so what one case put at a.nin cannot reach the next.
    TempDir dir;
    const auto root = dir / "Vantor";
    const auto settings = root / "Preferences" / "Settings";
    std::filesystem::create_directories(settings);
    write_bytes(root / "BIN" / "SETTINGS" / "prefdict.pkl",
                config::writeObjectStream(
                    make_dict({{bytes_value("01a"), set("a.nin", "A")}, {bytes_value("02b"), set("b.nin", "B")}})));
    // b.nin is written before the spoiling step, so the link case points at a real file whose loss
    // the checks below would notice.
    write_bytes(settings / "b.nin", "B = kept\n");
    c.spoil(settings);
    // symlink_status does not follow links. With status, the link case would report the type of
    // b.nin, and a link replaced by an ordinary file would pass unnoticed.
    const auto kind = std::filesystem::symlink_status(settings / "a.nin").type();
    const auto r = run_cli({"settings", "--install-dir", root.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "{\"B\":\"kept\"}\n");
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(settings / "b.nin")));
    // Only the value is looked for, not the exact bytes, so the command may store the file in
    // another layout.
    EXPECT_NE(test::read_bytes(settings / "b.nin").find("kept"), std::string::npos);
    EXPECT_EQ(std::filesystem::symlink_status(settings / "a.nin").type(), kind);  // left as it was
  }
  // No settings folder at all: nothing can be read or written, and each set says so.
  TempDir dir;
  // Preferences/Settings is deliberately not created here. Both sets then fail, so the object is
  // empty and both file names must appear in standard error.
  const auto root = dir / "Vantor";
  write_bytes(root / "BIN" / "SETTINGS" / "prefdict.pkl",
              config::writeObjectStream(
                  make_dict({{bytes_value("01a"), set("a.nin", "A")}, {bytes_value("02b"), set("b.nin", "B")}})));
  const auto r = run_cli({"settings", "--install-dir", root.string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "{}\n");
  EXPECT_NE(r.err.find("a.nin"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("b.nin"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pravex
