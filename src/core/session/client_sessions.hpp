#pragma once
// The figures of every session of a client, in the order they were recorded, for the
// summary command and the progress chart.  A recording that cannot be read is left out
// with its cause; the others are still given.
//
//   const ClientSessions all = client_sessions(env.RAWPATH, "AB123");
//   if (!all.found) std::cerr << all.found.message() << '\n';            // no such client
//   for (const SessionFigures& f : all.sessions) ...                      // by start time
//   for (const common::Outcome& why : all.left_out) std::cerr << why.message() << '\n';

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "common/outcome.hpp"
#include "session/session_figures.hpp"

namespace pravex::session {

struct ClientSessions {
  common::Outcome found;                  // why the client's recordings could not be looked for
  std::vector<SessionFigures> sessions;   // by start time; those without a date last, by path
  std::vector<common::Outcome> left_out;  // each names its file
};

// Called before each recording (done counts from 0).
using SessionProgress = std::function<void(std::size_t done, std::size_t total)>;

// The sessions of client `code` in the recordings folder `recordings` (RAWPATH).
ClientSessions client_sessions(const std::filesystem::path& recordings, std::string_view code,
                               const SessionProgress& progress = {});

// The sessions of the recordings given, in start-time order.
ClientSessions sessions_of(const std::vector<std::filesystem::path>& recordings, const SessionProgress& progress = {});

}  // namespace pravex::session
