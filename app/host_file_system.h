// The engine's file system on this host: every call goes to platform/.
#pragma once

#include "engine/file_system.h"

namespace tokivo {

class HostFileSystem final : public FileSystem {
 public:
  bool IsFolderOrUnreadable(const std::string& path) override;
  bool ListFolder(
      const std::string& path,
      const std::function<void(std::string_view name, bool isFolder)>& onEntry) override;
  std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer,
                                          std::size_t size) override;
  bool AppendToFile(const std::string& path, std::string_view text) override;
  bool RenameNoReplace(const std::string& from, const std::string& to) override;
  LocalTime Now() override;
};

}  // namespace tokivo
