// Settings that cannot be read are never guessed around: a command working in the
// configured folders stops with the file, line and cause; a refused value fails `settings`
// with its place; and a value file's line ends (CR, LF, CR LF) never cost its values.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::run_cli;
using test::TempDir;
using test::write_bytes;

// A demo installation whose clients and recordings live in "Records", not in the default
// folder "CLIENTS": a command that falls back on the defaults shows it at once.
struct MovedInstallation {
  TempDir dir;
  fs::path root = dir / "Vantor";
  fs::path settings = root / "Preferences" / "Settings";

  MovedInstallation() {
    const auto made = run_cli({"demo", root.string()});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    fs::rename(root / "CLIENTS", root / "Records");
    set_value("folders.nin", "Client_info", (root / "Records").string());
    set_value("folders.nin", "Client_raw_data", (root / "Records").string());
    fs::create_directories(root / "CLIENTS");
  }

  void set_value(const char* file, const std::string& name, const std::string& value) const {
    const fs::path path = settings / file;
    std::string text = read_bytes(path);
    const std::regex line("(^|\\n)" + name + " = [^\\r\\n]*");
    ASSERT_TRUE(std::regex_search(text, line)) << name;
    write_bytes(path, std::regex_replace(text, line, "$1" + name + " = " + value));
  }
};

TEST(SettingsFailuresCli, CommandsInTheConfiguredFoldersStopWhenTheSettingsCannotBeRead) {
  struct Spoil {
    const char* what;
    std::function<void(const MovedInstallation&)> spoil;
    std::string file;   // the file the message must name
    std::string place;  // and what it must say of it
  };
  const std::vector<Spoil> spoils{
      {"a bad line in the folders' value file",
       [](const MovedInstallation& m) {
         write_bytes(m.settings / "folders.nin", read_bytes(m.settings / "folders.nin") + "garbage line\r\n");
       },
       "folders.nin", ": line "},
      {"a definitions file of garbage",
       [](const MovedInstallation& m) { write_bytes(m.root / "BIN" / "SETTINGS" / "prefdict.pkl", "\x80\x02garbage"); },
       "prefdict.pkl", ": "},
      {"a definitions file that is a folder",
       [](const MovedInstallation& m) {
         fs::remove(m.root / "BIN" / "SETTINGS" / "prefdict.pkl");
         fs::create_directories(m.root / "BIN" / "SETTINGS" / "prefdict.pkl");
       },
       "prefdict.pkl", ": cannot be read"},
  };
  struct Command {
    const char* what;
    std::function<std::vector<std::string>(const MovedInstallation&)> args;
  };
  const std::vector<Command> commands{
      {"client add",
       [](const MovedInstallation& m) {
         return std::vector<std::string>{"client",    "add",   "NEW01", "--name",        "New Client",   "--dob",
                                         "5/22/2008", "--sex", "M",     "--install-dir", m.root.string()};
       }},
      {"client edit",
       [](const MovedInstallation& m) {
         return std::vector<std::string>{"client",     "edit",          "JDOE",         "--name",
                                         "Other Name", "--install-dir", m.root.string()};
       }},
      {"clients",
       [](const MovedInstallation& m) {
         return std::vector<std::string>{"clients", "--install-dir", m.root.string()};
       }},
      {"export",
       [](const MovedInstallation& m) {
         return std::vector<std::string>{"export", "--install-dir", m.root.string(), "--out", (m.dir / "out").string()};
       }},
  };
  for (const auto& s : spoils) {
    MovedInstallation m;
    // Read as configured, every command finds the moved folders.
    ASSERT_EQ(run_cli(commands[2].args(m)).exit_code, 0);
    s.spoil(m);
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(s.what) + ", " + c.what);
      const auto r = run_cli(c.args(m));
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      EXPECT_NE(r.err.find(s.file + s.place), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("configured folders are not known"), std::string::npos) << r.err;
      EXPECT_TRUE(fs::is_empty(m.root / "CLIENTS"));
      EXPECT_FALSE(fs::exists(m.dir / "out"));
    }
  }
}

// Start-up without any definitions file takes the default folders: there is nothing it
// could have read instead, so that is no guess.
TEST(SettingsFailuresCli, NoDefinitionsFileLeavesTheDefaultFolders) {
  TempDir dir;
  const auto root = dir / "Vantor";
  fs::create_directories(root / "CLIENTS");
  const auto r = run_cli({"clients", "--install-dir", root.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(SettingsFailuresCli, RefusedValuesFailWithFileAndLine) {
  struct Case {
    const char* file;
    const char* name;
    const char* value;
    const char* said;  // part of the cause
  };
  const std::vector<Case> cases{
      {"display.nin", "HipSelect", "Bogus", "HipSelect = Bogus: "},
      {"display.nin", "HipTitle", "-9", "HipTitle = -9: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    MovedInstallation m;
    m.set_value(c.file, c.name, c.value);
    const std::string text = read_bytes(m.settings / c.file);
    const auto at = text.find(std::string(c.name) + " = " + c.value);
    ASSERT_NE(at, std::string::npos);
    const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    const auto r = run_cli({"settings", "--install-dir", m.root.string()});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find((m.settings / c.file).string() + ": line " + std::to_string(line) + ": " + c.said),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("its default is used instead"), std::string::npos) << r.err;
    // The default stands in for it in what is printed.
    EXPECT_NE(r.out.find(std::string("\"") + c.name + "\":\"All\""), std::string::npos) << r.out;
  }
}

TEST(SettingsFailuresCli, EveryLineEndKeepsTheValues) {
  struct Case {
    const char* what;
    const char* end;
  };
  const std::vector<Case> cases{{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MovedInstallation m;
    m.set_value("display.nin", "HipSelect", "Masked");
    const fs::path file = m.settings / "display.nin";
    const std::string crlf = read_bytes(file);
    std::string text = std::regex_replace(crlf, std::regex("\r\n"), c.end);
    write_bytes(file, text);
    const auto r = run_cli({"settings", "--install-dir", m.root.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("\"HipSelect\":\"Masked\""), std::string::npos) << r.out;
    // Read in full, the file is not rewritten with the defaults.
    EXPECT_EQ(read_bytes(file), text);
    // And the clients of the configured folder are listed.
    const auto listed = run_cli({"clients", "--install-dir", m.root.string()});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_FALSE(listed.out.empty());
  }
}

}  // namespace
}  // namespace pravex
