// The rules a new or edited client must meet, and creation and editing on disk.
#include "clients/client_rules.hpp"

#include <gtest/gtest.h>

#include "common/text.hpp"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "client_fixture.hpp"
#include "clients/client_changes.hpp"
#include "clients/client_index.hpp"
#include "clients/list_lines.hpp"
#include "clients/records.hpp"
#include "support/client_cases.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using testing::add_client;
using testing::edict_for;

const ClientFields kFields{"Pat Sample", "3/7/1990", "F"};

// Every test starts with one client on disk and no index file, so a test that needs the index must
// build it first.
class ClientRules : public ::testing::Test {
 protected:
  ClientRules() : env(edict_for(dir.path())) {
    add_client(env.DATAPATH, test::kExistingClient, test::kExistingClient, "Existing Person");
  }
  // The folder must be declared before the settings: members are initialised in this order, and
  // env is built from dir.path().
  test::TempDir dir;
  config::Edict env;
};

TEST_F(ClientRules, CodeTableOnOk) {
  const auto existing = existing_codes(nullptr, env);
  for (const auto& c : test::kCodeCases) {
    const CodeCheck checked = check_new_code(c.typed, existing);
    EXPECT_EQ(checked.rule == CodeRule::ok, c.accepted) << c.typed;
    EXPECT_EQ(code_rule_message(checked.rule, checked.code), c.message) << c.typed;
  }
  // On OK the blanks around the code are cut off before the rules apply; the check while typing,
  // tested next, does not do this.
  EXPECT_EQ(check_new_code(" abc2 ", existing).code, "abc2");
}

