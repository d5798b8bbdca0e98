// The processors a process may run on, from its affinity mask and its cgroup's CPU quota.
#include "common/platform.hpp"

#if !defined(_WIN32)

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace pravex::common::platform {

namespace {

unsigned affinity_cpus() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// The quota of one cgroup folder as a processor count (rounded up), or 0 for none: cgroup v2
// writes "max 100000" or "150000 100000" to cpu.max; v1 has cfs_quota_us (-1: none) and
// cfs_period_us.
double folder_quota(const std::string& folder) {
  std::ifstream v2(folder + "/cpu.max");
  if (v2) {
    std::string quota;
    double period = 0;
    if (v2 >> quota >> period && quota != "max" && period > 0) {
      const double q = std::strtod(quota.c_str(), nullptr);
      if (q > 0) return q / period;
    }
    return 0;
  }
  std::ifstream quota_file(folder + "/cpu.cfs_quota_us"), period_file(folder + "/cpu.cfs_period_us");
  double quota = -1, period = 0;
  if (quota_file >> quota && period_file >> period && quota > 0 && period > 0) return quota / period;
  return 0;
}

// The smallest quota on the way from the process's own cgroup up to the root, or 0.
double cgroup_quota() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  double smallest = 0;
  while (std::getline(groups, line)) {
    // "0::/user.slice/x.scope" (v2) or "4:cpu,cpuacct:/docker/abc" (v1).
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string root;
    if (controllers.empty())
      root = "/sys/fs/cgroup";
    else if (controllers.find("cpu") != std::string::npos && controllers.find("cpuset") == std::string::npos)
      root = "/sys/fs/cgroup/" + controllers;
    else
      continue;
    std::string path = line.substr(second + 1);
    while (true) {
      const double q = folder_quota(root + path);
      if (q > 0 && (smallest == 0 || q < smallest)) smallest = q;
      if (path.empty() || path == "/") break;
      const auto slash = path.rfind('/');
      path = slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
    }
  }
  return smallest;
}

}  // namespace

unsigned available_cpus() {
  unsigned n = affinity_cpus();
  if (const double quota = cgroup_quota(); quota > 0)
    n = std::min(n, static_cast<unsigned>(std::max(1.0, std::ceil(quota))));
  return std::max(1u, n);
}

}  // namespace pravex::common::platform

#endif
