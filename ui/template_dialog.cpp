// The base of the window's dialogs.
#include "ui/template_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "ui/template_texts.h"
#include "ui/type_ahead_guard.h"

namespace tokivo::ui {

namespace {

const char* const kStartsGroup = "tokivoStartsGroup";

// The dialog's controls in template order.
std::vector<QWidget*> Controls(const QWidget* dialog) {
  std::vector<QWidget*> controls;
  for (QObject* child : dialog->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow()) {
      controls.push_back(widget);
    }
  }
  return controls;
}

// An edit box moves its caret with the arrow keys; they are not the dialog's there.
bool WantsArrowKeys(const QWidget* control) {
  return qobject_cast<const QAbstractScrollArea*>(control) != nullptr ||
         qobject_cast<const QLineEdit*>(control) != nullptr;
}

// Moves a window so that its frame lies on its screen's free area; one larger than the area keeps
// its title bar and left edge on it. Before the window manager has told the frame, a title bar of
// the style's height is counted above the window.
void KeepFrameOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  QRect frame = window->frameGeometry();
  if (frame.top() >= window->geometry().top()) {
    frame.setTop(frame.top() - window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  }
  int dx = 0;
  int dy = 0;
  if (frame.right() > area.right()) {
    dx = area.right() - frame.right();
  }
  if (frame.left() + dx < area.left()) {
    dx = area.left() - frame.left();
  }
  if (frame.bottom() > area.bottom()) {
    dy = area.bottom() - frame.bottom();
  }
  if (frame.top() + dy < area.top()) {
    dy = area.top() - frame.top();
  }
  if (dx != 0 || dy != 0) {
    window->move(window->pos() + QPoint(dx, dy));
  }
}

}  // namespace

void MarkGroupStart(QWidget* control) { control->setProperty(kStartsGroup, true); }

TemplateDialog::TemplateDialog(QWidget* parent, Qt::WindowFlags flags,
                               const DialogTemplate& dialogTemplate)
    : QDialog(parent, flags) {
  setObjectName(QString::number(dialogTemplate.id));
  setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
  setFont(TemplateFont(QString::fromLatin1(dialogTemplate.face), dialogTemplate.pointSize));
  units_ = BaseUnitsOf(font());
  SetTemplateSize(this, units_, dialogTemplate.width, dialogTemplate.height);
}

int TemplateDialog::DoModal() {
  if (guarded_) {
    DiscardPendingInput();
  }
  return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void TemplateDialog::GuardAgainstTypeAhead() {
  if (!guarded_) {
    guarded_ = true;
    new TypeAheadGuard(this);
  }
}

void TemplateDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    // A control sees its keys before the dialog does; the arrow keys are taken on their way.
    // A face wider than the template's would cut a button's text: it takes the room it needs,
    // within the dialog's right margin.
    const int maxRight = width() - 1 - DialogUnitsToPixels(units_, 0, 0, 7, 0).width();
    for (QWidget* control : Controls(this)) {
      control->installEventFilter(this);
      if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        FitButtonText(button, maxRight);
      }
    }
    OnInitDialog();
  }
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    KeepFrameOnScreen(this);
  }
}

bool TemplateDialog::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  // The window manager tells the frame's size once the window is on the screen: the dialog is
  // brought onto the screen again by it, once.
  if (event->type() == QEvent::Move && isVisible() && !frameChecked_ &&
      frameGeometry() != geometry()) {
    frameChecked_ = true;
    KeepFrameOnScreen(this);
  }
  return handled;
}

QWidget* TemplateDialog::NextInGroup(QWidget* from, bool forward) const {
  const std::vector<QWidget*> controls = Controls(this);
  const auto at = std::find(controls.begin(), controls.end(), from);
  if (at == controls.end()) {
    return nullptr;
  }
  const std::size_t count = controls.size();
  const std::size_t index = static_cast<std::size_t>(at - controls.begin());
  const auto startsGroup = [&](std::size_t i) {
    return controls[i]->property(kStartsGroup).toBool();
  };
  // The group's first control: this one when marked, else the nearest marked one before it,
  // round the end of the template.
  std::size_t first = index;
  while (!startsGroup(first)) {
    first = (first + count - 1) % count;
    if (first == index) {
      break;  // no mark anywhere: one group
    }
  }
  std::vector<std::size_t> group{first};
  for (std::size_t i = (first + 1) % count; i != first && !startsGroup(i); i = (i + 1) % count) {
    group.push_back(i);
  }
  const auto self = std::find(group.begin(), group.end(), index);
  const std::size_t position = static_cast<std::size_t>(self - group.begin());
  for (std::size_t step = 1; step < group.size(); ++step) {
    const std::size_t next = forward ? (position + step) % group.size()
                                     : (position + group.size() - step) % group.size();
    QWidget* candidate = controls[group[next]];
    if (candidate->isVisible() && candidate->isEnabled() &&
        candidate->focusPolicy() != Qt::NoFocus) {
      return candidate;
    }
  }
  return nullptr;
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return QDialog::eventFilter(watched, event);
  }
  auto* control = qobject_cast<QWidget*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (control == nullptr || WantsArrowKeys(control) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return QDialog::eventFilter(watched, event);
  }
  bool forward = true;
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      forward = false;
      break;
    default:
      return QDialog::eventFilter(watched, event);
  }
  if (QWidget* next = NextInGroup(control, forward)) {
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // An automatic radio button that the arrow keys reach is ticked, as if clicked.
    auto* radio = qobject_cast<QRadioButton*>(next);
    if (radio != nullptr && radio->autoExclusive() && !radio->isChecked()) {
      radio->click();
    }
  }
  return true;
}

}  // namespace tokivo::ui
