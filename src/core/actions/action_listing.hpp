#pragma once
// The action listing of a raw recording.  Every way into it goes through one reader that
// checks the whole recording (header and control chain) before the first item is
// decoded, so a damaged recording never yields part of a listing, and the cause of a
// refusal is kept with its place.
//
//   action_listing(path | bytes, rewards)  the listing text, or why there is none: the
//       recording logs no records (no_events) or cannot be read (unreadable, with the
//       cause and place in `outcome`; the path form names the file)
//   for_each_action(path | bytes, visit)  each action item in time order (equal times in file
//       order), for callers that stream rows instead of holding the listing; the same
//       statuses, and visit is called only for a readable recording
//   report_actions(path, rewards, ret, dest, console)  the tool's form: listing text, or
//       nothing when the recording yields no records.  rewards nonzero: reward lines are
//       folded into summary lines; zero: they are left out.  With ret the text is
//       returned; without, its lines go to *dest (standard output when null) and nothing
//       is returned.  Console lines ("failed to find ", "No events??? ") go to *console
//       (standard output by default; none when null).
//   get_list(path, console)  the ActionItems in time order; empty on failure
//   append_time / item_line / summary_line: the pieces of the listing's lines
//
//   const auto listing = action_listing(path, 1);
//   if (listing.status == ListingStatus::unreadable) std::cerr << listing.outcome.message() << '\n';
//
// The recording is read through one mapped view; records are decoded straight from it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/decoder.hpp"
#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/opened_recording.hpp"

namespace pravex::actions {

// What the tool says when a recording yields no listing.
inline constexpr std::string_view kNoEventsTitle = "File contents";
inline constexpr std::string_view kNoEventsText = "File has no events recorded!!!";

// A readable recording without control records (no_events) is told apart from one that
// cannot be opened or read (unreadable, with the cause and place in `outcome`).
enum class ListingStatus { listed, no_events, unreadable };
struct ActionListing {
  ListingStatus status = ListingStatus::listed;
  std::string text;         // the listing when listed (action_listing only)
  common::Outcome outcome;  // ok unless unreadable
  // What the chain walk read past (rawfile/recording_warnings.hpp); the path forms name the file.
  std::vector<common::Outcome> warnings;
};
ActionListing action_listing(const std::filesystem::path& path, int rewards);
// `pages` (optional): told of every block the walks pass, so that a walk over a huge
// mapped recording gives back the pages behind it (common::PageReleaser).
ActionListing action_listing(common::ByteView file, int rewards, common::PageReleaser* pages = nullptr);

using ActionVisit = std::function<void(const ActionRef& item)>;
ActionListing for_each_action(const std::filesystem::path& path, const ActionVisit& visit);
ActionListing for_each_action(common::ByteView file, const ActionVisit& visit);
ActionListing for_each_action(const rawfile::OpenedRecording& recording, const ActionVisit& visit);

std::optional<std::string> report_actions(const std::filesystem::path& path, int rewards, bool ret = true,
                                          std::ostream* dest = nullptr, std::ostream* console = &std::cout);

std::vector<ActionItem> get_list(const std::filesystem::path& path, std::ostream* console = &std::cout);

// "%2d:%05.2f" of minutes and seconds of a time in 1/256 s, rounded as C's printf rounds
// the exact value (ties to even: 7.125 s gives "07.12").
void append_time(std::string& out, std::uint32_t time);
// One listing line with its line end.
void append_item_line(std::string& out, std::uint32_t time, const ActionText& text);
std::string item_line(std::uint32_t time, const ActionText& text);
std::string summary_line(std::uint64_t more);

}  // namespace pravex::actions
