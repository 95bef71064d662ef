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
  // The organisation under which the toolkit would keep profile data of its own; the program
  // itself keeps nothing there. No application name is set, so the title of every message box
  // is the executable's file name without its extension.
  setOrganizationName(QStringLiteral("velmora"));
  InstallQtJapanese(qtJapanese_);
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
  RunStartUpSequence(ExecutablePath());
  return false;
}

void RunStartUpSequence(const std::optional<std::string>& executablePath) {
  const ShowMessage show = [](const std::string& text) {
    ShowMessageBox(nullptr, QString::fromUtf8(text), MessageKind::kOk);
  };
  const StartUpResult start = StartUpFor(executablePath, show);
  Choices choices = start.choices;

  CTokivoDlg dialog;
  dialog.UseWorkFolder(start.workFolder);
  dialog.batch().suffixMode = choices.suffixMode;
  dialog.batch().logFlag = choices.logFlag;
  dialog.DoModal();  // however it was closed, the choices are saved

  choices.suffixMode = dialog.batch().suffixMode;
  choices.logFlag = dialog.batch().logFlag;
  FinishRun(choices, show);
}

}  // namespace tokivo::ui
