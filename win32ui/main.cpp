// tokivo.exe: Tokivo's window on Windows, onto which JPEG files and folders are dropped.
#include <windows.h>

#include "win32ui/tokivo_app.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  tokivo::win32ui::CTokivoApp app;
  app.InitInstance();
  return 0;
}
