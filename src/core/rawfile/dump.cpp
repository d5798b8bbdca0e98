/*
 * Writes recordings to a stream as readable text, for single files and for folders. dump_records
 * loads the summary and the control records in turn and prints both, while dump_file keeps one
 * file open and prints events as the walk finds them, followed by the header fields and channel
 * headers. dump_folder prints a listing and can pass its first path to dump_records. Read failures
 * are written into the text, and the two file dumps also return them. The level 2 given to the
 * readers adds trace lines on standard output, whatever stream is passed.
 */
#include "rawfile/dump.hpp"

#include "common/text.hpp"
#include "rawfile/channel_data.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_checks.hpp"
#include "rawfile/recording_file.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::rawfile {

namespace fs = std::filesystem;
using common::format_c;

namespace {

// Payload bytes in hexadecimal, then the printable text they hold.
std::string payload_text(std::string_view payload) {
  std::string hex;
  // The hexadecimal part stops after 16 bytes and ".." marks the rest: 20 bytes give 32 digits and
  // the mark. The text part is taken from the whole payload.
  for (std::size_t i = 0; i < payload.size() && i < 16; ++i) {
    // Where char is signed, a byte such as e9 would be widened without the cast and print as
    // ffffffe9.
    hex += format_c("%02x", static_cast<unsigned char>(payload[i]));
  }
  if (payload.size() > 16) hex += "..";
  std::string text(cstring(payload));
  for (auto& c : text) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
  }
  return hex + " \"" + text + "\"";
}

void print_length(std::ostream& out, const RecordingInfo& info) {
  out << "length " << info.length << " samples at " << info.rate << " per second\n";
}

void print_event(std::ostream& out, const RecordingEvent& e) {
  out << "  event " << e.kind << " at " << e.time;
  // An empty text prints as "", so it can be told from an event without text.
  if (e.text) out << " \"" << *e.text << "\"";
  out << '\n';
}

void print_sites(std::ostream& out, const InitialSites& sites) {
  out << "  initial sites (" << sites.count << "):";
  // Four brackets are printed whatever the count is, so gaps show as [].
  for (const auto& s : sites.sites) out << " [" << s << "]";
  out << '\n';
}

void print_summary(std::ostream& out, const RecordingInfo& info) {
  print_length(out, info);
  for (const auto& e : info.events) print_event(out, e);
  print_sites(out, info.sites);
}

}  // namespace

common::Outcome dump_records(std::ostream& out, const fs::path& file) {
  const auto info = rawinfo(file, 2);
  if (!info) {
    out << "no summary for " << file.string() << '\n';
    return info.outcome;
  }
  print_summary(out, *info);
  // A second, separate read of the file: if it fails, the summary is already out and 0 records
  // with status 256 follow.
  const auto records = rawcb(file, 2);
  out << "control records: " << records.records.size() << " (status " << records.status << ")\n";
  for (const auto& r : records.records) {
    out << format_c("%5u %4x %8u ", r.size, r.code, r.time) << payload_text(r.payload) << '\n';
  }
  return records.outcome;
}

std::size_t dump_folder(std::ostream& out, const fs::path& folder, bool first_details) {
  const auto list = rawlist(folder, {}, 1, 1);
  for (const auto& line : list.lines) out << line << '\n';
  out << list.paths.size() << " paths\n";
  for (const auto& p : list.paths) out << p.string() << '\n';
  // A failure of this dump shows in the text alone; the returned count does not change.
  if (first_details && !list.paths.empty()) dump_records(out, list.paths.front());
  return list.paths.size();
}

