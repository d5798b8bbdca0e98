#pragma once
// Where reports go when no file is named: the suite's print folder (PRINTPATH), a folder
// per client, the recording's name or the client's with the day.  An existing report is
// never written over unasked: the command line takes the first free numbered name.
//
//   session_report_path(env.PRINTPATH, "AB123", "/x/AB123/SMR/24032501.RAW");
//       // <PRINTPATH>/AB123/24032501_report.pdf
//   progress_report_path(env.PRINTPATH, "AB123", "2027-01-04");
//       // <PRINTPATH>/AB123/AB123_progress_2027-01-04.pdf
//   free_name("/p/AB123/24032501_report.pdf");    // ... or 24032501_report (2).pdf when taken

#include <filesystem>
#include <string_view>

namespace pravex::report {

std::filesystem::path session_report_path(const std::filesystem::path& print_folder, std::string_view client,
                                          const std::filesystem::path& recording);
std::filesystem::path progress_report_path(const std::filesystem::path& print_folder, std::string_view client,
                                           std::string_view date);

// `wanted` when nothing is there, else "<stem> (n)<extension>" with the least n from 2 on
// that is free.
std::filesystem::path free_name(const std::filesystem::path& wanted);

}  // namespace pravex::report
