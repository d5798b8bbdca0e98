// The level-1 object-stream writer.

#include <bit>
#include <cstring>
#include <limits>

#include "common/bytes.hpp"
#include "config/object_stream.hpp"
#include "config/object_stream_opcodes.hpp"

namespace pravex::config {

using detail::Op;

namespace {

constexpr std::size_t kBatch = 1000;

class Writer {
 public:
  std::string finish(const StreamValue& v) {
    save(v);
    put(Op::STOP);
    return std::move(out_);
  }

 private:
  void put(Op op) { out_.push_back(detail::op_byte(op)); }

  void put_memo() {
    const std::uint32_t index = next_memo_++;
    if (index < 256) {
      put(Op::BINPUT);
      common::put_u8(out_, static_cast<std::uint8_t>(index));
    } else {
      put(Op::LONG_BINPUT);
      common::put_u32(out_, index);
    }
  }

  void save_long(std::int64_t v) {
    put(Op::LONG);
    out_ += std::to_string(v);
    out_ += "L\n";
  }

  void save_integer(std::int64_t v) {
    if (v >= 0 && v <= 0xFF) {
      put(Op::BININT1);
      common::put_u8(out_, static_cast<std::uint8_t>(v));
    } else if (v >= 0 && v <= 0xFFFF) {
      put(Op::BININT2);
      common::put_u16(out_, static_cast<std::uint16_t>(v));
    } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
      put(Op::BININT);
      common::put_u32(out_, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    } else {
      save_long(v);
    }
  }

  void save_bytes(const std::string& b) {
    if (b.size() < 256) {
      put(Op::SHORT_BINSTRING);
      common::put_u8(out_, static_cast<std::uint8_t>(b.size()));
    } else {
      put(Op::BINSTRING);
      common::put_u32(out_, static_cast<std::uint32_t>(b.size()));
    }
    out_ += b;
  }

  void save(const StreamValue& v) {
    switch (v.kind()) {
      case StreamKind::null:
        put(Op::NONE);
        break;
      case StreamKind::boolean:
        put(Op::INT);
        out_ += std::get<bool>(v.v) ? "01\n" : "00\n";
        break;
      case StreamKind::integer:
        save_integer(std::get<std::int64_t>(v.v));
        break;
      case StreamKind::long_integer:
        save_long(std::get<LongInteger>(v.v).value);
        break;
      case StreamKind::floating: {
        const auto bits = std::bit_cast<std::uint64_t>(std::get<double>(v.v));
        put(Op::BINFLOAT);
        for (int k = 7; k >= 0; --k) out_.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
        break;
      }
      case StreamKind::byte_string:
        save_bytes(std::get<ByteString>(v.v).bytes);
        break;
      case StreamKind::text_string: {
        const std::string& t = std::get<TextString>(v.v).utf8;
        put(Op::BINUNICODE);
        common::put_u32(out_, static_cast<std::uint32_t>(t.size()));
        out_ += t;
        break;
      }
      case StreamKind::tuple: {
        const StreamTuple* t = v.tuple();
        if (!t || t->items.empty()) {
          put(Op::EMPTY_TUPLE);
          break;
        }
        put(Op::MARK);
        for (const auto& item : t->items) save(item);
        put(Op::TUPLE);
        break;
      }
      case StreamKind::list: {
        put(Op::EMPTY_LIST);
        put_memo();
        const StreamList* l = v.list();
        if (!l) break;
        const auto& items = l->items;
        for (std::size_t start = 0; start < items.size(); start += kBatch) {
          const std::size_t end = std::min(items.size(), start + kBatch);
          if (end - start == 1) {
            save(items[start]);
            put(Op::APPEND);
          } else {
            put(Op::MARK);
            for (std::size_t i = start; i < end; ++i) save(items[i]);
            put(Op::APPENDS);
          }
        }
        break;
      }
      case StreamKind::dictionary: {
        put(Op::EMPTY_DICT);
        put_memo();
        const StreamDict* d = v.dict();
        if (!d) break;
        const auto& entries = d->entries();
        for (std::size_t start = 0; start < entries.size(); start += kBatch) {
          const std::size_t end = std::min(entries.size(), start + kBatch);
          if (end - start == 1) {
            save(entries[start].first);
            save(entries[start].second);
            put(Op::SETITEM);
          } else {
            put(Op::MARK);
            for (std::size_t i = start; i < end; ++i) {
              save(entries[i].first);
              save(entries[i].second);
            }
            put(Op::SETITEMS);
          }
        }
        break;
      }
    }
  }

  std::string out_;
  std::uint32_t next_memo_ = 0;
};

}  // namespace

std::string writeObjectStream(const StreamValue& value) { return Writer().finish(value); }

}  // namespace pravex::config
