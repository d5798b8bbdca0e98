/*
 * Checks the sentence made from a caught exception and the name of what was being read; an empty
 * name leaves the reading part out.
 */
#include "common/unexpected.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace pravex::common {
namespace {

TEST(UnexpectedFailure, NamesTheCauseAndWhatWasRead) {
  struct Case {
    std::exception_ptr failure;
    const char* subject;
    const char* text;
  };
  // Neither 42 nor a null pointer carries a std::exception, so no what() text follows.
  const Case cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "big.RAW", "out of memory reading big.RAW"},
      {std::make_exception_ptr(std::bad_alloc()), "", "out of memory"},
      {std::make_exception_ptr(std::runtime_error("boom")), "x.ini", "unexpected failure reading x.ini: boom"},
      {std::make_exception_ptr(42), "", "unexpected failure"},
      {nullptr, "", "unexpected failure"},
  };
  for (const auto& c : cases) EXPECT_EQ(unexpected_failure_text(c.failure, c.subject), c.text);
}

}  // namespace
}  // namespace pravex::common
