#include "config/object_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "stream_values.hpp"
#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

using namespace std::string_literals;

using test::read_bytes;
using test::run_command;
using test::TempDir;
using test::write_bytes;

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

StreamValue read_ok(std::string_view bytes) {
  StreamRead r = readObjectStream(bytes);
  EXPECT_TRUE(r) << r.error << " at " << r.offset;
  return r ? *r.value : StreamValue();
}

using test_values::B;
using test_values::T;

std::string python_run(const std::string& script, const std::string& args) {
  TempDir dir;
  write_bytes(dir / "peer.py", script);
  auto r = run_command(std::string(PRAVEX_PYTHON) + " " + (dir / "peer.py").string() + " " + args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(ObjectStreamWrite, WorkedClientIndexExample) {
  StreamValue index = make_dict({{B("AB"), make_tuple({B("AB"), B("X Y"), B("G"), make_list({B("P1"), B("P2")})})}});
  const std::string bytes = writeObjectStream(index);
  EXPECT_EQ(hex(bytes),
            "7D 71 00 55 02 41 42 28 55 02 41 42 55 03 58 20 59 55 01 47 5D 71 01 28 55 02 50 31 55 02 50 32 65 74 "
            "73 2E");
  EXPECT_EQ(read_ok(bytes), index);
}

TEST(ObjectStreamWrite, ScalarForms) {
  struct Case {
    StreamValue value;
    const char* bytes;
  };
  const Case cases[] = {
      {StreamValue(255), "4B FF 2E"},
      {StreamValue(256), "4D 00 01 2E"},
      {StreamValue(65535), "4D FF FF 2E"},
      {StreamValue(65536), "4A 00 00 01 00 2E"},
      {StreamValue(-1), "4A FF FF FF FF 2E"},
      {StreamValue(std::int64_t{4294967296}), "4C 34 32 39 34 39 36 37 32 39 36 4C 0A 2E"},
      {StreamValue(LongInteger{5}), "4C 35 4C 0A 2E"},
      {StreamValue(LongInteger{-5}), "4C 2D 35 4C 0A 2E"},
      {StreamValue(true), "49 30 31 0A 2E"},
      {StreamValue(false), "49 30 30 0A 2E"},
      {StreamValue(), "4E 2E"},
      {StreamValue(1.5), "47 3F F8 00 00 00 00 00 00 2E"},
      {T("\xc3\xa9"), "58 02 00 00 00 C3 A9 2E"},
      {make_tuple({}), "29 2E"},
      {make_list({}), "5D 71 00 2E"},
      {make_list({StreamValue(1)}), "5D 71 00 4B 01 61 2E"},
      {make_dict(), "7D 71 00 2E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string bytes = writeObjectStream(c.value);
    EXPECT_EQ(hex(bytes), c.bytes);
    EXPECT_EQ(read_ok(bytes), c.value);
  }
  EXPECT_EQ(writeObjectStream(B(std::string(255, 'a'))).substr(0, 2), "U\xff");
  EXPECT_EQ(hex(writeObjectStream(B(std::string(256, 'a'))).substr(0, 5)), "54 00 01 00 00");
}

TEST(ObjectStreamWrite, BatchesAndLongMemoIndices) {
  auto dict_of = [](int n) {
    std::vector<std::pair<StreamValue, StreamValue>> entries;
    for (int i = 0; i < n; ++i) entries.emplace_back(StreamValue(i), StreamValue());
    return make_dict(std::move(entries));
  };
  const std::string thousand = writeObjectStream(dict_of(1000));
  std::string expected = "}q\x00("s;
  for (int i = 0; i < 1000; ++i) expected += writeObjectStream(StreamValue(i)).substr(0, i < 256 ? 2 : 3) + "N";
  EXPECT_EQ(thousand, expected + "u.");

  const std::string more = writeObjectStream(dict_of(1001));
  // The second batch is a single entry: key 1000 (BININT2 E8 03), value NONE, SETITEM.
  EXPECT_EQ(hex(more.substr(more.size() - 7)), "75 4D E8 03 4E 73 2E");

  std::vector<StreamValue> lists;
  for (int i = 0; i < 257; ++i) lists.push_back(make_list({}));
  const std::string many = writeObjectStream(make_tuple(std::move(lists)));
  // Lists 0..255 get BINPUT; the 257th gets LONG_BINPUT 256.
  EXPECT_NE(many.find("]q\xff"s), std::string::npos);
  EXPECT_NE(many.find("]r\x00\x01\x00\x00"s), std::string::npos);
  EXPECT_EQ(read_ok(many).tuple()->items.size(), 257u);
}

TEST(ObjectStreamRead, TextArguments) {
  struct Case {
    std::string stream;
    StreamValue expected;
    StreamKind kind;
  };
  const Case cases[] = {
      {"I01\n.", StreamValue(true), StreamKind::boolean},
      {"I1\n.", StreamValue(1), StreamKind::integer},
      {"I00\n.", StreamValue(false), StreamKind::boolean},
      {"I0\n.", StreamValue(0), StreamKind::integer},
      {"I-17\n.", StreamValue(-17), StreamKind::integer},
      {"I4294967296\n.", StreamValue(LongInteger{4294967296}), StreamKind::long_integer},
      {"I5 \n.", StreamValue(LongInteger{5}), StreamKind::long_integer},
      {"I5\r\n.", StreamValue(LongInteger{5}), StreamKind::long_integer},
      {"I0x1F\n.", StreamValue(31), StreamKind::integer},
      {"I010\n.", StreamValue(8), StreamKind::integer},
      {"L12L\n.", StreamValue(LongInteger{12}), StreamKind::long_integer},
      {"L-12l \n.", StreamValue(LongInteger{-12}), StreamKind::long_integer},
      {"L7\n.", StreamValue(LongInteger{7}), StreamKind::long_integer},
      {"F1.5\n.", StreamValue(1.5), StreamKind::floating},
      {"F-2e3\n.", StreamValue(-2000.0), StreamKind::floating},
      {"F+.5\n.", StreamValue(0.5), StreamKind::floating},
      {"S'it\\'s'\n.", B("it's"), StreamKind::byte_string},
      {"S'abc'\r\n.", B("abc"), StreamKind::byte_string},
      {"S\"a\\nb\\x41\\101\\q\\\\\"\n.", B("a\nbAA\\q\\"), StreamKind::byte_string},
      {"S'\\0\\777'\n.", B("\0\xff"s), StreamKind::byte_string},
      {"Vcaf\xe9 \\u20ac \\\\u0041 \\\\\\u0041\n.", T("caf\xc3\xa9 \xe2\x82\xac \\\\u0041 \\\\A"),
       StreamKind::text_string},
      {"V\\U0001F600\n.", T("\xf0\x9f\x98\x80"), StreamKind::text_string},
      {"\x8a\x01\x0c.", StreamValue(LongInteger{12}), StreamKind::long_integer},
      {"\x8a\x02\xff\x00."s, StreamValue(LongInteger{255}), StreamKind::long_integer},
      {"\x8a\x01\xff.", StreamValue(LongInteger{-1}), StreamKind::long_integer},
      {"\x8a\x00."s, StreamValue(LongInteger{0}), StreamKind::long_integer},
      {"\x8a\x09\x00\x00\x00\x00\x00\x00\x00\x80\xff."s, StreamValue(LongInteger{INT64_MIN}), StreamKind::long_integer},
      {"\x8b\x02\x00\x00\x00\x00\x01."s, StreamValue(LongInteger{256}), StreamKind::long_integer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.stream));
    StreamValue v = read_ok(c.stream);
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(v.kind(), c.kind);
  }
}

TEST(ObjectStreamRead, Containers) {
  // MARK, a, b, c, DICT: the lone last value is dropped.
  StreamValue d = read_ok(
      "(U\x01"
      "aU\x01"
      "bU\x01"
      "cd.");
  ASSERT_TRUE(d.is_dict());
  EXPECT_EQ(d, make_dict({{B("a"), B("b")}}));

  // A dictionary put under index 0 and got twice is one shared dictionary.
  StreamValue shared = read_ok("(}q\x00h\x00h\x00t."s);
  const auto& items = shared.tuple()->items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].dict(), items[1].dict());
  EXPECT_EQ(items[1].dict(), items[2].dict());
  items[0].dict()->set("k", StreamValue(1));
  EXPECT_EQ(items[2].dict()->size(), 1u);

  // Protocol 0 memo by text index, level-2 short tuples and booleans.
  EXPECT_EQ(read_ok("\x80\x02K\x01K\x02\x86]p7\ng7\n\x88\x87\x86."),
            make_tuple({make_tuple({StreamValue(1), StreamValue(2)}),
                        make_tuple({make_list({}), make_list({}), StreamValue(true)})}));
  EXPECT_EQ(read_ok("\x89\x85."), make_tuple({StreamValue(false)}));
  // Only the top value counts at STOP; bytes after STOP are not looked at.
  EXPECT_EQ(read_ok("K\x01K\x02.garbage\xff"), StreamValue(2));
  // A byte key and the equal ASCII text key are one key.
  EXPECT_EQ(read_ok("}(U\x01kK\x01X\x01\x00\x00\x00kK\x02u."s).dict()->size(), 1u);
}

