// The local paths of a drop, read from its URI list ("text/uri-list") as bytes: a file manager
// writes every byte of a name that is not a plain character as %XX, so the bytes of the name come
// back exactly, whatever its encoding, and never pass through Unicode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tokivo::ui {

// One URI a line (CR LF or LF); blank lines and comment lines ("#…") are skipped. A URI names a
// local path when its scheme is "file" and its host is empty or "localhost" (in any case): the
// path is its path part, up to a '?' or '#', with every %XX turned into its byte. A URI of
// another scheme or host, a relative path, or a path that would hold a NUL is left out. The paths
// come in the list's order.
std::vector<std::string> LocalPathsOfUriList(std::string_view uriList);

}  // namespace tokivo::ui
