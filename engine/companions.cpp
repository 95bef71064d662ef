// Companions: found by one listing of each photo's folder, renamed with their photo as a group.
#include "engine/companions.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/checked_rename.h"
#include "engine/collect.h"
#include "platform/name_compare.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

constexpr std::string_view kCompanionExtensions[] = {
    // sidecars and clips
    "xmp", "aae", "thm", "mov", "mp4",
    // raw formats: Canon, Nikon, Sony, Fujifilm, Olympus and OM, Panasonic and Leica, Pentax and
    // Ricoh, Samsung, Sigma, Hasselblad, Phase One, Minolta, Epson, Kodak, Leaf, Adobe's DNG
    "crw", "cr2", "cr3", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "ors", "rw2", "raw",
    "rwl", "pef", "srw", "x3f", "3fr", "fff", "iiq", "mrw", "erf", "kdc", "dcr", "mos", "dng"};

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The folder a listing is asked for: drive and folder of a path without the last separator,
// except for a root; "." for a path without a folder.
std::string ListingFolder(const PathParts& parts) {
  std::string folder = parts.drive + parts.folder;
  if (parts.folder.size() > 1) {
    folder.pop_back();
  }
  return folder.empty() ? std::string(".") : folder;
}

// A name as the companion rule reads it: before and after its last full stop.
struct NameSplit {
  std::string_view base;
  std::string_view extension;  // full stop included; empty when the name has none
};

NameSplit SplitName(std::string_view name) {
  const std::size_t stop = name.rfind('.');
  if (stop == std::string_view::npos || stop == 0) {
    return NameSplit{name, {}};
  }
  return NameSplit{name.substr(0, stop), name.substr(stop)};
}

struct FolderPhotos {
  std::vector<std::size_t> entries;  // ready entries of the batch in this folder
};

}  // namespace

bool IsCompanionExtension(std::string_view extension) {
  if (extension.size() < 2 || extension.front() != '.') {
    return false;
  }
  const std::string lower = LowerAscii(extension.substr(1));
  return std::find(std::begin(kCompanionExtensions), std::end(kCompanionExtensions), lower) !=
         std::end(kCompanionExtensions);
}

void PlanCompanions(RenameBatch& batch, FileSystem& files) {
  const std::size_t count = FilledCount(batch);
  if (count == 0) return;
  RenameList& list = *batch.list;
  std::map<std::string, FolderPhotos> folders;
  for (std::size_t i = 0; i < count; ++i) {
    list.SetCompanions(i, {});
    if (list.Ready(i)) {
      folders[ListingFolder(SplitPath(list.SourcePath(i)))].entries.push_back(i);
    }
  }
  // The companions found, by entry; few entries have any.
  std::map<std::size_t, std::vector<CompanionRename>> companionsOf;
  for (const auto& [folder, photos] : folders) {
    // Every name of the folder, once: the photos among them decide which companion is whose.
    std::vector<std::string> names;
    files.ListFolder(folder, [&](std::string_view name, bool isFolder) {
      if (!isFolder && !name.empty() && name.front() != '.') names.emplace_back(name);
    });
    // Keys of every .jpg of the folder, by base name and by whole name: the photo names that a
    // companion could belong to, whether or not their photo is in the batch.
    std::unordered_map<std::string, std::vector<std::string_view>> byBase;
    std::unordered_map<std::string, std::vector<std::string_view>> byWholeName;
    for (const std::string& name : names) {
      if (IsJpgName(name)) {
        byBase[NameCompareKey(SplitName(name).base)].push_back(name);
        byWholeName[NameCompareKey(name)].push_back(name);
      }
    }
    std::unordered_map<std::string, std::size_t> entryByName;
    for (const std::size_t i : photos.entries) {
      entryByName.emplace(NameCompareKey(LastComponent(list.SourcePath(i))), i);
    }
    for (const std::string& name : names) {
      const NameSplit split = SplitName(name);
      if (!IsCompanionExtension(split.extension)) {
        continue;
      }
      const std::string key = NameCompareKey(split.base);
      std::vector<std::string_view> owners;
      bool wholeName = false;
      if (const auto found = byBase.find(key); found != byBase.end()) {
        owners = found->second;
      }
      if (LowerAscii(split.extension) == ".xmp") {
        if (const auto found = byWholeName.find(key); found != byWholeName.end()) {
          wholeName = owners.empty();
          owners.insert(owners.end(), found->second.begin(), found->second.end());
        }
      }
      const auto owner =
          owners.size() == 1 ? entryByName.find(NameCompareKey(owners.front())) : entryByName.end();
      if (owner == entryByName.end()) {
        continue;  // no photo of the batch, or more than one photo, has this name
      }
      const std::size_t photo = owner->second;
      const PathParts photoParts = SplitPath(list.SourcePath(photo));
      const std::string sourcePath = photoParts.drive + photoParts.folder + name;
      const NameStatus status = files.StatusOfName(sourcePath);
      if (status.kind != NameKind::kFile) {
        continue;  // a link, or gone since the listing: never followed or moved
      }
      const PathParts target = SplitPath(list.TargetPath(photo));
      std::string targetPath = target.drive + target.folder + target.baseName;
      if (wholeName) {
        targetPath += target.extension;
      }
      targetPath += split.extension;
      companionsOf[photo].push_back(
          CompanionRename{sourcePath, targetPath, status.identity, false, {}, std::nullopt});
    }
  }
  for (auto& [photo, companions] : companionsOf) {
    std::sort(companions.begin(), companions.end(),
              [](const CompanionRename& a, const CompanionRename& b) {
                return a.sourcePath < b.sourcePath;
              });
    list.SetCompanions(photo, std::move(companions));
  }
}

