// The worker threads of this process's rings, counted from /proc/self/task.
#include "tests/support/kernel_workers.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tokivo::test_support {

int KernelWorkerThreads() {
  int workers = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("iou-wrk-")) ++workers;
  }
  return workers;
}

}  // namespace tokivo::test_support
