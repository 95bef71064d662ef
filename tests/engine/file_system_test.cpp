// How the engine reads a file's head on the host's file system: the first request, and the rest
// only when it is needed.
#include "engine/file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host_file_system.h"
#include "tests/support/temp_folder.h"

namespace tokivo {
namespace {

using test_support::TempFolder;
using test_support::WriteFile;

// With a judge of the first bytes: the rest is read only when the file goes on and the judge says
// the first bytes do not suffice; the judge sees exactly the first request's bytes.
TEST(FileSystem, ReadFileHeadReadsTheRestOnlyWhenTheFirstBytesDoNotSuffice) {
  TempFolder temp;
  HostFileSystem files;
  std::string bytes(10000, 'a');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  WriteFile(temp.Join("long"), bytes);
  WriteFile(temp.Join("first"), bytes.substr(0, kFirstRequestBytes));
  WriteFile(temp.Join("short"), "abc");
  static std::size_t judged;
  static bool suffices;
  const EnoughBytes judge = [](const char* read, std::size_t count) {
    judged = count;
    return suffices && read[count - 1] == static_cast<char>('a' + (count - 1) % 26);
  };
  struct Row {
    const char* name;
    bool suffices;
    std::size_t read;
    std::size_t judged;  // 0: not asked
  };
  const Row rows[] = {
      {"long", true, kFirstRequestBytes, kFirstRequestBytes},
      {"long", false, 8192, kFirstRequestBytes},
      {"first", false, kFirstRequestBytes, kFirstRequestBytes},
      {"short", false, 3, 0},
  };
  std::vector<char> buffer(8192);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.suffices ? " sufficing" : ""));
    judged = 0;
    suffices = row.suffices;
    EXPECT_EQ(files.ReadFileHead(temp.Join(row.name), buffer.data(), buffer.size(), judge)->bytes,
              row.read);
    EXPECT_EQ(judged, row.judged);
    EXPECT_EQ(std::string(buffer.data(), row.read), bytes.substr(0, row.read));
  }
}

}  // namespace
}  // namespace tokivo
