#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pravex::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, creating its folders.
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
std::string read_bytes(const std::filesystem::path& file);

// Runs a command line through the shell; returns its exit status and what it wrote.
struct CommandResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};
CommandResult run_command(const std::string& command_line);
// One argument quoted for the shell.
std::string shell_quote(const std::string& arg);
// pravex-cli with the given arguments (each quoted for the shell).
// The pravex-cli under test.
std::string cli_path();
CommandResult run_cli(std::initializer_list<std::string> args);
CommandResult run_cli(const std::vector<std::string>& args);

}  // namespace pravex::test
