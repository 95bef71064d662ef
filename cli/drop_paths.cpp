// Command-line PATH arguments made into paths as a drop gives them.
#include "cli/drop_paths.h"

#include "platform/files.h"

namespace tokivo {

DroppedPath DroppedPathFrom(const std::string& argument) {
  const ResolvedPath resolved = ResolvePath(argument);
  switch (resolved.error) {
    case ResolveError::kNone:
      return DroppedPath{resolved.path, {}};
    case ResolveError::kNotFound:
      return DroppedPath{{}, "見つかりません / not found"};
    case ResolveError::kNotAFolder:
      return DroppedPath{{}, "フォルダではありません / not a folder"};
    case ResolveError::kOther:
      break;
  }
  return DroppedPath{{}, "使えません / cannot be used: " + resolved.systemText};
}

}  // namespace tokivo
