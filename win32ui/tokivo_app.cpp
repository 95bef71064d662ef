// The application object and the start-up sequence of the Windows window.
#include "win32ui/tokivo_app.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "app/startup.h"
#include "platform/files.h"
#include "win32ui/main_dialog.h"
#include "win32ui/message_box.h"

namespace tokivo::win32ui {

bool CTokivoApp::InitInstance() {
  InitCommonControls();
  RunStartUpSequence(ExecutablePath());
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
