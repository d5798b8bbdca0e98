/*
 * Checks how one control record is turned into text. A 16-bit code is split into group, action and
 * stream; the action picks a handler, and for set records the group also gives the name and the
 * payload format. The helpers build payloads as the file stores them, and item() passes codes
 * through decode_action, so the decode_item cases depend on the split being right as well. The
 * last test pins the lookup tables, whose indexes are the group, action and modifier numbers
 * themselves.
 */
#include "actions/decoder.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "common/bytes.hpp"

namespace pravex::actions {
namespace {

using namespace std::string_literals;

std::string f64(double v) {
  std::string out;
  common::put_f64(out, v);
  return out;
}

// In key records the first word is the key code and the second the modifier bits; number records
// show only the first word.
std::string u32s(std::uint32_t a, std::uint32_t b = 0) {
  std::string out;
  common::put_u32(out, a);
  common::put_u32(out, b);
  return out;
}

ActionItem item(std::uint16_t code, std::string payload, std::uint32_t time = 0) {
  const auto c = decode_action(code);
  return ActionItem{time, c.group, c.action, c.stream, std::move(payload)};
}

TEST(DecodeAction, SplitsTheCode) {
  // 0xF130 splits into 0xF, 0x13 and 0x0, which is 15, 19 and 0.
  EXPECT_EQ(decode_action(0xF130), (ActionCode{15, 19, 0}));
  EXPECT_EQ(decode_action(0x6012), (ActionCode{6, 1, 2}));
  EXPECT_EQ(decode_action(0xBFFF), (ActionCode{11, 255, 15}));
}

TEST(Convert, FormatsTextNumbersAndDoubles) {
  // Text ends at the first zero byte, or after all eight when there is none. Numbers are unsigned,
  // so 4000000000 stays positive, and the second word is ignored. Doubles keep 12 significant
  // digits and get ".0" when they would look like integers: 999999999999.0 just fits, while 1e12
  // needs 13 digits and changes to exponent form. An unknown format gives a fixed text instead of
  // failing.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"txt", "C3-A1\0\0\0"s, "C3-A1"},
      {"txt", "ABCDEFGH", "ABCDEFGH"},
      {"num", u32s(4000000000u, 7), "4000000000"},
      {"num", u32s(0), "0"},
      {"dbl", f64(15), "15.0"},
      {"dbl", f64(0.25), "0.25"},
      {"dbl", f64(12.345678901234), "12.3456789012"},
      {"dbl", f64(-3), "-3.0"},
      {"dbl", f64(0), "0.0"},
      {"dbl", f64(-0.0), "-0.0"},
      {"dbl", f64(1e12), "1e+12"},
      {"dbl", f64(999999999999.0), "999999999999.0"},
      {"dbl", f64(0.0001), "0.0001"},
      {"dbl", f64(0.00001), "1e-05"},
      {"dbl", f64(std::numeric_limits<double>::infinity()), "inf"},
      {"dbl", f64(-std::numeric_limits<double>::infinity()), "-inf"},
      {"dbl", f64(0.5) + "trailing bytes", "0.5"},
      {"hex", u32s(1), "unk format"},
      {"num", "\x05"s, "5"},  // a short payload reads as zero-filled
  };
  for (const auto& [format, payload, expected] : cases) EXPECT_EQ(convert(format, payload), expected) << expected;
  // Only "nan" is looked for, since the sign or extra text printed with it can differ between C
  // libraries.
  EXPECT_EQ(convert("dbl", f64(std::nan(""))).find("nan") != std::string::npos, true);
}

struct DecodeCase {
  std::uint16_t code;
  std::string payload;
  std::string label;
  std::string value;
  std::string purpose;
};

TEST(DecodeItem, GivesLabelValueAndPurpose) {
  // Modifier bits are 1 for S-, 2 for C- and 4 for A-, so 3 gives "C-S-" and 0xFFF9 counts as 1. A
  // key's purpose depends on them too: A has one with 4 but none with 0. Stream 15 adds no suffix
  // to a key, yet a set record still shows it, as in "DC(15)". An AGoal payload is a switch byte,
  // a percent byte and three little-endian 16-bit values: 01 28 05 00 02 00 1e 00 reads as On, 40,
  // 5, 2 and 30.
  const DecodeCase cases[] = {
      // Set records: the group's name, stream and format.
      {0x6002, f64(12.5), "Threshold(2) ", "12.5", ""},
      {0x500A, u32s(3), "Stage", "3", ""},
      {0x000F, u32s(40), "DC(15) ", "40", ""},
      {0xF00F, u32s(9), "Event(15) ", "9", ""},
      {0x4001, "ABCDEFGH", "Site(1) ", "ABCDEFGH", ""},
      {0x4001, "C3\0\0\0\0\0\0"s, "Site(1) ", "C3", ""},
      {0x1003, f64(2), "Scale(3) ", "2.0", ""},
      {0x2000, u32s(1), "Mode(0) ", "1", ""},
      {0x3001, f64(0.75), "Reward mode(1) ", "0.75", ""},
      {0x7000, f64(4), "Low Freq(0) ", "4.0", ""},
      {0x8000, f64(7.5), "High Freq(0) ", "7.5", ""},
      {0xE004, u32s(17), "Misc", "17", ""},
      {0x9002, "\x01\x28\x05\x00\x02\x00\x1e\x00"s, "AGoal(2) ", "AG=On %=40 often=5 min=2 max=30", ""},
      {0x9000, "\x00\x00\xff\xff\x00\x00\x01\x00"s, "AGoal(0) ", "AG=Off %=0 often=65535 min=0 max=1", ""},
      {0x9000, "\x02\x01\x00\x00\x00\x00\x00\x00"s, "AGoal(0) ", "AG=2 %=1 often=0 min=0 max=0", ""},
      // Key records.
      {0xF01F, u32s(0x41, 3), "Key", "C-S-A", ""},
      {0xF012, u32s(0x41, 3), "Key", "C-S-A(2)", ""},
      {0x0010, u32s(0x41, 4), "Key", "A-A(0)", "Change channel A site"},
      {0x0010, u32s(0x41, 0), "Key", "A(0)", ""},
      {0x5013, u32s(113, 0), "Key", "F2", "Reward style"},  // Stage carries no stream
      {0xE013, u32s(187, 1), "Key", "S-+", "Increase value on selected by 1/2 step"},
      {0x601F, u32s(189, 0xFFF9), "Key", "S--", "Decrease value on selected by 1/2 step"},  // high bits ignored
      {0x6015, u32s(38, 7), "Key", "C-A-S-UP(5)", "Increase upper frequency edge 10 steps"},
      {0x6015, u32s(13, 0), "Key", "RETURN(5)", ""},
      // Other actions give the same triple in every group.
      {0x0020, u32s(0), "misc ???", "", ""},
      {0x6030, u32s(0), "unknown action code ", "", ""},
      {0x60E0, u32s(0), "unknown action code ", "", ""},
      {0x6150, u32s(0), "unknown action code ", "", ""},  // action 21
      {0xFFF0, u32s(0), "unknown action code ", "", ""},
      {0xF0F0, u32s(0), "reward", "", ""},
      {0x10F3, u32s(0), "reward", "", ""},
      {0xF100, u32s(0), "Run", "", ""},
      {0xF110, u32s(0), "Pause", "", ""},
      {0xF120, u32s(0), "Mark", "", ""},
      {0xF130, "eyes closed\0"s, "Mark ", "", "eyes closed"},
      {0xF140, u32s(0), "Quit session", "", ""},
      // Undefined groups ignore the action.
      {0xB000, u32s(0), "unknown group 11", "", ""},
      {0xA010, u32s(0x41), "unknown group 10", "", ""},
      {0xDF0F, u32s(0), "unknown group 13", "", ""},
  };
  for (const auto& c : cases) {
    const ActionItem it = item(c.code, c.payload);
    const ActionText t = decode_item(it);
    // The code is printed in hex so that a failure can be matched to its row in the table.
    EXPECT_EQ(t.label, c.label) << std::hex << c.code;
    EXPECT_EQ(t.value, c.value) << std::hex << c.code;
    EXPECT_EQ(t.purpose, c.purpose) << std::hex << c.code;
  }
}

TEST(Handlers, TablesPointAtTheNamedHandlers) {
  EXPECT_EQ(grpdict[6].name, "Threshold");
  EXPECT_EQ(grpdict[6].format, "dbl");
  EXPECT_EQ(grpdict[5].stream_in_label, false);
  EXPECT_EQ(grpdict[12].name, "");
  // The index is the action number from the code: 0xF0F0 holds action 15 and so reaches a_reward.
  // Moving an entry would relabel existing recordings.
  EXPECT_EQ(actdict[15], &a_reward);
  EXPECT_EQ(actdict[19], &a_userm);
  EXPECT_EQ(actdict[20], &a_quit);
  EXPECT_EQ(actdict[14], &a_unk);
  // 5 is 4 + 1, so Alt comes before Shift in the prefix.
  EXPECT_EQ(mods[5], "A-S-");
}

}  // namespace
}  // namespace pravex::actions
