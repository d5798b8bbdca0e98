#pragma once
// What a recording holds that its readers read past as the formats allow, but that a sound
// recording never has: a control block or data block pointing back to one already read, a
// control record running past its block, a CBSIZE or BLOCKLENGTH reaching past the end of
// the file, a NUMBERCHANNELS the fixed part cannot hold (readers take only the headers
// the file holds).  The readers keep reading (the listing ends where the chain ends, samples end
// at the end of the file), and their results carry these warnings so that every front end
// can say so: the CLI on standard error, the desktop tool in its diagnostics, `dump` in its
// output.
//
//   const auto info = rawinfo(path);
//   for (const common::Outcome& w : info->warnings) std::cerr << "warning: " << w.message() << '\n';
//   // "warning: R.RAW: control block at byte 1024 points back to the block at byte 1024, ..."

#include <cstddef>
#include <filesystem>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/opened_recording.hpp"

namespace pravex::rawfile {

// Warnings beyond this many are counted in one last warning.
inline constexpr std::size_t kMostWarnings = 10;

// Every warning of the recording's control chain and of the data chains of the channel
// headers it holds, each with its place; empty for a sound recording (and for one whose
// header cannot be read: that is a failure, told by the readers).
// `pages` (optional) gives back the pages of a mapped file as the walks pass them.
std::vector<common::Outcome> recording_warnings(common::ByteView file, common::PageReleaser* pages = nullptr);
// The same on a recording opened once; its data chains are surveyed (survey_data_chains)
// when they were not, so the readers after it need not walk them again.
std::vector<common::Outcome> recording_warnings(OpenedRecording& recording, common::PageReleaser* pages = nullptr);
// The same, each naming `file`.
std::vector<common::Outcome> recording_warnings(common::ByteView bytes, const std::filesystem::path& file,
                                                common::PageReleaser* pages = nullptr);

// The warnings a walk collected (walk_control_chain's), capped at kMostWarnings.
void cap_warnings(std::vector<common::Outcome>& warnings);

}  // namespace pravex::rawfile
