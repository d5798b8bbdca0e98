#pragma once
// The counter a long batch shows on standard error when that is a terminal: one line,
// redrawn in place, "[ 12/35] JDOE/SMR/24010801.RAW", and wiped at the end.  Nothing at
// all when standard error is a file or a pipe.
//
//   ProgressCounter counter;
//   counter.show(done, total, "JDOE/SMR/24010801.RAW");   // the text is shown escaped
//   counter.finish();
#include <cstddef>
#include <string_view>

namespace pravex::cli {

class ProgressCounter {
 public:
  ProgressCounter();
  void show(std::size_t done, std::size_t total, std::string_view text = {});
  void finish();

 private:
  bool tty_;
  std::size_t width_ = 0;
};

}  // namespace pravex::cli
