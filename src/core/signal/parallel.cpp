/*
 * Runs numbered tasks on several threads, whose workers draw the numbers from one shared atomic
 * counter until it passes the count, and returns after joining the threads.
 */
#include "signal/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "common/platform.hpp"

namespace pravex::signal {

unsigned worker_count(unsigned threads, std::size_t count) {
  if (threads == 0) threads = common::platform::available_cpus();
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, count)));
}

void run_parallel(std::size_t count, unsigned threads, const std::function<void(std::size_t, unsigned)>& fn) {
  const unsigned workers = worker_count(threads, count);
  std::atomic<std::size_t> next{0};
  auto work = [&](unsigned worker) {
    for (std::size_t task = next++; task < count; task = next++) fn(task, worker);
  };
  std::vector<std::thread> pool;
  // worker_count gives at least 1, so the subtraction cannot wrap; worker 0 is the caller.
  pool.reserve(workers - 1);
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, w);
  work(0);
  for (std::thread& t : pool) t.join();
}

}  // namespace pravex::signal
