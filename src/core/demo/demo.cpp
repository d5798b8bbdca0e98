// The demo installation: folders, settings, clients with their recordings, an archive.

#include "demo/demo.hpp"

#include <zip.h>

#include <deque>

#include "clients/guid.hpp"
#include "common/calendar.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/ini.hpp"
#include "demo/parts.hpp"
#include "rawfile/header_fields.hpp"

namespace pravex::demo {

namespace fs = std::filesystem;
using detail::Rng;

namespace {

// One protocol folder of a client. Every stage file name must start with a seven-character prefix
// such as "Stages.", because write_client cuts the layout out from position 7. The recordings
// count must be at least 1, or the draw of the long session's index gets an inverted range.
struct ClassPlan {
  const char* protocol;
  int recordings;
  std::vector<const char*> stage_files;  // names of the stage files in the class folder
};

// Entries are filled by position, so a field added in the middle shifts every initializer after
// it; mains_hz has a default and may be left off the end.
struct DemoClient {
  const char* folder;  // as on disk
  const char* code;    // client.clientid
  const char* name;
  // Month first, with a two- or four-digit year; rawdateofbirth turns it into the number that goes
  // into the session plan.
  const char* dob;
  char sex;
  bool with_guid;
  // Taken from the front of a sites_for list, and each list holds four names, so 4 is the upper
  // limit; a larger count would run past the end.
  std::size_t channels;
  std::uint16_t format;
  bool amplified;
  std::vector<ClassPlan> classes;
  const char* remark;
  int mains_hz = 0;  // the hum in the room where the client trains
};

// The order counts: all these clients draw from one random source in turn, so inserting a client,
// or changing a recordings count, changes the bytes of what is made after it, the archived client
// included. write_long_session finds its client here by the folder name RPATEL.
const std::vector<DemoClient>& demo_clients() {
  static const std::vector<DemoClient> plans{
      {"JDOE",
       "JDOE",
       "John Doe",
       "5/22/2008",
       'M',
       true,
       2,
       108,
       false,
       {{"SMR", 4, {"Stages.5", "Stages.8"}}, {"AT", 3, {"Stages.5"}}},
       "Referred by school counsellor"},
      {"AMILLER",
       "AMiller",
       "Anna Miller",
       "03/07/1990",
       'F',
       true,
       4,
       110,
       false,
       {{"SMR", 5, {"Stages.6r", "Stages.8"}}},
       nullptr,
       50},
      {"BCHEN",
       "BChen",
       "Bo Chen",
       "11/30/85",
       'F',
       true,
       3,
       110,
       false,
       {{"AT", 3, {"Stages.14a"}}, {"EXP", 3, {"Stages.8x", "Stages.10c"}}},
       nullptr},
      {"KOWALSKI",
       "Kowalski",
       "Ewa Maria Kowalski",
       "2/14/1972",
       'F',
       false,
       2,
       106,
       false,
       {{"EXP", 4, {"Stages.8x"}}},
       "Record from the old system, no GUID yet"},
      {"RPATEL",
       "RPatel",
       "Ravi  Patel",
       "7/4/1976",
       'M',
       true,
       4,
       110,
       false,
       {{"SMR", 6, {"stages.8", "Stages.5"}}},
       nullptr},
      {"LGARCIA",
       "LGarcia",
       "Lucia Garcia Lopez",
       "12/12/2001",
       'F',
       true,
       2,
       110,
       true,
       {{"SMR", 3, {"Stages.5"}}},
       nullptr},
      {"TNGUYEN",
       "TNguyen",
       "Tam Nguyen",
       "1/15/05",
       'M',
       true,
       3,
       110,
       false,
       {{"AT", 4, {"Stages.5", "Stages.14a"}}},
       nullptr,
       60},
  };
  return plans;
}

// Any protocol other than SMR and AT gets the third list. The order within a list matters too: the
// first site becomes channel 0, which synthesize_eeg treats as the rewarded one.
const std::vector<std::string>& sites_for(const std::string& protocol) {
  static const std::vector<std::string> smr{"C4-A2", "C3-A1", "Cz-A1", "Fz-A1"};
  static const std::vector<std::string> at{"Pz-A1", "O1-A1", "O2-A2", "Cz-A1"};
  static const std::vector<std::string> exp{"Fz-A1", "F3-A1", "F4-A2", "T3-A1"};
  return protocol == "SMR" ? smr : protocol == "AT" ? at : exp;
}

// A GUID made from the demo's random source, compressed as the suite stores it.
std::string demo_guid(Rng& rng) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "{";
  for (int i = 0; i < 32; ++i) {
    // Hyphens before digits 8, 12, 16 and 20 give groups of 8, 4, 4, 4 and 12, which is 38
    // characters with the braces.
    if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
    text += kHex[rng.next() & 15];
  }
  text += '}';
  // A failed conversion gives an empty string, which record_text takes as no GUID and leaves the
  // entry out.
  return clients::xconvert(text).value_or("");
}

std::string record_text(const DemoClient& c, const std::string& guid) {
  config::ConfigDict dict;
  dict.set("client.clientid", c.code);
  dict.set("client.fullname", c.name);
  dict.set("client.dateofbirth", c.dob);
  dict.set("client.biologicalsex", std::string(1, c.sex));
  if (!guid.empty()) dict.set("client.xguid", guid);
  dict.set("Info.OriginDate", "yyyymmdd");
  if (c.remark) dict.set("Info.Remark", c.remark);
  return config::ConfigText(dict);
}

// Session lengths in seconds: mostly short (5 to 12 minutes), now and then a long one.
std::uint32_t session_seconds(Rng& rng, bool long_one) {
  // For example, 20 minutes and 30 seconds drawn give 20 * 60 + 30 = 1230 seconds.
  if (long_one) return static_cast<std::uint32_t>(rng.between(15, 39) * 60 + rng.between(0, 59));
  return static_cast<std::uint32_t>(rng.between(5, 11) * 60 + rng.between(0, 59));
}

// Two digits each for year, month, day and index: 14 June 2021 with index 1 gives "21061401.RAW".
// The callers here pass index 1 throughout, so within a folder only the day keeps the names apart.
std::string raw_name(std::uint32_t day, int index) {
  const auto date = common::civil_date(day);
  return common::format_c("%02d%02u%02u%02d.RAW", date.year % 100, date.month, date.day, index);
}

struct ZipMember {
  std::string name;
  std::string bytes;
};

bool write_zip(const fs::path& root, const fs::path& path, const std::deque<ZipMember>& members, std::string& error) {
  // libzip writes a temporary of its own and renames it over the target; the target is
  // checked first as every other writer's is.
  if (const auto allowed = common::check_target(path, common::inside(root)); !allowed) {
    error = allowed.message();
    return false;
  }
  std::error_code ec;
  // The error code is not looked at here; if the folder is still missing, zip_open fails and that
  // is what gets reported.
  fs::create_directories(path.parent_path(), ec);
  int code = 0;
  // Truncating drops the members of an archive left by an earlier run, so that only the ones given
  // here end up in it.
  zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    error = "cannot create " + path.string();
    return false;
  }
  // A fixed member time keeps the archive's bytes the same from run to run.
  constexpr time_t kMemberTime = 1705311000;  // 2024-01-15
  for (const auto& m : members) {
    // The final 0 tells libzip not to free the buffer. It does not copy the bytes either, and
    // reads them only in zip_close, so the members must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, m.bytes.data(), m.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, m.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      // libzip takes over the source only when the add succeeds; after a failed add it still
      // belongs to the caller and must be freed before the archive is discarded.
      if (source) zip_source_free(source);
      zip_discard(archive);
      error = "cannot add " + m.name + " to " + path.string();
      return false;
    }
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kMemberTime, 0);
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so its error text is read first and the handle
    // is then released by zip_discard.
    error = "cannot write " + path.string() + ": " + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  return true;
}

