// The rename listing: each line made from the list when asked for.
#include "engine/rename_listing.h"

#include <algorithm>
#include <utility>

#include "engine/escape.h"
#include "engine/photo_options.h"
#include "platform/code_page.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

// indent, the source's file name, " -> ", the target's, appended to `out`.
void AppendArrowLine(std::string& out, std::string_view indent, std::string_view sourceName,
                     std::string_view targetName) {
  const CodePage codePage = HostCodePage();
  out.reserve(out.size() + indent.size() + sourceName.size() + 4 + targetName.size());
  out += indent;
  AppendEscapedName(out, sourceName, codePage);
  out += " -> ";
  AppendEscapedName(out, targetName, codePage);
}

// The file name shown of folder part + name, as the path split gives it for the whole path (the
// list splits a path at its last separator too), without composing the path where it need not.
std::string_view NameShown(std::string_view folder, std::string_view name, std::string& path) {
  if (NameSplitsAlone(folder)) return FileNameIn(name);
  path.assign(folder);
  path.append(name);
  return FileNameIn(path);
}

}  // namespace

RenameListing::RenameListing(const RenameBatch& batch) : batch_(&batch) {
  // An option that changes the names is never invisible: it heads the listing.
  if (!IsDefault(batch.options)) headingLines_ = 2;
  const std::size_t count = FilledCount(batch);
  bool anyCompanions = false;
  for (std::size_t i = 0; i < count && !anyCompanions; ++i) {
    anyCompanions = !batch.list->Companions(i).empty();
  }
  std::size_t lines = count;
  if (anyCompanions) {
    firstLineOf_.reserve(count + 1);
    lines = 0;
    for (std::size_t i = 0; i < count; ++i) {
      firstLineOf_.push_back(lines);
      lines += 1 + batch.list->Companions(i).size();
    }
    firstLineOf_.push_back(lines);
  }
  size_ = headingLines_ + lines;
}

RenameListing::RenameListing(std::vector<std::string> lines)
    : lines_(std::move(lines)), size_(lines_.size()) {}

std::string RenameListing::Line(std::size_t index) const {
  std::string line;
  AppendLine(index, line);
  return line;
}

void RenameListing::AppendLine(std::size_t index, std::string& out) const {
  if (index >= size_) return;
  if (batch_ == nullptr) {
    out += lines_[index];
    return;
  }
  if (index < headingLines_) {
    if (index == 0) {
      out += kOptionsHeadingText;
      out += OptionsSummary(batch_->options);
    }
    return;
  }
  const std::size_t line = index - headingLines_;
  const RenameList& list = *batch_->list;
  const auto entryLine = [&](std::size_t entry) {
    std::string source;
    std::string target;
    AppendArrowLine(out, "", NameShown(list.SourceFolder(entry), list.SourceName(entry), source),
                    NameShown(list.TargetFolder(entry), list.TargetName(entry), target));
  };
  if (firstLineOf_.empty()) {
    entryLine(line);
    return;
  }
  // The entry whose lines hold this one: the last whose first line is not past it.
  const auto after = std::upper_bound(firstLineOf_.begin(), firstLineOf_.end(), line);
  const auto entry = static_cast<std::size_t>(after - firstLineOf_.begin()) - 1;
  const std::size_t within = line - firstLineOf_[entry];
  if (within == 0) {
    entryLine(entry);
    return;
  }
  const CompanionRename& companion = list.Companions(entry)[within - 1];
  AppendArrowLine(out, "  ", FileNameIn(companion.sourcePath), FileNameIn(companion.targetPath));
}

}  // namespace tokivo
