// The engine's file system on this host: every call goes to platform/.
#pragma once

#include <memory>

#include "engine/file_system.h"

namespace tokivo {

class OpenFolders;

class HostFileSystem final : public FileSystem {
 public:
  HostFileSystem();
  bool IsFolderOrUnreadable(const std::string& path) override;
  std::optional<FileIdentity> IdentityOf(const std::string& path) override;
  NameStatus StatusOfName(const std::string& path) override;
  bool ListFolder(
      const std::string& path,
      const std::function<void(std::string_view name, bool isFolder)>& onEntry) override;
  std::unique_ptr<HeadReader> NewHeadReader() override;
  AppendOutcome AppendLine(const std::string& path, std::string_view line) override;
  std::unique_ptr<LineAppender> OpenForAppending(const std::string& path) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  std::optional<FilePart> ReadFilePart(const std::string& path, uint64_t offset,
                                       std::size_t count) override;
  bool DropFileStart(const std::string& path,
                     const std::function<std::size_t(std::string_view text)>& bytesToDrop) override;
  using FileSystem::RenameNoReplace;
  RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                                std::string& keptAs) override;
  LocalTime Now() override;

 private:
  // Held open for the head readers while they read in them: a folder is opened once for all.
  std::shared_ptr<OpenFolders> folders_;
};

}  // namespace tokivo