common::Outcome dump_file(std::ostream& out, const fs::path& file) {
  const auto mapped = open_recording(file);
  if (!mapped) {
    out << "cannot open " << file.string() << '\n';
    return mapped.outcome;
  }
  const auto bytes = mapped->bytes();
  if (auto check = recording_header_outcome(bytes); !check) {
    out << file.string() << " is no recording\n";
    return common::in_file(std::move(check), file);
  }
  const auto header = read_recording_header(bytes);
  common::PageReleaser pages(*mapped);
  // A damaged control chain fails the dump, but the headers are still shown: they are
  // what one looks at to find the damage.
  // The events are printed as a second walk finds them, never held: a recording of
  // millions of them is dumped in the memory of a few.
  common::Outcome result;
  InitialSites sites;
  std::vector<common::Outcome> warnings;
  EventStream stream;
  // Sites and warnings are copied because they are printed after the events, when the summary
  // passed in no longer exists.
  stream.begin = [&](const RecordingInfo& info) {
    print_length(out, info);
    sites = info.sites;
    warnings = info.warnings;
  };
  stream.event = [&](RecordingEvent&& e) { print_event(out, e); };
  if (auto summary = stream_rawinfo(bytes, stream, 2, file.string(), &pages)) {
    print_sites(out, sites);
    for (const common::Outcome& w : warnings) out << "warning: " << w.sentence << '\n';
  } else {
    out << "no summary (broken control chain)\n";
    result = common::in_file(std::move(summary), file);
  }
  if (const auto params = rawparams(bytes)) {
    out << "channels " << params->channel_count << ", scale factors:";
    for (double s : params->scale_factors) out << ' ' << format_c("%.12g", s);
    out << '\n';
  } else {
    out << "channel parameters unreadable\n";
  }
  const auto& h = *header;
  out << "RawHeader\n";
  out << "  FILETYPE       " << cstring(h.FILETYPE, FILETYPE_WIDTH) << '\n';
  out << "  VERSION        " << h.VERSION << '\n';
  // The raw numbers are printed as well as the text, so a date that cannot be formed can still be
  // examined.
  out << "  DATECODE       " << h.DATECODE << "  " << date_text(h.DATECODE, h.TIMECODE).value_or("(no date)") << '\n';
  out << "  TIMECODE       " << h.TIMECODE << '\n';
  out << "  CLIENTCODE     " << cstring(h.CLIENTCODE, CLIENTCODE_WIDTH) << '\n';
  out << "  CLIENTNAME     " << cstring(h.CLIENTNAME, CLIENTNAME_WIDTH) << '\n';
  out << "  MACHINEID      " << h.MACHINEID << '\n';
  out << "  CLOCKRATE      " << h.CLOCKRATE << '\n';
  out << "  NUMBERCHANNELS " << h.NUMBERCHANNELS << '\n';
  out << "  FORMATSTRING   " << cstring(h.FORMATSTRING, FORMATSTRING_WIDTH) << '\n';
  out << "  SEQUENCECODE  ";
  for (auto w : h.SEQUENCECODE) out << ' ' << w;
  out << '\n';
  out << "  CONTROLOFFSET  " << h.CONTROLOFFSET << '\n';
  out << "  BLOCKSIZE      " << h.BLOCKSIZE << '\n';
  // NUMBERCHANNELS comes from the file, so the first header that cannot be decoded ends the loop,
  // however many channels are claimed.
  for (std::size_t k = 0; k < h.NUMBERCHANNELS; ++k) {
    const auto at = channel_header_offset(h.VERSION, k);
    const auto ch = decode_channel_header(bytes, at);
    if (!ch) {
      out << "channel " << k << " @" << at << ": header beyond the end of the file\n";
      break;
    }
    out << format_c(
        "channel %zu @%zu: DEVICETYPE %u CHANBYTE1 %u RATEDIVISOR %u NOLENGTH %u CHANWORD %u "
        "SCALEFACTOR %.12g FIRSTBLOCK %u\n",
        k, at, ch->DEVICETYPE, ch->CHANBYTE1, ch->RATEDIVISOR, ch->NOLENGTH, ch->CHANWORD, ch->SCALEFACTOR,
        ch->FIRSTBLOCK);
    // 0 means the channel has no data block, so there is nothing to decode at that offset.
    if (ch->FIRSTBLOCK == 0) continue;
    if (const auto b = decode_data_block_header(bytes, ch->FIRSTBLOCK)) {
      out << format_c("  first block: BLOCKLENGTH %u spareByte1 %u spareByte2 %u spareWord %u NEXTBLOCK %u\n",
                      b->BLOCKLENGTH, b->spareByte1, b->spareByte2, b->spareWord, b->NEXTBLOCK);
    } else {
      out << "  first block beyond the end of the file\n";
    }
  }
  // Carries a control chain failure, or ok; unreadable channel parameters or headers are reported
  // in the text and do not fail the dump.
  return result;
}

}  // namespace pravex::rawfile
