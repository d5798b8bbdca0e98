#pragma once
// One preference set in memory (UserPrefs): defaults from its definition, values read
// from its storage and checked by type, and the storage written back.
//
//   auto set = UserPrefs::open(value_file, def.order, def.allowed, def.enumerations, def.deprecated,
//                              default_saywhy());       // def: a PrefDefinition (config/prefs_dict.hpp)
//   if (!set) return *set.error;
//   const StreamValue* count = set.value->get("Count");   // read, and checked by its type
//   if (auto error = set.value->set("Count", 4)) ...      // the storage written at once (storeOnChange)

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_errors.hpp"
#include "config/object_stream.hpp"
#include "config/ordered_dict.hpp"
#include "config/pref_storage.hpp"

namespace pravex::config {

template <typename T>
struct PrefsOutcome {
  PrefsOutcome() = default;
  PrefsOutcome(std::optional<T> value_, std::optional<PrefsError> error_ = {}, common::Outcome outcome_ = {})
      : value(std::move(value_)), error(std::move(error_)), outcome(std::move(outcome_)) {}

  std::optional<T> value;
  std::optional<PrefsError> error;
  // Why there is no value when there is no error either (a definitions file that cannot
  // be opened, or is unreadable); ok otherwise.
  common::Outcome outcome = {};
  explicit operator bool() const { return value.has_value(); }
};

class UserPrefs {
 public:
  // The set for a value file (or, without a path, the user storage), with the tables of
  // its definition (null pointers for absent tables).  Reads the storage and writes it
  // with the defaults when nothing could be taken from it.  Fails with the messages of
  // the value-file reader, convert_on_read and the writer.
  static PrefsOutcome<UserPrefs> open(const std::optional<std::filesystem::path>& filename,
                                      const StreamValue& withorder, DictPtr withallowedValues, DictPtr withenumValues,
                                      const StreamValue& withdeprecated, SayWhy saywhy);
  // The same over any storage.
  static PrefsOutcome<UserPrefs> open(std::shared_ptr<const PrefStorage> storage, const StreamValue& withorder,
                                      DictPtr withallowedValues, DictPtr withenumValues,
                                      const StreamValue& withdeprecated, SayWhy saywhy);

  // The value of a name, or nothing.
  const StreamValue* get(std::string_view name) const { return values_.find(name); }
  // Puts the value in place; with storeOnChange on, writes the whole storage.
  std::optional<PrefsError> set(std::string_view name, StreamValue value);

  // A page's worth of new values stored in one step: each is put in place in order until
  // one its type cannot store; then the storage is written once with those taken.  When
  // that write fails the set keeps the values it had before, so that it still matches the
  // storage.  On failure, `name` is the refused value's name; when the write failed, the
  // first value's (none was saved; empty when there was none).
  struct Assignment {
    std::string name;
    StreamValue value;
  };
  struct AssignFailure {
    std::string name;
    PrefsError error;
  };
  std::optional<AssignFailure> assign(const std::vector<Assignment>& values);

  const std::vector<std::string>& keys() const { return order_; }
  const OrderedDict<StreamValue>& items() const { return values_; }
  // True for every allowed name.
  bool contains(std::string_view name) const { return values_.contains(name); }

  std::optional<PrefsError> store() const { return writeValuesToStorage(); }
  std::optional<PrefsError> writeValuesToStorage() const;
  // Reads the storage into the set; the number of entries taken.
  PrefsOutcome<int> readValuesFromStorage();

  PrefsOutcome<StreamValue> convert_on_read(std::string_view name, const StreamValue& text) const;
  // The stored text of a value by the storage converter of the name's type.
  PrefsOutcome<std::string> convert_for_storage(std::string_view name, const StreamValue& value) const;
  PrefsOutcome<StreamValue> valueToBoolean(std::string_view name, const StreamValue& value) const;
  PrefsOutcome<StreamValue> valueToEnum(std::string_view name, const StreamValue& value, bool allow) const;

  // The allowed-value entry of a name (type, default, comment[, locked]), or nothing.
  const StreamValue* allowed_entry(std::string_view name) const;
  std::string type_of(std::string_view name) const;
  std::string comment_of(std::string_view name) const;
  bool locked(std::string_view name) const;
  const DictPtr& allowedValues() const { return allowed_; }
  const DictPtr& enumValues() const { return enums_; }
  const std::vector<std::string>& deprecated() const { return deprecated_; }
  const PrefStorage& storage() const { return *storage_; }
  // The stored values the last read could not take, each with its file, line and why; their
  // defaults stand in for them (the "Configuration Error" report is made as well).
  const std::vector<common::Outcome>& invalid_values() const { return invalid_values_; }

  bool storeOnChange = true;

 private:
  UserPrefs() = default;
  PrefsOutcome<std::string> stored_text(std::string_view name, const StreamValue& value) const;

  DictPtr allowed_;
  DictPtr enums_;
  std::vector<std::string> order_;
  std::vector<std::string> deprecated_;
  OrderedDict<StreamValue> values_;
  std::shared_ptr<const PrefStorage> storage_;
  SayWhy saywhy_;
  std::vector<common::Outcome> invalid_values_;
};

// Every blank in every key becomes an underscore; values unchanged.
StreamDict BridgeWords(const StreamDict& dict);

}  // namespace pravex::config
