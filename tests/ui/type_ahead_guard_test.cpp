// A guarded box that appears while another program is active asks for attention and takes no
// Enter, however long it waits, until the user brings it forward; then the quiet time starts.
#include "ui/type_ahead_guard.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>

#include "tests/ui/modal_script.h"

namespace tokivo::ui {
namespace {

TEST(TypeAheadGuardTest, ABoxShownBehindAnotherProgramWaitsToBeBroughtForward) {
  QDialog dialog;
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  int clicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
  bool programIsActive = false;  // another program holds the keyboard as the box appears
  new TypeAheadGuard(&dialog, [&] { return programIsActive; });
  const auto pressEnter = [&] {
    QTest::keyClick(ok, Qt::Key_Return);
    return clicks;
  };

  QShowEvent shown;
  QCoreApplication::sendEvent(&dialog, &shown);
  EXPECT_TRUE(dialog.testAttribute(Qt::WA_ShowWithoutActivating)) << "it took the keyboard";
  test_support::WaitOutTypeAheadQuietTime();
  EXPECT_EQ(pressEnter(), 0) << "taken before the box was brought forward";

  // The user brings it forward: the quiet time runs from then.
  programIsActive = true;
  QEvent activated(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&dialog, &activated);
  EXPECT_EQ(pressEnter(), 0) << "taken at once after it came forward";
  test_support::WaitOutTypeAheadQuietTime();
  EXPECT_EQ(pressEnter(), 1);
}

}  // namespace
}  // namespace tokivo::ui
