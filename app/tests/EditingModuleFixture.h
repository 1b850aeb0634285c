// The editing module on a fake host with one grey photo of 1000 x 800 as its target:
// the module started, the right panel's pane containers, the zoom slider and a core view
// controller in place, and helpers to activate and leave a personality. Shared by the
// editing module's tests.
#pragma once

#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingTestSupport.h"

#include "KLSettings.h"
#include "PCPlugin.h"
#include "ZRCoreStackPaneColorTone.h"

#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace edittest {

class EditingModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_EQ(0, edittest::RegisterStackModelOnce());
    for (auto* panes : {&mOverall, &mOverallAdd, &mLocal, &mLocalAdd}) *panes = std::make_unique<MavrelPanes>();
    mHost.overallPanes = mOverall.get();
    mHost.overallAddPanes = mOverallAdd.get();
    mHost.localPanes = mLocal.get();
    mHost.localAddPanes = mLocalAdd.get();
    mSlider = std::make_unique<MavrelSmallBigSliderWidget>();
    mHost.slider = mSlider.get();
    // The view a photo of 1000 x 800 fits at 0.35.
    mView = new ZRCoreViewController();
    mView->setViewSize(QSize(350, 400));
    mHost.viewController = mView;

    mDoc = std::make_unique<FakeDoc>(ZRRect{0, 0, 1000, 800}, 8, 4);
    __ZRImage* grey = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 1000, 800}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                                          &grey));
    const float values[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    ASSERT_EQ(0, ZRImageFillColor(grey, values, 0, 3));
    QString name = QStringLiteral("Photo");
    int32_t layer = 0;
    ASSERT_EQ(0, mDoc->makeNewLayer(name, 0, 0, grey, nullptr, layer));
    ZRImageRelease(grey);
    mDoc->setTargetLayer(layer);
    mHost.target = mDoc.get();

    mModule = new PCPlugin(apptest::context());
    ASSERT_EQ(0, mModule->startup(&mHost, nullptr));
  }
  void TearDown() override {
    // A test stopped half-way leaves the module as the manager would at quit.
    if (mActiveRun != nullptr) mModule->deactivate(*mActiveRun, kHBXExitModeLeave);
    mModule->shutdown();
    delete mModule;
    mView->Release();
    KLSettings::destroySharedInstance();
  }

  int32_t activate(HBXRunInfo& run, const QString& personality) {
    run.personalityID = personality;
    // The personality's settings store, as the module manager hands it over.
    if (run.settings() == nullptr) {
      HBXSettings* settings = nullptr;
      EXPECT_EQ(0, HBXSettings::create(QStringLiteral("EditingModuleTest"), settings));
      run.setSettings(settings);
    }
    const int32_t result = mModule->activate(run);
    mActiveRun = result == 0 ? &run : nullptr;
    return result;
  }
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) {
    mActiveRun = nullptr;
    return mModule->deactivate(run, mode);
  }
  // A run record that lives as long as the test, as the manager's records do.
  HBXRunInfo& newRun() { return mRuns.emplace_back(); }
  ZRCoreStackPaneColorTone* toneAndColor() const { return mOverall->findChild<ZRCoreStackPaneColorTone*>(); }
  // Exposure as the user types it into the Tone & Color pane.
  void typeExposure(const QString& text) {
    ZRCoreStackPaneColorTone* pane = toneAndColor();
    ASSERT_NE(nullptr, pane);
    QLineEdit* field = pane->ui()->exposureSlider->lineEdit();
    ASSERT_NE(nullptr, field);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  double exposure() const { return toneAndColor()->ui()->exposureSlider->value(); }

  FakeHost mHost;
  std::unique_ptr<FakeDoc> mDoc;
  std::unique_ptr<MavrelPanes> mOverall, mOverallAdd, mLocal, mLocalAdd;
  std::unique_ptr<MavrelSmallBigSliderWidget> mSlider;
  ZRCoreViewController* mView = nullptr;  // one reference
  PCPlugin* mModule = nullptr;            // owned
  std::list<HBXRunInfo> mRuns;
  HBXRunInfo* mActiveRun = nullptr;  // the record of the activation in force
};

}  // namespace edittest
