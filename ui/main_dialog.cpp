// The main dialog.
#include "ui/main_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <cstdint>

#include "app/options.h"
#include "engine/undo.h"
#include "ui/about_dialog.h"
#include "ui/app_art.h"
#include "ui/dialog_units.h"
#include "ui/dropped_urls.h"
#include "ui/message_box.h"
#include "ui/options_dialog.h"
#include "ui/template_texts.h"

namespace tokivo::ui {

namespace {

CheckState StateOf(Qt::CheckState state) {
  return state == Qt::Checked            ? CheckState::kTicked
         : state == Qt::PartiallyChecked ? CheckState::kIndeterminate
                                         : CheckState::kUnticked;
}

Qt::CheckState QtStateOf(CheckState state) {
  return state == CheckState::kTicked          ? Qt::Checked
         : state == CheckState::kIndeterminate ? Qt::PartiallyChecked
                                               : Qt::Unchecked;
}

// An automatic check box, as the conversation's log box: a click ticks it, or unticks it.
class AutoCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {
    setCheckState(QtStateOf(StateAfterClick(StateOf(checkState()))));
  }
};

// An automatic radio button that is no tab stop, as the template has it. The toolkit makes a
// radio button that receives the focus the tab stop of its group; this one stays as it was, so
// that Tab keeps going to the check box alone.
class NoTabStopRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    setFocusPolicy(Qt::ClickFocus);
  }
};

QLabel* AddStaticText(QWidget* dialog, const DialogBaseUnits& units, const char* text,
                      Qt::Alignment alignment, int x, int y, int width, int height) {
  auto* label = new QLabel(QString::fromUtf8(text), dialog);
  MarkGroupStart(label);  // every static text of the template starts a group
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setGeometry(DialogUnitsToPixels(units, x, y, width, height));
  // The template's texts stay within its margins (those of the edition line, 12 to 244 units).
  const QRect margins = DialogUnitsToPixels(units, 12, 0, 232, 0);
  FitStaticText(label, margins.left(), margins.right());
  return label;
}

// The local files and folders of a drop, as bytes; other items (web addresses, another machine's
// files, text) are left out.
std::vector<std::string> LocalPathsOf(const QMimeData* data) {
  const QString uriList = QStringLiteral("text/uri-list");
  if (data == nullptr || !data->hasFormat(uriList)) {
    return {};
  }
  return LocalPathsOfUriList(data->data(uriList).toStdString());
}

// The drop is taken as a copy (or a link), never as a move: a drag source that sees a move
// deletes its files.
bool SetSafeDropAction(QDropEvent* event) {
  if (event->possibleActions().testFlag(Qt::CopyAction)) {
    event->setDropAction(Qt::CopyAction);
  } else if (event->possibleActions().testFlag(Qt::LinkAction)) {
    event->setDropAction(Qt::LinkAction);
  } else {
    return false;
  }
  return true;
}

}  // namespace

