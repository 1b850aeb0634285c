// The message box with the alert answerer: what is asked, which button the answer
// presses, buttons that keep the box open, the check box and the static forms.
#include <ZRWidgets/MavrelMessageBox.h>

#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

namespace {

// The buttons reach these slots through SLOT strings, so the class needs its meta-object, and the
// moc file included at the end of this file supplies it.
class Receiver : public QObject {
  Q_OBJECT

 public:
  int locate = 0;
  int hide = 0;
  // Not owned. It has to be set before the Hide button is clicked, because onHide uses it without
  // a check.
  MavrelMessageBox* box = nullptr;

 public slots:
  void onLocate() { ++locate; }  // leaves the box open, as a cancelled chooser would
  void onHide() {
    ++hide;
    // Closes the box with result 0, which the test reads back through result().
    box->done(0);
  }
};

class MessageBoxTest : public ::testing::Test {
 protected:
  // The application must exist before a test constructs its first widget.
  void SetUp() override { widgetstest::App(); }
};

TEST_F(MessageBoxTest, StaticFormsAskTheAnswererAndReturnTheChosenButton) {
  struct Case {
    // The four static forms share this signature, so one loop can run them all through a pointer.
    QMessageBox::StandardButton (*show)(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton);
    const char* kind;
    // The index of the button to press, in the order the buttons are asked: 0 is Yes, 1 is No, and
    // -1 stands for Escape.
    int answer;
    QMessageBox::StandardButton expected;
  } const cases[] = {
      {&MavrelMessageBox::warning, "warning", 0, QMessageBox::Yes},
      {&MavrelMessageBox::critical, "critical", 1, QMessageBox::No},
      {&MavrelMessageBox::question, "question", 1, QMessageBox::No},
      {&MavrelMessageBox::information, "information", 0, QMessageBox::Yes},
      {&MavrelMessageBox::question, "question", -1, QMessageBox::No},  // Escape: the No button
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that requests holds that case's question alone and the count of
    // one is exact.
    widgetstest::ScopedAnswerer answerer({c.answer});
    // Yes is passed as the default button, yet the Escape case expects No: dismissing the box does
    // not fall back to the default.
    const QMessageBox::StandardButton result =
        c.show(nullptr, QStringLiteral("Remove Cataloged Folder?"), QStringLiteral("Remove <b>'x'</b>?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    EXPECT_EQ(result, c.expected) << c.kind << " answer " << c.answer;
    ASSERT_EQ(answerer.requests.size(), 1u);
    EXPECT_EQ(answerer.requests[0].kind, QString::fromLatin1(c.kind));
    EXPECT_EQ(answerer.requests[0].title, QStringLiteral("Remove Cataloged Folder?"));
    EXPECT_EQ(answerer.requests[0].text, QStringLiteral("Remove <b>'x'</b>?"));
    // The texts keep their mnemonic ampersand. Their order is what the answer indices in the table
    // rest on.
    EXPECT_EQ(answerer.requests[0].buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
  }
}

TEST_F(MessageBoxTest, AddedButtonsRunTheirReceiverAndMayKeepTheBoxOpen) {
  Receiver receiver;
  // NoButton starts the box empty, so the three buttons added below are the whole count.
  MavrelMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cloud"), QStringLiteral("Locate?"), QMessageBox::NoButton);
  receiver.box = &box;
  // The last argument tells whether a click closes the box. With false that is left to the
  // receiver: onLocate does nothing about it and the box stays, while onHide ends it.
  QPushButton* locate = box.addButton(QStringLiteral("Locate"), QMessageBox::AcceptRole, &receiver, SLOT(onLocate()), false);
  QPushButton* hide = box.addButton(QStringLiteral("Hide"), QMessageBox::AcceptRole, &receiver, SLOT(onHide()), false);
  // Without a receiver or slot the button has nothing to run, and the true makes the click close
  // the box.
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole, nullptr, nullptr, true);
  ASSERT_EQ(box.buttons().size(), 3);
  // Uses show and not exec, since show returns at once and lets the test click the buttons itself.
  box.show();
  locate->click();  // the receiver does not close the box
  EXPECT_EQ(receiver.locate, 1);
  EXPECT_TRUE(box.isVisible()) << "a button that keeps the box open did close it";
  hide->click();  // the receiver ends the box itself
  EXPECT_EQ(receiver.hide, 1);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), 0);

  // Hide closed the box, so it must be shown again before Cancel can be seen to close it.
  box.show();
  cancel->click();
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.clickedButton(), cancel);
}

TEST_F(MessageBoxTest, AnAnswerTicksTheCheckBoxAndDoModalTellsOk) {
  // Adding kAnswerCheckBox to a button index also ticks the check box. DoModal gives 0 for Ok and
  // 1 for Cancel or Escape. In the third case the answer is Cancel with the box ticked, and the
  // tick is kept although the user cancelled.
  struct Case {
    int answer;
    int doModal;
    bool ticked;
  } const cases[] = {{0 + MavrelMessageBox::kAnswerCheckBox, 0, true},
                     {0, 0, false},
                     {1 + MavrelMessageBox::kAnswerCheckBox, 1, true},
                     {-1, 1, false}};
  for (const Case& c : cases) {
    widgetstest::ScopedAnswerer answerer({c.answer});
    MavrelMessageBox box(QStringLiteral("Corvane Resize"), QStringLiteral("Flatten?"),
                         QStringLiteral("Layers will be merged."), QMessageBox::Ok | QMessageBox::Cancel, nullptr,
                         true);
    ASSERT_NE(box.checkBox(), nullptr);
    // Checked before DoModal, so a tick found afterwards can only come from the answer.
    EXPECT_FALSE(box.isDontShowMeThisAgainChecked());
    EXPECT_EQ(box.DoModal(), c.doModal) << "answer " << c.answer;
    EXPECT_EQ(box.isDontShowMeThisAgainChecked(), c.ticked) << "answer " << c.answer;
    EXPECT_EQ(box.informativeText(), QStringLiteral("Layers will be merged."));
  }
}

TEST_F(MessageBoxTest, CustomButtonsAnswerLikeAUsersChoice) {
  // Index 1 is the second button added, Replace. Both buttons have the same role, so the test
  // compares pointers to tell which one was pressed.
  widgetstest::ScopedAnswerer answerer({1});
  MavrelMessageBox box;
  box.setWindowTitle(QStringLiteral("Layer Masks"));
  QPushButton* keep = box.addButton(QStringLiteral("Keep"), QMessageBox::AcceptRole, nullptr, nullptr, true);
  QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole, nullptr, nullptr, true);
  // The check box is not one of the buttons asked, so it does not shift their indices. It stays
  // unticked because the answer is a bare 1.
  QCheckBox* all = box.insertCheckboxBelowText(QStringLiteral("Apply to All"));
  box.exec();
  EXPECT_EQ(box.clickedButton(), replace);
  EXPECT_NE(box.clickedButton(), keep);
  EXPECT_FALSE(all->isChecked());
  ASSERT_EQ(answerer.requests.size(), 1u);
  EXPECT_EQ(answerer.requests[0].buttons, (QStringList{QStringLiteral("Keep"), QStringLiteral("Replace")}));
  // A box that was given no icon is asked as a plain message.
  EXPECT_EQ(answerer.requests[0].kind, QStringLiteral("message"));
}

TEST_F(MessageBoxTest, TextIsPlain) {
  // The text looks like an image tag, but the box must treat it as characters and not load or
  // render it.
  MavrelMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("<img src=x>"));
  EXPECT_EQ(box.textFormat(), Qt::PlainText);
}

}  // namespace

#include "MessageBoxTest.moc"
