// How a head reader chooses between the page cache first and the device's way, file by file: a
// file missing from the cache now and then leaves it with the cache; a cold batch turns it to the
// device after two files, and a batch that reaches cached files turns it back.
#include "platform/posix/cache_or_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tokivo {
namespace {

// The choices for `files` files one after another ('c': the cache first, 'd': the device's way),
// each file found whole in the cache or not as `inCache` says when the cache is asked.
std::string Choices(int files, const std::function<bool(int)>& inCache) {
  CacheOrDevice choice;
  std::string made;
  for (int file = 0; file < files; ++file) {
    const bool cacheFirst = choice.CacheFirst();
    made += cacheFirst ? 'c' : 'd';
    if (cacheFirst) choice.Heard(inCache(file));
  }
  return made;
}

TEST(CacheOrDeviceTest, TurnsToTheDeviceOnlyForFilesMissingInARow) {
  const std::string d31(31, 'd');
  struct Row {
    const char* name;
    std::function<bool(int)> inCache;
    std::string choices;
  };
  const Row rows[] = {
      {"all cached", [](int) { return true; }, std::string(70, 'c')},
      {"one in three missing", [](int file) { return file % 3 != 0; }, std::string(70, 'c')},
      {"a cold batch: the cache asked again every 32nd file", [](int) { return false; },
       "cc" + d31 + "c" + d31 + "c" + std::string(4, 'd')},
      {"cold, then cached from the 40th file on", [](int file) { return file >= 40; },
       "cc" + d31 + "c" + d31 + "c" + std::string(4, 'c')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Choices(70, row.inCache), row.choices);
  }
}

}  // namespace
}  // namespace tokivo
