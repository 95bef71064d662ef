// Names and texts at the edge of the Windows seat: the program holds them in UTF-8, the system's
// wide calls take UTF-16. Both ways round-trip every name Windows can hold, an unpaired surrogate
// too (written as the three bytes its code point would take, as WTF-8 does), so that a file
// whose name is not valid UTF-16 can still be listed, read and renamed.
#pragma once

#include <string>
#include <string_view>

namespace tokivo {

// UTF-16 from UTF-8 (and from WTF-8); a byte that starts no character becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// UTF-8 (WTF-8 for an unpaired surrogate) from UTF-16.
std::string Utf8FromWide(std::wstring_view text);

// The form of a path that the wide calls take at any length: an absolute path gets the "\\?\"
// prefix ("\\?\UNC\" for a share), after Windows' own clean-up of "/", "." and ".." where the path
// holds any (the prefix takes every name literally); a relative path is made absolute first. So a
// path of 260 characters or more is reached whether or not the system's long-path setting is on.
std::wstring SystemPath(std::string_view path);

// A path as the system gave it, back in the program's form: a "\\?\" prefix that the program did
// not write is taken away again where the rest is a plain drive path.
std::string ProgramPath(std::wstring_view path);

}  // namespace tokivo
