// Code pages on Windows. The program holds names in UTF-8 (the wide calls take them in UTF-16);
// its own texts and its names leave it in the ANSI code page, the rename log in code page 932.
#include "platform/code_page.h"

#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace tokivo {

CodePage HostCodePage() { return CodePage::kUtf8; }

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// UTF-8 into a Windows code page, never with a look-alike. A character the code page lacks becomes
// "?", or with `escapeLacking` its \u{XXXX} escape.
std::string FromUtf8(std::string_view text, UINT codePage, bool escapeLacking) {
  if (text.empty() || codePage == CP_UTF8) return std::string(text);
  const std::wstring wide = WideFromUtf8(text);
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  if (!escapeLacking) {
    const int wideSize = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(codePage, flags, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), wideSize, out.data(), size, nullptr, nullptr);
    return out;
  }
  // Runs of characters at once; a character the code page lacks (the call says it used its
  // default) is converted again one at a time, so that only it becomes an escape.
  std::string out;
  out.reserve(text.size());
  char bytes[8];
  for (std::size_t i = 0; i < wide.size();) {
    const std::size_t units = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                               wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
                                  ? 2
                                  : 1;
    if (units == 1 && wide[i] < 0x80) {
      out += static_cast<char>(wide[i]);
      ++i;
      continue;
    }
    BOOL lacking = FALSE;
    const int size = WideCharToMultiByte(codePage, flags, wide.data() + i, static_cast<int>(units),
                                         bytes, sizeof bytes, nullptr, &lacking);
    if (size > 0 && !lacking) {
      out.append(bytes, static_cast<std::size_t>(size));
    } else {
      uint32_t codePoint = wide[i];
      if (units == 2) codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      int digits = 4;
      while (digits < 6 && (codePoint >> (4 * digits)) != 0) ++digits;
      out += "\\u{";
      for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHexDigits[(codePoint >> shift) & 0xF];
      }
      out += '}';
    }
    i += units;
  }
  return out;
}

}  // namespace

std::string TextInCodePage(std::string_view text, CodePage codePage) {
  return codePage == CodePage::kCp932 ? FromUtf8(text, 932, false) : std::string(text);
}

std::string HostText(std::string_view text) { return FromUtf8(text, GetACP(), false); }

std::string HostNameText(std::string_view text) { return FromUtf8(text, GetACP(), true); }

void AppendHostNameText(std::string& out, std::string_view text) { out += HostNameText(text); }

std::string LogNameText(std::string_view text) { return FromUtf8(text, 932, true); }

}  // namespace tokivo
