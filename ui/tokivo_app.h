// The application object and the window's start-up sequence: defaults, work folder and settings,
// the main dialog run modally, and the choices saved however it was closed.
#pragma once

#include <QApplication>
#include <QTranslator>
#include <optional>
#include <string>

namespace tokivo::ui {

class CTokivoApp : public QApplication {
  Q_OBJECT

 public:
  CTokivoApp(int& argc, char** argv);

  // Runs the whole program; false, as there is no message loop of the application's own.
  bool InitInstance();

 private:
  QTranslator qtJapanese_;
};

// Installs Qt's own Japanese texts, from Qt's translations folder, on the running application,
// so that the toolkit's standard buttons read "OK" and "キャンセル" beside the program's
// Japanese texts, whatever the user's locale. False when they are not installed (Debian:
// qt6-translations-l10n): the toolkit's English texts then stay.
bool InstallQtJapanese(QTranslator& translator);

// The start-up sequence for an executable at the given path (nothing: the path is unknown):
// prepares the work folder and loads the settings, runs the main dialog, and saves the choices.
// Messages go to boxes with the warning icon.
void RunStartUpSequence(const std::optional<std::string>& executablePath);

}  // namespace tokivo::ui
