#pragma once
// RecordingBuilder: makes raw recordings byte by byte for tests, benchmarks and the demo
// installation.  Any format code (104, 106, 108, 110), any channels with any data-block
// chains, and a chain of control blocks holding any records (well-formed or not).
//
//   RecordingBuilder b(110);
//   b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1).time_of_day(3600);
//   auto ch = b.add_channel();
//   b.channel_samples(ch, samples, 256);            // split into 256-sample blocks
//   b.text_record(0x4000, 0, "C3-A1");               // site of channel 0
//   b.key_record(0xF010, 512, 0x71, 0);              // F2 key at 2 s
//   b.new_control_block();                          // later records go to a second block
//   b.double_record(0x6012, 700, 12.5);
//   BuiltRecording file = b.build();                // file.bytes, block and record offsets
//
// build() fills VERSION, NUMBERCHANNELS, CONTROLOFFSET, every FIRSTBLOCK, NEXTBLOCK and
// NEXTCB, and (for format 110) CHANOFFSET when left 0.  Everything else in header() and
// extension() is written as set.  Malformed files: raw_record / raw_data_block and a
// CBSIZE override write exactly what they are given; the offsets in BuiltRecording let a
// test patch any field afterwards (for example to make a chain point back).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rawfile/layout.hpp"

namespace pravex::rawfile {

struct BuiltRecording {
  std::string bytes;
  std::vector<std::uint32_t> control_blocks;            // offsets, in chain order
  std::vector<std::vector<std::uint32_t>> data_blocks;  // per channel, offsets in chain order
  std::vector<std::uint32_t> records;                   // offset of every control record, in order

  void poke_u8(std::size_t offset, std::uint8_t value);
  void poke_u16(std::size_t offset, std::uint16_t value);
  void poke_u32(std::size_t offset, std::uint32_t value);
  // Writes the bytes to a file; false when that fails.
  bool write(const std::filesystem::path& path) const;
};

class RecordingBuilder {
 public:
  // Where blocks go after the fixed part.  interleaved: one block of each channel in
  // turn, control blocks spread evenly between the rounds (as a live recording does).
  enum class Order { interleaved, data_first, control_first };

  explicit RecordingBuilder(std::uint16_t format = 110);

  // ---- header ----
  RawHeader& header() { return header_; }
  ExtensionHeader& extension() { return extension_; }
  RecordingBuilder& format(std::uint16_t version);
  RecordingBuilder& date(std::uint32_t day_number);
  RecordingBuilder& date(int year, unsigned month, unsigned day);
  RecordingBuilder& time_of_day(std::uint32_t seconds);
  RecordingBuilder& client(std::string_view code, std::string_view name);
  RecordingBuilder& rate(std::uint16_t samples_per_second);
  RecordingBuilder& sequence_code(std::uint32_t code, std::size_t word = 0);
  RecordingBuilder& format_string(std::string_view text);
  RecordingBuilder& machine_id(std::uint32_t id);
  RecordingBuilder& blocksize_field(std::uint32_t value);
  RecordingBuilder& order(Order order);

  // ---- channels ----
  // DEVICETYPE 0, RATEDIVISOR 1, CHANWORD 9999, SCALEFACTOR 1.0, no data.
  static ChannelHeader default_channel();
  std::size_t add_channel(const ChannelHeader& header = default_channel());
  ChannelHeader& channel(std::size_t index) { return channels_.at(index).header; }
  // Appends the samples as blocks of `per_block` samples (the last may be shorter).
  RecordingBuilder& channel_samples(std::size_t channel, std::span<const std::int16_t> samples,
                                    std::size_t per_block = 256);
  // Appends one block holding exactly these samples (no samples: BLOCKLENGTH 14).
  RecordingBuilder& data_block(std::size_t channel, std::span<const std::int16_t> samples);
  // Appends one block with any BLOCKLENGTH and body bytes (may disagree with each other).
  RecordingBuilder& raw_data_block(std::size_t channel, std::uint32_t blocklength, std::string_view body = {});

  // ---- control records ----
  // A record whose size is 8 + the payload length; the payload is padded with NUL to 8.
  RecordingBuilder& record(std::uint16_t code, std::uint32_t time, std::string_view payload = {});
  // Exactly these bytes: the 8 head bytes with the given size, then `rest` (which holds
  // what follows the head: the fixed payload bytes and any more, or fewer).
  RecordingBuilder& raw_record(std::uint16_t size, std::uint16_t code, std::uint32_t time, std::string_view rest);
  // A text payload NUL-padded to an even length of at least 8 bytes.
  RecordingBuilder& text_record(std::uint16_t code, std::uint32_t time, std::string_view text);
  RecordingBuilder& number_record(std::uint16_t code, std::uint32_t time, std::uint32_t value,
                                  std::uint32_t second = 0);
  RecordingBuilder& double_record(std::uint16_t code, std::uint32_t time, double value);
  RecordingBuilder& key_record(std::uint16_t code, std::uint32_t time, std::uint32_t key, std::uint32_t modifiers);
  // Starts a new control block (also an empty one: CBSIZE 8).  `cbsize` overrides the
  // CBSIZE written for it, which otherwise is 8 + the bytes of its records.
  RecordingBuilder& new_control_block(std::optional<std::uint32_t> cbsize = std::nullopt);
  // Overrides the CBSIZE of the current (last) control block.
  RecordingBuilder& control_block_size(std::uint32_t cbsize);
  // Starts a new block automatically once the current one holds `n` records (0: never).
  RecordingBuilder& records_per_block(std::size_t n);
  RecordingBuilder& reserve_records(std::size_t n);

  BuiltRecording build() const;
  bool write(const std::filesystem::path& path) const { return build().write(path); }

 private:
  struct DataBlock {
    std::uint32_t blocklength = 0;
    std::string body;
  };
  struct Channel {
    ChannelHeader header;
    std::vector<DataBlock> blocks;
  };
  struct ControlBlock {
    std::string body;
    std::optional<std::uint32_t> cbsize;
    std::size_t records = 0;
  };
  struct RecordPlace {
    std::uint32_t block;
    std::uint32_t offset;  // inside the block's body
  };

  ControlBlock& current_block();
  std::size_t fixed_size() const;

  std::uint16_t format_;
  RawHeader header_;
  ExtensionHeader extension_;
  Order order_ = Order::interleaved;
  std::vector<Channel> channels_;
  std::vector<ControlBlock> control_;
  std::vector<RecordPlace> records_;
  std::size_t per_block_ = 0;
};

}  // namespace pravex::rawfile
