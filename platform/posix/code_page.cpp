// The host code page on POSIX: the codeset of the locale that the environment names.
#include "platform/code_page.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <initializer_list>
#include <mutex>

namespace tokivo {

namespace {

bool IsCp932Codeset(const char* codeset) {
  if (codeset == nullptr) return false;
  for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
    if (strcasecmp(codeset, name) == 0) return true;
  }
  return false;
}

CodePage ReadHostCodePage() {
  // Read without changing the process's own locale.
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return CodePage::kUtf8;
  const bool cp932 = IsCp932Codeset(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return cp932 ? CodePage::kCp932 : CodePage::kUtf8;
}

}  // namespace

CodePage HostCodePage() {
  static const CodePage codePage = ReadHostCodePage();
  return codePage;
}

namespace {

// UTF-8 into cp932 through the C library's converter; an input character the code page lacks (or
// a byte that is not UTF-8) becomes "?".
std::string Utf8ToCp932(std::string_view text) {
  static std::mutex mutex;  // one converter, its state shared by every call
  static const iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  const std::lock_guard<std::mutex> lock(mutex);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(text.size());
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* next = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &inLeft, &next, &outLeft);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // Not convertible here: one "?" for the character (its UTF-8 continuation bytes skipped).
    out += '?';
    ++in;
    --inLeft;
    while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
      ++in;
      --inLeft;
    }
  }
  return out;
}

}  // namespace

std::string TextInCodePage(std::string_view text, CodePage codePage) {
  return codePage == CodePage::kCp932 ? Utf8ToCp932(text) : std::string(text);
}

std::string HostText(std::string_view text) { return TextInCodePage(text, HostCodePage()); }

// Names are bytes here: they leave the program as they are.
std::string HostNameText(std::string_view text) { return std::string(text); }

void AppendHostNameText(std::string& out, std::string_view text) { out += text; }

std::string LogNameText(std::string_view text) { return std::string(text); }

}  // namespace tokivo
