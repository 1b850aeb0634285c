// An alert the core libraries raise (a file they cannot read, a peer that went away) reaches
// the user in the running program as a message box with its title and text, and the program
// goes on once it is answered.
#include "LayersWindowTest.h"

#include <ZRCore/ZRUtils.h>

#include <QApplication>

namespace {

using namespace wintest;

class CoreAlertWindow : public LayersWindowTest {};

TEST_F(CoreAlertWindow, ACoreAlertShowsAsAMessageBox) {
  ASSERT_TRUE(startInLayers());
  settle(500);
  answerMessage(QStringLiteral("OK"));
  // Raised as the core raises it; the box runs its own loop until it is answered.
  ZRUtilsMessageBoxOK(CFSTR("Cannot read the photo"), CFSTR("%@ is damaged."), CFSTR("Trip.jpg"));
  const QStringList shown = messagesShown();
  ASSERT_EQ(1, shown.size()) << shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.first().contains(QStringLiteral("Cannot read the photo"))) << shown.first().toStdString();
  EXPECT_TRUE(shown.first().contains(QStringLiteral("Trip.jpg is damaged."))) << shown.first().toStdString();
  EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << "the box closed with its answer";
}

}  // namespace
