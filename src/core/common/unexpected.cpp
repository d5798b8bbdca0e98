/*
 * Rethrows a stored exception so that the catch clauses can pick the message by its type.
 */
#include "common/unexpected.hpp"

#include <new>

namespace pravex::common {

std::string unexpected_failure_text(const std::exception_ptr& failure, std::string_view subject) {
  const std::string reading = subject.empty() ? std::string() : " reading " + std::string(subject);
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its clause has to stand first.
    return "out of memory" + reading;
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return "unexpected failure" + reading + (what.empty() ? std::string() : ": " + what);
  } catch (...) {
  }
  // Reached by a null `failure` and by thrown types outside std::exception.
  return "unexpected failure" + reading;
}

}  // namespace pravex::common
