// The photographers' options as the windows and the confirmation name them.
#include "engine/photo_options.h"

#include "engine/clock_offset.h"

namespace tokivo {

std::string OptionsSummary(const PhotoOptions& options) {
  std::string summary;
  const auto add = [&summary](const std::string& part) {
    // Only a part after the first gets the separator, so one option alone stands without it.
    if (!summary.empty()) summary += "、";
    summary += part;
  };
  if (options.dateRule == DateRule::kTaken) add(kDateTakenText);
  if (options.companions) add(kCompanionsText);
  // Nonzero rather than positive: a negative offset is named too.
  if (options.offsetMinutes != 0)
    add(std::string(kOffsetText) + FormatClockOffset(options.offsetMinutes));
  return summary;
}

std::string CaptionWithOptions(const std::string& caption, const PhotoOptions& options) {
  // With every option at its default the summary is empty, and the brackets would enclose nothing.
  if (IsDefault(options)) return caption;
  return caption + "（" + OptionsSummary(options) + "）";
}

}  // namespace tokivo
