// The host code page on Windows: the ANSI code page, which every path of the ANSI calls is in.
#include "platform/code_page.h"

#include <windows.h>

#include <string>

namespace tokivo {

CodePage HostCodePage() {
  static const CodePage codePage = GetACP() == 932 ? CodePage::kCp932 : CodePage::kUtf8;
  return codePage;
}

namespace {

// UTF-8 into a Windows code page; a character the code page lacks becomes "?", never a look-alike.
std::string FromUtf8(std::string_view text, UINT codePage) {
  if (text.empty() || codePage == CP_UTF8) return std::string(text);
  const int length = static_cast<int>(text.size());
  const int wideSize = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideSize);
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int size =
      WideCharToMultiByte(codePage, flags, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), wideSize, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

std::string TextInCodePage(std::string_view text, CodePage codePage) {
  return codePage == CodePage::kCp932 ? FromUtf8(text, 932) : std::string(text);
}

std::string HostText(std::string_view text) { return FromUtf8(text, GetACP()); }

}  // namespace tokivo
