// The date-stamp scan: the date that names each file (the latest of its first three date texts,
// or its date taken), read ahead in parallel and planned in list order, and the target path.
#include "engine/date_stamp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/clock_offset.h"
#include "engine/exif_date.h"
#include "engine/read_ahead.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// Two digits of a value from 0 to 99.
void PutTwoDigits(char* at, int32_t value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

// "%04d%02d%02d_%02d%02d%02d" of year to second.
void AppendTimeText(std::string& out, const DateStamp& stamp) {
  if (FitsFixedWidths(stamp)) {
    char text[15];
    PutTwoDigits(text, stamp.year / 100);
    PutTwoDigits(text + 2, stamp.year % 100);
    PutTwoDigits(text + 4, stamp.month);
    PutTwoDigits(text + 6, stamp.day);
    text[8] = '_';
    PutTwoDigits(text + 9, stamp.hour);
    PutTwoDigits(text + 11, stamp.minute);
    PutTwoDigits(text + 13, stamp.second);
    out.append(text, sizeof text);
    return;
  }
  char timeText[6 * 11 + 2 + 16];
  std::snprintf(timeText, sizeof timeText, "%04d%02d%02d_%02d%02d%02d", stamp.year, stamp.month,
                stamp.day, stamp.hour, stamp.minute, stamp.second);
  out += timeText;
}

}  // namespace

std::string PlanTargetPath(const std::string& sourcePath, const DateStamp& stamp) {
  const PathParts parts = SplitPath(sourcePath);
  if (!sourcePath.empty() && parts.drive.empty() && parts.folder.empty() &&
      parts.baseName.empty() && parts.extension.empty()) {
    return std::string();  // a part over its limit: never plan a name relative to the cwd
  }
  std::string target;
  target.reserve(parts.drive.size() + parts.folder.size() + 15 + parts.extension.size());
  target += parts.drive;
  target += parts.folder;
  AppendTimeText(target, stamp);
  target += parts.extension;
  return target;
}

std::optional<DateStamp> DateInHead(const char* bytes, std::size_t count,
                                    const PhotoOptions& options) {
  std::optional<DateStamp> chosen;
  if (options.dateRule == DateRule::kTaken) {
    chosen = FindDateTaken(bytes, count);
  }
  if (!chosen) {
    DateStamp found[kMaxStampsPerFile];
    const int foundCount = FindDateStamps(bytes, count, found);
    if (foundCount > 0) {
      chosen = LatestDateStamp(found, foundCount);
    }
  }
  if (chosen && options.offsetMinutes != 0) {
    chosen = ShiftDateStamp(*chosen, options.offsetMinutes);
  }
  return chosen;
}

namespace {

// The target planned from what was found in a head; nothing when no name can be planned.
std::optional<std::string> PlannedTarget(const std::string& sourcePath,
                                         const HeadFindings& findings) {
  if (!findings.file || !findings.date) return std::nullopt;
  std::string target = PlanTargetPath(sourcePath, *findings.date);
  if (target.empty()) return std::nullopt;
  return target;
}

// Sets ready and targetPath from what was found in the entry's head, or leaves it not ready.
void PlanFromFindings(RenameEntry& entry, const HeadFindings& findings) {
  entry.ready = false;
  entry.scannedFile = findings.file;
  if (std::optional<std::string> target = PlannedTarget(entry.sourcePath, findings)) {
    entry.targetPath = std::move(*target);
    entry.ready = true;
  }
}

void PlanFromFindings(RenameList& list, std::size_t i, const HeadFindings& findings) {
  const std::optional<std::string> target = PlannedTarget(list.SourcePath(i), findings);
  list.SetPlan(i, findings.file, target ? std::optional<std::string_view>(*target) : std::nullopt);
}

}  // namespace

void PlanFromHead(RenameEntry& entry, const std::optional<FileHead>& head, const char* window,
                  const PhotoOptions& options) {
  PlanFromFindings(entry,
                   FindingsOfHead(head, window, [&options](const char* bytes, std::size_t count) {
                     return DateInHead(bytes, count, options);
                   }));
}

EnoughBytes EnoughBytesFor(const PhotoOptions& options) {
  // A date taken found in the first bytes decides; without one the whole window is read, for the
  // date taken further on or for the date texts that stand in for it.
  return options.dateRule == DateRule::kTaken ? &DateTakenFound : &ThreeStampsFound;
}

void ScanDateStamps(RenameBatch& batch, FileSystem& files, BatchProgress& progress) {
  const std::size_t total = FilledCount(batch);
  if (total == 0 || progress.StopRequested()) {
    return;  // no reader is started for nothing
  }
  RenameList& list = *batch.list;
  const PhotoOptions options = batch.options;
  const FindDate findDate = [options](const char* bytes, std::size_t count) {
    return DateInHead(bytes, count, options);
  };
  const EnoughBytes enough = EnoughBytesFor(options);

  // Readers read and look at the heads ahead, several at once; the scan meets their findings in
  // order, here. Without memory or a thread for them, the heads are read here, one after another,
  // into one window; without even that window, no file can be read.
  std::optional<HeadReadAhead> readAhead;
  try {
    readAhead.emplace(files, list, total, kReadsInFlight, enough, findDate);
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
  std::vector<char> window;
  std::unique_ptr<FileSystem::HeadReader> reader;
  if (!readAhead) {
    try {
      window.resize(kReadWindowBytes);
      reader = files.NewHeadReader();
    } catch (const std::bad_alloc&) {
    }
  }

  std::vector<HeadFindings> run;
  std::size_t i = 0;
  while (i < total) {
    if (readAhead) {
      // While a head is slow to come (a failing card, a dead share), the host shows its progress
      // and takes a stop: the reads still in flight are then abandoned.
      if (!readAhead->TakeRun(run, [&] {
            progress.Progress(BatchStage::kScan, static_cast<int64_t>(i),
                              static_cast<int64_t>(total));
            return progress.StopRequested();
          })) {
        return;
      }
    } else {
      if (progress.StopRequested()) {
        return;
      }
      run.assign(1, reader ? FindingsOfHead(ReadFileHead(*reader, list.SourcePath(i), window.data(),
                                                         window.size(), enough),
                                            window.data(), findDate)
                           : HeadFindings{});
    }
    for (const HeadFindings& findings : run) {
      if (progress.StopRequested()) {
        return;
      }
      if (findings.error) {
        std::rethrow_exception(findings.error);
      }
      PlanFromFindings(list, i, findings);
      ++i;
      progress.Progress(BatchStage::kScan, static_cast<int64_t>(i), static_cast<int64_t>(total));
    }
  }
}

}  // namespace tokivo
