// The object-stream reader on untrusted bytes.  The first byte chooses the shape: the
// bytes as the stream, the bytes patched into a valid stream of every kind of value
// (level 1 from the writer, or behind a level-2 header), or the text-mode path.  A stream
// that reads must be written, and the written form must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/object_stream.hpp"

namespace {

using namespace pravex::config;

const std::string& base_stream() {
  static const std::string bytes = [] {
    StreamValue v = make_dict({
        {bytes_value("AB"), make_tuple({bytes_value("AB"), bytes_value("X Y"), bytes_value("G"),
                                        make_list({bytes_value("P1"), bytes_value("P2")})})},
        {text_value("t\xc3\xa9"),
         make_list({StreamValue(1), StreamValue(300), StreamValue(-5), StreamValue(LongInteger{1LL << 40}),
                    StreamValue(2.5), StreamValue(true), StreamValue()})},
        {StreamValue(7), make_tuple({})},
        {bytes_value("long"), bytes_value(std::string(300, 'x'))},
    });
    return writeObjectStream(v);
  }();
  return bytes;
}

void exercise(std::string_view bytes, bool text_mode) {
  StreamRead r = text_mode ? readObjectStreamTextMode(bytes) : readObjectStream(bytes);
  if (!r) {
    if (r.error.empty()) __builtin_trap();
    return;
  }
  const std::string once = writeObjectStream(*r.value);
  StreamRead again = readObjectStream(once);
  if (!again || writeObjectStream(*again.value) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      exercise(rest, false);
      break;
    case 1:
    case 2: {
      std::string stream = (data[0] % 4 == 2 ? std::string("\x80\x02") : std::string()) + base_stream();
      for (std::size_t i = 0; i + 2 <= rest.size(); i += 2)
        stream[static_cast<unsigned char>(rest[i]) * stream.size() / 256] = rest[i + 1];
      exercise(stream, false);
      break;
    }
    default:
      exercise(rest, true);
  }
  return 0;
}
