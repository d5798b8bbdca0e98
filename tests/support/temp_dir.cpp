/*
 * Gives tests scratch folders, whole-file reads and writes, and a way to run programs through the
 * shell. The CLI runner quotes each argument, joins them into one line and hands it to the general
 * runner, which sends both output streams to files in its own scratch folder and reads them back.
 */
#include "support/temp_dir.hpp"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace pravex::test {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("pravex-test-" + std::to_string(rd()));
    // False means the name is already taken, so the loop draws another; other failures throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string shell_quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

CommandResult run_command(const std::string& command_line) {
  TempDir scratch;
  const auto out_file = scratch / "out";
  const auto err_file = scratch / "err";
  const std::string full =
      command_line + " >" + shell_quote(out_file.string()) + " 2>" + shell_quote(err_file.string());
  const int status = std::system(full.c_str());
  CommandResult result;
#if defined(_WIN32)
  result.exit_code = status;  // cmd.exe hands back the program's exit code as it is
#else
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  // Read before returning, since scratch deletes both files on scope exit.
  result.out = read_bytes(out_file);
  result.err = read_bytes(err_file);
  return result;
}

std::string cli_path() { return PRAVEX_CLI; }

CommandResult run_cli(const std::vector<std::string>& args) {
  std::string line = shell_quote(cli_path());
  for (const auto& a : args) line += " " + shell_quote(a);
  return run_command(line);
}

CommandResult run_cli(std::initializer_list<std::string> args) { return run_cli(std::vector<std::string>(args)); }

}  // namespace pravex::test
