// The start and the end of a run, shared by the window and the terminal front-end: defaults, the
// work folder, the settings file, and the two choices handed over in both directions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/settings.h"
#include "engine/photo_options.h"

namespace tokivo {

inline constexpr const char* kInitFailedText = "初期化に失敗しました（g_MyLocationPath）。";

// The two choices as a front-end holds them while it runs.
struct Choices {
  int32_t suffixMode = 0;
  int32_t logFlag = 0;
};

// What start-up hands a front-end: the two choices, the work folder (empty when it could not be
// prepared; the rename log then is not kept) and the saved options (the offset always 0).
struct StartUpResult {
  Choices choices;
  std::string workFolder;
  PhotoOptions options;
};

// Sets the defaults, prepares the work folder beside the running executable (on failure shows
// kInitFailedText and keeps the defaults), loads the settings file and the options file, and
// returns the choices widened from signed bytes (a byte 0xFF becomes -1) with the work folder and
// the options.
StartUpResult StartUp(const ShowMessage& show);

// The same for a given executable path (nothing: the path could not be had).
StartUpResult StartUpFor(const std::optional<std::string>& executablePath, const ShowMessage& show);

// The choices as widened from Settings.
Choices ChoicesFromSettings();

// Copies the low 8 bits of each choice back into Settings and saves the settings file (its
// failure message goes through `show`).
void FinishRun(const Choices& choices, const ShowMessage& show);

}  // namespace tokivo
