// UTF-8 inside the program, UTF-16 at the system's wide calls, and the long form of a path.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdint>

namespace tokivo {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The UTF-8 (WTF-8) character at text[at]: its length (1 to 4) and code point; 0 when the bytes
// there start none (a surrogate's three bytes count as one, so that WTF-8 comes back whole).
std::size_t DecodeAt(std::string_view text, std::size_t at, uint32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return codePoint < minimum || codePoint > 0x10FFFF ? 0 : length;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// True when the wide calls may take the path literally behind the "\\?\" prefix: a drive path
// or a share, backslashes only, no doubled separator, no "." or ".." name.
bool IsCleanAbsolute(std::wstring_view path) {
  std::size_t start = 0;
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
    start = 3;
  } else if (path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' &&
             path[2] != L'?' && path[2] != L'.') {
    start = 2;
  } else {
    return false;
  }
  std::size_t nameStart = start;
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && path[i] == L'/') return false;
    if (i < path.size() && path[i] != L'\\') continue;
    const std::wstring_view name = path.substr(nameStart, i - nameStart);
    if (name == L"." || name == L"..") return false;
    if (name.empty() && i < path.size()) return false;  // a doubled separator
    nameStart = i + 1;
  }
  return true;
}

bool HasLongPrefix(std::wstring_view path) {
  return path.size() >= 4 && path[0] == L'\\' && (path[1] == L'\\' || path[1] == L'?') &&
         (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\';
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    uint32_t codePoint = 0;
    const std::size_t length = DecodeAt(text, i, codePoint);
    if (length == 0) {
      wide += kReplacement;
      ++i;
      continue;
    }
    i += length;
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      wide += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
      wide += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(codePoint);
    }
  }
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

std::wstring SystemPath(std::string_view path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.empty() || HasLongPrefix(wide)) return wide;
  if (!IsCleanAbsolute(wide)) {
    // Windows' own clean-up, at any length (the wide call is not held to 260 characters).
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return wide;  // the call that takes it fails as it would have
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) return wide;
    full.resize(size);
    wide = std::move(full);
  }
  if (wide.size() >= 3 && wide[1] == L':' && IsSeparator(wide[2])) return L"\\\\?\\" + wide;
  if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\') {
    return L"\\\\?\\UNC\\" + wide.substr(2);
  }
  return wide;
}

std::string ProgramPath(std::wstring_view path) {
  if (path.size() >= 7 && path.substr(0, 4) == L"\\\\?\\" && path[5] == L':' && path[6] == L'\\') {
    path.remove_prefix(4);
  }
  return Utf8FromWide(path);
}

}  // namespace tokivo
