// The application object and the window's start-up sequence: defaults, work folder and settings,
// the main dialog run modally, and the choices saved however it was closed.
#pragma once

#include <QApplication>
#include <optional>
#include <string>

namespace tokivo::ui {

class CTokivoApp : public QApplication {
  Q_OBJECT

 public:
  CTokivoApp(int& argc, char** argv);

  // Runs the whole program; false, as there is no message loop of the application's own.
  bool InitInstance();
};

// The start-up sequence for an executable at the given path (nothing: the path is unknown):
// prepares the work folder and loads the settings, runs the main dialog, and saves the choices.
// Messages go to boxes with the warning icon.
void RunStartUpSequence(const std::optional<std::string>& executablePath);

}  // namespace tokivo::ui
