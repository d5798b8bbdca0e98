// The desktop tool's last resort: a failure that escaped every window is one line on
// standard error and the same cause in a box the user dismisses, then status 1.
#include "gui/shell/unexpected_failure.hpp"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <new>

#include "gui/common/ui_script.hpp"

namespace pravex::gui {
namespace {

TEST(UnexpectedFailure, OneLineAndABoxThenStatusOne) {
  UiScript script;
  QString text;
  script.on_window(QString::fromLatin1(kUnexpectedFailureTitle), [&](QWidget* w) {
    text = qobject_cast<QMessageBox*>(w)->text();
    QTest::keyClick(w, Qt::Key_Return);
  });
  script.start();
  testing::internal::CaptureStderr();
  const int status = report_unexpected_failure(std::make_exception_ptr(std::bad_alloc()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_EQ(status, 1);
  // One line of ours (the platform plugin may add lines of its own).
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), "pravex: out of memory\n");
  EXPECT_EQ(err.find("pravex:", 1), std::string::npos) << err;
  EXPECT_EQ(text, QStringLiteral("Pravex has to stop: out of memory."));
}

}  // namespace
}  // namespace pravex::gui
