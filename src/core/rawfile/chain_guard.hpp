#pragma once
// Remembers the offsets a block chain has visited so that a chain pointing back to a
// block already seen ends there instead of running forever.  Well-formed chains move
// forward through the file, so offsets are kept in a sorted vector while that holds
// (append and one comparison per block); the first step backwards switches to a hash set.
//
//   ChainGuard guard;
//   for (auto at = first; at != 0 && guard.first_visit(at); at = next) ...

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace pravex::rawfile {

class ChainGuard {
 public:
  // True the first time `offset` is seen, false on every later call with it.
  bool first_visit(std::uint32_t offset) {
    if (forward_) {
      if (seen_.empty() || offset > seen_.back()) {
        seen_.push_back(offset);
        return true;
      }
      if (std::binary_search(seen_.begin(), seen_.end(), offset)) return false;
      forward_ = false;
      set_.reserve(seen_.size() * 2 + 8);
      set_.insert(seen_.begin(), seen_.end());
      seen_.clear();
      seen_.shrink_to_fit();
    }
    return set_.insert(offset).second;
  }

 private:
  bool forward_ = true;
  std::vector<std::uint32_t> seen_;
  std::unordered_set<std::uint32_t> set_;
};

}  // namespace pravex::rawfile
