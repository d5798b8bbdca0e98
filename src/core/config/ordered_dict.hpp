#pragma once
// A dictionary with text keys that remembers the order in which keys were first set.
// INI dictionaries are written back in a stable order, and tests and listings want to
// see entries the way the file held them.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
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

// Options that several sections share without a copy each: an INI file's [DEFAULT] options
// count as options of every section that lacks one of the same name, and a file of many
// sections under a large [DEFAULT] would otherwise hold it thousands of times.  The block is
// shared by the dictionaries copied from one another and never changes; a dictionary that
// changes an inherited key first takes its section's inherited entries in as its own.
template <typename V>
struct InheritedOptions {
  std::vector<std::pair<std::string, V>> options;  // option name (the key after its section's dot), value
  // Options whose value differs by section (an INI value with references): each section's
  // value is held by the dictionary, the value here is not used.
  std::vector<bool> per_section;
  std::unordered_map<std::string, std::size_t, detail::TextHash, detail::TextEqual> index;

  void add(std::string name, V value, bool varies_by_section = false) {
    index.emplace(name, options.size());
    options.emplace_back(std::move(name), std::move(value));
    per_section.push_back(varies_by_section);
  }
};

template <typename V>
class OrderedDict {
 public:
  using Entry = std::pair<std::string, V>;
  using Layer = InheritedOptions<V>;
  class const_iterator;

