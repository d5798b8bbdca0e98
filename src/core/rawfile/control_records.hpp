#pragma once
// Control records of a raw recording and the recording summary.
//
//   rawcb(path | bytes, why)        every control record in file order; status 0 or 256
//   rawinfo(path, why)              RecordingInfo, or nothing (the (nothing, 256) failure)
//   rawinfofd(bytes, why, pathname) the same over bytes the caller holds open
//   detail::raw_events(bytes, base) events in file order + the initial sites, or nothing
//   detail::comn_info(bytes, header) sites text and first text mark, or nothing
//   walk_control_chain(bytes, base, visit)  the one record walk all of them share,
//                                   zero-copy: visit(RecordView) per record
//
// Each reader has one entry point, and each result carries the cause and place of a
// failure (`outcome`), so that no caller has to guess why a recording was refused:
//
//   const auto info = rawinfo(path);
//   if (!info) std::cerr << info.outcome.message() << '\n';   // "<path>: control record at byte ..."
//
// All readers take the whole file as bytes (see open_recording) and never read outside
// them.  A chain that points back to a block already visited ends there (no failure).
// `why` only adds trace lines on standard output; results never depend on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/bytes.hpp"
#include "common/mapped_file.hpp"
#include "common/outcome.hpp"
#include "rawfile/chain_guard.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/opened_recording.hpp"
#include "rawfile/recording_checks.hpp"

