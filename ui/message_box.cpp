// Message boxes of the window.
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QShowEvent>
#include <QTranslator>
#include <algorithm>

#include "app/batch_conversation.h"
#include "ui/type_ahead_guard.h"

namespace tokivo::ui {

namespace {

// A message box that keeps its text's own line breaks and breaks it nowhere else. The toolkit's
// box wraps a text wider than half the screen, and Japanese text wraps between any two
// characters, inside words; every text the program shows is short, so the box is made as wide as
// its longest line instead.
class LineKeepingMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // The toolkit sizes the box, wrapping long lines, when it shows and whenever its layout asks.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (KeepLines() && !event->spontaneous()) {
      adjustPosition(parentWidget());  // centred again for its new size
    }
  }

  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) {
      KeepLines();
    }
    return handled;
  }

 private:
  // Undoes the wrapping and makes the box as large as the lines need; false when nothing was
  // wrapped.
  bool KeepLines() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || !label->wordWrap()) {
      return false;
    }
    label->setWordWrap(false);
    layout()->activate();
    const QSize needed = layout()->totalMinimumSize();
    setFixedSize(std::max(width(), needed.width()), needed.height());
    // The new size is final: no second round through the toolkit's sizing.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    return true;
  }
};

// The application's style with its standard icons looked up once. The toolkit looks a box's icon
// and its buttons' icons up in the icon theme anew for every box, thousands of file look-ups
// (dialog-warning, dialog-ok… in every size folder of every theme) before each question.
class StandardIconsOnce : public QProxyStyle {
 public:
  // No base style given: the application's, whichever it is.
  StandardIconsOnce() { setParent(qApp); }

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (option != nullptr) {
      return QProxyStyle::standardIcon(icon, option, widget);
    }
    auto known = icons_.constFind(icon);
    if (known == icons_.constEnd()) {
      known = icons_.insert(icon, QProxyStyle::standardIcon(icon, nullptr, widget));
    }
    return *known;
  }

 private:
  mutable QHash<StandardPixmap, QIcon> icons_;
};

// Gives the box and its row of buttons the style that looks the icons up once.
void LoadIconsOnce(QMessageBox& box) {
  static QPointer<StandardIconsOnce> style;
  if (style.isNull()) {
    style = new StandardIconsOnce;
  }
  box.setStyle(style);
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
    buttons->setStyle(style);
  }
}

// The toolkit's words on the button that shows a box's details, in the program's language.
class DetailsButtonTexts : public QTranslator {
 public:
  ~DetailsButtonTexts() override { QCoreApplication::removeTranslator(this); }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QMessageBox") != 0) {
      return {};
    }
    if (qstrcmp(sourceText, "Show Details...") == 0) {
      return QString::fromUtf8(kShowDetailsText);
    }
    if (qstrcmp(sourceText, "Hide Details...") == 0) {
      return QString::fromUtf8(kHideDetailsText);
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind,
                                           BoxGuard guard, const QString& details) {
  LineKeepingMessageBox box(parent);
  LoadIconsOnce(box);
  box.setWindowTitle(ApplicationTitle());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (kind) {
    case MessageKind::kOk:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kOkCancel:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageKind::kInformation:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::kError:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  // The button's words are looked up as it is made and again at each click, while the box shows.
  DetailsButtonTexts buttonTexts;
  if (!details.isEmpty()) {
    QCoreApplication::installTranslator(&buttonTexts);
    box.setDetailedText(details);
  }
  ArrowWhileAsking arrow;
  if (kind == MessageKind::kOkCancel || guard == BoxGuard::kGuarded) {
    // A box of a batch: nothing typed before it shows, nor a double press, answers it.
    DiscardPendingInput();
    new TypeAheadGuard(&box);
  }
  box.exec();
  // Closing a box by its close box or Escape counts as its escape button: Cancel, or OK alone.
  return box.clickedButton() == box.button(QMessageBox::Ok) ? QMessageBox::Ok
         : box.button(QMessageBox::Cancel) != nullptr       ? QMessageBox::Cancel
                                                            : QMessageBox::Ok;
}

ArrowWhileAsking::ArrowWhileAsking() {
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    pushed_ = true;
  }
}

ArrowWhileAsking::~ArrowWhileAsking() {
  if (pushed_) {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace tokivo::ui
