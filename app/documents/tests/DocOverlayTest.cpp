// A module's custom overlay: the preview overlay's messages reach the connected callbacks
// in order (one registration per function), visibility and enabling pass through, the
// device pixel ratio comes from the view it is registered on and is kept, and a view that
// outlives the overlay object no longer calls into it. A document makes such overlays and
// registers them on its old previewer's view only.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLDocTab.h"
#include "KLOverlay.h"
#include "KLPreviewWidget.h"

#include <ZRCore/ZRErrors.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

struct Received {
  std::string callback;
  void* handlerData;
};
std::vector<Received> gReceived;

void first(ZRMessageParams* params) { gReceived.push_back({"first", params->GetHandlerData()}); }
void second(ZRMessageParams* params) { gReceived.push_back({"second", params->GetHandlerData()}); }

class DocOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    gReceived.clear();
    mModel = ZRPreviewModelCreate();
    mView = ZRPreviewViewCreate(mModel);
    ASSERT_EQ(0, ZRPreviewViewSetCanvasSize(mView, ZRSize{100, 100}));
    ASSERT_EQ(0, ZRPreviewViewSetViewportSize(mView, ZRSize{100, 100}));
    mOverlay = new KLOverlay();
    __ZRPreviewOverlay* preview = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
    ASSERT_EQ(0, mOverlay->initialize(nullptr, preview, kHBXOverlayTypeCustom));
    ZRPreviewOverlayRelease(preview);  // the overlay object holds it now
    ASSERT_EQ(0, ZRPreviewViewRegisterOverlay(mView, mOverlay->overlay()));
  }
  void TearDown() override {
    if (mOverlay != nullptr) mOverlay->Release();
    ZRPreviewViewRelease(mView);
    ZRPreviewModelRelease(mModel);
  }
  void click() {
    ZRMessageParams* params = ZRMessageParamsCreate(kZRMessageMouseDown);
    auto* mouse = new ZRMouse(ZRPoint{10, 10}, 1.0f, false);
    params->AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    mouse->Release();
    EXPECT_EQ(0, ZRPreviewViewSendInput(mView, params));
    ZRMessageParamsRelease(params);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Received& r : gReceived) out.push_back(r.callback);
    return out;
  }

  __ZRPreviewModel* mModel = nullptr;
  __ZRPreviewView* mView = nullptr;
  KLOverlay* mOverlay = nullptr;
};

TEST_F(DocOverlay, MessagesReachEachConnectedFunctionOnceInOrder) {
  int a = 0, b = 0;
  mOverlay->setVisible(true);
  mOverlay->connect(&first, &a);
  mOverlay->connect(&first, &b);  // the same function again: kept once, with the first user
  mOverlay->connect(&second, &b);
  click();
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), names());
  for (const Received& r : gReceived) EXPECT_EQ(static_cast<void*>(mOverlay), r.handlerData);

  // Disconnecting needs the function and the user it was connected with.
  mOverlay->disconnect(&first, &b);
  gReceived.clear();
  click();
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), names());
  mOverlay->disconnect(&first, &a);
  gReceived.clear();
  click();
  EXPECT_EQ((std::vector<std::string>{"second"}), names());

  // A disabled overlay receives no input; visibility and enabling are the preview overlay's.
  mOverlay->setEnabled(false);
  EXPECT_FALSE(ZRPreviewOverlayIsEnabled(mOverlay->overlay()));
  gReceived.clear();
  click();
  EXPECT_TRUE(gReceived.empty());
  EXPECT_TRUE(mOverlay->isVisible());
  ZRPreviewOverlaySetVisible(mOverlay->overlay(), false);
  EXPECT_FALSE(mOverlay->isVisible());

  // A message the custom type does not take is refused by the preview overlay.
  ZRMessageParams* message = ZRMessageParamsCreate(ZRFourCharCode("zmMU"));
  EXPECT_EQ(kZRBadArgumentErr, mOverlay->sendMessage(message));
  ZRMessageParamsRelease(message);
}

TEST_F(DocOverlay, DevicePixelRatioComesFromTheRegisteredViewAndIsKept) {
  ASSERT_EQ(0, ZRPreviewViewSetDevicePixelRatio(mView, 2.0f));
  EXPECT_EQ(0.0f, mOverlay->devicePixelRatio());  // not registered yet
  mOverlay->setView(mView);
  EXPECT_EQ(2.0f, mOverlay->devicePixelRatio());
  ASSERT_EQ(0, ZRPreviewViewSetDevicePixelRatio(mView, 1.0f));
  EXPECT_EQ(2.0f, mOverlay->devicePixelRatio());
}

TEST_F(DocOverlay, AViewThatOutlivesTheOverlayObjectNoLongerCallsIt) {
  int a = 0;
  mOverlay->connect(&first, &a);
  mOverlay->Release();  // the view still holds the preview overlay
  mOverlay = nullptr;
  click();
  EXPECT_TRUE(gReceived.empty());
}

// An overlay that the application did not make.
class ForeignOverlay : public HBXOverlay {
 public:
  bool isVisible() override { return true; }
  void setVisible(bool) override {}
  bool isEnabled() override { return true; }
  void setEnabled(bool) override {}
  float devicePixelRatio() override { return 1.0f; }
  int32_t sendMessage(ZRMessageParams*) override { return 0; }
};

TEST(DocOverlays, ADocumentsOverlayReceivesThePreviewsInputWhileRegistered) {
  apptest::App();
  gReceived.clear();
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  __ZRDoc* native = doctest::makeLayeredDoc(40, 30, 8, {{"Red", {1, 0, 0, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(80, 60);
  KLPreviewWidget* widget = tab->previewWidget();
  __ZRPreviewView* view = widget->imagingViewRef();
  const int32_t before = ZRPreviewViewGetOverlayCount(view);

  EXPECT_EQ(-1, doc->createCustomOverlay(nullptr));
  void* made = nullptr;
  ASSERT_EQ(0, doc->createCustomOverlay(&made));
  ASSERT_NE(nullptr, made);
  auto* overlay = static_cast<HBXOverlay*>(made);
  int context = 0;
  ASSERT_EQ(0, doc->registerOverlay(overlay, &first, &context));
  EXPECT_EQ(before + 1, ZRPreviewViewGetOverlayCount(view));
  overlay->setVisible(true);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_FALSE(gReceived.empty());
  EXPECT_EQ("first", gReceived.front().callback);

  ASSERT_EQ(0, doc->unregisterOverlay(overlay, &first, &context));
  EXPECT_EQ(before, ZRPreviewViewGetOverlayCount(view));
  gReceived.clear();
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(gReceived.empty());
  // Not registered any more: the view says so.
  EXPECT_EQ(kZRNotFoundErr, doc->unregisterOverlay(overlay, &first, &context));
  ForeignOverlay foreign;
  EXPECT_EQ(kZRBadArgumentErr, doc->registerOverlay(&foreign, &first, &context));

  // The overlay stays usable after its document is gone (modules may hold it longer).
  tab.reset();
  doc->Release();
  EXPECT_EQ(1.0f, overlay->devicePixelRatio());

  // Only the old previewer takes overlays.
  auto* coreViewDoc = new KLDoc(apptest::context());
  coreViewDoc->setPreviewType(kHBXPreviewerCoreView);
  EXPECT_EQ(kZRNotSupportedErr, coreViewDoc->registerOverlay(overlay, &first, &context));
  EXPECT_EQ(0, coreViewDoc->unregisterOverlay(overlay, &first, &context));
  coreViewDoc->Release();
}

}  // namespace
