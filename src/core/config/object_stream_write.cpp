// The level-1 object-stream writer.

#include <bit>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "common/bytes.hpp"
#include "config/object_stream.hpp"
#include "config/object_stream_opcodes.hpp"

namespace pravex::config {

using detail::Op;

namespace {

// Upper bound on the items or pairs in one MARK group. A list of 2001 items becomes two groups of
// 1000 closed by APPENDS, then a last item closed by APPEND.
constexpr std::size_t kBatch = 1000;

// Walks a value depth first and appends opcodes to out_ as it goes. A refusal is sticky: once
// refused_ is set, save and enter return at once, yet enclosing frames still append their closing
// opcodes, so out_ means something only while refused_ is empty. finish moves the buffer out, so
// one instance serves one value.
class Writer {
 public:
  std::string finish(const StreamValue& v, std::string* error) {
    save(v);
    // Checked only after the whole walk, because save reports nothing to its caller. A successful
    // stream holds at least STOP, so an empty result signals refusal even when error is null.
    if (!refused_.empty()) {
      if (error) *error = std::move(refused_);
      return {};
    }
    put(Op::STOP);
    return std::move(out_);
  }

 private:
  void put(Op op) { out_.push_back(detail::op_byte(op)); }

  // Each list and dictionary takes the next number, tuples none. Index 255 still fits the one-byte
  // BINPUT; 256 is the first to need LONG_BINPUT. No opcode here reads a number back, so a list
  // reached twice is written out twice.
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

  // Takes the shortest form that fits: 255 goes out as BININT1, 256 as BININT2, 65536 as BININT
  // and 2147483648 as LONG text. The first two forms are unsigned, so -1 needs the four-byte
  // BININT.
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

  // Containers on the path from the root to the value being written.  Reaching one of
  // them again would recurse without end; the stream of such a value does not exist.
  bool enter(const void* container) {
    if (!refused_.empty()) return false;
    // open_ holds just the containers on the current path, so its size is the nesting depth. The
    // test precedes the insert, which allows exactly kMaxStreamDepth open levels.
    if (open_.size() >= kMaxStreamDepth) {
      refused_ = "value nested deeper than " + std::to_string(kMaxStreamDepth) + " levels";
      return false;
    }
    // Identity is by address, so equal but separate lists may nest inside each other.
    if (!open_.insert(container).second) {
      refused_ = "a list or dictionary that contains itself";
      return false;
    }
    return true;
  }
  // Forgetting the address lets the same container appear again as a sibling. Call it only after
  // enter returned true.
  void leave(const void* container) { open_.erase(container); }

  void save(const StreamValue& v) {
    if (!refused_.empty()) return;
    switch (v.kind()) {
      case StreamKind::null:
        put(Op::NONE);
        break;
      case StreamKind::boolean:
        put(Op::INT);
        // The two-digit text keeps true apart from the integer 1, which save_integer writes as
        // BININT1.
        out_ += std::get<bool>(v.v) ? "01\n" : "00\n";
        break;
      case StreamKind::integer:
        save_integer(std::get<std::int64_t>(v.v));
        break;
      case StreamKind::long_integer:
        // Even a small value keeps the LONG form, so a long_integer of 5 stays distinct from a
        // plain integer 5.
        save_long(std::get<LongInteger>(v.v).value);
        break;
      case StreamKind::floating: {
        const auto bits = std::bit_cast<std::uint64_t>(std::get<double>(v.v));
        put(Op::BINFLOAT);
        // Most significant byte first, whatever the host order: 1.0 gives 3F F0 and then six zero
        // bytes.
        for (int k = 7; k >= 0; --k) out_.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
        break;
      }
      case StreamKind::byte_string:
        save_bytes(std::get<ByteString>(v.v).bytes);
        break;
      case StreamKind::text_string: {
        const std::string& t = std::get<TextString>(v.v).utf8;
        put(Op::BINUNICODE);
        // The length counts UTF-8 bytes, not characters.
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
        if (!enter(t)) break;
        put(Op::MARK);
        for (const auto& item : t->items) save(item);
        put(Op::TUPLE);
        leave(t);
        break;
      }
      case StreamKind::list: {
        put(Op::EMPTY_LIST);
        // Numbered before the items are saved, so an outer list has a lower index than the lists
        // inside it.
        put_memo();
        const StreamList* l = v.list();
        if (!l || !enter(l)) break;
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
        leave(l);
        break;
      }
      case StreamKind::dictionary: {
        put(Op::EMPTY_DICT);
        put_memo();
        const StreamDict* d = v.dict();
        if (!d || !enter(d)) break;
        const auto& entries = d->entries();
        // Batches count pairs, so a full MARK group holds 2000 saved values. Entries go out in the
        // dictionary's own order.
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
        leave(d);
        break;
      }
    }
  }

  std::string out_;
  std::uint32_t next_memo_ = 0;
  std::unordered_set<const void*> open_;
  // Holds the first reason for refusal; empty means the walk may continue.
  std::string refused_;
};

}  // namespace

std::string writeObjectStream(const StreamValue& value, std::string* error) { return Writer().finish(value, error); }

}  // namespace pravex::config
