// The edge-aware brush's help in the Layers module: turning the brush on with the masking
// brush bar's check box shows the help with its words, once per turning-on; its
// "Don't show this again" ticked and OK keeps it away from then on, also after a restart.
#include "LayersWindowTest.h"

#include "KLSettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>

namespace {

using namespace wintest;

class LayersKestinBrushHelp : public LayersWindowTest {
 protected:
  KLDoc* openPhoto() {
    const QString psd = homePath(QStringLiteral("Flat.psd"));
    const auto twoTones = [](int x, int) { return Rgba{x < 100 ? 0.8f : 0.2f, 0.3f, 0.4f, 1}; };
    if (!writeLayeredPsd(psd, 200, 150, {{QStringLiteral("Photo"), twoTones}})) return nullptr;
    return openWithFileMenu(psd);
  }

  // The bar's "Kestin Brush" check box as the user sees it.
  static QCheckBox* brushCheckBox() {
    return find<QCheckBox>([](QCheckBox* box) {
      return box->objectName() == QLatin1String("mKestinBrushCheckBox") && box->isVisible();
    });
  }

  // Clicks the bar's check box and waits for it to take the state.
  static bool clickBrushCheckBox(bool wanted) {
    QCheckBox* box = brushCheckBox();
    if (box == nullptr) return false;
    click(box);
    return waitUntil([box, wanted] { return box->isChecked() == wanted; }, 5000);
  }

  // Every help box that shows is answered as a user does: its "Don't show this again"
  // ticked when mTick says so, then OK. What it showed is kept, and how many showed.
  struct Seen {
    int count = 0;
    QString title, text, informative, checkBoxText;
  };
  Seen mSeen;
  bool mTick = false;

  void answerEveryHelp() {
    whenModal([this](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr || box->objectName() != QLatin1String("MavrelKestinBrushHelpDialog")) return false;
      answerEveryHelp();  // the next one too
      settle(300);
      ++mSeen.count;
      mSeen.title = box->windowTitle();
      mSeen.text = box->text();
      mSeen.informative = box->informativeText();
      mSeen.checkBoxText.clear();
      if (QCheckBox* notAgain = box->checkBox()) {
        mSeen.checkBoxText = notAgain->text();
        if (mTick) {
          click(notAgain);
          settle(100);
        }
      }
      shot(mTick ? QStringLiteral("help-ticked") : QStringLiteral("help"));
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) click(button);
      return true;
    });
  }
};

TEST_F(LayersKestinBrushHelp, ShownAtEachTurningOnUntilTheUserTicksDontShowAgain) {
  if (phase() == 2) {
    // The choice outlived the program: turning the brush on after a restart shows nothing.
    answerEveryHelp();
    ASSERT_TRUE(startInLayers());
    ASSERT_NE(nullptr, openPhoto());
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
    EXPECT_FALSE(KLSettings::sharedInstance()->showKestinBrushExampleDialog());
    ASSERT_NE(nullptr, brushCheckBox());
    if (brushCheckBox()->isChecked()) {
      ASSERT_TRUE(clickBrushCheckBox(false));
    }
    ASSERT_TRUE(clickBrushCheckBox(true));
    settle(1000);
    EXPECT_EQ(0, mSeen.count);
    shot(QStringLiteral("after-restart"));
    EXPECT_TRUE(quit());
    return;
  }

  answerEveryHelp();
  ASSERT_TRUE(startInLayers());
  ASSERT_NE(nullptr, openPhoto());
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
  ASSERT_NE(nullptr, brushCheckBox()) << "the masking brush's bar shows the edge-aware brush's check box";
  ASSERT_FALSE(brushCheckBox()->isChecked());
  EXPECT_TRUE(KLSettings::sharedInstance()->showKestinBrushExampleDialog()) << "a fresh start shows the help";

  // First turning-on: the help with its words and its check box; closed with OK alone.
  ASSERT_TRUE(clickBrushCheckBox(true));
  ASSERT_TRUE(waitUntil([&] { return mSeen.count > 0; }, 10000)) << "turning the brush on shows the help";
  EXPECT_EQ(QStringLiteral("Kestin Brush"), mSeen.title);
  EXPECT_EQ(QStringLiteral("Paint along the edges of the photo"), mSeen.text);
  EXPECT_TRUE(mSeen.informative.contains(QLatin1String("Threshold"))) << mSeen.informative.toStdString();
  EXPECT_TRUE(mSeen.informative.contains(QLatin1String("Transition"))) << mSeen.informative.toStdString();
  EXPECT_EQ(QStringLiteral("Don't show this again"), mSeen.checkBoxText);
  settle(500);
  EXPECT_EQ(1, mSeen.count) << "one help per turning-on";
  EXPECT_TRUE(KLSettings::sharedInstance()->showKestinBrushExampleDialog()) << "OK alone keeps showing it";

  // Turning off shows nothing; turning on again shows it again, and this time the user
  // ticks "Don't show this again".
  ASSERT_TRUE(clickBrushCheckBox(false));
  settle(500);
  EXPECT_EQ(1, mSeen.count) << "turning the brush off shows nothing";
  mTick = true;
  ASSERT_TRUE(clickBrushCheckBox(true));
  ASSERT_TRUE(waitUntil([&] { return mSeen.count > 1; }, 10000)) << "shown again while the user allows it";
  settle(500);
  EXPECT_EQ(2, mSeen.count);
  EXPECT_FALSE(KLSettings::sharedInstance()->showKestinBrushExampleDialog()) << "the tick is kept";

  // From now on the brush turns off and on without a word.
  ASSERT_TRUE(clickBrushCheckBox(false));
  ASSERT_TRUE(clickBrushCheckBox(true));
  settle(1000);
  EXPECT_EQ(2, mSeen.count);
  EXPECT_TRUE(brushCheckBox()->isChecked()) << "the brush is on";
  shot(QStringLiteral("on-without-help"));

  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