// The archived client: its record file, a stage file and one recording.
bool write_archive(const fs::path& dir, Rng& rng, std::string& error) {
  // Only the code, name, birth date, sex and remark of this entry are read; sites, format and the
  // stage file are set directly below.
  const DemoClient old{"OLDCLIENT", "OLDCLIENT", "Olga Petrova", "9/3/1968", 'F', true, 2, 108, false, {}, nullptr};
  const auto guid = demo_guid(rng);
  detail::SessionPlan plan;
  plan.client_code = old.code;
  plan.client_name = old.name;
  plan.protocol = "SMR";
  plan.day = static_cast<std::uint32_t>(common::day_number({2021, 6, 14}));
  // Seconds since midnight: 10:15:12 is 36912.
  plan.start = 10 * 3600 + 15 * 60 + 12;
  plan.seconds = 5 * 60 + 20;
  plan.sites = {"C4-A2", "C3-A1"};
  plan.format = 108;
  plan.date_of_birth = static_cast<std::uint32_t>(rawfile::rawdateofbirth(old.dob));
  plan.sex = old.sex;
  plan.guid = guid;
  std::deque<ZipMember> members;
  members.push_back({"OLDCLIENT/client.", record_text(old, guid)});
  members.push_back({"OLDCLIENT/SMR/Stages.5", detail::stage_text("SMR", "5", 3)});
  members.push_back({"OLDCLIENT/SMR/" + raw_name(plan.day, 1), detail::make_session(plan, rng).bytes});
  return write_zip(dir, dir / "ARCHIVES" / "OLDCLIENT.zip", members, error);
}

