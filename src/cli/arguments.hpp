#pragma once
// Checks shared by the subcommands' arguments.
//
//   sub->add_option("--out", out, "Folder to write into")->check(kNotEmpty);
//
// An empty path names no file (and may stand for the current folder, or for "everyone"
// where a client code is expected), so an empty path or code is a usage error (exit 2)
// rather than something to guess at.
#include <CLI/CLI.hpp>
#include <string>

namespace pravex::cli {

inline const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); }, "",
    "NOT EMPTY");

}  // namespace pravex::cli
