// The type-ahead rule of both windows.
#include "app/type_ahead_rule.h"

namespace tokivo {

bool GuardedBoxTakesKey(std::optional<int64_t> sinceBroughtForwardMs, bool autoRepeat) {
  return !autoRepeat && sinceBroughtForwardMs && *sinceBroughtForwardMs >= kTypeAheadQuietMs;
}

bool MainDialogTakesEnter(std::optional<int64_t> sinceBoxClosedMs) {
  return !sinceBoxClosedMs || *sinceBoxClosedMs >= kTypeAheadQuietMs;
}

}  // namespace tokivo