EntryOutcome RenameGroupChecked(RenameEntry& entry, FileSystem& files, NameStatus* checked) {
  if (checked != nullptr) *checked = files.StatusOfName(entry.sourcePath);
  for (CompanionRename& companion : entry.companions) {
    companion.renamed = false;
    companion.checked = files.StatusOfName(companion.sourcePath);
  }
  // Nothing is renamed unless the whole group can be: each companion is the file found beside
  // the photo, and no target is taken.
  for (const CompanionRename& companion : entry.companions) {
    const NameStatus& status = companion.checked;
    if (status.kind != NameKind::kFile || !SameFileAsBefore(companion.identity, status.identity)) {
      return EntryOutcome::kCompanionNotRenamed;
    }
    // In an undo, a companion written to since its rename keeps the whole group where it is.
    if (companion.undoes &&
        (status.size != companion.undoes->size || status.modified != companion.undoes->modified)) {
      return EntryOutcome::kCompanionNotRenamed;
    }
    if (companion.targetPath != companion.sourcePath &&
        files.StatusOfName(companion.targetPath).kind != NameKind::kMissing) {
      return EntryOutcome::kCompanionNotRenamed;
    }
  }
  if (entry.targetPath != entry.sourcePath &&
      files.StatusOfName(entry.targetPath).kind != NameKind::kMissing) {
    return EntryOutcome::kNameTaken;
  }
  const EntryOutcome photoOutcome = RenameEntryChecked(entry, files, checked);
  if (photoOutcome != EntryOutcome::kRenamed) {
    return photoOutcome;
  }
  std::size_t done = 0;
  for (; done < entry.companions.size(); ++done) {
    CompanionRename& companion = entry.companions[done];
    if (companion.targetPath == companion.sourcePath) {
      companion.renamed = true;
      continue;
    }
    if (files.RenameNoReplace(companion.sourcePath, companion.targetPath) !=
        RenameOutcome::kRenamed) {
      break;
    }
    companion.renamed = true;
  }
  if (done == entry.companions.size()) {
    return EntryOutcome::kRenamed;
  }
  // Part-way: the group's renames go back, the last first. A name that cannot be put back stays
  // where it is and is told as renamed.
  for (std::size_t k = done; k-- > 0;) {
    CompanionRename& companion = entry.companions[k];
    if (companion.targetPath == companion.sourcePath ||
        files.RenameNoReplace(companion.targetPath, companion.sourcePath) ==
            RenameOutcome::kRenamed) {
      companion.renamed = false;
    }
  }
  if (entry.targetPath != entry.sourcePath &&
      files.RenameNoReplace(entry.targetPath, entry.sourcePath) != RenameOutcome::kRenamed) {
    return EntryOutcome::kRenamed;
  }
  return EntryOutcome::kCompanionNotRenamed;
}

}  // namespace tokivo
