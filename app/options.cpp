// The options file: a few "key = value" lines.
#include "app/options.h"

#include "platform/files.h"
#include "platform/host.h"

namespace tokivo {

namespace {

// Longer files are read only this far: two short lines fit many times over.
constexpr std::size_t kOptionsFileLimit = 4096;

// Gives a view into the caller's text, not a copy. The carriage return counts as blank so that
// "on" still matches in a file with CRLF line ends.
std::string_view Trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

PhotoOptions ParseOptionsText(std::string_view text) {
  PhotoOptions options;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a further newline the rest becomes empty, so a last line with no line end is still
    // read and the loop then stops.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The first equals sign divides the line; a later one belongs to the value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // Keys and values match by exact case. A later line wins over an earlier one, but only with a
    // known value: "date = taken" followed by "date = x" stays taken.
    if (key == "date") {
      if (value == "taken") options.dateRule = DateRule::kTaken;
      if (value == "latest") options.dateRule = DateRule::kLatest;
    } else if (key == "companions") {
      if (value == "on") options.companions = true;
      if (value == "off") options.companions = false;
    }
  }
  return options;
}

std::string OptionsText(const PhotoOptions& options) {
  std::string text = "date = ";
  text += options.dateRule == DateRule::kTaken ? "taken" : "latest";
  // The line end is the host's own; ParseOptionsText reads either kind.
  text += kLineEnd;
  text += "companions = ";
  text += options.companions ? "on" : "off";
  text += kLineEnd;
  return text;
}

std::string OptionsFilePath(const std::string& workFolder) {
  return workFolder.empty() ? std::string() : workFolder + kPathSeparator + kOptionsFileName;
}

PhotoOptions LoadOptions(const std::string& workFolder) {
  const std::string path = OptionsFilePath(workFolder);
  if (path.empty()) return PhotoOptions{};
  std::string bytes(kOptionsFileLimit, '\0');
  const std::optional<std::size_t> count = ReadFileHead(path, bytes.data(), bytes.size());
  if (!count) return PhotoOptions{};
  // Cuts off the unused zero bytes, which would otherwise join the value of a last line without a
  // line end and keep it from matching.
  bytes.resize(*count);
  return ParseOptionsText(bytes);
}

bool SaveOptions(const std::string& workFolder, const PhotoOptions& options) {
  const std::string path = OptionsFilePath(workFolder);
  // Without a work folder the write is not even tried.
  return !path.empty() && WriteWholeFile(path, OptionsText(options));
}

}  // namespace tokivo
