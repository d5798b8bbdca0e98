// The settings side of the demo installation: preference definitions and value files,
// the sequence database and the installation's stage files.

#include <algorithm>
#include <fstream>

#include "clients/protocols.hpp"
#include "common/paths.hpp"
#include "common/text.hpp"
#include "config/object_stream.hpp"
#include "demo/parts.hpp"

namespace pravex::demo::detail {

namespace fs = std::filesystem;
using config::bytes_value;
using config::make_dict;
using config::make_list;
using config::make_tuple;
using config::StreamValue;

namespace {

// Value files carry the time they were written; the demo uses one fixed time so that
// every run gives the same bytes.
constexpr const char* kWritten = "Mon Jan 15 09:30:00 2024";

// fallback and stored go to different places: fallback is a typed value for prefdict.pkl, stored
// is plain text for the value file. "Sweep seconds" has the number 10.0 as its default and the
// text "12.5" as its stored value.
struct Pref {
  std::string name;      // with blanks, as the definitions hold it
  std::string type;      // converter type
  StreamValue fallback;  // default of the definition
  std::string comment;
  std::string stored;  // text in the value file
  bool locked = false;
};

// One Definition yields two outputs that must agree: an entry under key in prefdict.pkl, built by
// definition_value, and the value file named by file, built by value_file.
struct Definition {
  std::string key;  // orders the editor's pages
  std::string file;
  std::string tab;
  std::vector<Pref> prefs;
  std::vector<std::pair<std::string, std::vector<std::string>>> enums;
  // Length of the tuple definition_value makes: 5 leaves out deprecated and extra, 6 adds
  // deprecated, 7 adds both. Filling one of them without raising this number changes nothing in
  // the output.
  int elements = 5;  // 5, 6 or 7
  std::vector<std::string> deprecated;
  std::vector<std::pair<std::string, std::vector<std::string>>> extra;
};

StreamValue strings(const std::vector<std::string>& items) {
  std::vector<StreamValue> values;
  for (const auto& i : items) values.push_back(bytes_value(i));
  return make_list(std::move(values));
}

StreamValue enum_dict(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries) {
  std::vector<std::pair<StreamValue, StreamValue>> out;
  for (const auto& [name, items] : entries) out.emplace_back(bytes_value(name), strings(items));
  return make_dict(std::move(out));
}

// Position carries the meaning in this tuple: file, tab, order, enums, allowed, then the optional
// tail. Each preference name goes in twice, once in the list that records the sequence and once as
// the key of its type, default and comment.
StreamValue definition_value(const Definition& d) {
  std::vector<StreamValue> order;
  std::vector<std::pair<StreamValue, StreamValue>> allowed;
  for (const auto& p : d.prefs) {
    order.push_back(bytes_value(p.name));
    std::vector<StreamValue> entry{bytes_value(p.type), p.fallback, bytes_value(p.comment)};
    // A locked preference is told apart by length alone: its tuple has four items instead of
    // three.
    if (p.locked) entry.emplace_back(1);
    allowed.emplace_back(bytes_value(p.name), make_tuple(std::move(entry)));
  }
  std::vector<StreamValue> items{bytes_value(d.file), bytes_value(d.tab), make_list(std::move(order)),
                                 enum_dict(d.enums), make_dict(std::move(allowed))};
  if (d.elements >= 6) items.push_back(strings(d.deprecated));
  if (d.elements >= 7) items.push_back(enum_dict(d.extra));
  return make_tuple(std::move(items));
}

// A value file as the preference code writes it: a dated header, then a comment block and
// an entry line per preference, every line ended with CR LF.
std::string value_file(const Definition& d) {
  std::string text = std::string("#\n# Last updated: ") + kWritten + "\n#\n\n";
  for (const auto& p : d.prefs) {
    text += "#\n";
    // The comment of Notes holds a line break and becomes two lines, each with its own "# ";
    // without the split its second line would stand bare among the entries.
    for (auto line : common::split(p.comment, '\n')) text += "# " + std::string(line) + "\n";
    text += "#\n";
    std::string name = p.name;
    // Only the value file loses the blanks: "Line width" with stored text "2" becomes "Line_width
    // = 2", while the dictionary keeps the name as it is.
    for (auto& c : name) {
      if (c == ' ') c = '_';
    }
    // The stored text goes out without quoting or escaping, so it has to fit on one line.
    text += name + " = " + p.stored + "\n\n";
  }
  return common::with_crlf(text);
}

// dir becomes part of the output, because the folder preferences hold paths below it; the same
// bytes come out only for the same dir.
std::vector<Definition> definitions(const fs::path& dir) {
  auto folder = [&](const char* sub) { return common::to_display_text(dir / sub); };
  auto path_pref = [&](const char* name, const char* sub, const char* comment) {
    const auto where = folder(sub);
    return Pref{name, "string", bytes_value(where), comment, where};
  };
  Definition folders{"01Folders", "folders.nin", "Folders", {}, {}, 5, {}, {}};
  folders.prefs = {
      path_pref("Client info", "CLIENTS", "Folder of the client records"),
      path_pref("Client raw data", "CLIENTS", "Folder of the clients' raw recordings"),
      path_pref("Client archives", "ARCHIVES", "Folder of archived clients"),
      path_pref("PrintDir", "Print", "Folder for print files"),
      path_pref("ExportDir", "Export", "Folder for exported data"),
      path_pref("ResultsDir", "Results", "Folder for session results"),
  };

  const std::vector<std::string> masks{"All", "First name only", "Guid", "Masked"};
  Definition display{"02Display", "display.nin", "Display", {}, {{"HipSelect", masks}, {"HipTitle", masks}},
                     6,           {"Old font"},  {}};
  display.prefs = {
      {"Display heading", "title", bytes_value(""), "Display options", "", true},
      {"HipSelect", "enum", bytes_value("All"), "How client names are shown in client lists", "All"},
      {"HipTitle", "enum", bytes_value("All"), "How client names are shown in titles", "First name only"},
      {"ShowFilenames", "boolean", StreamValue(0), "Show file names in recording lists", "1"},
      {"ValueFont", "string", bytes_value("Courier New"), "Font family of values and traces", "Courier New"},
      {"Title font", "font", bytes_value("('Helvetica', 12, 'bold')"), "Font of window titles",
       "('Helvetica', 12, 'bold')"},
      {"Trace color", "color", bytes_value("blue"), "Colour of the EEG traces", "navy"},
      {"Background", "hexcolor", bytes_value("0xF0F0E0"), "Background colour of the trace view", "0xF0F0E0"},
      {"Line width", "integer", StreamValue(1), "Width of trace lines in pixels", "2"},
      {"Sweep seconds", "float", StreamValue(10.0), "Seconds shown across the trace view", "12.5"},
      {"Notes", "text", bytes_value(""), "Notes for the clinician\n(several lines)",
       "Demo installation|Recordings are synthetic"},
  };

  // The 7 elements bring in extra, which matters here: the stored Input Source, "Signal
  // generator", is listed there and not among the choices in enums.
  Definition devices{"03Devices",
                     "devs.nin",
                     "Devices",
                     {},
                     {{"Input Source", {"EEG amp", "File replay"}}},
                     7,
                     {"Old port"},
                     {{"Input Source", {"Signal generator"}}}};
  // The type "password" has an effect beyond the dictionary: write_settings looks for it to choose
  // the mode of the whole devs.nin file.
  devices.prefs = {
      {"Input Source", "enum", bytes_value("EEG amp"), "Where the EEG comes from", "Signal generator"},
      {"ProComp", "boolean", StreamValue(false), "Amplifier is a ProComp", "0"},
      {"Game comm", "string", bytes_value("COM3"), "Port of the game display", "COM3"},
      {"Port", "hex", bytes_value("0x3F8"), "I/O port of the amplifier", "0x3F8"},
      {"Password", "password", bytes_value(""), "Password of the clinician account", "ZGVtbw=="},
      {"Install id", "string", bytes_value("DEMO-0001"), "Installation identifier", "DEMO-0001", true},
  };
  return {folders, display, devices};
}

// The sequence lines name layout codes, and write_settings makes a stage file for each of them
// under its protocol. Nothing ties the two tables together, so a code added here needs adding
// there too.
std::string seqdb_text() {
  std::string text = "; Sequence database of the demo installation\n[info]\nversion = 3\n\n[layouts]\n";
  for (const auto& l : clients::default_layouts()) text += std::string(l.code) + " = " + std::string(l.title) + "\n";
  text +=
      "\n[sequences]\n"
      "smr1 = 5 6r 8\n"
      "at1 = 5 14a\n"
      "exp1 = 8x 10c\n";
  return common::with_crlf(text);
}

}  // namespace

// Stages count from 1: stage 1 gets reward 60, duration 240 and autothreshold 1, stage 3 gets 70,
// 360 and 0. With stages at 0 only the leading comment line comes out.
std::string stage_text(std::string_view protocol, std::string_view layout, int stages) {
  std::string text = "; Stages of layout " + std::string(layout) + " for " + std::string(protocol) + "\n";
  for (int s = 1; s <= stages; ++s) {
    text += "[stage" + std::to_string(s) + "]\n";
    text += "reward = " + std::to_string(55 + 5 * s) + "\n";
    text += "duration = " + std::to_string(180 + 60 * s) + "\n";
    text += "autothreshold = " + std::string(s == 1 ? "1" : "0") + "\n";
  }
  return common::with_crlf(text);
}

// On false, error tells which step failed: the target check, making the folders or the write
// itself; on success it is left untouched. root is the bound for path, so callers pass the
// installation folder and not the file's own.
bool write_file(const fs::path& root, const fs::path& path, std::string_view bytes, std::string& error,
                common::NewFileMode mode) {
  std::error_code ec;
  // No folder is made through a link planted below the installation.
  if (const auto allowed = common::check_target(path, common::inside(root)); !allowed) {
    error = allowed.message();
    return false;
  }
  // The return value would not do as a test, since it is also false for a folder that already
  // exists; ec alone tells a failure.
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  const auto written = common::replace_file_atomically(path, bytes, common::inside(root, mode));
  if (!written) {
    error = "cannot write " + written.message();
    return false;
  }
  return true;
}

// Stops at the first failure, with the reason in error; files written before it stay in place. The
// dictionary and the value files come from one call of definitions, which keeps them in step.
bool write_settings(const fs::path& dir, std::string& error) {
  const auto defs = definitions(dir);
  // VERSION shares the dictionary with the definitions but holds a plain number where they hold
  // tuples, so code that walks the entries has to treat it apart.
  std::vector<std::pair<StreamValue, StreamValue>> entries{{bytes_value("VERSION"), StreamValue(3)}};
  for (const auto& d : defs) entries.emplace_back(bytes_value(d.key), definition_value(d));
  if (!write_file(dir, dir / "BIN" / "SETTINGS" / "prefdict.pkl",
                  config::writeObjectStream(make_dict(std::move(entries))), error)) {
    return false;
  }
  for (const auto& d : defs) {
    // A value file holding a password is its owner's alone, as the settings writer makes it.
    const bool secret = std::any_of(d.prefs.begin(), d.prefs.end(), [](const Pref& p) { return p.type == "password"; });
    if (!write_file(dir, dir / "Preferences" / "Settings" / d.file, value_file(d), error,
                    secret ? common::NewFileMode::owner_only : common::NewFileMode::folder_default))
      return false;
  }
  if (!write_file(dir, dir / "BIN" / "Protocol" / "seqdb.dat", seqdb_text(), error)) return false;
  const std::pair<const char*, std::vector<const char*>> stages[] = {
      {"SMR", {"5", "6r", "8"}}, {"AT", {"5", "14a"}}, {"EXP", {"8x", "10c"}}};
  for (const auto& [protocol, layouts] : stages) {
    for (const auto* layout : layouts) {
      // For SMR and "6r" the path is Preferences/SMR/stages.6r.
      if (!write_file(dir, dir / "Preferences" / protocol / ("stages." + std::string(layout)),
                      stage_text(protocol, layout, 3), error)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace pravex::demo::detail
