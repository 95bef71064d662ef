// Names shown safely: control characters as escapes.
#include "engine/escape.h"

#include <cstdint>

#include "platform/host.h"
#include "platform/path_split.h"

namespace tokivo {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A backslash belongs to a name only where it is not a separator.
constexpr bool kBackslashIsNameByte = kPathSeparator != '\\' && kOtherSeparator != '\\';

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

void AppendCodePointEscape(std::string& out, uint32_t codePoint) {
  out += "\\u{";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHexDigits[(codePoint >> shift) & 0xF];
  }
  out += '}';
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// C1 controls, the line and paragraph separators (a line break to a text widget), the
// bidirectional controls and marks (they reorder what follows, so "b.jpg -> a" can show as
// "a -> b.jpg"), and the invisible zero-width space, word joiner and byte-order mark (two names
// that differ only by them look alike). The joiners U+200C and U+200D stay: scripts and emoji need
// them.
bool IsShownAsCodePoint(uint32_t codePoint) {
  switch (codePoint) {
    case 0x061C:  // Arabic letter mark
    case 0x200B:  // zero-width space
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
    case 0x2060:  // word joiner
    case 0xFEFF:  // zero-width no-break space, the byte-order mark
      return true;
    default:
      break;
  }
  return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The length of the valid UTF-8 character at `text[at]` (2 to 4) and its code point; 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t Utf8Character(std::string_view text, std::size_t at, uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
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
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// A cp932 trail byte, as the path split takes it.
bool IsCp932TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

}  // namespace

void AppendEscapedName(std::string& out, std::string_view text, CodePage codePage) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (IsControlByte(byte)) {
        AppendByteEscape(out, byte);
        ++i;
      } else if (byte == '\\' && kBackslashIsNameByte) {
        out += "\\\\";
        ++i;
      } else {
        // A run of bytes that stay as they are goes in at once.
        std::size_t end = i + 1;
        while (end < text.size()) {
          const auto next = static_cast<unsigned char>(text[end]);
          if (next >= 0x80 || IsControlByte(next) || (next == '\\' && kBackslashIsNameByte)) break;
          ++end;
        }
        out.append(text.substr(i, end - i));
        i = end;
      }
      continue;
    }
    if (codePage == CodePage::kCp932) {
      // A double-byte character passes whole, as does a single byte above 0x7F (half-width
      // katakana). A lead byte without its second byte is no character: written as a byte, it
      // cannot take the backslash of a following escape along as its second byte.
      if (!IsCp932LeadByte(byte)) {
        out += static_cast<char>(byte);
        ++i;
      } else if (i + 1 < text.size() && IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))) {
        out.append(text.substr(i, 2));
        i += 2;
      } else {
        AppendByteEscape(out, byte);
        ++i;
      }
      continue;
    }
    uint32_t codePoint = 0;
    const std::size_t length = Utf8Character(text, i, codePoint);
    if (length == 0) {
      AppendByteEscape(out, byte);
      ++i;
    } else if (IsShownAsCodePoint(codePoint)) {
      AppendCodePointEscape(out, codePoint);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
}

std::string EscapeName(std::string_view text, CodePage codePage) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedName(out, text, codePage);
  return out;
}

std::string EscapeName(std::string_view text) { return EscapeName(text, HostCodePage()); }

std::optional<std::string> UnescapeName(std::string_view text, CodePage codePage) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (codePage == CodePage::kCp932 && IsCp932LeadByte(byte) && i + 1 < text.size() &&
        IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (byte != '\\' || !kBackslashIsNameByte) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.size() >= 2 && rest[1] == '\\') {
      out += '\\';
      i += 2;
    } else if (rest.size() >= 4 && rest[1] == 'x' && HexValue(rest[2]) >= 0 &&
               HexValue(rest[3]) >= 0) {
      out += static_cast<char>(HexValue(rest[2]) * 16 + HexValue(rest[3]));
      i += 4;
    } else if (codePage == CodePage::kUtf8 && rest.size() >= 8 && rest.substr(1, 2) == "u{" &&
               rest[7] == '}') {
      uint32_t codePoint = 0;
      for (std::size_t k = 3; k < 7; ++k) {
        const int digit = HexValue(rest[k]);
        if (digit < 0) return std::nullopt;
        codePoint = codePoint * 16 + static_cast<uint32_t>(digit);
      }
      if (!IsShownAsCodePoint(codePoint)) return std::nullopt;
      AppendUtf8(out, codePoint);
      i += 8;
    } else {
      return std::nullopt;  // a backslash of a name is always doubled
    }
  }
  return out;
}

}  // namespace tokivo
