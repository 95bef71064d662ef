// The local paths of a drop.
#include "ui/dropped_urls.h"

#include <optional>

namespace tokivo::ui {

namespace {

// Gives 0 to 15, or -1 for anything else, so callers test for >= 0: the digit '0' is a valid
// result.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Every %XX becomes its byte; a '%' not followed by two hex digits stays as it is. Nothing when
// a NUL would come out, which no path can hold.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps both digits inside the text, so a "%4" at the very end is copied as it
    // stands.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the byte of '/'.
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      // Steps over both digits, so decoded bytes are not decoded again: "%2541" becomes "%41", not
      // "A".
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
    // Each pass has just added one byte, so back() is valid here; a raw NUL is caught as well as
    // "%00".
    if (bytes.back() == '\0') {
      return std::nullopt;
    }
  }
  return bytes;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view Trimmed(std::string_view line) {
  const std::string_view blanks = " \t\r";
  const std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = line.find_last_not_of(blanks);
  return line.substr(first, last - first + 1);
}

std::optional<std::string> LocalPathOf(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || !EqualsIgnoringAsciiCase(uri.substr(0, colon), "file")) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(colon + 1);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t pathStart = rest.find('/');
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !EqualsIgnoringAsciiCase(host, "localhost")) {
      return std::nullopt;  // another machine's file
    }
    if (pathStart == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(pathStart);
  }
  // Cut before decoding, so that a '?' or '#' belonging to the name, written %3F or %23, survives.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty() || rest.front() != '/') {
    return std::nullopt;
  }
  return PercentDecoded(rest);
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view uriList) {
  std::vector<std::string> paths;
  while (!uriList.empty()) {
    const std::size_t end = uriList.find('\n');
    // Trimming also takes off the CR of a CR LF ending, which would otherwise end up in the path.
    const std::string_view line = Trimmed(uriList.substr(0, end));
    // A last line without LF empties the list, which ends the loop.
    uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (std::optional<std::string> path = LocalPathOf(line)) {
      paths.push_back(std::move(*path));
    }
  }
  return paths;
}

}  // namespace tokivo::ui
