// The host code page on POSIX: the codeset of the locale that the environment names.
#include "platform/code_page.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <initializer_list>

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

}  // namespace tokivo
