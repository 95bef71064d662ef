// The rename listing a batch shows for confirmation: a line per entry (and per companion), made
// when a front-end asks for it, so that a listing of a million lines costs no more than the lines
// at hand; the terminal writes them as it goes, the windows ask for those they draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rename_list.h"

namespace tokivo {

class RenameListing {
 public:
  // The listing of the batch's list as it stands; the batch must outlive the listing and keep its
  // list unchanged meanwhile. A line per filled entry, in list order, with the file name and
  // extension of the source, " -> ", and those of the target (nothing for an entry without a
  // planned name), names escaped; each companion of an entry indented by two spaces under it.
  // When an option is on, a heading line that names the options and a blank line come first.
  explicit RenameListing(const RenameBatch& batch);
  // A listing of the lines given (a window shown without a batch, a test).
  explicit RenameListing(std::vector<std::string> lines);

  std::size_t size() const { return size_; }
  // Line `index` (below size()), without a line end.
  std::string Line(std::size_t index) const;
  // The same line appended to `out`.
  void AppendLine(std::size_t index, std::string& out) const;

 private:
  const RenameBatch* batch_ = nullptr;
  std::vector<std::string> lines_;  // of a listing of given lines
  std::size_t headingLines_ = 0;
  // Only when some entry has companions: the first line of each entry after the heading, and one
  // past the last line.
  std::vector<std::size_t> firstLineOf_;
  std::size_t size_ = 0;
};

}  // namespace tokivo