TEST(ObjectStreamRead, EveryFailureCauseIsUnreadable) {
  const std::string cases[] = {
      ".",                         // STOP with an empty stack
      "K\x01",                     // no STOP
      "",                          // nothing at all
      "I12",                       // line without LF
      "J\x01\x02",                 // argument cut short
      "c__builtin__\neval\n.",     // GLOBAL
      "N\x85R.",                   // REDUCE
      "N0.",                       // POP
      "N2.",                       // DUP
      "N1.",                       // POP_MARK
      "(i__main__\nX\n.",          // INST
      "\x80\x03N.",                // protocol above 2
      "Iabc\n.",                   // INT text
      "I12x\n.",                   // INT text
      "I08\n.",                    // bad octal
      "I99999999999999999999\n.",  // beyond 64 bits
      "L\n.",                      // LONG without digits
      "L12Lx\n.",                  // LONG text
      "F1.5 \n.",                  // FLOAT followed by a blank
      "Fnan\n.",                   // FLOAT word
      "F1e\n.",                    // FLOAT exponent without digits
      "Sabc\n.",                   // STRING not quoted
      "S'abc\"\n.",                // mismatched quotes
      "S'\\x4'\n.",                // short \x
      "S'abc\\'\n.",               // backslash at the end (quote escaped)
      "V\\u12G4\n.",               // bad hex in \u
      "V\\u12\n.",                 // short \u
      "V\\U00110000\n.",           // beyond Unicode
      "T\xff\xff\xff\xff.",        // negative length
      "T\x00\x00\x00\x40"
      "abc."s,                     // length beyond the data
      "X\x02\x00\x00\x00\xc3(."s,  // bad UTF-8
      "X\x03\x00\x00\x00\xed\xa0\x80"
      "."s,                                              // UTF-8 surrogate
      "\x8b\xfe\xff\xff\xff.",                           // LONG4 negative length
      "\x8a\x09\x00\x00\x00\x00\x00\x00\x00\x00\x01."s,  // beyond 64 bits
      "h\x05.",                                          // memo get of an empty index
      "g3\n.",                                           // memo get of an empty index
      "j\xff\xff\xff\xff.",                              // negative memo index
      "r\xff\xff\xff\x7f.",                              // memo put with an empty stack
      "t.",                                              // no mark
      "K\x01\x86.",                                      // too few values
      "K\x01(\x85.",                                     // a pop may not reach below the mark
      "K\x01K\x02"
      "a.",             // APPEND onto a number
      "]K\x01K\x02s.",  // SETITEM onto a list
      "}]K\x01s.",      // list as a key
      "}(]K\x01u.",     // list as a key (SETITEMS)
      "(]K\x01"
      "d.",              // list as a key (DICT)
      "}(]\x85K\x01u.",  // tuple holding a list as a key
      "]q\x00h\x00"
      "a."s,  // list appended to itself
      "]q\x00]h\x00"
      "aa."s,  // list inside a list inside itself
      "]q\x00(h\x00"
      "e."s,                   // list appended to itself in a batch
      "}q\x00K\x01h\x00s."s,   // dictionary set as its own value
      "}q\x00(K\x01h\x00u."s,  // the same in a batch
      "gx\n.",                 // bad memo index text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c));
    StreamRead r = readObjectStream(c);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
  }
}

