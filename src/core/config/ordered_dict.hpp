#pragma once
// A dictionary with text keys that remembers the order in which keys were first set.
// INI dictionaries are written back in a stable order, and tests and listings want to
// see entries the way the file held them.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pravex::config {

namespace detail {
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};
}  // namespace detail

template <typename V>
class OrderedDict {
 public:
  using Entry = std::pair<std::string, V>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  OrderedDict() = default;
  OrderedDict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }

  const V* find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }

  // The value of `key`, or `fallback` when the key is absent.
  V value_or(std::string_view key, V fallback) const {
    const V* v = find(key);
    return v ? *v : std::move(fallback);
  }

  // A key set again keeps its first position.
  void set(std::string_view key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
  }

  void set(std::string&& key, V value) {
    auto it = index_.find(std::string_view(key));
    if (it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }
  void set(const char* key, V value) { set(std::string_view(key), std::move(value)); }

  V& operator[](std::string_view key) {
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), V{});
    return entries_.back().second;
  }

  bool erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& slot : index_)
      if (slot.second > pos) --slot.second;
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

  // Dictionaries compare by content; the order of entries carries no meaning here.
  friend bool operator==(const OrderedDict& a, const OrderedDict& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.entries_.begin(), a.entries_.end(), [&](const Entry& e) {
      const V* other = b.find(e.first);
      return other && *other == e.second;
    });
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, detail::TextHash, detail::TextEqual> index_;
};

}  // namespace pravex::config
