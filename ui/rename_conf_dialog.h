// The rename confirmation dialog (template 131): shows the rename listing of one batch and asks
// whether to carry the renames out. It opens at the template's size and may be made larger; the
// listing box grows with it.
#pragma once

#include <QString>

#include "ui/template_dialog.h"

class QPlainTextEdit;
class QPushButton;
class QResizeEvent;
class QTimer;

namespace tokivo::ui {

// DoModal gives 1 for "実行する！", 2 for "やめとく", Escape or the close box.
class CRenameConfDlg : public TemplateDialog {
  Q_OBJECT

 public:
  explicit CRenameConfDlg(QWidget* parent = nullptr);

  // The rename listing, filled by the caller before DoModal. What the user types into the box
  // is read back here on "実行する！", and nobody looks at it afterwards.
  QString listingText;

  void accept() override;
  void done(int result) override;

  // Whether the box holds the whole listing: a long one is put in after the dialog opens, a slice
  // at a time while the dialog answers.
  bool ListingFilled() const;

 protected:
  void OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DoDataExchange(bool saveAndValidate);
  // Puts the next slices of the listing into the box for about forMs (the rest when negative).
  void FillListing(int forMs);

  QPushButton* runButton_ = nullptr;
  QPushButton* declineButton_ = nullptr;
  QPlainTextEdit* listingEdit_ = nullptr;
  QTimer* fillTimer_ = nullptr;
  qsizetype filledTo_ = 0;  // how much of listingText the box has been given
  // Where the template puts the controls that follow the dialog's right and bottom edges.
  QSize templateSize_;
  QRect runAtTemplateSize_;
  QRect declineAtTemplateSize_;
  QRect listingAtTemplateSize_;
};

}  // namespace tokivo::ui
