// The browse module's controller takes every service from the context it was made with:
// built on a context of stand-ins, it listens to the stand-ins' catalogue, previews and
// per-photo settings while it lives, lets them go at its end, and reaches no service of the
// process behind the context.
#include "AppTestSupport.h"
#include "BRController.h"
#include "FakeAppServices.h"
#include "KLExploreSvcListener.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeHost.h>
#include <TestKit/FakeNDService.h>
#include <ZRQtNd/ZRNDService.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(browse_controller_handed_services, ListensToTheHandedServicesAndReachesNoServiceOfTheProcess) {
  apptest::App();
  apptest::FakeAppServices fakes;
  FakeHost host;
  ZRServiceDoor::Watch watch;
  auto controller = std::make_unique<BRController>(&host, BRControllerServices(fakes.context()));
  EXPECT_EQ(1, fakes.catalogue().listenerCount());
  EXPECT_EQ(1, fakes.previewService().listenerCount());
  EXPECT_EQ(1, fakes.photoSettingsService().listenerCount());
  controller.reset();
  EXPECT_EQ(0, fakes.catalogue().listenerCount());
  EXPECT_EQ(0, fakes.previewService().listenerCount());
  EXPECT_EQ(0, fakes.photoSettingsService().listenerCount());
  // The disk caches the controller opened stay with the process's cache manager until
  // nobody uses them, as every browse test leaves them.
  ZRImageCacheMgr::closeUnused();

  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the controller's context";
}

// The catalogue's sidecar listener brings a photo's sidecar up to date through the per-photo
// settings it was handed, and does nothing while they are stopped.
TEST(browse_sidecar_listener_handed_services, UpdatesThroughTheHandedSettingsAndReachesNoServiceOfTheProcess) {
  apptest::App();
  apptest::FakeAppServices fakes;
  ZRServiceDoor::Watch watch;
  KLExploreSvcListener listener(KLServiceAsk(fakes.context(), &KLAppContext::photoSettingsAddRef));
  listener.onUpdateSidecar(QStringLiteral("guid-1"));
  EXPECT_EQ(QStringList{QStringLiteral("updateSidecar:guid-1:0:1")}, fakes.photoSettingsService().calls());

  KLExploreSvcListener stopped(KLServiceAsk<ZRNDService*>([] { return static_cast<ZRNDService*>(nullptr); }));
  stopped.onUpdateSidecar(QStringLiteral("guid-2"));
  EXPECT_EQ(1, fakes.photoSettingsService().calls().size());

  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the listener's settings";
}

}  // namespace
