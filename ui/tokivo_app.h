// The application object and the window's start-up sequence: defaults, work folder and settings,
// the main dialog run modally, and the choices saved however it was closed.
#pragma once

#include <QApplication>
#include <QTranslator>
#include <optional>
#include <string>
#include <vector>

namespace tokivo::ui {

class CTokivoApp : public QApplication {
  Q_OBJECT

 public:
  // Qt takes its own options (such as -platform) out of the arguments; the others are paths,
  // opened as one drop once the window shows.
  CTokivoApp(int& argc, char** argv);

  // Runs the whole program; false, as there is no message loop of the application's own.
  bool InitInstance();

 private:
  QTranslator qtJapanese_;
  std::vector<std::string> openPaths_;
};

// The paths given on the command line as a drop gives them, each resolved by the file system as
// tokivo-cli resolves its PATHs (absolute; ".." after a link leads to the link target's parent).
// One that cannot be resolved (missing, or a file named with a separator after it) becomes an
// empty path, which a batch skips as a dropped path that could not be read.
std::vector<std::string> DropPathsFromArguments(const std::vector<std::string>& arguments);

// Installs Qt's own Japanese texts, from Qt's translations folder, on the running application,
// so that the toolkit's standard buttons read "OK" and "キャンセル" beside the program's
// Japanese texts, whatever the user's locale. False when they are not installed (Debian:
// qt6-translations-l10n): the toolkit's English texts then stay.
bool InstallQtJapanese(QTranslator& translator);

// The start-up sequence for an executable at the given path (nothing: the path is unknown):
// prepares the work folder and loads the settings, runs the main dialog, and saves the choices.
// Messages go to boxes with the warning icon. Paths to open, when there are any, are taken as one
// drop right after the main dialog shows.
void RunStartUpSequence(const std::optional<std::string>& executablePath,
                        const std::vector<std::string>& openPaths = {});

}  // namespace tokivo::ui
