// tokivo-demo-photos FOLDER: writes the demo photos into FOLDER (which must exist).
#include <fstream>
#include <iostream>
#include <string>

#include "tools/demo_photos/demo_photos.h"

// Writes the demo photos into an existing folder, replacing files of the same name. All are
// encoded before the first is written, so an encoding failure writes nothing, while a write
// failure leaves the earlier files behind.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "使い方 / usage: tokivo-demo-photos FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::string error;
  const std::vector<tokivo::tools::DemoPhoto> photos = tokivo::tools::DemoPhotos(&error);
  if (photos.empty()) {
    std::cerr << "tokivo-demo-photos: " << error << '\n';
    return 1;
  }
  for (const tokivo::tools::DemoPhoto& photo : photos) {
    const std::string path = folder + "/" + photo.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(photo.bytes.data(), static_cast<std::streamsize>(photo.bytes.size()));
    out.close();
    // Checked after close, which flushes, so late write errors count too.
    if (!out) {
      std::cerr << "tokivo-demo-photos: 書けません / cannot write " << path << '\n';
      return 1;
    }
  }
  return 0;
}
