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

std::string ArrowLine(std::string_view indent, const std::string& source,
                      const std::string& target) {
  const CodePage codePage = HostCodePage();
  const std::string_view sourceName = FileNameIn(source);
  const std::string_view targetName = FileNameIn(target);
  std::string line;
  line.reserve(indent.size() + sourceName.size() + 4 + targetName.size());
  line += indent;
  AppendEscapedName(line, sourceName, codePage);
  line += " -> ";
  AppendEscapedName(line, targetName, codePage);
  return line;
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
  if (index >= size_) return std::string();
  if (batch_ == nullptr) return lines_[index];
  if (index < headingLines_) {
    return index == 0 ? kOptionsHeadingText + OptionsSummary(batch_->options) : std::string();
  }
  const std::size_t line = index - headingLines_;
  const RenameList& list = *batch_->list;
  if (firstLineOf_.empty()) {
    return ArrowLine("", list.SourcePath(line), list.TargetPath(line));
  }
  // The entry whose lines hold this one: the last whose first line is not past it.
  const auto after = std::upper_bound(firstLineOf_.begin(), firstLineOf_.end(), line);
  const auto entry = static_cast<std::size_t>(after - firstLineOf_.begin()) - 1;
  const std::size_t within = line - firstLineOf_[entry];
  if (within == 0) return ArrowLine("", list.SourcePath(entry), list.TargetPath(entry));
  const CompanionRename& companion = list.Companions(entry)[within - 1];
  return ArrowLine("  ", companion.sourcePath, companion.targetPath);
}

}  // namespace tokivo
