// The rename confirmation dialog.
#include "ui/rename_conf_dialog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "ui/template_texts.h"

namespace tokivo::ui {
namespace {

// A box holds a long listing slowly (a hundred thousand lines take a third of a second and more),
// so it opens with the lines that any screen can show and takes the rest in slices while the
// dialog answers: the lines it opens with, the lines of a slice, and a slice's time.
constexpr int kLinesAtOpen = 1000;
constexpr int kLinesASlice = 1000;
constexpr int kSliceMs = 15;

// Where the line that ends `lines` lines after `from` ends (after its line feed), or the end.
qsizetype EndOfLines(const QString& text, qsizetype from, int lines) {
  qsizetype at = from;
  for (int i = 0; i < lines; ++i) {
    const qsizetype lineFeed = text.indexOf(u'\n', at);
    if (lineFeed < 0) {
      return text.size();
    }
    at = lineFeed + 1;
  }
  return at;
}

}  // namespace

CRenameConfDlg::CRenameConfDlg(QWidget* parent)
    : TemplateDialog(parent,
                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                     {131, kConfirmCaption, "MS Shell Dlg", 8, 282, 161}) {
  // Template order, which is also the tab order.
  runButton_ = new QPushButton(QString::fromUtf8(kConfirmRunText), this);
  runButton_->setObjectName(QString::number(kIdOk));
  runButton_->setGeometry(DialogUnitsToPixels(units(), 162, 11, 50, 14));
  runButton_->setDefault(true);
  connect(runButton_, &QPushButton::clicked, this, &CRenameConfDlg::accept);

  declineButton_ = new QPushButton(QString::fromUtf8(kConfirmDeclineText), this);
  declineButton_->setObjectName(QString::number(kIdCancel));
  declineButton_->setGeometry(DialogUnitsToPixels(units(), 225, 11, 50, 14));
  connect(declineButton_, &QPushButton::clicked, this, &CRenameConfDlg::reject);

  // Multi-line, no wrapping, a vertical scroll bar always there, and a horizontal one when a line
  // is wider than the box (wide lines also scroll with the caret).
  listingEdit_ = new QPlainTextEdit(this);
  listingEdit_->setObjectName(QString::number(kIdListingEdit));
  listingEdit_->setGeometry(DialogUnitsToPixels(units(), 14, 28, 253, 120));
  listingEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listingEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listingEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  listingEdit_->setTabChangesFocus(true);
  listingEdit_->setReadOnly(false);

  fillTimer_ = new QTimer(this);
  fillTimer_->setInterval(0);
  connect(fillTimer_, &QTimer::timeout, this, [this] { FillListing(kSliceMs); });

  auto* heading = new QLabel(QString::fromUtf8(kConfirmHeadingText), this);
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  heading->setGeometry(DialogUnitsToPixels(units(), 15, 14, 112, 8));
  MarkGroupStart(heading);

  // The template's size is the smallest; a long listing may be given more room.
  templateSize_ = size();
  runAtTemplateSize_ = runButton_->geometry();
  declineAtTemplateSize_ = declineButton_->geometry();
  listingAtTemplateSize_ = listingEdit_->geometry();
  setMinimumSize(templateSize_);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  // "実行する！" holds the focus when the dialog opens; a double press must not reach it.
  GuardAgainstTypeAhead();
}

void CRenameConfDlg::resizeEvent(QResizeEvent* event) {
  // The buttons keep their distance from the right edge; the listing box takes the rest.
  const int grownWidth = width() - templateSize_.width();
  const int grownHeight = height() - templateSize_.height();
  runButton_->setGeometry(runAtTemplateSize_.translated(grownWidth, 0));
  declineButton_->setGeometry(declineAtTemplateSize_.translated(grownWidth, 0));
  listingEdit_->setGeometry(listingAtTemplateSize_.adjusted(0, 0, grownWidth, grownHeight));
  TemplateDialog::resizeEvent(event);
}

void CRenameConfDlg::accept() {
  FillListing(-1);  // what is read back is the whole listing with the user's changes
  DoDataExchange(true);
  TemplateDialog::accept();
}

void CRenameConfDlg::done(int result) {
  fillTimer_->stop();
  TemplateDialog::done(result);
}

bool CRenameConfDlg::ListingFilled() const { return filledTo_ >= listingText.size(); }

void CRenameConfDlg::FillListing(int forMs) {
  if (ListingFilled()) {
    return;
  }
  QElapsedTimer slice;
  slice.start();
  // Appended at the end by a cursor of its own: the user's caret, selection and view stay where
  // they are, and what the user has typed meanwhile stays too.
  QTextCursor end(listingEdit_->document());
  end.movePosition(QTextCursor::End);
  do {
    const qsizetype to = EndOfLines(listingText, filledTo_, kLinesASlice);
    end.insertText(listingText.mid(filledTo_, to - filledTo_));
    filledTo_ = to;
  } while (!ListingFilled() && (forMs < 0 || slice.elapsed() < forMs));
  if (ListingFilled()) {
    fillTimer_->stop();
    // The appended slices are no edit of the user's: Undo starts from the whole listing.
    listingEdit_->document()->setUndoRedoEnabled(true);
  }
}

void CRenameConfDlg::OnInitDialog() {
  DoDataExchange(false);
  runButton_->setFocus(Qt::OtherFocusReason);
}

void CRenameConfDlg::DoDataExchange(bool saveAndValidate) {
  if (saveAndValidate) {
    listingText = listingEdit_->toPlainText();
  } else {
    // The caret and the view start at the first line.
    filledTo_ = EndOfLines(listingText, 0, kLinesAtOpen);
    listingEdit_->setPlainText(listingText.left(filledTo_));
    if (!ListingFilled()) {
      listingEdit_->document()->setUndoRedoEnabled(false);
      fillTimer_->start();
    }
  }
}

}  // namespace tokivo::ui
