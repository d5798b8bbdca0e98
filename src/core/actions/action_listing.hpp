#pragma once
// The action listing of a raw recording.
//
//   report_actions(path, rewards, ret, dest, console) -> listing text, or nothing when the
//       recording yields no records.  rewards nonzero: reward lines are folded into
//       summary lines; zero: they are left out.  With ret the text is returned; without,
//       its lines go to *dest (standard output when null) and nothing is returned.
//       Console lines ("failed to find ", "No events??? ") go to *console (standard output
//       by default; none when null).
//   listing_of(bytes, rewards)  the same over a recording's bytes, without console lines
//   get_list(path, console)     the ActionItems in time order (stable); empty on failure
//   action_listing(path, rewards) the listing, or whether there are no events or the
//       recording cannot be read (with the cause and place)
//   append_time / item_line / summary_line: the pieces of the listing's lines
//
// The recording is read through one mapped view; records are decoded straight from it.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/decoder.hpp"
#include "common/bytes.hpp"
#include "common/outcome.hpp"
#include "common/trace.hpp"

namespace pravex::actions {

std::vector<ActionItem> get_list(const std::filesystem::path& path, std::ostream* console = &std::cout);
// Console lines go to a trace callback (none when it is empty).
std::vector<ActionItem> get_list(const std::filesystem::path& path, const common::Trace& console);

std::optional<std::string> report_actions(const std::filesystem::path& path, int rewards, bool ret = true,
                                          std::ostream* dest = nullptr, std::ostream* console = &std::cout);
std::optional<std::string> report_actions(const std::filesystem::path& path, int rewards, bool ret, std::ostream* dest,
                                          const common::Trace& console);

// The listing with the reason when there is none: a readable recording without control
// records (no_events) is told apart from one that cannot be opened or read (unreadable,
// with the cause and place in `outcome`, which names the file).  No console lines.
enum class ListingStatus { listed, no_events, unreadable };
struct ActionListing {
  ListingStatus status = ListingStatus::listed;
  std::string text;         // the listing when listed
  common::Outcome outcome;  // ok unless unreadable
};
ActionListing action_listing(const std::filesystem::path& path, int rewards);
ActionListing action_listing_of(common::ByteView file, int rewards);

std::optional<std::string> listing_of(common::ByteView file, int rewards);

// "%2d:%05.2f" of minutes and seconds of a time in 1/256 s, rounded as C's printf rounds
// the exact value (ties to even: 7.125 s gives "07.12").
void append_time(std::string& out, std::uint32_t time);
// One listing line with its line end.
void append_item_line(std::string& out, std::uint32_t time, const ActionText& text);
std::string item_line(std::uint32_t time, const ActionText& text);
std::string summary_line(std::uint64_t more);

}  // namespace pravex::actions
