// The code page that file names are written in on this host.
#pragma once

namespace tokivo {

// The code page of file names. On a double-byte code page a lead byte takes the next byte along
// when that byte is a trail byte, so the second byte of a character is never a separator or a
// full stop, and a separator or full stop after a lone lead byte still counts.
enum class CodePage { kUtf8, kCp932 };

// cp932 when the locale's codeset is SHIFT_JIS, SJIS or CP932 (Windows: ANSI code page 932),
// otherwise UTF-8-like (no byte is a lead byte). Read once.
CodePage HostCodePage();

}  // namespace tokivo
