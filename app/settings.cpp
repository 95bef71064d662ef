// The work folder beside the executable and the two-byte settings file kept in it.
#include "app/settings.h"

#include <cstddef>
#include <string_view>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

SettingsRecord Settings;
std::string g_MyLocationPath;
std::string WorkFolder;

void SetDefaultSettings() { Settings = SettingsRecord{}; }

int PrepareWorkFolder() { return PrepareWorkFolderFor(ExecutablePath()); }

int PrepareWorkFolderFor(const std::optional<std::string>& executablePath) {
  if (executablePath) {
    // The location keeps the classic folder limit of its 260-byte buffer on every host.
    const PathParts parts = SplitPath(*executablePath);
    if (parts.folder.size() <= kClassicFolderLimit) {
      g_MyLocationPath = parts.drive + parts.folder;
    }
  }
  // Without a location the folder would be "/work" at the root: refused, the run goes on with
  // no work folder.
  if (g_MyLocationPath.empty()) {
    return 1;
  }
  const std::string path = g_MyLocationPath + kPathSeparator + kWorkFolderName;
  if (CreateFolder(path) == CreateFolderResult::kFailed) {
    return 1;
  }
  WorkFolder = path;
  return 0;
}

std::string SettingsFilePath() {
  if (WorkFolder.empty()) {
    return {};
  }
  return WorkFolder + kPathSeparator + kSettingsFileName;
}

void LoadSettings() {
  const std::string path = SettingsFilePath();
  if (path.empty()) {
    return;
  }
  char bytes[sizeof(SettingsRecord)];
  const std::optional<std::size_t> count = ReadFileHead(path, bytes, sizeof bytes);
  if (!count) {
    return;
  }
  if (*count >= 1) {
    Settings.suffixMode = static_cast<int8_t>(bytes[0]);
  }
  if (*count >= 2) {
    Settings.logFlag = static_cast<int8_t>(bytes[1]);
  }
}

void SaveSettings(const ShowMessage& show) {
  const std::string path = SettingsFilePath();
  const char bytes[sizeof(SettingsRecord)] = {static_cast<char>(Settings.suffixMode),
                                              static_cast<char>(Settings.logFlag)};
  if (path.empty() || !WriteWholeFile(path, std::string_view(bytes, sizeof bytes))) {
    if (show) {
      show(kSaveFailedText);
    }
  }
}

}  // namespace tokivo
