#pragma once
// The one line both programs print when something escapes every reader: memory that ran
// out while a huge input was held, or a failure no reader foresaw.  The programs catch
// everything at the top and end with this line and exit status 1, never with an abort.
//
//   catch (...) {
//     std::cerr << "pravex-cli: " << unexpected_failure_text(std::current_exception(), "big.RAW") << '\n';
//     return 1;                                          // "pravex-cli: out of memory reading big.RAW"
//   }

#include <exception>
#include <string>
#include <string_view>

namespace pravex::common {

// "out of memory reading <subject>", "unexpected failure reading <subject>: <what>";
// without a subject the words "reading ..." are left out.
std::string unexpected_failure_text(const std::exception_ptr& failure, std::string_view subject = {});

}  // namespace pravex::common
