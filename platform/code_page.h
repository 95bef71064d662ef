// The code page that file names are written in on this host.
#pragma once

#include <string>
#include <string_view>

namespace tokivo {

// The code page of file names. On a double-byte code page a lead byte takes the next byte along
// when that byte is a trail byte, so the second byte of a character is never a separator or a
// full stop, and a separator or full stop after a lone lead byte still counts.
enum class CodePage { kUtf8, kCp932 };

// cp932 when the locale's codeset is SHIFT_JIS, SJIS or CP932 (Windows: ANSI code page 932),
// otherwise UTF-8-like (no byte is a lead byte). Read once.
CodePage HostCodePage();

// A text of the program's own, written in UTF-8 in the source, in the given code page: unchanged
// for UTF-8; a character that cp932 lacks becomes "?" (a character outside the basic plane may
// become "??").
std::string TextInCodePage(std::string_view text, CodePage codePage);

// A text of the program's own as it leaves the program for a console or a file: in the host's
// code page (cp932 on a cp932 Windows and on a POSIX host whose locale is Shift_JIS; the ANSI code
// page on any Windows; unchanged on a UTF-8 host). File names never pass through here: they are
// written as the bytes they are.
std::string HostText(std::string_view text);

}  // namespace tokivo
