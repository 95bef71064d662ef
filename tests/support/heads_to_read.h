// Heads to hand a batch reader in a test, and the two ways the tests ask for a head's bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tokivo::test_support {

// The heads of `paths`, each with a window of `size` bytes of its own; the paths outlive them, and
// they stay where they are made (the heads point into the windows).
struct HeadsToRead {
  HeadsToRead(const std::vector<std::string>& paths, std::size_t size)
      : windows(paths.size(), std::string(size, '\0')), heads(paths.size()) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      heads[i].path = &paths[i];
      heads[i].buffer = windows[i].data();
    }
  }
  HeadsToRead(const HeadsToRead&) = delete;
  HeadsToRead& operator=(const HeadsToRead&) = delete;
  std::vector<std::string> windows;
  std::vector<HeadBatchReader::Head> heads;
};

// The first page, then the window where the first page came whole.
inline HeadBatchReader::NextRequest FirstPageThenTheWindow() {
  return [](const char*, std::size_t have, std::size_t asked) {
    if (asked == 0) return std::size_t{4096};
    return asked == 4096 && have == 4096 ? std::size_t{32760} : std::size_t{0};
  };
}

// One request of `bytes`, and no more.
inline HeadBatchReader::NextRequest OneRequestOf(std::size_t bytes) {
  return [bytes](const char*, std::size_t, std::size_t asked) {
    return asked == 0 ? bytes : std::size_t{0};
  };
}

}  // namespace tokivo::test_support
