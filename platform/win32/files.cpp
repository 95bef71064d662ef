// File-system access on Windows, through the wide forms of the calls: every path is UTF-8 inside
// the program and turned into its long UTF-16 form here (wide_text.h), so that every name Windows
// can hold is reached, at any depth, whether or not the system's long-path setting is on. Every
// call reports failure by its result; nothing here throws or reads from a device.
#include "platform/files.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/path_split.h"
#include "platform/win32/wide_text.h"

namespace tokivo {

namespace {

// Closes a handle on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Ends a listing that FindFirstFileExW started.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (valid()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Requests of at most this many bytes, so that a size always fits a DWORD.
constexpr std::size_t kLargestRequest = std::size_t{1} << 30;

// Opens what the path names without reading or writing it, a folder too; with `ownName` a link is
// opened itself rather than what it points to.
HANDLE OpenForAttributes(const std::string& path, bool ownName) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (ownName) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

// A file's identity is its volume's serial number and its index on that volume, as
// GetFileInformationByHandle gives them. That call also reads the volume's information, which
// under Wine is a request to its mount manager, milliseconds a file: the index comes from the one
// query that reads none (a few microseconds), and the serial number of the volume that files lie
// on is asked once per folder, as a file lies on its folder's volume.
std::optional<uint64_t> IndexOf(HANDLE handle) {
  struct {
    LARGE_INTEGER index;
  } internal{};
  IO_STATUS_BLOCK status{};
  constexpr auto kInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
  if (NtQueryInformationFile(handle, &status, &internal, sizeof internal, kInternalInformation) <
      0) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(internal.index.QuadPart);
}

std::optional<uint32_t> VolumeOf(HANDLE handle) {
  DWORD serial = 0;
  if (!GetVolumeInformationByHandleW(handle, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
    return std::nullopt;
  }
  return serial;
}

// The volumes of the folders whose files were asked about lately, shared by the scan's readers.
class FolderVolumes {
 public:
  std::optional<uint32_t> Of(std::string_view folder, HANDLE file) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (const auto known = volumes_.find(std::string(folder)); known != volumes_.end()) {
        return known->second;
      }
    }
    const std::optional<uint32_t> volume = VolumeOf(file);
    if (volume) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (volumes_.size() >= kKept) volumes_.clear();
      volumes_.emplace(folder, *volume);
    }
    return volume;
  }

 private:
  static constexpr std::size_t kKept = 256;
  std::mutex mutex_;
  std::unordered_map<std::string, uint32_t> volumes_;
};

FolderVolumes folderVolumes;

// The identity of what the handle has open: with `path`, a file (not a folder, which may be a
// volume of its own) whose volume is its folder's.
std::optional<FileIdentity> IdOf(HANDLE handle, const std::string* path = nullptr) {
  const std::optional<uint64_t> index = IndexOf(handle);
  if (!index) return std::nullopt;
  std::optional<uint32_t> volume;
  if (path != nullptr) {
    const std::size_t folderEnd = path->find_last_of("\\/");
    volume = folderVolumes.Of(
        std::string_view(*path).substr(0, folderEnd == std::string::npos ? 0 : folderEnd), handle);
  } else {
    volume = VolumeOf(handle);
  }
  if (!volume) return std::nullopt;
  return FileIdentity{*volume, *index};
}

