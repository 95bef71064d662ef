// The application object and the start-up sequence of the Windows window.
#include "win32ui/tokivo_app.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "platform/arguments.h"
#include "platform/files.h"
#include "win32ui/main_dialog.h"
#include "win32ui/message_box.h"

namespace tokivo::win32ui {

bool CTokivoApp::InitInstance() {
  InitCommonControls();
  // PATH arguments, as the shell passes the files dropped onto the program's icon or its shortcut
  // and those sent to it: one drop once the window shows.
  std::vector<std::string> openPaths;
  for (const std::string& argument : ProgramArguments(0, nullptr)) {
    openPaths.push_back(ResolvePath(argument).path);  // empty when it cannot be resolved
  }
  RunStartUpSequence(ExecutablePath(), [&openPaths](CTokivoDlg& dialog) {
    if (!openPaths.empty()) dialog.QueueDrop(std::move(openPaths));
  });
  return false;
}

void RunStartUpSequence(const std::optional<std::string>& executablePath,
                        const std::function<void(CTokivoDlg&)>& prepare) {
  const ShowMessage show = [](const std::string& text) {
    ShowMessageBox(nullptr, text, MessageKind::kOk);
  };
  const StartUpResult start = StartUpFor(executablePath, show);

  CTokivoDlg dialog;
  dialog.UseWorkFolder(start.workFolder);
  dialog.batch().suffixMode = start.choices.suffixMode;
  dialog.batch().logFlag = start.choices.logFlag;
  dialog.batch().options = start.options;
  if (prepare) prepare(dialog);
  dialog.DoModal();  // however it was closed, the choices are saved

  FinishRun(Choices{dialog.batch().suffixMode, dialog.batch().logFlag}, show);
}

}  // namespace tokivo::win32ui
