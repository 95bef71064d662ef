// The date-stamp scan: finds up to three date texts in a file's first bytes and plans the file's
// new name after the latest of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/batch_progress.h"
#include "engine/file_system.h"
#include "engine/photo_options.h"
#include "engine/rename_list.h"

namespace tokivo {

// A date and time read from a file, in this field order.
struct DateStamp {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
};

inline constexpr std::size_t kCandidateBytes = 19;  // "2009:01:18 10:22:23"
inline constexpr std::size_t kReadWindowBytes = 32760;
inline constexpr int kMaxStampsPerFile = 3;

// Reads a candidate of 19 bytes. Returns 1 and fills `stamp` when the bytes hold an acceptable
// date; 0 otherwise, with `stamp` untouched.
int ParseDateCandidate(const char* bytes, DateStamp& stamp);

// 0 when equal in all six fields, 1 when a is earlier than b, -1 when a is later.
int CompareDateStamps(const DateStamp& a, const DateStamp& b);

// Scans a read window: candidates start at offsets 0 to n - 20 (never at a text that ends on the
// last byte), stopping at the third acceptance. Writes the stamps in found order into `found`
// (room for three) and returns how many were found.
int FindDateStamps(const char* window, std::size_t n, DateStamp* found);

// True when the scan of these first bytes of a window already accepts three stamps. Then the
// scan of the whole window accepts the same three and stops: every candidate it tries before the
// third lies within these bytes. A read may end there.
bool ThreeStampsFound(const char* bytes, std::size_t count);

// The latest of the found stamps, ordered as the scan orders them.
DateStamp LatestDateStamp(DateStamp* found, int count);

// The planned target: the source's drive and folder, YYYYMMDD_HHMMSS, the source's extension.
// Empty when the source path does not split.
std::string PlanTargetPath(const std::string& sourcePath, const DateStamp& stamp);

// Plans one entry from the head the scan read of its file (nothing: it could not be opened):
// records which file was read, and sets ready and targetPath, or leaves the entry not ready. The
// date is the latest date text, or with the date-taken rule the Exif date taken when the head
// holds one; the clock offset is added to it.
void PlanFromHead(RenameEntry& entry, const std::optional<FileHead>& head, const char* window,
                  const PhotoOptions& options = {});

// What a head read needs to hold before it may end early under these options.
EnoughBytes EnoughBytesFor(const PhotoOptions& options);

// For every filled entry, in order: reads the file's first 32760 bytes and sets ready and
// targetPath, or leaves the entry not ready. The heads are read ahead by reader threads, a few at
// once (engine/read_ahead.h); everything else, the progress and the stop request included, runs
// on the calling thread. Ends early once a stop is requested.
void ScanDateStamps(RenameBatch& batch, FileSystem& files, BatchProgress& progress);

}  // namespace tokivo
