// The window front-end: Tokivo's dialog, onto which JPEG files and folders are dropped.
#include "ui/tokivo_app.h"

int main(int argc, char** argv) {
  tokivo::ui::CTokivoApp app(argc, argv);
  app.InitInstance();
  return 0;
}
