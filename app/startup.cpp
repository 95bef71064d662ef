// The start and the end of a run, shared by the window and the terminal front-end.
#include "app/startup.h"

#include "app/options.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace tokivo {

namespace {

// Keeps the low eight bits and reads them as signed: 257 becomes 1, 255 becomes -1 and 256 becomes
// 0.
int8_t LowByte(int32_t value) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu));
}

}  // namespace

StartUpResult StartUp(const ShowMessage& show) {
  KeepLargeBlocksApart();
  return StartUpFor(ExecutablePath(), show);
}

StartUpResult StartUpFor(const std::optional<std::string>& executablePath,
                         const ShowMessage& show) {
  // Defaults come first because LoadSettings replaces only the bytes that the file has.
  SetDefaultSettings();
  PhotoOptions options;
  if (PrepareWorkFolderFor(executablePath) != 0) {
    if (show) {
      show(kInitFailedText);
    }
  } else {
    // Both loads need WorkFolder, which is set only when the preparation returned 0.
    LoadSettings();
    options = LoadOptions(WorkFolder);
  }
  return StartUpResult{ChoicesFromSettings(), WorkFolder, options};
}

Choices ChoicesFromSettings() { return Choices{Settings.suffixMode, Settings.logFlag}; }

void FinishRun(const Choices& choices, const ShowMessage& show) {
  // SaveSettings writes the global Settings, so the choices must be stored there before it is
  // called.
  Settings.suffixMode = LowByte(choices.suffixMode);
  Settings.logFlag = LowByte(choices.logFlag);
  SaveSettings(show);
}

}  // namespace tokivo
