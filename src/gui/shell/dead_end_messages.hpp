#pragma once
// Texts of the messages that explain why the tool cannot go on where it used to return
// without a word: no recording to list, an installation folder that is not one, an
// options file that cannot be written.

#include <QString>
#include <filesystem>
#include <string>

#include "gui/seselect/select_file.hpp"

namespace pravex::gui {

inline constexpr const char* kNoRecordingTitle = "No recordings";
inline constexpr const char* kInstallationTitle = "Installation folder";
inline constexpr const char* kOptionsNotWrittenTitle = "Options not saved";

// Client `code`'s folder `folder` (protocol `pcode`) offered nothing to choose: what the
// scan examined, how many files it left out and the first of them with its cause.
QString no_recording_text(const std::string& code, const std::string& pcode, const std::filesystem::path& folder,
                          const RecordingScan& scan);

// The installation folder does not exist or holds none of the suite's folders.
QString installation_warning_text(const std::filesystem::path& install_dir, bool exists);

// The options file could not be written (shown once per run).
QString options_not_written_text(const std::filesystem::path& path, const std::string& reason);

}  // namespace pravex::gui
