// Windows file systems compare names without case, character by character: the name is read in
// the ANSI code page and upper-cased as UTF-16, so that a trail byte of a double-byte character
// is never taken for a letter.
#include "platform/name_compare.h"

#include <windows.h>

namespace tokivo {

std::string NameCompareKey(std::string_view name) {
  if (name.empty()) return std::string();
  const int size = static_cast<int>(name.size());
  const int wideSize = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
  if (wideSize <= 0) return std::string(name);
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), wideSize);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

}  // namespace tokivo
