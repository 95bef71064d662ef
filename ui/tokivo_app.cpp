// The application object and the window's start-up sequence.
#include "ui/tokivo_app.h"

#include <QLibraryInfo>

#include "app/startup.h"
#include "platform/files.h"
#include "ui/app_art.h"
#include "ui/main_dialog.h"
#include "ui/message_box.h"

namespace tokivo::ui {

CTokivoApp::CTokivoApp(int& argc, char** argv) : QApplication(argc, argv) {
  // The arguments as bytes: QApplication has taken its own out of argv by now.
  openPaths_ = DropPathsFromArguments(std::vector<std::string>(argv + 1, argv + argc));

  // The organisation under which the toolkit would keep profile data of its own; the program
  // itself keeps nothing there. No application name is set, so the title of every message box
  // is the executable's file name without its extension.
  setOrganizationName(QStringLiteral("velmora"));
  InstallQtJapanese(qtJapanese_);
}

std::vector<std::string> DropPathsFromArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  for (const std::string& argument : arguments) {
    paths.push_back(ResolvePath(argument).path);  // empty when it cannot be resolved
  }
  return paths;
}

bool InstallQtJapanese(QTranslator& translator) {
  return translator.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
         QCoreApplication::installTranslator(&translator);
}

bool CTokivoApp::InitInstance() {
  const QIcon icon = ApplicationIcon();
  if (!icon.isNull()) {
    setWindowIcon(icon);
  }
  RunStartUpSequence(ExecutablePath(), openPaths_);
  return false;
}

void RunStartUpSequence(const std::optional<std::string>& executablePath,
                        const std::vector<std::string>& openPaths) {
  const ShowMessage show = [](const std::string& text) {
    ShowMessageBox(nullptr, QString::fromUtf8(text), MessageKind::kOk);
  };
  const StartUpResult start = StartUpFor(executablePath, show);
  Choices choices = start.choices;

  CTokivoDlg dialog;
  dialog.UseWorkFolder(start.workFolder);
  dialog.batch().suffixMode = choices.suffixMode;
  dialog.batch().logFlag = choices.logFlag;
  dialog.batch().options = start.options;
  if (!openPaths.empty()) {
    dialog.QueueDrop(openPaths);  // runs once the dialog shows and its event loop starts
  }
  dialog.DoModal();  // however it was closed, the choices are saved

  choices.suffixMode = dialog.batch().suffixMode;
  choices.logFlag = dialog.batch().logFlag;
  FinishRun(choices, show);
}

}  // namespace tokivo::ui