// While typing, the list scrolls to the first code not below the typed text, ignoring case: "c"
// lies after "bob" and so lands on "dan", row 2. Text that breaks a rule of form gives no row, but
// a code that exists still does.
TEST_F(ClientRules, TypingIsCheckedUntrimmedAndScrollsTheList) {
  const std::vector<std::string> lines = {detail::makecname("Alpha", "A"), detail::makecname("bob", "B"),
                                          detail::makecname("Dan", "D")};
  // Codes come from two places, the list lines and the folders on disk. "abc" is in no line here
  // and is refused because of the fixture's folder.
  const auto existing = existing_codes(lines, env.DATAPATH);
  EXPECT_EQ(existing.listed, (std::vector<std::string>{"alpha", "bob", "dan"}));
  struct Case {
    std::string_view typed;
    CodeRule rule;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {
      {" abc ", CodeRule::first_not_letter, std::nullopt},
      {"abc ", CodeRule::has_blank, std::nullopt},
      {"b", CodeRule::ok, 1},
      {"Bo", CodeRule::ok, 1},
      {"bob", CodeRule::exists, 1},
      {"BOB", CodeRule::exists, 1},
      {"c", CodeRule::ok, 2},
      {"zz", CodeRule::ok, 2},  // past every code: the last line
      {"a", CodeRule::ok, 0},
      {"abc", CodeRule::exists, 0},  // not listed, but its folder exists
  };
  for (const auto& c : cases) {
    const auto typed = check_code_typing(c.typed, existing);
    EXPECT_EQ(typed.rule, c.rule) << c.typed;
    EXPECT_EQ(typed.scroll_row, c.row) << c.typed;
  }
}

TEST(ClientDates, TableAndCenturyRule) {
  for (const auto& c : test::kDateCases) {
    const DateRule rule = check_date(c.text);
    EXPECT_EQ(rule == DateRule::ok, c.accepted) << c.text;
    EXPECT_EQ(date_rule_message(rule, c.text), c.message) << c.text;
  }
  // Years 0 to 50 fall in the 2000s and 51 to 99 in the 1900s; from 100 on the number is taken as
  // it stands, so 100 is the year 100.
  const std::pair<std::string_view, int> years[] = {{"1/1/0", 2000},    {"1/1/50", 2050}, {"1/1/51", 1951},
                                                    {"12/31/99", 1999}, {"1/1/100", 100}, {"1/1/2024", 2024}};
  for (const auto& [text, year] : years) {
    BirthDate date;
    ASSERT_EQ(check_date(text, &date), DateRule::ok) << text;
    EXPECT_EQ(date.year, year) << text;
  }
  // While typing, a date may be incomplete; only a character that no date can hold is refused.
  EXPECT_TRUE(date_typing_ok("12/3"));
  EXPECT_FALSE(date_typing_ok("12/a"));
}

TEST(ClientNames, ReadBackAsWrittenOrRefused) {
  // Names are Latin-1, one byte a letter. Bytes 0x80 to 0x9f are control characters there, while
  // 0xa0 and above are allowed. Blanks at either end are refused since reading the record trims
  // them. The literal with 0xa0 is split because the "e" after it would otherwise be read as part
  // of the hex escape.
  const std::pair<std::string_view, NameRule> cases[] = {
      {"Ann Lee Smith", NameRule::ok},
      {"", NameRule::ok},
      {"a = b : c", NameRule::ok},
      {"Zo\xeb M\xfcller", NameRule::ok},
      {"Ann\rLee", NameRule::line_break},
      {"Ann\nLee", NameRule::line_break},
      {"Ann\x01", NameRule::control_character},
      {"Ann\tLee", NameRule::control_character},
      {"Ann\x85Lee", NameRule::control_character},  // U+0085, next line
      {"Ann\x9f", NameRule::control_character},
      {"Ann\x7f", NameRule::control_character},
      {"Ren\xa0"
       "e",
       NameRule::ok},  // no-break space and the letters after the C1 range stay
      {"\xff\xa1", NameRule::ok},
      {" Ann", NameRule::not_read_back},
      {"Ann ", NameRule::not_read_back},
  };
  for (const auto& [name, rule] : cases) EXPECT_EQ(check_fullname(name), rule) << name;
  // Whatever else the name holds, when it is accepted it reads back unchanged.
  for (std::string_view name : {"100% sure", "%(x)s", "[x]", "a;b", "#1"}) {
    // Whether such a name is accepted is left open; only a name that passes the check has to
    // survive the trip through the record's text.
    if (check_fullname(name) != NameRule::ok) continue;
    config::ConfigDict d;
    d.set("client.fullname", std::string(name));
    // The fallback "?" equals none of these names, so a lost key fails the comparison too.
    EXPECT_EQ(config::LoadConfigString(config::ConfigText(d))->value_or("client.fullname", "?"), name);
  }
  // The message is suite text like every core sentence: the name's bytes as they are.
  EXPECT_EQ(name_rule_message(NameRule::not_read_back, " Zo\xeb"),
            "full name begins or ends with a blank: \" Zo\xeb\"");
  // The conversion is exact or gives nothing: U+00EB fits in one byte, U+4E2D has no Latin-1 form,
  // and a lone 0xc3 is a cut-off sequence.
  EXPECT_EQ(common::utf8_to_latin1_exact("Zo\xc3\xab"), std::optional<std::string>("Zo\xeb"));
  EXPECT_FALSE(common::utf8_to_latin1_exact("\xe4\xb8\xad"));
  EXPECT_FALSE(common::utf8_to_latin1_exact("\xc3"));
  EXPECT_EQ(parse_sex("f"), std::optional<std::string>("F"));
  EXPECT_FALSE(parse_sex("X"));
}

// Creating a client removes the index instead of adding a line to it; the next listing rebuilds it
// from the folders and so picks up the new client.
TEST_F(ClientRules, CreateWritesRecordAndDeletesIndex) {
  ASSERT_FALSE(makeClist(nullptr, env, false).empty());  // builds the index
  ASSERT_TRUE(fs::exists(env.DATAPATH / "Clients.index"));

  const auto made = create_client(env, " Newbie ", kFields, existing_codes(nullptr, env));
  ASSERT_TRUE(made) << made.error;
  EXPECT_EQ(made.record->value_or("client.clientid", ""), "Newbie");
  EXPECT_EQ(made.record->value_or("client.dateofbirth", ""), "3/7/1990");
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.index"));
  const auto back = GetClientFile(env.DATAPATH / "Newbie");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value_or("client.fullname", ""), "Pat Sample");
  EXPECT_EQ(back->value_or("client.biologicalsex", ""), "F");
  // No GUID was passed in, so creation must have made one.
  EXPECT_TRUE(back->contains("client.xguid"));

  const auto lines = makeClist(nullptr, env, false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], detail::makecname("Newbie", "Pat Sample"));
}