CTokivoDlg::CTokivoDlg(QWidget* parent)
    : TemplateDialog(parent,
                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint,
                     {102, kMainCaption, "MS UI Gothic", 9, 255, 206}),
      view_(this,
            [this] {
              UpdateData(true);
              return batch_.logFlag;
            }),
      host_(view_, batch_),
      icon_(ApplicationIcon()) {
  setAcceptDrops(true);
  const DialogBaseUnits& units = this->units();

  // Controls in template order, which is also the stacking and the tab order.
  picture_ = new QLabel(this);
  picture_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  const QPixmap bitmap = PictureBitmap(devicePixelRatioF());
  picture_->setPixmap(bitmap);
  const QRect pictureArea = DialogUnitsToPixels(units, 131, 142, 118, 57);
  if (bitmap.isNull()) {
    picture_->setGeometry(pictureArea);
  } else {
    // A picture control takes the size of its bitmap, whatever size the template gives it.
    const QSize onScreen = bitmap.deviceIndependentSize().toSize();
    const int frame = 2 * picture_->frameWidth();
    picture_->setGeometry(pictureArea.x(), pictureArea.y(), onScreen.width() + frame,
                          onScreen.height() + frame);
  }

  AddStaticText(this, units, kEditionText, Qt::AlignRight, 12, 13, 232, 8);
  AddStaticText(this, units, kDescriptionText, Qt::AlignLeft, 12, 30, 172, 42);
  AddStaticText(this, units, kNamingPatternText, Qt::AlignRight, 34, 79, 121, 8);
  AddStaticText(this, units, kNamingExampleText, Qt::AlignRight, 84, 92, 71, 8);
  AddStaticText(this, units, kSameTimeExampleText, Qt::AlignRight, 78, 101, 82, 20);

  auto* group = new QGroupBox(QString::fromUtf8(kSameTimeGroupText), this);
  group->setGeometry(DialogUnitsToPixels(units, 14, 143, 111, 40));

  // The two radio buttons are the dialog's only ones, so they form one exclusive group; they are
  // no tab stops.
  alphabeticRadio_ = new NoTabStopRadioButton(QString::fromUtf8(kAlphabeticRadioText), this);
  alphabeticRadio_->setObjectName(QString::number(kIdAlphabeticRadio));
  alphabeticRadio_->setGeometry(DialogUnitsToPixels(units, 23, 155, 63, 10));
  alphabeticRadio_->setFocusPolicy(Qt::ClickFocus);
  connect(alphabeticRadio_, &QRadioButton::clicked, this, &CTokivoDlg::OnAlphabeticClicked);

  numericRadio_ = new NoTabStopRadioButton(QString::fromUtf8(kNumericRadioText), this);
  numericRadio_->setObjectName(QString::number(kIdNumericRadio));
  numericRadio_->setGeometry(DialogUnitsToPixels(units, 23, 168, 74, 10));
  numericRadio_->setFocusPolicy(Qt::ClickFocus);
  connect(numericRadio_, &QRadioButton::clicked, this, &CTokivoDlg::OnNumericClicked);

  logCheck_ = new AutoCheckBox(QString::fromUtf8(kLogCheckText), this);
  logCheck_->setObjectName(QString::number(kIdLogCheck));
  logCheck_->setGeometry(DialogUnitsToPixels(units, 23, 185, 96, 10));
  logCheck_->setFocusPolicy(Qt::StrongFocus);
  connect(logCheck_, &QCheckBox::clicked, this, &CTokivoDlg::OnLogCheckClicked);
}

CTokivoDlg::~CTokivoDlg() = default;

void CTokivoDlg::OnInitDialog() {
  UpdateData(false);
  setWindowTitle(QString::fromUtf8(CaptionWithOptions(kMainCaption, batch_.options)));
  if (!icon_.isNull()) {
    setWindowIcon(icon_);
  }
  if (batch_.suffixMode != 0) {
    alphabeticRadio_->setChecked(true);
  } else {
    numericRadio_->setChecked(true);
  }
  logCheck_->setFocus(Qt::TabFocusReason);  // the only tab stop
}

void CTokivoDlg::UpdateData(bool saveAndValidate) { DoDataExchange(saveAndValidate); }

void CTokivoDlg::DoDataExchange(bool saveAndValidate) {
  if (saveAndValidate) {
    batch_.logFlag = LogFlagOf(StateOf(logCheck_->checkState()));
  } else {
    logCheck_->setCheckState(QtStateOf(CheckStateOf(batch_.logFlag)));
  }
}

void CTokivoDlg::OnOK() {
  UpdateData(true);
  accept();
}

void CTokivoDlg::OnAlphabeticClicked() { batch_.suffixMode = 1; }

void CTokivoDlg::OnNumericClicked() { batch_.suffixMode = 0; }

void CTokivoDlg::OnLogCheckClicked() { UpdateData(true); }