// Writes the record file first, then for each class its stage files and recordings. It stops at
// the first failure; recordings are counted as they are written, but the client's code is listed
// only once everything is in place.
bool write_client(const fs::path& dir, const DemoClient& c, Rng& rng, DemoResult& result, std::string& error) {
  // A client without a GUID takes no draws for one, so switching with_guid changes all later
  // random values.
  const auto guid = c.with_guid ? demo_guid(rng) : std::string();
  const fs::path folder = dir / "CLIENTS" / c.folder;
  if (!detail::write_file(dir, folder / common::windows_name("CLIENT."), record_text(c, guid), error,
                          common::NewFileMode::owner_only))
    return false;

  // The first session falls from 8 to 28 January 2024. The day runs on through all the client's
  // classes rather than starting again for each.
  std::uint32_t day = static_cast<std::uint32_t>(common::day_number({2024, 1, 8}) + rng.between(0, 20));
  const auto dob = static_cast<std::uint32_t>(rawfile::rawdateofbirth(c.dob));
  int stage = 1;
  for (const auto& cls : c.classes) {
    for (const auto* stage_file : cls.stage_files) {
      // Skips the seven characters of "Stages.", so "Stages.14a" gives "14a"; "stages.8" works as
      // well, since only the length counts.
      const std::string layout = std::string(stage_file).substr(7);
      if (!detail::write_file(dir, folder / cls.protocol / stage_file, detail::stage_text(cls.protocol, layout, 3),
                              error)) {
        return false;
      }
    }
    const int long_one = rng.between(0, cls.recordings - 1);
    for (int i = 0; i < cls.recordings; ++i) {
      detail::SessionPlan plan;
      plan.client_code = c.code;
      plan.client_name = c.name;
      plan.protocol = cls.protocol;
      plan.day = day;
      // A quarter-hour slot between 9:00 and 17:00 plus up to five minutes: slot 50 with 120
      // seconds gives 50 * 900 + 120 = 45120, or 12:32:00.
      plan.start = static_cast<std::uint32_t>(rng.between(9 * 4, 17 * 4) * 900 + rng.between(0, 299));
      plan.seconds = session_seconds(rng, i == long_one);
      const auto& sites = sites_for(plan.protocol);
      plan.sites.assign(sites.begin(), sites.begin() + static_cast<std::ptrdiff_t>(c.channels));
      plan.format = c.format;
      plan.date_of_birth = dob;
      plan.sex = c.sex;
      plan.guid = guid;
      plan.remote = c.channels == 4 && i == 1;  // one session run from a remote site
      plan.amplified = c.amplified;
      plan.mains_hz = c.mains_hz;
      plan.stage = stage;
      // The client moves up by at most one stage after a session, stops at 6, and keeps the stage
      // reached when the next class begins.
      stage = std::min(stage + rng.between(0, 1), 6);
      const auto file = detail::make_session(plan, rng);
      if (!detail::write_file(dir, folder / cls.protocol / raw_name(day, 1), file.bytes, error)) return false;
      ++result.recordings;
      // At least two days on, so that the next recording gets a file name of its own.
      day += static_cast<std::uint32_t>(rng.between(2, 7));
    }
  }
  result.clients.push_back(c.code);
  return true;
}

