// The work folder (beside the executable, or the user's own for an installed copy) and the
// two-byte settings file kept in it.
#include "app/settings.h"

#include <cstddef>
#include <string_view>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

SettingsRecord Settings;
std::string g_MyLocationPath;
std::string WorkFolder;

namespace {

// Drive and folder of an executable's path, ending in a separator; nothing when the folder is
// longer than the classic limit of its 260-byte buffer, which the location keeps on every host:
// on Windows counted in the bytes of code page 932, as the classic program counted it.
std::optional<std::string> LocationOf(const std::string& executablePath) {
  const PathParts parts = SplitPath(executablePath);
  const std::size_t folderBytes = kHasDriveLetters
                                      ? TextInCodePage(parts.folder, CodePage::kCp932).size()
                                      : parts.folder.size();
  if (folderBytes > kClassicFolderLimit) {
    return std::nullopt;
  }
  return parts.drive + parts.folder;
}

std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && path.back() == kPathSeparator) {
    path.pop_back();
  }
  return path;
}

// An absolute path from the environment; a relative one is ignored, as the XDG base directories
// ask, so that no work folder lands wherever the program happened to start.
std::optional<std::string> AbsoluteFromEnvironment(const char* name) {
  std::optional<std::string> value = EnvironmentVariable(name);
  if (!value || value->empty() || value->front() != kPathSeparator) {
    return std::nullopt;
  }
  return value;
}

// Creates the folder and every missing folder above it. True when the folder exists afterwards:
// an existing name of any kind counts for the folder itself, as for work beside the executable.
bool CreateFolderAndParents(const std::string& path) {
  for (std::size_t at = path.find(kPathSeparator, 1); at != std::string::npos;
       at = path.find(kPathSeparator, at + 1)) {
    if (path[at - 1] == kPathSeparator) {
      continue;  // separators in a row
    }
    if (CreateFolder(path.substr(0, at)) == CreateFolderResult::kFailed) {
      return false;
    }
  }
  // The folder itself is the user's alone, as state folders are: the log lists private paths.
  return CreateFolder(path, true) != CreateFolderResult::kFailed;
}

// Where the work folder of an executable in `location` goes.
struct WorkFolderPlace {
  std::string path;  // empty when it cannot be told
  bool installed = false;
};

WorkFolderPlace WorkFolderAt(const std::string& location) {
  // Without a location the folder would be "/work" at the root: refused.
  if (location.empty()) {
    return {};
  }
  if (IsInstalledCopy(location)) {
    return {UserWorkFolder(), true};
  }
  return {location + kPathSeparator + kWorkFolderName, false};
}

}  // namespace

void SetDefaultSettings() { Settings = SettingsRecord{}; }

int PrepareWorkFolder() { return PrepareWorkFolderFor(ExecutablePath()); }

int PrepareWorkFolderFor(const std::optional<std::string>& executablePath) {
  if (executablePath) {
    if (const std::optional<std::string> location = LocationOf(*executablePath)) {
      g_MyLocationPath = *location;
    }
  }
  const WorkFolderPlace place = WorkFolderAt(g_MyLocationPath);
  if (place.path.empty()) {
    return 1;  // the run goes on with no work folder
  }
  const bool created = place.installed ? CreateFolderAndParents(place.path)
                                       : CreateFolder(place.path) != CreateFolderResult::kFailed;
  // For an installed copy an existing name counts only when it is a folder (or a link to one): a
  // plain file in the way of the user's state folder is told at start-up. Beside the executable
  // an existing name of any kind counts, as it always has; a log asked for there is told as not
  // written at the end of the batch.
  if (!created || (place.installed && !IsFolderOrUnreadable(place.path))) {
    return 1;
  }
  WorkFolder = place.path;
  return 0;
}

bool IsInstalledCopy(const std::string& location) {
  const std::string folder = WithoutTrailingSeparators(location);
  if (folder.empty()) {
    return false;  // an executable at the root has no folder beside its own
  }
  const PathParts parts = SplitPath(folder);
  const std::string marker =
      parts.drive + parts.folder + "share" + kPathSeparator + kInstalledFolderName;
  // A folder that can be listed; a missing or unreadable path, or a plain file, is no marker.
  return ListFolder(marker, [](std::string_view, bool) {});
}

std::string UserWorkFolder() {
  std::string stateFolder;
  if (const std::optional<std::string> state = AbsoluteFromEnvironment("XDG_STATE_HOME")) {
    stateFolder = WithoutTrailingSeparators(*state);
  } else if (const std::optional<std::string> home = AbsoluteFromEnvironment("HOME")) {
    stateFolder =
        WithoutTrailingSeparators(*home) + kPathSeparator + ".local" + kPathSeparator + "state";
  } else {
    return {};
  }
  return stateFolder + kPathSeparator + kInstalledFolderName;
}

std::string WorkFolderFor(const std::optional<std::string>& executablePath) {
  const std::optional<std::string> location =
      executablePath ? LocationOf(*executablePath) : std::nullopt;
  return location ? WorkFolderAt(*location).path : std::string();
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
