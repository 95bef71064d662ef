// The photographers' options: which date names a photo, whether its companion files follow it,
// and a clock offset for one run. All off by default; then a batch runs exactly as without them.
#pragma once

#include <cstdint>
#include <string>

namespace tokivo {

// Which date a photo is named after.
enum class DateRule {
  kLatest,  // the latest of the first three date texts in the file's head
  kTaken,   // the Exif date taken; the latest date text when the photo has none
};

struct PhotoOptions {
  DateRule dateRule = DateRule::kLatest;
  bool companions = false;    // same-named raw, sidecar and video files are renamed with the photo
  int32_t offsetMinutes = 0;  // added to the chosen date; for one run, never saved
  friend bool operator==(const PhotoOptions&, const PhotoOptions&) = default;
};

// True when every option is at its default.
inline bool IsDefault(const PhotoOptions& options) { return options == PhotoOptions{}; }

// How each option is named where it is on.
inline constexpr const char* kDateTakenText = "撮影日時で";
inline constexpr const char* kCompanionsText = "関連ファイルも";
inline constexpr const char* kOffsetText = "時差 ";
// The heading above the rename listing when an option is on.
inline constexpr const char* kOptionsHeadingText = "オプション: ";

// The options that differ from the default, named in a short line ("撮影日時で、関連ファイルも、
// 時差 +9:00"); empty when none does. The main dialog and the confirmation show it.
std::string OptionsSummary(const PhotoOptions& options);

// The main dialog's title: its caption, followed by the summary in brackets when an option is on
// ("Tokivo（撮影日時で、時差 +9:00）").
std::string CaptionWithOptions(const std::string& caption, const PhotoOptions& options);

// Told when the offset typed in the options dialog is not one.
inline constexpr const char* kOffsetInvalidText =
    "時差は +9:00 や -1:30 のように、±時:分 で 48:00 までを書いてね。";

}  // namespace tokivo
