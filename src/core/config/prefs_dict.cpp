#include "config/prefs_dict.hpp"

#include <algorithm>
#include <system_error>

#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "common/platform.hpp"

namespace pravex::config {

namespace {

// A value that has no byte form gives an empty string instead of a failure.
std::string bytes_of(const StreamValue& v) { return v.as_bytes().value_or(std::string()); }

PrefsError shape_error(std::string_view why) { return PrefsError{"Invalid preference definition", std::string(why)}; }

// Appends the extra items to the enumeration, keeping the enumeration's sequence kind.
// A list grows in place (as every holder of it sees); a tuple is replaced by a longer one.
void extend_enumeration(StreamDict& enums, const StreamValue& name, const StreamValue& extra_items) {
  // Extras only lengthen an enumeration that exists: an unknown name, or extras that are no
  // sequence, change nothing. Items are appended without a check for duplicates, so (1, 2) with
  // (2, 3) becomes (1, 2, 2, 3).
  StreamValue* current = enums.find(name);
  const auto* more = extra_items.as_sequence();
  if (!current || !more) return;
  if (StreamList* list = current->list()) {
    list->items.insert(list->items.end(), more->begin(), more->end());
  } else if (const auto* items = current->as_sequence()) {
    std::vector<StreamValue> joined = *items;
    joined.insert(joined.end(), more->begin(), more->end());
    *current = make_tuple(std::move(joined));
  }
}

}  // namespace

// Gives the path of `filename` under `basepath`, or an outcome saying why the name is refused, in
// which case no path is set. The tests run from the text of the name to the disk: empty, absolute,
// each part by itself, then symbolic links.
common::Checked<std::filesystem::path> value_file_path(const std::filesystem::path& basepath,
                                                       std::string_view filename) {
  common::Checked<std::filesystem::path> result;
  const std::string folder = basepath.empty() ? std::string("the current folder") : basepath.string();
  auto refuse = [&](std::string_view why) {
    result.outcome = common::failed(common::ReadStatus::wrong_shape,
                                    "value-file name '" + std::string(filename) + "' is refused: " + std::string(why));
    return result;
  };
  if (filename.empty()) return refuse("it is empty");
  // Root name and root directory are both tested below because joining paths with "/" can drop the
  // left side when the right one has either; on Windows "C:x" has a root name without being
  // absolute.
  const auto name = common::from_suite_text(filename);
  // Definitions files come from anywhere (a copied installation, a download): a name that
  // reaches beyond the folder would let one overwrite any file the user may write.
  if (name.has_root_name() || name.has_root_directory())
    return refuse("it is an absolute path, not one inside " + folder);
  for (const auto& part : name)
    if (const std::string text = common::platform::name_text(part); !common::is_plain_name(text))
      return refuse("'" + text + "' is no plain name of a file or folder inside " + folder);
  const std::filesystem::path path = basepath.empty() ? name : basepath / name;
  std::error_code ec;
  // An empty base folder stands for the current one, but an empty path does not exist as a file,
  // so the link test needs "." in its place.
  const std::filesystem::path root = basepath.empty() ? std::filesystem::path(".") : basepath;
  if (std::filesystem::exists(root, ec) && !common::real_path_inside(path, root))
    return refuse("a symbolic link leads from it out of " + folder);
  result.value = path;
  return result;
}

// The elements in order are file name, tab name, order, enumerations, allowed values, then
// optionally deprecated names and extra enumerations. The tables are taken over as pointers, not
// copied, so later changes to them reach whoever else holds the same table.
PrefsOutcome<PrefDefinition> to_definition(const StreamValue& value) {
  const auto* items = value.as_sequence();
  if (!items || items->size() < 5 || items->size() > 7)
    return {std::nullopt, shape_error("not a 5-, 6- or 7-element sequence")};
  const auto& e = *items;
  PrefDefinition d;
  // Kept because prepare_definition uses the extra enumerations only for a definition of seven
  // elements.
  d.elements = e.size();
  if (!e[0].is_string() || !e[1].is_string()) return {std::nullopt, shape_error("file or tab name is not a string")};
  d.filename = bytes_of(e[0]);
  d.tabname = bytes_of(e[1]);
  if (!e[2].is_sequence()) return {std::nullopt, shape_error("order is not a sequence")};
  d.order = e[2];
  if (!e[3].is_dict() || !e[4].is_dict()) return {std::nullopt, shape_error("tables are not dictionaries")};
  d.enumerations = std::get<DictPtr>(e[3].v);
  d.allowed = std::get<DictPtr>(e[4].v);
  if (e.size() >= 6) {
    // Null is accepted here, so a definition with extra enumerations can do without deprecated
    // names and still keep its seven places.
    if (!e[5].is_null() && !e[5].is_sequence()) return {std::nullopt, shape_error("deprecated names")};
    d.deprecated = e[5];
  }
  if (e.size() == 7) {
    if (!e[6].is_dict()) return {std::nullopt, shape_error("extra enumerations are not a dictionary")};
    d.extra = std::get<DictPtr>(e[6].v);
  }
  return {std::move(d), std::nullopt};
}

// Failures come back in two ways: `outcome` when the file cannot be opened, decoded or is no
// dictionary, `error` when a single definition has the wrong shape. One bad definition refuses the
// whole file.
PrefsOutcome<Definitions> read_definitions(const std::filesystem::path& file) {
  auto without = [&](common::Outcome outcome) {
    PrefsOutcome<Definitions> result;
    result.outcome = common::in_file(std::move(outcome), file);
    return result;
  };
  auto resolved = common::resolve_nocase(file);
  if (!resolved) return without(common::failed(common::ReadStatus::cannot_open, "does not exist"));
  auto raw = common::read_file(*resolved);
  if (!raw)
    return without(common::failed(common::ReadStatus::cannot_open, "cannot be read (not a readable regular file)"));
  StreamRead read = readObjectStreamTextMode(*raw);
  if (!read) return without(read.outcome);
  if (!read.value->is_dict())
    return without(common::failed(common::ReadStatus::wrong_shape, "holds no dictionary of preference definitions"));
  StreamDict& dict = *read.value->dict();
  // This entry is not a definition and must go before the loop, which puts every remaining entry
  // through to_definition.
  dict.erase("VERSION");
  Definitions defs;
  for (const auto& [key, value] : dict) {
    auto def = to_definition(value);
    if (!def) {
      def.error->detail = bytes_of(key) + ": " + def.error->detail;
      def.error->cause = common::in_file(
          common::failed(common::ReadStatus::wrong_shape, "definition '" + def.error->detail + "'"), *resolved);
      return {std::nullopt, def.error};
    }
    defs.emplace_back(bytes_of(key), std::move(*def.value));
  }
  // The order set here decides which value wins when PrefsDict merges. Definitions with equal keys
  // stay in the order of the file.
  std::stable_sort(defs.begin(), defs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return {std::move(defs), std::nullopt};
}

namespace {

// A failure of a set that has no place of its own (an invalid default, a value that cannot
// be stored) still names the value file it concerns.
std::optional<PrefsError> naming(std::optional<PrefsError> error, const std::filesystem::path& file) {
  // An error that already has a cause keeps it, since that may name the exact line.
  if (error && error->cause.ok()) {
    error->cause = common::in_file(
        common::failed(common::ReadStatus::malformed,
                       error->detail.empty() ? error->message : error->message + " (" + error->detail + ")"),
        file);
  }
  return error;
}

// A value-file name that cannot be used, named with the definition and the file that holds it.
PrefsError refused_name(const common::Outcome& refused, std::string_view key, const std::filesystem::path& deffile) {
  const std::string why = "definition '" + std::string(key) + "': " + refused.sentence;
  return PrefsError{"Invalid preference definition", why,
                    common::in_file(common::failed(refused.status, why), deffile)};
}

}  // namespace

// Changes the tables of `def` in place, so it has to run before the preference set is opened with
// them.
void prepare_definition(std::string_view key, PrefDefinition& def,
                        const OrderedDict<std::vector<std::string>>& limitations, int allowextra) {
  // Limitations are listed under the key without its first two characters: "01abc" is looked up as
  // "abc", and a key of two characters or fewer as the empty name.
  const std::string_view name = key.size() > 2 ? key.substr(2) : std::string_view();
  // The fourth part of a listed preference becomes 1, whatever it was: (a, b, c, 0) turns into (a,
  // b, c, 1), and a three-part entry gains it. Names that are not in the table, and entries with
  // fewer than three parts, are passed over.
  if (const auto* locked = limitations.find(name)) {
    for (const auto& pref : *locked) {
      StreamValue* entry = def.allowed->find(pref);
      const auto* parts = entry ? entry->as_sequence() : nullptr;
      if (!parts || parts->size() < 3) continue;
      *entry = make_tuple({(*parts)[0], (*parts)[1], (*parts)[2], StreamValue(1)});
    }
  }
  if (allowextra != 0 && def.elements == 7 && def.extra) {
    for (const auto& [pref, items] : *def.extra) extend_enumeration(*def.enumerations, pref, items);
  }
}

PrefsOutcome<StreamDict> PrefsDict(std::string_view deffile, const PrefsDictOptions& options) {
  const std::filesystem::path& values = options.basepath;
  const std::filesystem::path defbase =
      options.deffilebase && !options.deffilebase->empty() ? *options.deffilebase : values;
  const auto deffile_path = value_file_path(defbase, deffile);
  if (!deffile_path) {
    PrefsOutcome<StreamDict> none{std::nullopt};
    none.outcome = deffile_path.outcome;
    return none;
  }
  auto defs = read_definitions(*deffile_path);
  if (!defs) {
    PrefsOutcome<StreamDict> none{std::nullopt, defs.error};
    none.outcome = defs.outcome;
    return none;
  }

  StreamDict merged;
  std::optional<PrefDefinition> device;
  for (auto& [key, def] : *defs.value) {
    if (options.mergeold != 0 && def.filename == "devs.nin") device = def;
    prepare_definition(key, def, options.limitations, options.allowextra);
    const auto checked = value_file_path(values, def.filename);
    if (!checked) return {std::nullopt, refused_name(checked.outcome, key, *deffile_path)};
    const auto& value_file = *checked;
    auto set = UserPrefs::open(value_file, def.order, def.allowed, def.enumerations, def.deprecated, options.saywhy);
    if (!set) {
      auto error = naming(set.error, value_file);
      if (!options.failures || !error) return {std::nullopt, error};
      for (const auto& [pref, entry] : *def.allowed) error->left_out.push_back(bytes_of(pref));
      options.failures->push_back(std::move(*error));
      continue;
    }
    if (options.invalid_values)
      options.invalid_values->insert(options.invalid_values->end(), set.value->invalid_values().begin(),
                                     set.value->invalid_values().end());
    for (const auto& [pref, value] : set.value->items()) merged.set(bytes_value(pref), value);
  }

  if (device) {
    // The device files have fixed names; only a link planted under one can refuse them.
    const auto devs = value_file_path(values, "devs.nin");
    const auto devsx = value_file_path(values, "devs.ninx");
    const auto old_devs = value_file_path(defbase, "devs.nin");
    for (const auto* checked : {&devs, &devsx, &old_devs})
      if (!*checked) return {std::nullopt, refused_name(checked->outcome, "devs.nin", *deffile_path)};
    auto fresh = UserPrefs::open(*devs, device->order, device->allowed, device->enumerations, device->deprecated,
                                 options.saywhy);
    if (!fresh) return {std::nullopt, naming(fresh.error, *devs)};
    UserPrefs& target = *fresh.value;
    if (options.mergeold == 2) {
      auto second =
          UserPrefs::open(*devsx, device->order, device->allowed, device->enumerations, device->deprecated, nullptr);
      if (!second) return {std::nullopt, naming(second.error, *devsx)};
      if (target.contains("DisplayMode")) {
        if (auto error = target.set("DisplayMode", *second.value->get("DisplayMode")))
          return {std::nullopt, naming(error, *devs)};
      }
    } else {
      auto old = UserPrefs::open(*old_devs, device->order, device->allowed, device->enumerations, device->deprecated,
                                 options.saywhy);
      if (!old) return {std::nullopt, naming(old.error, *old_devs)};
      for (const char* pref : {"Game comm", "ProComp", "ProCompProtocol", "Input Source"}) {
        if (!target.contains(pref)) continue;
        const StreamValue value = *old.value->get(pref);
        merged.set(bytes_value(pref), value);
        if (auto error = target.set(pref, value)) return {std::nullopt, naming(error, *devs)};
      }
    }
    if (auto error = target.store()) return {std::nullopt, naming(error, *devs)};
  }

  if (options.bridgewords != 0) return {BridgeWords(merged), std::nullopt};
  return {std::move(merged), std::nullopt};
}

// Takes the options by value, so setting the mode leaves the caller's copy alone; a `mergeold`
// given by the caller is overridden.
PrefsOutcome<StreamDict> TransferOld(std::string_view deffile, PrefsDictOptions options) {
  options.mergeold = 1;
  return PrefsDict(deffile, options);
}

}  // namespace pravex::config
