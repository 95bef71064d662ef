// The code page that file names are written in on this host.
#pragma once

#include <string>
#include <string_view>

namespace tokivo {

// The code page of file names as the program holds them. On a double-byte code page a lead byte
// takes the next byte along when that byte is a trail byte, so the second byte of a character is
// never a separator or a full stop, and a separator or full stop after a lone lead byte still
// counts.
enum class CodePage { kUtf8, kCp932 };

// On POSIX, where a name is the bytes the file system holds: cp932 when the locale's codeset is
// SHIFT_JIS, SJIS or CP932, otherwise UTF-8-like (no byte is a lead byte). Read once. On Windows
// always UTF-8: the program holds every name in UTF-8 and the platform's calls turn it into the
// system's UTF-16 and back, so a name the ANSI code page cannot spell is reached too.
CodePage HostCodePage();

// A text of the program's own, written in UTF-8 in the source, in the given code page: unchanged
// for UTF-8; a character that cp932 lacks becomes "?" (a character outside the basic plane may
// become "??").
std::string TextInCodePage(std::string_view text, CodePage codePage);

// A text of the program's own as it leaves the program for a console or a file: in the host's
// code page (cp932 on a cp932 Windows and on a POSIX host whose locale is Shift_JIS; the ANSI code
// page on any Windows; unchanged on a UTF-8 host). File names never pass through here: they go
// through HostNameText.
std::string HostText(std::string_view text);

// A text holding file names as it leaves the program for a console or a pipe. On POSIX unchanged:
// a name is written as the bytes it is. On Windows in the ANSI code page, where a character that
// the code page cannot spell is written as \u{XXXX} (its code point in upper-case hex, four digits
// or more), never as "?" or a look-alike: a backslash is never part of a Windows name, so the form
// is unambiguous.
std::string HostNameText(std::string_view text);
// HostNameText(text) appended to `out`.
void AppendHostNameText(std::string& out, std::string_view text);

// A text holding file names as the rename log keeps it: as HostNameText, but in code page 932 on
// every Windows (the log's own code page, whatever the system's).
std::string LogNameText(std::string_view text);

}  // namespace tokivo