// One long session (40 minutes and a half, 4 channels) for the range window: many
// feedback periods, marks and text marks.  It draws from a random source of its own, so
// the other recordings keep their bytes.
bool write_long_session(const fs::path& dir, unsigned seed, DemoResult& result, std::string& error) {
  const DemoClient* patel = nullptr;
  for (const auto& c : demo_clients())
    if (std::string_view(c.folder) == "RPATEL") patel = &c;
  // Without that client there is nothing to add, which counts as success.
  if (patel == nullptr) return true;
  const fs::path folder = dir / "CLIENTS" / patel->folder;
  // The GUID was drawn from the shared source and is kept only in the record file, so write_client
  // must have run before this. If the file cannot be loaded, the session goes without a GUID.
  const auto record = config::LoadConfig(folder / common::windows_name("CLIENT."));
  Rng rng(seed * 7919u + 41u);
  detail::SessionPlan plan;
  plan.client_code = patel->code;
  plan.client_name = patel->name;
  plan.protocol = "SMR";
  // Later than any date write_client can reach for this client: six recordings starting by 28
  // January, at most seven days apart, end by 3 March. The file name therefore cannot clash with
  // theirs.
  plan.day = static_cast<std::uint32_t>(common::day_number({2024, 3, 25}));
  plan.start = 14 * 3600 + 5 * 60 + 31;
  plan.seconds = 40 * 60 + 30;
  const auto& sites = sites_for(plan.protocol);
  plan.sites.assign(sites.begin(), sites.begin() + static_cast<std::ptrdiff_t>(patel->channels));
  plan.format = patel->format;
  plan.date_of_birth = static_cast<std::uint32_t>(rawfile::rawdateofbirth(patel->dob));
  plan.sex = patel->sex;
  plan.guid = record ? record->value_or("client.xguid", "") : std::string();
  plan.stage = 3;
  const auto file = detail::make_session(plan, rng);
  if (!detail::write_file(dir, folder / plan.protocol / raw_name(plan.day, 1), file.bytes, error)) return false;
  ++result.recordings;
  return true;
}

}  // namespace

// Builds everything in a fixed order, passing one random source through the clients and then the
// archive, so reordering those steps changes the bytes. The first failure ends the run with its
// message in result.error and ok still false; what was written before it stays on disk.
DemoResult make_demo_installation(const fs::path& dir, unsigned seed) {
  DemoResult result;
  std::error_code ec;
  const fs::path root = fs::absolute(dir, ec);
  if (ec) {
    result.error = "cannot use " + dir.string();
    return result;
  }
  for (const char* sub : {"BIN/SETTINGS", "BIN/Protocol", "Preferences/Settings", "CLIENTS", "ARCHIVES", "Utilities",
                          "Export", "Print", "Results"}) {
    fs::create_directories(root / sub, ec);
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists, as on a second run.
    if (ec) {
      result.error = "cannot create " + (root / sub).string() + ": " + ec.message();
      return result;
    }
  }
  if (!detail::write_settings(root, result.error)) return result;
  Rng rng(seed);
  for (const auto& client_plan : demo_clients()) {
    if (!write_client(root, client_plan, rng, result, result.error)) return result;
  }
  if (!write_archive(root, rng, result.error)) return result;
  if (!write_long_session(root, seed, result, result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace pravex::demo
