/*
 * Fills one value from a recording's fixed part: the stored version and the header's outcome
 * first, then, only if the header was accepted, the extension and the channel headers.
 */
#include "rawfile/opened_recording.hpp"

#include <variant>

#include "rawfile/header_fields.hpp"
#include "rawfile/recording_checks.hpp"

namespace pravex::rawfile {

OpenedRecording opened_recording(common::ByteView file) {
  OpenedRecording rec;
  rec.file = file;
  if (file.size() >= RAW_HEADER_SIZE) rec.version = *common::read_u16(file, raw_offsets::VERSION);
  rec.header = read_recording_header(file);
  rec.header_outcome = recording_header_outcome(file);
  if (const auto filler = rawheaderfield(file, "FILLER"); filler && std::holds_alternative<std::string>(*filler))
    rec.filler = std::get<std::string>(*filler);
  if (!rec.header) return rec;
  rec.extension = read_extension_header(file, rec.version);
  const std::size_t held = channel_headers_held(file, rec.version, rec.header->NUMBERCHANNELS);
  rec.channels.reserve(held);
  // The dereference holds because held counts only headers lying wholly in the file at these same
  // offsets.
  for (std::size_t k = 0; k < held; ++k) rec.channels.push_back(*read_channel_header(file, rec.version, k));
  return rec;
}

}  // namespace pravex::rawfile
