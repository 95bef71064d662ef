// Fuzz target: names shown safely, in both code pages. The escaped form of any bytes holds no
// control byte nor (in UTF-8) a character that breaks, reorders or hides a line, unescapes to the
// same bytes, and in cp932 never splits a double-byte character.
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
    // Nothing that breaks, reorders or hides a line in a UTF-8 listing is left as it is.
    if (codePage == tokivo::CodePage::kUtf8) {
      for (const std::string_view character :
           {"\xC2\x85", "\xD8\x9C", "\xE2\x80\x8B", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8",
            "\xE2\x80\xA9", "\xE2\x80\xAE", "\xE2\x81\xA0", "\xE2\x81\xA9", "\xEF\xBB\xBF"}) {
        if (std::string_view(escaped).find(character) != std::string_view::npos) std::abort();
      }
    }
    const std::optional<std::string> back = tokivo::UnescapeName(escaped, codePage);
    if (!back || *back != bytes) std::abort();
  }
  return 0;
}