namespace pravex::rawfile {

// Status codes of rawcb and the failure code of the summary readers.
inline constexpr int RAW_OK = 0;
inline constexpr int RAW_FAILURE = 256;

struct ControlRecord {
  std::uint16_t size = 0;
  std::uint16_t code = 0;
  std::uint32_t time = 0;
  std::string payload;  // the 8 fixed bytes, then size - 16 further bytes when size > 16
  friend bool operator==(const ControlRecord&, const ControlRecord&) = default;
};

struct RawcbResult {
  std::vector<ControlRecord> records;     // empty on failure
  int status = RAW_OK;                    // RAW_OK or RAW_FAILURE
  common::Outcome outcome = {};           // the cause and place when status is RAW_FAILURE
  std::vector<common::Outcome> warnings;  // what was read past (recording_warnings.hpp)
};

struct RecordingEvent {
  unsigned kind = 0;  // the action field of an event record (group 15)
  std::uint32_t time = 0;
  std::optional<std::string> text;  // present for kinds 0 and 19 only
  friend bool operator==(const RecordingEvent&, const RecordingEvent&) = default;
};

struct InitialSites {
  int count = 0;                     // 1 + highest of channels 0..3 with a site, or 0
  std::array<std::string, 4> sites;  // channels 0..3; empty text where none
  friend bool operator==(const InitialSites&, const InitialSites&) = default;
};

struct RecordingInfo {
  std::uint64_t length = 0;  // samples of channel 0
  std::uint16_t rate = 0;    // CLOCKRATE
  std::vector<RecordingEvent> events;
  InitialSites sites;
  std::vector<common::Outcome> warnings;  // what was read past (recording_warnings.hpp)
};

// One record as the walk finds it; payload views the file's bytes.
struct RecordView {
  std::uint16_t size;
  std::uint16_t code;
  std::uint32_t time;
  ByteView payload;
  std::size_t position;  // file offset of the record
  std::string_view payload_text() const { return common::as_chars(payload); }
};

// Walks the control blocks from `base` along NEXTCB and calls visit(RecordView) for each
// record.  Ok when the chain ends normally (NEXTCB 0, a record of size 0, or a block
// already visited); otherwise the block header or record that is not wholly in `file`,
// with its place.  `pages` (optional) is told of every block, so that a walk over a huge
// mapped file gives back the pages it has passed.  `warnings` (optional) gets what the
// walk read past as the format allows but a sound recording never holds: a block pointing
// back to one already read, a record running past its block's CBSIZE, a CBSIZE past the
// end of the file (see recording_warnings).  `place` (optional) is left at the block the
// walk was in when it ended and the one before it (0: the header pointed there), so that a
// chain cut in its last block can be ended before that block (whole_blocks.hpp).
struct ChainPlace {
  std::uint32_t block = 0;
  std::uint32_t previous = 0;
};
template <typename Visit>
common::Outcome walk_control_chain(ByteView file, std::uint32_t base, Visit&& visit,
                                   common::PageReleaser* pages = nullptr,
                                   std::vector<common::Outcome>* warnings = nullptr, ChainPlace* place = nullptr) {
  ChainGuard guard;
  std::uint32_t previous = 0;
  for (std::uint32_t block = base; block != 0;) {
    if (place) *place = {block, previous};
    if (!guard.first_visit(block)) {
      if (warnings) warnings->push_back(detail::control_chain_loop(previous, block));
      return {};
    }
    if (pages) pages->visited();
    const auto header = decode_control_block_header(file, block);
    if (!header) return detail::control_block_cut(file.size(), block);
    const std::uint64_t cbsize = header->CBSIZE;
    std::uint64_t count = CONTROL_BLOCK_HEADER_SIZE;
    std::size_t pos = std::size_t{block} + CONTROL_BLOCK_HEADER_SIZE;
    while (count < cbsize) {
      if (!common::fits(file, pos, CONTROL_RECORD_HEAD_SIZE)) return detail::control_record_cut(file.size(), pos);
      const std::byte* p = file.data() + pos;
      const std::uint16_t size = common::load_u16(p);
      if (size == 0) {
        // The block claimed more than the file holds; a record of size 0 ended it first.
        if (warnings && block + cbsize > file.size())
          warnings->push_back(detail::control_block_too_long(file.size(), block, header->CBSIZE));
        // A block kept zeroed up to its CBSIZE is a chain's normal end; records or further
        // blocks beyond the size 0 are not, and are lost to every reader.
        else if (warnings && (header->NEXTCB != 0 || detail::any_nonzero(file, pos, block + cbsize)))
          warnings->push_back(detail::control_chain_ended_early(pos, header->CBSIZE, header->NEXTCB));
        return {};
      }
      const std::size_t length = size > CONTROL_RECORD_HEAD_SIZE ? size : CONTROL_RECORD_HEAD_SIZE;
      if (!common::fits(file, pos, length)) return detail::control_record_cut(file.size(), pos);
      visit(RecordView{size, common::load_u16(p + 2), common::load_u32(p + 4), file.subspan(pos + 8, length - 8), pos});
      if (warnings && count + size > cbsize)
        warnings->push_back(detail::control_record_too_long(pos, size, block, header->CBSIZE));
      pos += length;
      count += size;
    }
    previous = block;
    block = header->NEXTCB;
  }
  return {};
}

// `why` is the suite's diagnostic level: trace lines on standard output above 1.  The
// outcome of the result names the cause of a failure (status 256) and its place; the
// path forms also name the file.  `pages` (optional) gives back the pages of a mapped
// file as the walk passes them.
RawcbResult rawcb(const std::filesystem::path& pathname, int why = 0);
RawcbResult rawcb(ByteView file, int why = 0, common::PageReleaser* pages = nullptr);

// The initial sites alone, without collecting the events: one walk that keeps nothing
// per record, for readers that need only the channels' names.
common::Checked<InitialSites> initial_sites(ByteView file);
common::Checked<InitialSites> initial_sites(const OpenedRecording& recording);

// The summary, or nothing with the cause and place (the (nothing, 256) failure).
common::Checked<RecordingInfo> rawinfo(const std::filesystem::path& pathname, int why = 0);
// The summary of a recording of millions of events without holding them: the chain is
// walked once to check it; when it holds, `begin` gets the summary without its events
// (length, rate, initial sites) and `event` each event in file order on a second walk.  On
// a failure neither is called, so a caller that prints as it goes prints nothing of a
// damaged recording.
using EventSink = std::function<void(RecordingEvent&&)>;
struct EventStream {
  std::function<void(const RecordingInfo&)> begin;
  EventSink event;
};
// `why` and `pathname` as for rawinfofd (the trace lines come from the checking walk).
common::Outcome stream_rawinfo(ByteView fd, const EventStream& stream, int why = 0, std::string_view pathname = {},
                               common::PageReleaser* pages = nullptr);

// Every event in file order to `event`, in one walk of the control chain that keeps
// nothing: for a reader that has the summary already (from rawinfofd or stream_rawinfo's
// `begin`).  The outcome of a chain that cannot be walked to its end; the events before
// the damage have been handed over by then.
common::Outcome each_event(ByteView fd, const EventSink& event, common::PageReleaser* pages = nullptr);

// `fd` is the whole file's bytes, read from offset 0.  Closing is the caller's (it owns
// the bytes), so the `close` argument has no counterpart here.  `pathname` is used in
// trace lines only.
common::Checked<RecordingInfo> rawinfofd(ByteView fd, int why = 0, std::string_view pathname = "unspecified",
                                         common::PageReleaser* pages = nullptr);

namespace detail {

struct EventWalk {
  std::vector<RecordingEvent> events;  // in file order
  InitialSites sites;
};
// Nothing when a block header, record head or further payload bytes are not in the file.
// Trace lines at `why` 1 and above.
common::Checked<EventWalk> raw_events(ByteView fd, std::uint32_t base, int why = 0,
                                      common::PageReleaser* pages = nullptr);

struct CommonInfo {
  std::string sites;       // " s0 s1 s2 s3": a blank before each of the four site texts
  std::string first_text;  // text of the first event of kind 0 or 19, or empty
};
// Nothing when the event walk fails.  Trace lines at `why` 1 and above.
common::Checked<CommonInfo> comn_info(ByteView fd, const RawHeader& headr, int why = 0,
                                      common::PageReleaser* pages = nullptr);

}  // namespace detail

}  // namespace pravex::rawfile
