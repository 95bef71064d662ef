// The date-stamp scan: finds up to three date texts in a file's first bytes and plans the file's
// new name after the latest of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch_progress.h"
#include "engine/date_text.h"
#include "engine/file_system.h"
#include "engine/photo_options.h"
#include "engine/rename_list.h"

namespace tokivo {

// The planned target: the source's drive and folder, YYYYMMDD_HHMMSS, the source's extension.
// Empty when the source path does not split.
std::string PlanTargetPath(const std::string& sourcePath, const DateStamp& stamp);

// Plans one entry from the head the scan read of its file (nothing: it could not be opened):
// records which file was read, and sets ready and targetPath after DateInHead, or leaves the entry
// not ready.
void PlanFromHead(RenameEntry& entry, const std::optional<FileHead>& head, const char* window,
                  const PhotoOptions& options = {});

// The date that names a file whose head holds these bytes, if any: the latest of the first three
// date texts, or with the date-taken rule the Exif date taken when the head holds one; the clock
// offset is added to it. Pure.
std::optional<DateStamp> DateInHead(const char* bytes, std::size_t count,
                                    const PhotoOptions& options);

// What a head read needs to hold before it may end early under these options.
EnoughBytes EnoughBytesFor(const PhotoOptions& options);

// For every filled entry, in order: reads the file's first 32760 bytes and sets ready and
// targetPath, or leaves the entry not ready. The heads are read and looked at ahead by reader
// threads, a few at once (engine/read_ahead.h); the planning, the progress and the stop request
// run on the calling thread, in list order. Ends early once a stop is requested.
void ScanDateStamps(RenameBatch& batch, FileSystem& files, BatchProgress& progress);

// Collects every dropped path (CollectPath; an empty path is skipped) into the batch's list and
// scans the entries as ScanDateStamps does, with the same plans, progress and stop: the heads are
// read while the walk still goes on. `collected` is called once the walk has ended, also when a
// stop ended it.
void CollectAndScanDateStamps(RenameBatch& batch, const std::vector<std::string>& paths,
                              FileSystem& files, BatchProgress& progress,
                              const std::function<void()>& collected);

}  // namespace tokivo
