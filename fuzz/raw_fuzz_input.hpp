#pragma once
// Shared by the raw-recording fuzz targets: turns fuzz bytes into a recording to read.
// The first byte chooses the shape: even, the bytes are the file (half of the time with a
// known format code); odd, a few patches of them go into a well-formed recording (several
// control blocks, records of every kind, two channels), so that most inputs get past the
// header and into the chains.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "rawfile/recording_builder.hpp"

namespace pravex::fuzz {

// The recording in a buffer of exactly its size, so that a sanitizer sees any read past
// the end (a std::string's spare capacity would hide it).
class ExactRecording {
 public:
  explicit ExactRecording(const std::string& text)
      : bytes_(std::make_unique<char[]>(text.size() + 1)), size_(text.size()) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  rawfile::ByteView view() const { return {reinterpret_cast<const std::byte*>(bytes_.get()), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

inline const rawfile::BuiltRecording& base_recording(std::uint8_t format_choice) {
  static const auto make = [](std::uint16_t format) {
    rawfile::RecordingBuilder b(format);
    for (int c = 0; c < 2; ++c) {
      b.add_channel();
      std::vector<std::int16_t> samples(300, static_cast<std::int16_t>(c + 1));
      b.channel_samples(static_cast<std::size_t>(c), samples, 100);
    }
    b.text_record(0x4000, 0, "C3-A1").text_record(0x4001, 0, "C4-A2").text_record(0x4001, 700, "Pz");
    b.number_record(0xF100, 256, 0).number_record(0xF0F0, 300, 0).key_record(0xF011, 310, 113, 1);
    b.new_control_block();
    b.double_record(0x6002, 400, 12.5).text_record(0xF130, 420, "a text mark of some length");
    b.record(0x9003, 430, std::string("\x01\x28\x05\x00\x02\x00\x1e\x00", 8)).number_record(0xB120, 440, 1);
    b.new_control_block();
    b.number_record(0xF110, 100, 0).number_record(0xF140, 900, 0).raw_record(0, 0, 0, std::string(8, '\0'));
    return b.build();
  };
  static const rawfile::BuiltRecording formats[] = {make(104), make(106), make(108), make(110)};
  return formats[format_choice % 4];
}

inline std::string recording_from(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::uint8_t mode = data[0];
  if (mode % 2 == 0) {
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    // Half of the raw inputs get a known format code, so random offsets are followed.
    if ((mode & 2) && file.size() >= 6) {
      const std::uint16_t format = rawfile::VALIDFORMATS[(mode >> 2) % 4];
      file[4] = static_cast<char>(format & 0xff);
      file[5] = static_cast<char>(format >> 8);
    }
    return file;
  }
  const auto& base = base_recording(static_cast<std::uint8_t>(mode >> 1));
  std::string file = base.bytes;
  // Patches of (offset selector, length, bytes): offsets aim at the chains' own fields
  // half of the time.
  // A few patches only: many would wreck the file as surely as random bytes do.
  const std::size_t patches = size > 1 ? 1 + data[1] % 6 : 0;
  std::size_t at = 2;
  for (std::size_t n = 0; n < patches && at + 3 <= size; ++n) {
    const std::uint8_t selector = data[at];
    const std::uint8_t which = data[at + 1];
    const std::size_t length = std::min<std::size_t>(data[at + 2] % 9, size - at - 3);
    at += 3;
    std::size_t offset = 0;
    switch (selector % 4) {
      case 0:
        offset = base.records[which % base.records.size()] + (selector >> 2) % 24;
        break;
      case 1:
        offset = base.control_blocks[which % base.control_blocks.size()] + (selector >> 2) % 8;
        break;
      case 2: {
        const auto& blocks = base.data_blocks[which % base.data_blocks.size()];
        offset = blocks[(selector >> 2) % blocks.size()] + (which >> 1) % 14;
        break;
      }
      default:
        offset = (static_cast<std::size_t>(which) << 8 | (selector >> 2)) % (file.size() + 1);
        break;
    }
    for (std::size_t i = 0; i < length && offset + i < file.size(); ++i)
      file[offset + i] = static_cast<char>(data[at + i]);
    at += length;
  }
  // Sometimes cut the file short.
  if ((mode & 0xc0) == 0xc0) file.resize(file.size() - std::min<std::size_t>(file.size(), (mode & 0x7e) * 3u));
  return file;
}

inline void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace pravex::fuzz