bool IsMissingError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsNameTakenError(DWORD error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// A reparse point that is a link (a symbolic link or a junction); other reparse points, such as
// the placeholders of a cloud folder, are the files or folders they stand for.
bool IsLinkReparsePoint(const std::string& path) {
  WIN32_FIND_DATAW entry{};
  const FindHandle find(FindFirstFileExW(SystemPath(path).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) return false;
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
          entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// Writes all of `bytes`; false when a write fails or writes nothing.
bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto want = static_cast<DWORD>(std::min(bytes.size(), kLargestRequest));
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes.data(), want, &wrote, nullptr) || wrote == 0) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

// An exclusive lock on one byte at the far end of a file's range, where no reader or writer ever
// comes: the writers that take it take turns, and nobody else is kept out (Windows' locks are
// mandatory for the bytes they cover, so a lock on the text itself would fail an editor's read).
class FarEndLock {
 public:
  explicit FarEndLock(HANDLE handle) : handle_(handle) {
    place_.Offset = 0xFFFFFFFE;
    place_.OffsetHigh = 0x7FFFFFFF;
    locked_ = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place_) != 0;
  }
  ~FarEndLock() {
    if (locked_) UnlockFileEx(handle_, 0, 1, 0, &place_);
  }
  FarEndLock(const FarEndLock&) = delete;
  FarEndLock& operator=(const FarEndLock&) = delete;

 private:
  HANDLE handle_;
  OVERLAPPED place_{};
  bool locked_ = false;
};

// The system's own words for an error, in UTF-8 like the program's texts (they are shown beside
// them); the number when there are none.
std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8;
  if (length > 0 && text != nullptr) {
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
      wide.pop_back();
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  }
  if (text != nullptr) LocalFree(text);
  return utf8.empty() ? "error " + std::to_string(error) : utf8;
}

}  // namespace

bool IsFolderOrUnreadable(const std::string& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too.
  return (GetFileAttributesW(SystemPath(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const FileHandle file(OpenForAttributes(path, false));
  if (!file.valid()) return std::nullopt;
  return IdOf(file.get());
}

NameStatus StatusOfName(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  const FileHandle file(attributes == INVALID_FILE_ATTRIBUTES ? INVALID_HANDLE_VALUE
                                                              : OpenForAttributes(path, true));
  if (!file.valid()) {
    return NameStatus{IsMissingError(GetLastError()) ? NameKind::kMissing : NameKind::kUnreadable,
                      {}};
  }
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::optional<FileIdentity> identity = IdOf(file.get(), folder ? nullptr : &path);
  if (!identity) return NameStatus{NameKind::kUnreadable, {}};
  NameKind kind = NameKind::kFile;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkReparsePoint(path)) {
    kind = NameKind::kLink;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    kind = NameKind::kFolder;
  } else if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    kind = NameKind::kOther;
  }
  NameStatus status{kind, *identity};
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file.get(), &information)) {
    status.size =
        (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    status.modified = static_cast<int64_t>(
        (static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
        information.ftLastWriteTime.dwLowDateTime);
  }
  return status;
}

bool ListFolder(const std::string& path,
                const std::function<void(std::string_view name, bool isFolder)>& onEntry) {
  // The folder's entries in the system's own order (NTFS keeps them in name order), in one pass
  // that fetches many entries a request and leaves out the short 8.3 names.
  std::wstring pattern = SystemPath(path);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
  if (!find.valid()) return false;
  std::string name;
  do {
    name = Utf8FromWide(entry.cFileName);
    onEntry(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(find.get(), &entry) != 0);
  return true;
}

// Files open here by their whole path: no folder is held.
class OpenFolders {};
std::shared_ptr<OpenFolders> NewOpenFolders() { return std::make_shared<OpenFolders>(); }

// Windows reads a head a call at a time.
std::unique_ptr<HeadBatchReader> HeadBatchReader::Make(std::shared_ptr<OpenFolders>) {
  return nullptr;
}

struct FileHeadReader::State {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::size_t have = 0;  // bytes read of it so far

  void CloseFile() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  ~State() { CloseFile(); }
};

FileHeadReader::FileHeadReader(std::shared_ptr<OpenFolders>) : state_(std::make_unique<State>()) {}
FileHeadReader::~FileHeadReader() = default;

bool FileHeadReader::OpenFile(const std::string& path) {
  State& s = *state_;
  s.CloseFile();
  s.have = 0;
  s.file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s.file == INVALID_HANDLE_VALUE) return false;
  // A name such as "con.jpg" may open a device rather than a file: it is not read.
  if (GetFileType(s.file) != FILE_TYPE_DISK) {
    s.CloseFile();
    return false;
  }
  return true;
}

bool FileHeadReader::OpenForBytes(const std::string& path) { return OpenFile(path); }

std::optional<FileIdentity> FileHeadReader::Open(const std::string& path) {
  if (!OpenFile(path)) return std::nullopt;
  return IdOf(state_->file, &path).value_or(FileIdentity{});
}

std::size_t FileHeadReader::ReadUpTo(char* buffer, std::size_t end) {
  State& s = *state_;
  while (s.file != INVALID_HANDLE_VALUE && s.have < end) {
    const auto want = static_cast<DWORD>(std::min(end - s.have, kLargestRequest));
    DWORD got = 0;
    if (!ReadFile(s.file, buffer + s.have, want, &got, nullptr) || got == 0) break;
    s.have += got;
  }
  return std::min(s.have, end);
}

namespace {

// Whether the file's last byte, before `end`, is inside a line (a line cut by a crash or a full
// disk, or the last line of a file saved by an editor without its line end). Leaves the file's
// position at `end`.
bool EndsInsideALine(HANDLE file, LARGE_INTEGER end) {
  if (end.QuadPart <= 0) return false;
  OVERLAPPED at{};
  const uint64_t last = static_cast<uint64_t>(end.QuadPart) - 1;
  at.Offset = static_cast<DWORD>(last);
  at.OffsetHigh = static_cast<DWORD>(last >> 32);
  char byte = '\n';
  DWORD got = 0;
  const bool read = ReadFile(file, &byte, 1, &got, &at) && got == 1;
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  return read && byte != '\n';
}

}  // namespace

AppendOutcome AppendLine(const std::string& path, std::string_view line) {
  // Opened to read the last byte too, where the file lets us.
  const std::wstring systemPath = SystemPath(path);
  const auto open = [&](DWORD access) {
    return CreateFileW(systemPath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  bool readable = true;
  HANDLE opened = open(GENERIC_READ | GENERIC_WRITE);
  if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    readable = false;
    opened = open(GENERIC_WRITE);
  }
  const FileHandle file(opened);
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return AppendOutcome::kCannotOpen;
  // Other writers of the log (the window and the terminal at once) take the same lock, so the end
  // seen here stays the end until the line is in.
  const FarEndLock lock(file.get());
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, &start, FILE_END)) {
    return AppendOutcome::kNotWritten;
  }
  // The line never starts glued to a line cut before it: a line end of its own kind first.
  std::string afterCut;
  if (readable && EndsInsideALine(file.get(), start)) {
    const bool crlf = line.size() >= 2 && line.substr(line.size() - 2) == "\r\n";
    afterCut.assign(crlf ? "\r\n" : "\n");
    afterCut.append(line);
    line = afterCut;
  }
  if (WriteAll(file.get(), line)) return AppendOutcome::kWritten;
  // A part of the line may be in: cut the file back to where the line began, so the next line
  // never starts glued to half of this one.
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile = start;
  SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end);
  return AppendOutcome::kNotWritten;
}

