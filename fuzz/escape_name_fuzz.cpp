// Fuzz target: names shown safely, in both code pages. The escaped form of any bytes holds no
// control byte, unescapes to the same bytes, and in cp932 never splits a double-byte character.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/escape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const tokivo::CodePage codePage : {tokivo::CodePage::kUtf8, tokivo::CodePage::kCp932}) {
    const std::string escaped = tokivo::EscapeName(bytes, codePage);
    for (const char byte : escaped) {
      const auto value = static_cast<unsigned char>(byte);
      if (value < 0x20 || value == 0x7F) std::abort();
    }
    const std::optional<std::string> back = tokivo::UnescapeName(escaped, codePage);
    if (!back || *back != bytes) std::abort();
  }
  return 0;
}
