/*
 * Turns a client code, or a list of recording paths, into session figures ordered by start.
 * client_sessions finds the client's folder and hands its recordings to sessions_of, which reads
 * them one after another, so a recording that fails costs only its own entry.
 */
#include "session/client_sessions.hpp"

#include <algorithm>

#include "rawfile/client_recordings.hpp"

namespace pravex::session {

ClientSessions sessions_of(const std::vector<std::filesystem::path>& recordings, const SessionProgress& progress) {
  ClientSessions out;
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    if (progress) progress(i, recordings.size());
    auto session = read_session(recordings[i]);
    if (session)
      out.sessions.push_back(std::move(session->figures));
    else
      out.left_out.push_back(std::move(session.outcome));
  }
  // ISO start texts sort as their times do; nothing sorts after every date.
  std::stable_sort(out.sessions.begin(), out.sessions.end(), [](const SessionFigures& a, const SessionFigures& b) {
    // When just one has a start, it goes first. The dereferences below are therefore reached only
    // when both hold a value.
    if (a.start.has_value() != b.start.has_value()) return a.start.has_value();
    if (a.start != b.start) return *a.start < *b.start;
    return a.file < b.file;
  });
  return out;
}

ClientSessions client_sessions(const std::filesystem::path& recordings, std::string_view code,
                               const SessionProgress& progress) {
  auto folder = rawfile::client_folder(recordings, code);
  if (!folder) {
    ClientSessions out;
    out.found = std::move(folder.outcome);
    return out;
  }
  return sessions_of(rawfile::client_recordings(*folder), progress);
}

}  // namespace pravex::session
