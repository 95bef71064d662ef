// The host code page on Windows: the ANSI code page, which every path of the ANSI calls is in.
#include "platform/code_page.h"

#include <windows.h>

namespace tokivo {

CodePage HostCodePage() {
  static const CodePage codePage = GetACP() == 932 ? CodePage::kCp932 : CodePage::kUtf8;
  return codePage;
}

}  // namespace tokivo