// The index is built first so that its survival means something: every check has to come before
// the first change on disk, or a refused client would cost the index or leave a folder.
TEST_F(ClientRules, RefusalsLeaveNothingBehind) {
  ASSERT_FALSE(makeClist(nullptr, env, false).empty());
  const auto existing = existing_codes(nullptr, env);
  const std::pair<ClientFields, std::string> refused[] = {
      {{"Pat", "2/30/2001", "F"}, "not a calendar date: 2/30/2001"},
      {{"Pat\nX", "1/1/2000", "F"}, "full name holds a line break"},
      {{"Pat", "1/1/2000", "X"}, "biological sex must be M or F: X"},
  };
  for (const auto& [fields, message] : refused) {
    const auto made = create_client(env, "fresh", fields, existing);
    EXPECT_FALSE(made);
    EXPECT_EQ(made.error, message);
  }
  // The clash is found without regard to case, and the message repeats the code as typed, not as
  // the folder spells it.
  EXPECT_EQ(create_client(env, "abc", kFields, existing).error, "client exists: abc");
  EXPECT_FALSE(fs::exists(env.DATAPATH / "fresh"));
  EXPECT_TRUE(fs::exists(env.DATAPATH / "Clients.index"));
}

TEST_F(ClientRules, UnusableDataFolder) {
  config::Edict missing = env;
  missing.DATAPATH = dir / "nowhere";
  const auto none = create_client(missing, "fresh", kFields, existing_codes(nullptr, missing));
  EXPECT_EQ(none.error, "no client data folder: " + missing.DATAPATH.string());
  // A missing data folder is reported, not made; creating it would hide a wrong path behind an
  // empty installation.
  EXPECT_FALSE(fs::exists(missing.DATAPATH));

#if defined(_WIN32)
  GTEST_SKIP() << "a folder's read-only attribute does not stop Windows making entries in it";
#else
  // Permission bits do not hold root back, so creation would succeed and the checks below would
  // fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(env.DATAPATH, fs::perms::owner_write, fs::perm_options::remove);
  const auto ro = create_client(env, "fresh", kFields, existing_codes(nullptr, env));
  // Write permission comes back before anything is checked, so the temporary folder can be cleared
  // away whatever the outcome.
  fs::permissions(env.DATAPATH, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(ro);
  EXPECT_NE(ro.error.find("cannot create client folder"), std::string::npos) << ro.error;
  EXPECT_FALSE(fs::exists(env.DATAPATH / "fresh"));
#endif
}

// Unlike creation, an edit leaves a fresh index behind, which the listing at the end must agree
// with.
TEST_F(ClientRules, EditRewritesFieldsKeepsTheRestAndRebuildsIndex) {
  ASSERT_FALSE(makeClist(nullptr, env, false).empty());
  auto client = find_client(env, "abc");  // any case
  ASSERT_TRUE(client);
  const std::string guid = client->value_or("client.xguid", "");
  const auto edited = edit_client(nullptr, env, *client, {"New Name", "12/31/99", "M"});
  ASSERT_TRUE(edited) << edited.error;
  const auto back = GetClientFile(env.DATAPATH / "ABC");
  EXPECT_EQ(back->value_or("client.fullname", ""), "New Name");
  // The date is stored as typed; the century rule serves the check and does not turn 99 into 1999
  // in the record.
  EXPECT_EQ(back->value_or("client.dateofbirth", ""), "12/31/99");
  EXPECT_EQ(back->value_or("client.biologicalsex", ""), "M");
  // The GUID and the Info section are not among the edited fields, so both must come through the
  // rewrite unchanged.
  EXPECT_EQ(back->value_or("client.xguid", ""), guid);
  EXPECT_EQ(back->value_or("info.origindate", ""), "yyyymmdd");
  ASSERT_TRUE(fs::exists(env.DATAPATH / "Clients.index"));
  EXPECT_EQ(makeClist(nullptr, env, false).front(), detail::makecname("ABC", "New Name"));

  // A bad date refuses the edit as a whole: the name, valid by itself, is not written either.
  const auto refused = edit_client(nullptr, env, *find_client(env, "ABC"), {"X", "13/1/2000", "M"});
  EXPECT_EQ(refused.error, "not a calendar date: 13/1/2000");
  EXPECT_EQ(GetClientFile(env.DATAPATH / "ABC")->value_or("client.fullname", ""), "New Name");
}

}  // namespace
}  // namespace pravex::clients