// Windows opens the file for every line, as AppendLine does.
struct LineAppender::State {};
LineAppender::LineAppender(std::string path) : path_(std::move(path)) {}
LineAppender::~LineAppender() = default;
AppendOutcome LineAppender::Append(std::string_view line) { return AppendLine(path_, line); }

namespace {

// Reads from the handle's position to the end of the file.
bool ReadToEnd(HANDLE handle, std::string& text) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    text.append(buffer, got);
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  std::string text;
  if (!ReadToEnd(file.get(), text)) return std::nullopt;
  return text;
}

std::optional<FilePart> ReadFilePart(const std::string& path, uint64_t offset, std::size_t count) {
  const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK ||
      !GetFileSizeEx(file.get(), &size)) {
    return std::nullopt;
  }
  FilePart part;
  part.fileSize = static_cast<uint64_t>(size.QuadPart);
  if (offset >= part.fileSize) return part;
  part.bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(count, part.fileSize - offset)));
  std::size_t have = 0;
  while (have < part.bytes.size()) {
    OVERLAPPED at{};
    const uint64_t from = offset + have;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD want =
        static_cast<DWORD>(std::min<std::size_t>(part.bytes.size() - have, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.get(), part.bytes.data() + have, want, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return std::nullopt;
    }
    if (got == 0) break;  // cut meanwhile
    have += got;
  }
  part.bytes.resize(have);
  return part;
}

