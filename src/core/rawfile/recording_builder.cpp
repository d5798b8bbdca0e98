/*
 * Collects the settings, channels and blocks of a recording in memory and lays them out as the
 * bytes of a raw file. The setters and record calls only store; build() orders the blocks, gives
 * each its offset, and then writes the fixed part and the blocks with those offsets linked in.
 * Placing comes before writing because headers point forward to blocks not yet written. The result
 * also carries the offsets of the blocks and records.
 */
#include "rawfile/recording_builder.hpp"

#include <algorithm>
#include <stdexcept>

#include "common/atomic_write.hpp"
#include "common/calendar.hpp"

namespace pravex::rawfile {

// at() throws std::out_of_range past the end, so a poke can change bytes but not lengthen the
// file. The wider pokes build on this one, low byte first: 0x1234 is stored as 34 12.
void BuiltRecording::poke_u8(std::size_t offset, std::uint8_t value) { bytes.at(offset) = static_cast<char>(value); }

void BuiltRecording::poke_u16(std::size_t offset, std::uint16_t value) {
  poke_u8(offset, static_cast<std::uint8_t>(value & 0xff));
  poke_u8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void BuiltRecording::poke_u32(std::size_t offset, std::uint32_t value) {
  poke_u16(offset, static_cast<std::uint16_t>(value & 0xffff));
  poke_u16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

bool BuiltRecording::write(const std::filesystem::path& path) const {
  return common::replace_file_atomically(path, bytes).ok();
}

RecordingBuilder::RecordingBuilder(std::uint16_t format) : format_(format) {
  header_.FILETYPE = "RAWD";
  header_.CLOCKRATE = 256;
  // Chosen from the constructor's format only; a later format() call changes the version and
  // layout but leaves this text as it was.
  header_.FORMATSTRING = format == 110 ? "CCCCIRI" : "CCIRI";
}

RecordingBuilder& RecordingBuilder::format(std::uint16_t version) {
  format_ = version;
  return *this;
}

RecordingBuilder& RecordingBuilder::date(std::uint32_t day_number) {
  header_.DATECODE = day_number;
  return *this;
}

RecordingBuilder& RecordingBuilder::date(int year, unsigned month, unsigned day) {
  return date(static_cast<std::uint32_t>(common::day_number(common::CivilDate{year, month, day})));
}

RecordingBuilder& RecordingBuilder::time_of_day(std::uint32_t seconds) {
  header_.TIMECODE = seconds;
  return *this;
}

RecordingBuilder& RecordingBuilder::client(std::string_view code, std::string_view name) {
  header_.CLIENTCODE = std::string(code);
  header_.CLIENTNAME = std::string(name);
  return *this;
}

RecordingBuilder& RecordingBuilder::rate(std::uint16_t samples_per_second) {
  header_.CLOCKRATE = samples_per_second;
  return *this;
}

RecordingBuilder& RecordingBuilder::sequence_code(std::uint32_t code, std::size_t word) {
  header_.SEQUENCECODE.at(word) = code;
  return *this;
}

RecordingBuilder& RecordingBuilder::format_string(std::string_view text) {
  header_.FORMATSTRING = std::string(text);
  return *this;
}

RecordingBuilder& RecordingBuilder::machine_id(std::uint32_t id) {
  header_.MACHINEID = id;
  return *this;
}

RecordingBuilder& RecordingBuilder::blocksize_field(std::uint32_t value) {
  header_.BLOCKSIZE = value;
  return *this;
}

RecordingBuilder& RecordingBuilder::order(Order order) {
  order_ = order;
  return *this;
}

ChannelHeader RecordingBuilder::default_channel() {
  ChannelHeader h;
  h.RATEDIVISOR = 1;
  h.CHANWORD = 9999;
  h.SCALEFACTOR = 1.0;
  return h;
}

// The block methods take the index returned here. FIRSTBLOCK in the given header has no effect,
// since build() sets it.
std::size_t RecordingBuilder::add_channel(const ChannelHeader& header) {
  channels_.push_back(Channel{header, {}});
  return channels_.size() - 1;
}

RecordingBuilder& RecordingBuilder::channel_samples(std::size_t channel, std::span<const std::int16_t> samples,
                                                    std::size_t per_block) {
  if (per_block == 0) per_block = samples.size();
  auto& blocks = channels_.at(channel).blocks;
  blocks.reserve(blocks.size() + (samples.size() + per_block - 1) / std::max<std::size_t>(per_block, 1));
  // The last block takes what is left: 10 samples at 4 per block give blocks of 4, 4 and 2.
  // Repeated calls append to the same channel's chain.
  for (std::size_t at = 0; at < samples.size(); at += per_block)
    data_block(channel, samples.subspan(at, std::min(per_block, samples.size() - at)));
  return *this;
}

RecordingBuilder& RecordingBuilder::data_block(std::size_t channel, std::span<const std::int16_t> samples) {
  std::string body;
  body.resize(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Going through uint16_t makes the shift work on the bit pattern: -2 becomes 0xfffe, stored as
    // FE FF.
    const auto v = static_cast<std::uint16_t>(samples[i]);
    body[2 * i] = static_cast<char>(v & 0xff);
    body[2 * i + 1] = static_cast<char>(v >> 8);
  }
  const auto length = static_cast<std::uint32_t>(DATA_BLOCK_HEADER_SIZE + body.size());
  channels_.at(channel).blocks.push_back(DataBlock{length, std::move(body)});
  return *this;
}

// The stated length is stored as given, while build() places blocks by the body's real size, so a
// block can claim more or less than it holds and the chain still links.
RecordingBuilder& RecordingBuilder::raw_data_block(std::size_t channel, std::uint32_t blocklength,
                                                   std::string_view body) {
  channels_.at(channel).blocks.push_back(DataBlock{blocklength, std::string(body)});
  return *this;
}

RecordingBuilder::ControlBlock& RecordingBuilder::current_block() {
  // The limit is tested before a record is added: with per_block_ 2 the third record opens a
  // second block, and 0 means no limit.
  if (control_.empty() || (per_block_ > 0 && control_.back().records >= per_block_)) control_.emplace_back();
  return control_.back();
}

RecordingBuilder& RecordingBuilder::raw_record(std::uint16_t size, std::uint16_t code, std::uint32_t time,
                                               std::string_view rest) {
  // current_block() must come first, since it may add the block counted below. The record's place
  // is noted before the append, as block number and offset in the body, because its file offset is
  // known only once build() has placed the block.
  auto& block = current_block();
  records_.push_back(
      RecordPlace{static_cast<std::uint32_t>(control_.size() - 1), static_cast<std::uint32_t>(block.body.size())});
  common::put_u16(block.body, size);
  common::put_u16(block.body, code);
  common::put_u32(block.body, time);
  block.body.append(rest);
  ++block.records;
  return *this;
}

RecordingBuilder& RecordingBuilder::record(std::uint16_t code, std::uint32_t time, std::string_view payload) {
  if (payload.size() >= CONTROL_RECORD_FIXED_PAYLOAD) {
    // The size also covers the 8 bytes of size, code and time: a 12-byte payload gives 20. A
    // payload under 8 bytes is padded with zeros below, giving 16.
    return raw_record(static_cast<std::uint16_t>(8 + payload.size()), code, time, payload);
  }
  char padded[CONTROL_RECORD_FIXED_PAYLOAD] = {};
  std::copy(payload.begin(), payload.end(), padded);
  return raw_record(16, code, time, std::string_view(padded, sizeof padded));
}

RecordingBuilder& RecordingBuilder::text_record(std::uint16_t code, std::uint32_t time, std::string_view text) {
  std::string payload(text);
  // Lengths are rounded up to even and to at least 8: 3 characters become 8 bytes, 9 become 10. An
  // even length of 8 or more gets no NUL after it.
  payload.resize(std::max<std::size_t>(8, payload.size() + (payload.size() % 2)), '\0');
  return record(code, time, payload);
}

RecordingBuilder& RecordingBuilder::number_record(std::uint16_t code, std::uint32_t time, std::uint32_t value,
                                                  std::uint32_t second) {
  std::string payload;
  common::put_u32(payload, value);
  common::put_u32(payload, second);
  return record(code, time, payload);
}

RecordingBuilder& RecordingBuilder::double_record(std::uint16_t code, std::uint32_t time, double value) {
  std::string payload;
  common::put_f64(payload, value);
  return record(code, time, payload);
}

RecordingBuilder& RecordingBuilder::key_record(std::uint16_t code, std::uint32_t time, std::uint32_t key,
                                               std::uint32_t modifiers) {
  return number_record(code, time, key, modifiers);
}

// Opens a block even when the current one is empty, which leaves a block without records in the
// chain. Without a cbsize, build() fills in the real size.
RecordingBuilder& RecordingBuilder::new_control_block(std::optional<std::uint32_t> cbsize) {
  control_.emplace_back();
  control_.back().cbsize = cbsize;
  return *this;
}

RecordingBuilder& RecordingBuilder::control_block_size(std::uint32_t cbsize) {
  if (control_.empty()) control_.emplace_back();
  control_.back().cbsize = cbsize;
  return *this;
}

RecordingBuilder& RecordingBuilder::records_per_block(std::size_t n) {
  per_block_ = n;
  return *this;
}

RecordingBuilder& RecordingBuilder::reserve_records(std::size_t n) {
  records_.reserve(n);
  return *this;
}

// Gives the offset of the first block: for format 110, 334 + 20 * 16 = 654 up to 16 channels and
// 674 with 17; for 106 and 108, 630; for 104, 570.
std::size_t RecordingBuilder::fixed_size() const {
  if (format_ == 110) return FORMAT110_CHANNEL_BASE + CHANNEL_HEADER_SIZE * channel_slots(110, channels_.size());
  // Formats 104..108: the channel slots end at 570.  Formats 106 and 108 are read with a
  // 60-byte extension, so the fixed part holds all 60 bytes even when nothing follows.
  std::size_t end = OLD_FORMAT_EXTENSION_OFFSET;
  if (format_ == 106 || format_ == 108) end += OLD_FORMAT_EXTENSION_READ;
  return end;
}

BuiltRecording RecordingBuilder::build() const {
  // Decide the order of the blocks after the fixed part.
  struct Piece {
    bool control;
    std::size_t owner;  // channel (data) or control block index
    std::size_t index;  // block within the channel
  };
  std::vector<Piece> pieces;
  std::size_t rounds = 0;
  for (const auto& ch : channels_) rounds = std::max(rounds, ch.blocks.size());
  std::size_t data_count = 0;
  for (const auto& ch : channels_) data_count += ch.blocks.size();
  pieces.reserve(data_count + control_.size());
  // One round takes the r-th block of each channel that has one: channels with 3 and 1 blocks give
  // A0 B0, then A1, then A2.
  auto add_data_round = [&](std::size_t r) {
    for (std::size_t c = 0; c < channels_.size(); ++c)
      if (r < channels_[c].blocks.size()) pieces.push_back({false, c, r});
  };
  // The caller's counter is advanced by reference, so each control block is placed once and in
  // chain order.
  auto add_control_up_to = [&](std::size_t& next, std::size_t end) {
    for (; next < end && next < control_.size(); ++next) pieces.push_back({true, next, 0});
  };
  std::size_t next_control = 0;
  switch (order_) {
    case Order::control_first:
      add_control_up_to(next_control, control_.size());
      for (std::size_t r = 0; r < rounds; ++r) add_data_round(r);
      break;
    case Order::data_first:
      for (std::size_t r = 0; r < rounds; ++r) add_data_round(r);
      add_control_up_to(next_control, control_.size());
      break;
    case Order::interleaved:
      for (std::size_t r = 0; r < rounds; ++r) {
        add_data_round(r);
        // Spreads the control blocks over the rounds: 5 blocks over 2 rounds place 2 after the
        // first and 3 after the second.
        add_control_up_to(next_control, (r + 1) * control_.size() / rounds);
      }
      // Without data there are no rounds, and this call alone places the control blocks.
      add_control_up_to(next_control, control_.size());
      break;
  }

  // Place every piece.
  BuiltRecording out;
  out.control_blocks.assign(control_.size(), 0);
  out.data_blocks.resize(channels_.size());
  for (std::size_t c = 0; c < channels_.size(); ++c) out.data_blocks[c].assign(channels_[c].blocks.size(), 0);
  std::size_t at = fixed_size();
  for (const auto& p : pieces) {
    // Links are 32-bit, so a start past UINT32_MAX has to stop here, before the casts below would
    // cut it.
    if (at > UINT32_MAX) throw std::length_error("recording larger than 4 GB");
    if (p.control) {
      out.control_blocks[p.owner] = static_cast<std::uint32_t>(at);
      at += CONTROL_BLOCK_HEADER_SIZE + control_[p.owner].body.size();
    } else {
      out.data_blocks[p.owner][p.index] = static_cast<std::uint32_t>(at);
      at += DATA_BLOCK_HEADER_SIZE + channels_[p.owner].blocks[p.index].body.size();
    }
  }
  out.bytes.reserve(at);

  // Fixed part.
  RawHeader header = header_;
  // The derived fields replace whatever the stored header holds; working on a copy leaves the
  // builder unchanged for another build().
  header.VERSION = format_;
  header.NUMBERCHANNELS = static_cast<std::uint16_t>(channels_.size());
  header.CONTROLOFFSET = control_.empty() ? 0 : out.control_blocks.front();
  if (header.BLOCKSIZE == 0) {
    for (const auto& ch : channels_)
      if (!ch.blocks.empty()) {
        header.BLOCKSIZE = ch.blocks.front().blocklength;
        break;
      }
  }
  put_raw_header(out.bytes, header);
  ExtensionHeader ext = extension_;
  if (format_ == 110 && ext.CHANOFFSET == 0) ext.CHANOFFSET = FORMAT110_CHANNEL_BASE;
  if (format_ == 110) put_extension_header(out.bytes, ext, FORMAT110_EXTENSION_SIZE);
  const std::size_t slots = channel_slots(format_, channels_.size());
  for (std::size_t c = 0; c < slots; ++c) {
    if (c < channels_.size()) {
      ChannelHeader ch = channels_[c].header;
      ch.FIRSTBLOCK = out.data_blocks[c].empty() ? 0 : out.data_blocks[c].front();
      put_channel_header(out.bytes, ch);
    } else {
      out.bytes.append(CHANNEL_HEADER_SIZE, '\0');
    }
  }
  if (format_ != 110) {
    out.bytes.resize(OLD_FORMAT_EXTENSION_OFFSET, '\0');  // channels past slot 15 are not written
    put_extension_header(out.bytes, ext, extension_width(format_));
    // Pads the written 24 or 56 bytes to the 60 that readers take: format 106 goes from 594 to
    // 630. Without this, read_extension_header could find too few bytes when no block follows.
    out.bytes.resize(fixed_size(), '\0');
  }

  // Blocks, in placement order.
  for (const auto& p : pieces) {
    // Each piece has to append exactly the bytes counted for it during placement, or later offsets
    // and links would miss their blocks.
    if (p.control) {
      const auto& block = control_[p.owner];
      const auto size = static_cast<std::uint32_t>(CONTROL_BLOCK_HEADER_SIZE + block.body.size());
      const std::uint32_t next = p.owner + 1 < control_.size() ? out.control_blocks[p.owner + 1] : 0;
      // A given cbsize replaces only the stored number, not the bytes that follow; a next of 0
      // ends the chain.
      put_control_block_header(out.bytes, ControlBlockHeader{block.cbsize.value_or(size), next});
      out.bytes.append(block.body);
    } else {
      const auto& blocks = channels_[p.owner].blocks;
      const auto& offsets = out.data_blocks[p.owner];
      const std::uint32_t next = p.index + 1 < blocks.size() ? offsets[p.index + 1] : 0;
      put_data_block_header(out.bytes, DataBlockHeader{blocks[p.index].blocklength, 0, 0, 0, next});
      out.bytes.append(blocks[p.index].body);
    }
  }

  out.records.reserve(records_.size());
  // Keeps the order in which records were added. In a block at 654 the first record lies at 654 +
  // 8 = 662, and one after a 16-byte record at 678.
  for (const auto& r : records_)
    out.records.push_back(
        static_cast<std::uint32_t>(out.control_blocks[r.block] + CONTROL_BLOCK_HEADER_SIZE + r.offset));
  return out;
}

}  // namespace pravex::rawfile
