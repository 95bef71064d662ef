// The options file: the photographers' two saved choices, kept in a file of their own in the work
// folder beside the settings file (whose two bytes stay as they are). The clock offset is never
// saved: a forgotten offset must not shift the next card.
#pragma once

#include <string>
#include <string_view>

#include "engine/photo_options.h"

namespace tokivo {

inline constexpr const char* kOptionsFileName = "Tokivo.options";
inline constexpr const char* kOptionsSaveFailedText = "オプションファイルの更新に失敗しました。";

// Reads "date = latest|taken" and "companions = off|on" lines; anything else in the text, and a
// key or value it does not know, leaves that choice at its default. The offset is always 0.
PhotoOptions ParseOptionsText(std::string_view text);

// The text of the file for these options (the offset is not in it).
std::string OptionsText(const PhotoOptions& options);

// Full path of the options file in the work folder; empty without one.
std::string OptionsFilePath(const std::string& workFolder);

// The saved options; the defaults when the file is missing or cannot be read.
PhotoOptions LoadOptions(const std::string& workFolder);

// Writes the saved choices; false when there is no work folder or the file could not be written.
bool SaveOptions(const std::string& workFolder, const PhotoOptions& options);

}  // namespace tokivo
