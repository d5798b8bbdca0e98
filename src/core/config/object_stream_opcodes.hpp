#pragma once
// The opcodes of object streams that the reader accepts and the writer emits, in one
// table so that both sides spell each byte the same way.  Everything else (opcodes that
// name or call code) is refused by the reader and never written.
//
//   out.push_back(op_byte(Op::EMPTY_LIST));  ...  switch (static_cast<Op>(byte)) { case Op::MARK: ... }

#include <cstdint>

namespace pravex::config::detail {

enum class Op : std::uint8_t {
  // level 0: text arguments ended by a newline
  MARK = '(',
  STOP = '.',
  NONE = 'N',
  INT = 'I',
  LONG = 'L',
  FLOAT = 'F',
  STRING = 'S',
  UNICODE = 'V',
  TUPLE = 't',
  LIST = 'l',
  DICT = 'd',
  APPEND = 'a',
  SETITEM = 's',
  GET = 'g',
  PUT = 'p',
  // level 1: binary arguments
  BININT = 'J',
  BININT1 = 'K',
  BININT2 = 'M',
  BINFLOAT = 'G',
  BINSTRING = 'T',
  SHORT_BINSTRING = 'U',
  BINUNICODE = 'X',
  EMPTY_TUPLE = ')',
  EMPTY_LIST = ']',
  EMPTY_DICT = '}',
  APPENDS = 'e',
  SETITEMS = 'u',
  BINGET = 'h',
  LONG_BINGET = 'j',
  BINPUT = 'q',
  LONG_BINPUT = 'r',
  // level 2
  PROTO = 0x80,
  TUPLE1 = 0x85,
  TUPLE2 = 0x86,
  TUPLE3 = 0x87,
  NEWTRUE = 0x88,
  NEWFALSE = 0x89,
  LONG1 = 0x8A,
  LONG4 = 0x8B,
};

constexpr char op_byte(Op op) { return static_cast<char>(static_cast<std::uint8_t>(op)); }

}  // namespace pravex::config::detail
