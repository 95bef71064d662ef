// The work folder (beside the executable, or the user's own for an installed copy) and the
// two-byte settings file kept in it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tokivo {

// The user's two choices, exactly as the settings file stores them: byte 0, then byte 1.
struct SettingsRecord {
  int8_t suffixMode = 0;  // 0 numeric suffixes, any other value alphabetic
  int8_t logFlag = 1;     // nonzero: a rename-log line per file
};
static_assert(sizeof(SettingsRecord) == 2, "the settings file is exactly these two bytes");

// Program-wide state for the whole run, set up at start-up.
extern SettingsRecord Settings;
// Drive and folder of the running executable, ending in a separator; empty when unknown.
extern std::string g_MyLocationPath;
// g_MyLocationPath followed by a separator and "work" (so the separator shows twice), or for an
// installed copy the user's own work folder; empty until the work folder is prepared, and for the
// whole run when that failed.
extern std::string WorkFolder;

inline constexpr const char* kWorkFolderName = "work";
// The folder under <prefix>/share that marks an installed copy, and the name of an installed
// copy's work folder in the user's state folder.
inline constexpr const char* kInstalledFolderName = "tokivo";
inline constexpr const char* kSettingsFileName = "Tokivo.pref";
inline constexpr const char* kSaveFailedText = "初期設定ファイルの更新に失敗しました。";

// How a front-end shows a message: a message box in the window, a line on stderr in the terminal.
// Returns once the user has seen it.
using ShowMessage = std::function<void(const std::string& text)>;

// Sets both choices to their defaults (numeric suffixes, log on).
void SetDefaultSettings();

// Fills g_MyLocationPath from the running executable's path and creates the work folder: beside
// the executable, or for an installed copy the user's own work folder with its missing parents.
// Returns 0 when the folder exists afterwards (beside the executable an existing name of any kind
// counts; for an installed copy only a folder), 1 otherwise; only on 0 is WorkFolder set. An
// installed copy creates its own folder for the user alone (0700).
int PrepareWorkFolder();

// The same for a given executable path (nothing: the path could not be had). A location that
// comes out empty is a failure: the work folder is never placed at the file-system root.
int PrepareWorkFolderFor(const std::optional<std::string>& executablePath);

// True when the executable in `location` (its folder, ending in a separator) is an installed
// copy: the install put a folder share/tokivo beside that folder, as <prefix>/share/tokivo
// stands beside <prefix>/bin. Decided at run time, so that an install by hand and the package
// behave alike; a copy run where it was built, or unpacked to a folder of its own, has none.
bool IsInstalledCopy(const std::string& location);

// An installed copy's work folder, the user's own: ${XDG_STATE_HOME:-$HOME/.local/state}/tokivo.
// XDG_STATE_HOME counts only when it holds an absolute path, HOME too; empty when neither does.
std::string UserWorkFolder();

// The work folder that PrepareWorkFolderFor makes for an executable at this path, without
// creating anything; empty when it cannot be told.
std::string WorkFolderFor(const std::optional<std::string>& executablePath);

// Full path of the settings file, or empty when there is no work folder.
std::string SettingsFilePath();

// Reads up to two bytes of the settings file over Settings: a short file replaces only the bytes
// it has, a longer one counts with its first two. A missing or unreadable file changes nothing,
// silently.
void LoadSettings();

// Rewrites the settings file with exactly the two bytes of Settings. When the file cannot be
// opened for writing or written whole, or there is no work folder, shows kSaveFailedText.
void SaveSettings(const ShowMessage& show);

}  // namespace tokivo
