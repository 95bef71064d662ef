// The application object and the start-up sequence of the Windows window: the common controls,
// the shared start-up (work folder and settings), the main dialog run modally, and the choices
// saved however it was closed.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tokivo::win32ui {

class CTokivoDlg;

class CTokivoApp {
 public:
  // Runs the whole program; false, as there is no message loop of the application's own.
  bool InitInstance();
};

// The start-up sequence for an executable at the given path (nothing: the path is unknown):
// prepares the work folder and loads the settings (their messages in boxes with the exclamation
// icon), runs the main dialog, and saves the choices. `prepare`, when given, sees the dialog
// after it is seeded and before it opens.
void RunStartUpSequence(const std::optional<std::string>& executablePath,
                        const std::function<void(CTokivoDlg&)>& prepare = {});

}  // namespace tokivo::win32ui