// The reader refuses a container put into itself before the loop is closed: a loop of
// shared pointers would never be freed.
TEST(ObjectStreamRead, SelfContainingValuesFailBeforeTheLoopCloses) {
  for (const auto& stream : {"]q\x00h\x00"
                             "a."s,
                             "}q\x00K\x01h\x00s."s}) {
    SCOPED_TRACE(hex(stream));
    const StreamRead r = readObjectStream(stream);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("contains itself"), std::string::npos) << r.error;
  }
}

// The writer refuses a value that contains itself instead of recursing until the stack
// overflows; a value shared without a loop is written, and so is each copy of it.
TEST(ObjectStreamWrite, RefusesSelfContainingValues) {
  StreamValue list = make_list({StreamValue(1)});
  list.list()->items.push_back(list);
  std::string error;
  EXPECT_EQ(writeObjectStream(list, &error), "");
  EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
  list.list()->items.clear();  // break the loop so the test does not leak

  StreamValue dict = make_dict();
  StreamValue inner = make_list({});
  inner.list()->items.push_back(dict);
  dict.dict()->set("inner", inner);
  error.clear();
  EXPECT_EQ(writeObjectStream(dict, &error), "");
  EXPECT_FALSE(error.empty());
  inner.list()->items.clear();

  const StreamValue shared = make_list({StreamValue(7)});
  const std::string twice = writeObjectStream(make_tuple({shared, shared}), &error);
  ASSERT_FALSE(twice.empty());
  EXPECT_EQ(read_ok(twice), make_tuple({shared, shared}));

  StreamValue deep = make_list({});
  for (std::uint32_t i = 0; i < kMaxStreamDepth + 1; ++i) deep = make_list({deep});
  error.clear();
  EXPECT_EQ(writeObjectStream(deep, &error), "");
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST(ObjectStreamRead, BoundsOnHostileStreams) {
  // Nesting beyond the bound.
  std::string deep(kMaxStreamDepth + 5, ']');
  deep += std::string(kMaxStreamDepth + 4, 'a');
  deep += '.';
  EXPECT_FALSE(readObjectStream(deep));
  std::string ok(kMaxStreamDepth - 1, ']');
  ok += std::string(kMaxStreamDepth - 2, 'a');
  ok += '.';
  EXPECT_TRUE(readObjectStream(ok));

  // Sharing that doubles at every level would expand beyond any reasonable size.
  std::string doubling = "N";
  for (int i = 0; i < 80; ++i) doubling += "q\x00h\x00\x86"s;
  doubling += '.';
  EXPECT_FALSE(readObjectStream(doubling));

  // A long string got again and again through the memo.
  std::string copies = "T\x00\x00\x10\x00"s + std::string(1 << 20, 'x') + "q\x00"s;
  for (int i = 0; i < 200; ++i) copies += "h\x00"s;
  copies += '.';
  EXPECT_FALSE(readObjectStream(copies));
}

TEST(ObjectStreamRead, TextModeDelivery) {
  EXPECT_EQ(text_mode_bytes("a\r\nb\rc\x1a"
                            "rest"),
            "a\nb\rc");
  // A level-0 stream written with CR LF line ends reads in text mode.
  StreamRead r = readObjectStreamTextMode("(dp0\r\nS'k'\r\np1\r\nF1.5\r\nsS'b'\r\nI01\r\ns.");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(*r.value, make_dict({{B("k"), StreamValue(1.5)}, {B("b"), StreamValue(true)}}));
  EXPECT_FALSE(readObjectStream("(dp0\r\nS'k'\r\np1\r\nF1.5\r\nsS'b'\r\nI01\r\ns."));
  // A binary stream whose arguments hold 0x1A or CR LF still reads.
  StreamValue v = make_tuple({StreamValue(26), B("\r\n\x1a"), StreamValue(0x0a0d)});
  StreamRead bin = readObjectStreamTextMode(writeObjectStream(v));
  ASSERT_TRUE(bin) << bin.error;
  EXPECT_EQ(*bin.value, v);
}

// CPython's pickle writes a value at protocols 0, 1 and 2; each stream reads as the
// expected value, and what the writer makes of it loads in CPython as the original.
TEST(ObjectStreamPeer, CPythonStreamsReadAndWriterOutputLoads) {
#if defined(_WIN32)
  GTEST_SKIP() << "the peer is the build machine's Python, which a Windows program cannot start";
#endif
  const std::string script = R"PY(
import pickle, sys, os
shared = [1, 2]
v = {
  "name": "Zo\u00eb \u2713 \U0001F600",
  "ints": [0, 1, -1, 255, 256, 65535, 65536, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 2**40, -2**63],
  "floats": [1.5, -0.25, 1e100, 3.141592653589793, 1e-300],
  "flags": (True, False, None),
  "tuples": ((), (1,), (1, 2), (1, 2, 3), (1, 2, 3, 4)),
  "nested": {"a": [[], {}], "k": {1: "x", (1, "y"): "z", None: 0}},
  "big": list(range(2500)),
  "esc": "back\\slash\nnl\r\x1a\x00 'q' \"dq\"",
  "s1": shared, "s2": shared,
}
out = sys.argv[1]
if sys.argv[2] == "write":
    for proto in (0, 1, 2):
        with open(os.path.join(out, "p%d" % proto), "wb") as f:
            f.write(pickle.dumps(v, protocol=proto))
else:
    for proto in (0, 1, 2):
        with open(os.path.join(out, "w%d" % proto), "rb") as f:
            got = pickle.loads(f.read(), encoding="bytes")
        print(proto, got == v, got["s1"] is got["s2"])
)PY";
  TempDir dir;
  python_run(script, dir.path().string() + " write");

  std::vector<StreamValue> ints;
  for (std::int64_t i :
       std::initializer_list<std::int64_t>{0, 1LL, -1LL, 255LL, 256LL, 65535LL, 65536LL, 2147483647, -2147483648LL,
                                           2147483648LL, -2147483649LL, 1099511627776LL, INT64_MIN})
    ints.push_back(StreamValue(i));
  std::vector<StreamValue> big;
  for (int i = 0; i < 2500; ++i) big.push_back(StreamValue(i));
  StreamValue expected = make_dict({
      {T("name"), T("Zo\xc3\xab \xe2\x9c\x93 \xf0\x9f\x98\x80")},
      {T("ints"), make_list(ints)},
      {T("floats"), make_list({StreamValue(1.5), StreamValue(-0.25), StreamValue(1e100), StreamValue(3.141592653589793),
                               StreamValue(1e-300)})},
      {T("flags"), make_tuple({StreamValue(true), StreamValue(false), StreamValue()})},
      {T("tuples"),
       make_tuple({make_tuple({}), make_tuple({StreamValue(1)}), make_tuple({StreamValue(1), StreamValue(2)}),
                   make_tuple({StreamValue(1), StreamValue(2), StreamValue(3)}),
                   make_tuple({StreamValue(1), StreamValue(2), StreamValue(3), StreamValue(4)})})},
      {T("nested"), make_dict({{T("a"), make_list({make_list({}), make_dict()})},
                               {T("k"), make_dict({{StreamValue(1), T("x")},
                                                   {make_tuple({StreamValue(1), T("y")}), T("z")},
                                                   {StreamValue(), StreamValue(0)}})}})},
      {T("big"), make_list(big)},
      {T("esc"), T("back\\slash\nnl\r\x1a\0 'q' \"dq\""s)},
      {T("s1"), make_list({StreamValue(1), StreamValue(2)})},
      {T("s2"), make_list({StreamValue(1), StreamValue(2)})},
  });

  for (int proto = 0; proto <= 2; ++proto) {
    SCOPED_TRACE(proto);
    StreamValue got = read_ok(read_bytes(dir / ("p" + std::to_string(proto))));
    EXPECT_EQ(got, expected);
    ASSERT_TRUE(got.is_dict());
    EXPECT_EQ(got.dict()->find("s1")->list(), got.dict()->find("s2")->list()) << "memo sharing is real sharing";
    EXPECT_TRUE(got.dict()->find("flags")->tuple()->items[0].is_bool());
    write_bytes(dir / ("w" + std::to_string(proto)), writeObjectStream(got));
  }
  // The writer shares nothing through the memo, so the two lists come back as two objects.
  EXPECT_EQ(python_run(script, dir.path().string() + " check"), "0 True False\n1 True False\n2 True False\n");
}

