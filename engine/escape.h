// Names shown safely: in the rename listing and the rename log, a name's control characters are
// written as escapes, so that a name can never show as several lines, forge a line, or steer the
// terminal. The form is unambiguous and undone by UnescapeName.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tokivo {

// Writes `text` (a name or a path) with
//   - bytes 0x00-0x1F and 0x7F as \xNN (two upper-case hex digits);
//   - on a UTF-8 host, the C1 controls U+0080-U+009F, the line and paragraph separators U+2028
//     and U+2029, the bidirectional controls U+202A-U+202E and U+2066-U+2069, the marks U+061C,
//     U+200E and U+200F, and the invisible U+200B, U+2060 and U+FEFF as \u{XXXX} (the joiners
//     U+200C and U+200D stay), and a byte that is not part of a valid UTF-8 character as \xNN;
//   - a backslash that is part of a name (any backslash where it is not a separator, so on POSIX
//     hosts) as \\.
// Everything else, separators included, stays as it is. On a cp932 host a double-byte character
// passes whole, so its second byte 0x5C is never escaped; a lead byte without a second byte is
// written as \xNN.
std::string EscapeName(std::string_view text, CodePage codePage);
std::string EscapeName(std::string_view text);  // in the host's code page
// The same, written on at the end of `out`.
void AppendEscapedName(std::string& out, std::string_view text, CodePage codePage);

// The bytes that EscapeName was given; nothing when `text` is not in its form.
std::optional<std::string> UnescapeName(std::string_view text, CodePage codePage);

}  // namespace tokivo