bool DropFileStart(const std::string& path,
                   const std::function<std::size_t(std::string_view text)>& bytesToDrop) {
  const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  const FarEndLock lock(file.get());  // the appenders' lock: no line comes in while the text moves
  std::string text;
  if (!ReadToEnd(file.get(), text)) return false;
  const std::size_t drop = std::min(bytesToDrop(text), text.size());
  if (drop == 0) return true;
  const std::string_view kept = std::string_view(text).substr(drop);
  if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
      !WriteAll(file.get(), kept)) {
    return false;
  }
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(kept.size());
  return SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end) != 0;
}

RenameOutcome RenameNoReplace(const std::string& from, const std::string& to,
                              std::string* /*keptAs*/) {
  // Without MOVEFILE_REPLACE_EXISTING the call fails on an existing name: on Windows the check
  // and the rename are one step of the file system, so nothing is ever replaced, not even in a
  // race; nothing is ever removed either.
  const std::wstring source = SystemPath(from);
  if (MoveFileExW(source.c_str(), SystemPath(to).c_str(), 0) != 0) return RenameOutcome::kRenamed;
  const DWORD error = GetLastError();
  if (IsNameTakenError(error)) return RenameOutcome::kNameTaken;
  if (IsMissingError(error) && GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES &&
      IsMissingError(GetLastError())) {
    return RenameOutcome::kSourceGone;
  }
  return RenameOutcome::kFailed;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const FileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && GetFileType(file.get()) == FILE_TYPE_DISK && WriteAll(file.get(), bytes);
}

CreateFolderResult CreateFolder(const std::string& path, bool /*ownerOnly*/) {
  // A new folder takes its rights from the folder it is made in.
  if (CreateDirectoryW(SystemPath(path).c_str(), nullptr) != 0) {
    return CreateFolderResult::kCreated;
  }
  return GetLastError() == ERROR_ALREADY_EXISTS ? CreateFolderResult::kAlreadyExists
                                                : CreateFolderResult::kFailed;
}

ResolvedPath ResolvePath(const std::string& path) {
  const auto failed = [](DWORD error) {
    ResolvedPath result;
    result.error = IsMissingError(error) ? ResolveError::kNotFound : ResolveError::kOther;
    result.systemText = SystemText(error);
    return result;
  };
  if (path.empty()) return failed(ERROR_FILE_NOT_FOUND);
  // Windows resolves a path by its text: "." and ".." are taken away before any folder on the way
  // is looked at, so a link's target plays no part, as for every program on this host. The wide
  // call takes a path of any length.
  const std::wstring wide = WideFromUtf8(path);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return failed(GetLastError());
  std::wstring fullWide(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, fullWide.data(), nullptr);
  if (length == 0 || length >= fullWide.size()) return failed(GetLastError());
  fullWide.resize(length);
  std::string full = ProgramPath(fullWide);
  // A drive's root keeps its separator; elsewhere a trailing one only says a folder is meant.
  while (full.size() > 3 && EndsWithSeparator(full)) full.pop_back();

  const std::string_view last = LastComponent(path);
  const bool folderMeant = EndsWithSeparator(path) || last == "." || last == "..";
  const DWORD attributes = GetFileAttributesW(SystemPath(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failed(GetLastError());
  if (folderMeant && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ResolvedPath result;
    result.error = ResolveError::kNotAFolder;
    return result;
  }
  return ResolvedPath{std::move(full), ResolveError::kNone, {}};
}

std::optional<std::string> ExecutablePath() {
  // The path may be longer than MAX_PATH: the buffer grows until the whole path fits (a path that
  // does not fit comes back cut, with the buffer's size as its length).
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return std::nullopt;
    if (size < path.size()) {
      path.resize(size);
      return ProgramPath(path);
    }
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
}

}  // namespace tokivo
