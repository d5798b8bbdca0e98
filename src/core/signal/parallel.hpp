#pragma once
// Work spread over threads: tasks 0 .. count-1 go to `threads` workers (0: one per processor the
// process may use),
// each worker taking the next task when it is done with one.  The calling thread is one
// of the workers, so one thread runs everything on the caller.
//
//   run_parallel(channels.size(), 0, [&](std::size_t task, unsigned worker) {
//     spectra[task] = welch(channels[task], rate, {}, buffers[worker]);
//   });

#include <cstddef>
#include <functional>

namespace pravex::signal {

// The number of workers run_parallel uses for `threads` and `count` tasks: never more
// than the tasks, at least one.
unsigned worker_count(unsigned threads, std::size_t count);

void run_parallel(std::size_t count, unsigned threads,
                  const std::function<void(std::size_t task, unsigned worker)>& fn);

}  // namespace pravex::signal