  OrderedDict() = default;
  OrderedDict(const OrderedDict& other)
      : entries_(other.entries_),
        index_(other.index_),
        inh_(other.inh_ ? std::make_unique<Inheritance>(*other.inh_) : nullptr) {}
  OrderedDict(OrderedDict&&) noexcept = default;
  OrderedDict& operator=(const OrderedDict& other) {
    if (this != &other) *this = OrderedDict(other);
    return *this;
  }
  OrderedDict& operator=(OrderedDict&&) noexcept = default;
  ~OrderedDict() = default;
  OrderedDict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }

  const V* find(std::string_view key) const {
    auto it = index_.find(key);
    if (it != index_.end()) return &entries_[it->second].second;
    return inherited(key);
  }
  // A key that is only inherited becomes the dictionary's own first: the caller may change it.
  V* find(std::string_view key) {
    auto it = index_.find(key);
    if (it != index_.end()) return &entries_[it->second].second;
    if (!adopt_heir_of(key)) return nullptr;
    return &entries_[index_.find(key)->second].second;
  }
  bool contains(std::string_view key) const { return index_.find(key) != index_.end() || inherited(key); }

  // The value of `key`, or `fallback` when the key is absent.
  V value_or(std::string_view key, V fallback) const {
    const V* v = find(key);
    return v ? *v : std::move(fallback);
  }

  // A key set again keeps its first position.
  void set(std::string_view key, V value) {
    if (V* own = find(key)) {
      *own = std::move(value);
      return;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
  }

  void set(std::string&& key, V value) {
    if (V* own = find(std::string_view(key))) {
      *own = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }
  void set(const char* key, V value) { set(std::string_view(key), std::move(value)); }

  V& operator[](std::string_view key) {
    if (V* own = find(key)) return *own;
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), V{});
    return entries_.back().second;
  }

  bool erase(std::string_view key) {
    // The section's inherited entries become its own first, so that an own entry that
    // overrides an inherited one does not uncover it, and an inherited one can go.
    adopt_heir_of(key);
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& slot : index_)
      if (slot.second > pos) --slot.second;
    if (inh_)
      for (Heir& heir : inh_->heirs)
        if (heir.at > pos) --heir.at;
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
    inh_.reset();
  }
  std::size_t size() const { return entries_.size() + (inh_ ? inh_->inherited_count : 0); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, entries_.size(), inh_ ? inh_->heirs.size() : 0); }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

  // Building a dictionary with inherited options (the INI reader): `inherit` once, then
  // `add_heir` for each section as its own entries are complete (its inherited entries
  // follow them), `set_per_section` for the values that differ by section, and
  // `seal_inheritance` at the end.  Keys split at their first dot into the section
  // ("name.", the prefix) and the option.
  void inherit(std::shared_ptr<const Layer> layer) {
    inh_ = std::make_unique<Inheritance>();
    inh_->layer = std::move(layer);
  }
  bool has_inherited() const { return inh_ != nullptr; }
  void add_heir(std::string prefix) {
    inh_->heir_index.emplace(prefix, inh_->heirs.size());
    inh_->heirs.push_back(Heir{std::move(prefix), entries_.size(), 0, true});
  }
  void set_per_section(std::string key, V value) {
    inh_->per_section.insert_or_assign(std::move(key), std::move(value));
  }
  void seal_inheritance() {
    if (!inh_) return;
    for (Heir& heir : inh_->heirs) heir.inherited = inh_->layer->options.size();
    for (const Entry& e : entries_)
      if (const auto found = split(e.first); found.heir != kNone && found.option != kNone)
        --inh_->heirs[found.heir].inherited;
    inh_->inherited_count = 0;
    for (const Heir& heir : inh_->heirs) inh_->inherited_count += heir.inherited;
  }

  // Dictionaries compare by content; the order of entries carries no meaning here.
  friend bool operator==(const OrderedDict& a, const OrderedDict& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const Entry& e) {
      const V* other = b.find(e.first);
      return other && *other == e.second;
    });
  }

  // Own entries in order, each section's inherited ones right after its own (in the order
  // of the shared block).  An inherited entry is made in the iterator: a reference to it
  // lasts until the iterator moves.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    const_iterator() = default;
    reference operator*() const { return in_block_ ? made_ : dict_->entries_[pos_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (in_block_)
        ++option_;
      else
        ++pos_;
      settle();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.pos_ == b.pos_ && a.heir_ == b.heir_ && a.option_ == b.option_;
    }

   private:
    friend class OrderedDict;
    const_iterator(const OrderedDict* dict, std::size_t pos) : dict_(dict), pos_(pos) { settle(); }
    const_iterator(const OrderedDict* dict, std::size_t pos, std::size_t heir) : dict_(dict), pos_(pos), heir_(heir) {}

    // Moves to the next entry to yield: an inherited one of a section whose block stands
    // before the own entry at `pos_`, else that own entry.
    void settle() {
      in_block_ = false;
      if (!dict_->inh_) return;
      const auto& heirs = dict_->inh_->heirs;
      while (heir_ < heirs.size() && heirs[heir_].at == pos_) {
        const Heir& heir = heirs[heir_];
        if (heir.active) {
          const auto& options = dict_->inh_->layer->options;
          for (; option_ < options.size(); ++option_) {
            made_.first.assign(heir.prefix).append(options[option_].first);
            if (dict_->index_.find(made_.first) != dict_->index_.end()) continue;
            const V* value = dict_->inherited_value(made_.first, option_);
            if (!value) continue;
            made_.second = *value;
            in_block_ = true;
            return;
          }
        }
        ++heir_;
        option_ = 0;
      }
    }

    const OrderedDict* dict_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t heir_ = 0;
    std::size_t option_ = 0;
    bool in_block_ = false;
    Entry made_;
  };

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Heir {
    std::string prefix;         // "section." as its keys begin
    std::size_t at = 0;         // its inherited entries stand before the own entry at `at`
    std::size_t inherited = 0;  // options of the block it has no own entry for
    bool active = true;         // false once its inherited entries became its own
  };
  struct Split {
    std::size_t heir = kNone;
    std::size_t option = kNone;
  };

  // The heir and the block option a key names, each kNone when it names none.
  Split split(std::string_view key) const {
    Split out;
    if (!inh_) return out;
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return out;
    const auto heir = inh_->heir_index.find(key.substr(0, dot + 1));
    if (heir == inh_->heir_index.end() || !inh_->heirs[heir->second].active) return out;
    out.heir = heir->second;
    const auto option = inh_->layer->index.find(key.substr(dot + 1));
    if (option != inh_->layer->index.end()) out.option = option->second;
    return out;
  }

  const V* inherited_value(std::string_view key, std::size_t option) const {
    if (!inh_->layer->per_section[option]) return &inh_->layer->options[option].second;
    const auto it = inh_->per_section.find(key);
    return it == inh_->per_section.end() ? nullptr : &it->second;
  }

  // The value of a key that is inherited and not overridden, or nothing.
  const V* inherited(std::string_view key) const {
    const Split found = split(key);
    if (found.option == kNone) return nullptr;
    return inherited_value(key, found.option);
  }

  // Makes the inherited entries of the key's section its own, where they stood; false when
  // the key is not inherited by the section.
  bool adopt_heir_of(std::string_view key) {
    const Split found = split(key);
    if (found.option == kNone) return false;
    Heir& heir = inh_->heirs[found.heir];
    std::vector<Entry> adopted;
    adopted.reserve(heir.inherited);
    for (std::size_t i = 0; i < inh_->layer->options.size(); ++i) {
      std::string full = heir.prefix + inh_->layer->options[i].first;
      if (index_.find(full) != index_.end()) continue;
      V value{};
      if (!inh_->layer->per_section[i]) {
        value = inh_->layer->options[i].second;
      } else if (auto it = inh_->per_section.find(full); it != inh_->per_section.end()) {
        value = std::move(it->second);
        inh_->per_section.erase(it);
      }
      adopted.emplace_back(std::move(full), std::move(value));
    }
    const std::size_t at = heir.at;
    const std::size_t count = adopted.size();
    for (auto& slot : index_)
      if (slot.second >= at) slot.second += count;
    for (std::size_t i = 0; i < count; ++i) index_.emplace(adopted[i].first, at + i);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(adopted.begin()),
                    std::make_move_iterator(adopted.end()));
    for (std::size_t h = found.heir + 1; h < inh_->heirs.size(); ++h) inh_->heirs[h].at += count;
    heir.active = false;
    inh_->inherited_count -= heir.inherited;
    heir.inherited = 0;
    return true;
  }

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, detail::TextHash, detail::TextEqual> index_;
  // Everything about inherited options, absent from most dictionaries (it costs a pointer).
  struct Inheritance {
    std::shared_ptr<const Layer> layer;
    std::vector<Heir> heirs;  // in the order of their blocks
    std::unordered_map<std::string, std::size_t, detail::TextHash, detail::TextEqual> heir_index;
    std::unordered_map<std::string, V, detail::TextHash, detail::TextEqual> per_section;
    std::size_t inherited_count = 0;
  };
  std::unique_ptr<Inheritance> inh_;
};

}  // namespace pravex::config
