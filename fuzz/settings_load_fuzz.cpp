// Fuzz target: the settings load on arbitrary file bytes, through a real settings file in a work
// folder of its own. From the defaults and from another record alike, the bytes the file has
// replace the first bytes of the record and the rest keep their values; a save then leaves exactly
// the two bytes of the record, which load back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings.h"

namespace {

// The folder's name lives in plain storage, so that the clean-up at exit can still read it.
char workFolderName[] = "/tmp/tokivo-fuzz-settings-XXXXXX";

void RemoveWorkFolder() {
  const std::string file = std::string(workFolderName) + "/" + tokivo::kSettingsFileName;
  std::remove(file.c_str());
  rmdir(workFolderName);
}

const char* WorkFolderForRun() {
  static const bool made = [] {
    if (mkdtemp(workFolderName) == nullptr) std::abort();
    std::atexit(RemoveWorkFolder);  // when the fuzzer ends normally
    return true;
  }();
  (void)made;
  return workFolderName;
}

void WriteWhole(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  char buffer[64];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool Same(const tokivo::SettingsRecord& a, const tokivo::SettingsRecord& b) {
  return a.suffixMode == b.suffixMode && a.logFlag == b.logFlag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  tokivo::WorkFolder = WorkFolderForRun();
  const std::string path = tokivo::SettingsFilePath();
  if (path.empty()) std::abort();
  WriteWhole(path, data, size);

  for (const tokivo::SettingsRecord before :
       {tokivo::SettingsRecord{}, tokivo::SettingsRecord{-128, 77}}) {
    tokivo::Settings = before;
    tokivo::LoadSettings();
    tokivo::SettingsRecord expected = before;
    if (size >= 1) expected.suffixMode = static_cast<int8_t>(data[0]);
    if (size >= 2) expected.logFlag = static_cast<int8_t>(data[1]);
    if (!Same(tokivo::Settings, expected)) std::abort();
  }

  const tokivo::SettingsRecord loaded = tokivo::Settings;
  tokivo::SaveSettings([](const std::string&) { std::abort(); });
  const std::string saved = ReadWhole(path);
  if (saved.size() != 2 || static_cast<int8_t>(saved[0]) != loaded.suffixMode ||
      static_cast<int8_t>(saved[1]) != loaded.logFlag) {
    std::abort();
  }
  tokivo::Settings = tokivo::SettingsRecord{1, 0};
  tokivo::LoadSettings();
  if (!Same(tokivo::Settings, loaded)) std::abort();
  return 0;
}
