// File-system access: folder test, folder listing, reading a file's head, appending a text line,
// renaming without ever replacing, writing a whole small file, folder creation and the
// executable's own path. One header; the host's seat (posix/ or win32/) implements it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tokivo {

// True when the path is a folder, following symbolic links; a path whose attributes cannot be
// read counts as a folder too.
bool IsFolderOrUnreadable(const std::string& path);

// Calls onEntry(name, isFolder) for every entry of the folder, "." and ".." included, in the
// host's own order (never sorted). A symbolic link counts as what it points to; one that points
// nowhere counts as a file. Returns false when the listing cannot start. An error in the middle
// ends the listing quietly.
bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry);

// Reads up to `size` bytes from the start of the file into `buffer` with one read request.
// Returns the number of bytes read (a read error counts as the end of the file), or nothing when
// the file cannot be opened. Never blocks on a fifo or a device.
std::optional<std::size_t> ReadFileHead(const std::string& path, char* buffer, std::size_t size);

// Appends `text` to the file, creating it when missing; one open, write and close. False when the
// file cannot be opened.
bool AppendToFile(const std::string& path, std::string_view text);

// Renames `from` to `to` unless a file of the name `to` exists, atomically: an existing file is
// never replaced, not even in a race. False when the file was not renamed, whatever the reason.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Writes the file anew with exactly these bytes (created, or truncated and rewritten). False when
// it cannot be opened for writing or the bytes could not all be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

enum class CreateFolderResult { kCreated, kAlreadyExists, kFailed };

// Creates a folder; reports an existing name (whatever it names) apart from other failures.
CreateFolderResult CreateFolder(const std::string& path);

// Full path of the running executable, or nothing when it cannot be had.
std::optional<std::string> ExecutablePath();

}  // namespace tokivo