TEST(ObjectStreamPeer, ByteStringsLoadAsBytes) {
#if defined(_WIN32)
  GTEST_SKIP() << "the peer is the build machine's Python, which a Windows program cannot start";
#endif
  std::vector<std::pair<StreamValue, StreamValue>> entries;
  for (int i = 0; i < 1001; ++i) entries.emplace_back(B("k" + std::to_string(i)), StreamValue(i));
  StreamValue index = make_dict({
      {B("AB"), make_tuple({B("AB"), B("X Y"), B("G"), make_list({B("P1"), B("P2")})})},
      {B("big"), make_dict(std::move(entries))},
      {B("long"), B(std::string(300, '\xe9'))},
      {B("wide"), StreamValue(LongInteger{-4294967296})},
      {B("flag"), StreamValue(true)},
  });
  TempDir dir;
  write_bytes(dir / "w", writeObjectStream(index));
  const std::string script = R"PY(
import pickle, sys
got = pickle.loads(open(sys.argv[1], "rb").read(), encoding="bytes")
want = {b"AB": (b"AB", b"X Y", b"G", [b"P1", b"P2"]),
        b"big": {b"k%d" % i: i for i in range(1001)},
        b"long": b"\xe9" * 300, b"wide": -4294967296, b"flag": True}
print(got == want, type(got[b"flag"]).__name__)
)PY";
  EXPECT_EQ(python_run(script, (dir / "w").string()), "True bool\n");
}

}  // namespace
}  // namespace pravex::config