void CTokivoDlg::keyPressEvent(QKeyEvent* event) {
  if (IsBusyWithDrop()) {
    event->accept();
    return;
  }
  // The Menu key and Shift+F10 open the menu at the focused control. Some platforms open it
  // themselves for the Menu key, just before the key arrives: that press is then done with.
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    if (!(menuKey && event->timestamp() != 0 && event->timestamp() == keyboardMenuTimestamp_)) {
      QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
      OpenMenuAt(focus->mapToGlobal(focus->rect().center()));
    }
    return;
  }
  // With no default button, Enter acts as OK: read the controls back and close, unless it may be
  // the second press of one meant for a box of a batch that just closed. Escape stays the
  // dialog's own Cancel.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (host_.MainDialogTakesEnter(view_.NowMs())) {
        OnOK();
      }
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CTokivoDlg::closeEvent(QCloseEvent* event) {
  if (IsBusyWithDrop()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CTokivoDlg::FillContextMenu(QMenu& menu) const {
  QAction* options = menu.addAction(QString::fromUtf8(kOptionsItemText));
  options->setData(kOptionsCommand);
  const QString aboutText = QString::fromUtf8(kAboutItemText);
  if (aboutText.isEmpty()) {
    return;
  }
  if (!menu.actions().isEmpty()) {
    menu.addSeparator();
  }
  QAction* about = menu.addAction(aboutText);
  about->setData(kAboutCommand);
  QAction* undo = menu.addAction(QString::fromUtf8(kUndoItemText));
  undo->setData(kUndoCommand);
  undo->setEnabled(HasBatchToUndo(*files_, workFolder_));
}

void CTokivoDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) {
    keyboardMenuTimestamp_ = event->timestamp();
    QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
    OpenMenuAt(focus->mapToGlobal(focus->rect().center()));
  } else {
    OpenMenuAt(event->globalPos());
  }
}

void CTokivoDlg::OpenMenuAt(const QPoint& globalPosition) {
  if (IsBusyWithDrop()) {
    return;
  }
  QMenu menu(this);
  FillContextMenu(menu);
  if (menu.actions().isEmpty()) {
    return;
  }
  const QAction* chosen = menu.exec(globalPosition);
  if (chosen != nullptr) {
    OnSysCommand(chosen->data().toInt());
  }
}

void CTokivoDlg::OnSysCommand(int command) {
  if ((command & 0xFFF0) == kAboutCommand) {
    CAboutDlg about(this);
    about.DoModal();
  } else if ((command & 0xFFF0) == kUndoCommand) {
    OnUndo();
  } else if ((command & 0xFFF0) == kOptionsCommand) {
    COptionsDlg options(this, batch_.options);
    if (options.DoModal() == 1) {
      ApplyOptions(options.options());
    }
  }
}

void CTokivoDlg::ApplyOptions(const PhotoOptions& options) {
  const PhotoOptions before = batch_.options;
  batch_.options = options;
  setWindowTitle(QString::fromUtf8(CaptionWithOptions(kMainCaption, options)));
  if (before.dateRule != options.dateRule || before.companions != options.companions) {
    if (!SaveOptions(workFolder_, options)) {
      ShowMessageBox(this, QString::fromUtf8(kOptionsSaveFailedText), MessageKind::kOk);
    }
  }
}

void CTokivoDlg::OnUndo() {
  if (batchQueued_) {
    return;
  }
  RunBatch([this] { RunUndoBatch(batch_, host_, *files_, workFolder_, std::nullopt); });
}

void CTokivoDlg::AnswerDrag(QDragMoveEvent* event) {
  if (!IsBusyWithDrop() && dragHasLocalPaths_ && SetSafeDropAction(event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CTokivoDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Read once per drag: on some platforms each read of the data asks the drag source again.
  dragHasLocalPaths_ = !LocalPathsOf(event->mimeData()).empty();
  AnswerDrag(event);
}

void CTokivoDlg::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void CTokivoDlg::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalPathsOf(event->mimeData());
  if (IsBusyWithDrop() || paths.empty() || !SetSafeDropAction(event)) {
    event->ignore();
    return;
  }
  event->accept();
  // The batch runs once the drag source has been told the drop is done, so that the source is
  // not kept waiting through the questions.
  QueueDrop(std::move(paths));
}

void CTokivoDlg::QueueDrop(std::vector<std::string> paths) {
  batchQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this, paths = std::move(paths)] {
        batchQueued_ = false;
        OnDropFiles(paths);
      },
      Qt::QueuedConnection);
}

void CTokivoDlg::OnDropFiles(const std::vector<std::string>& paths) {
  RunBatch([this, &paths] {
    Drop drop = MakeDrop(paths);
    RunRenameBatch(batch_, host_, drop, *files_, workFolder_);
  });
}

void CTokivoDlg::RunBatch(const std::function<void()>& run) { host_.Run(run); }

}  // namespace tokivo::ui
