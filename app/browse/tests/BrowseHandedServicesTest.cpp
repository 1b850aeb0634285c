// The browse room's shared parts and commands that once reached for the process's catalogue,
// previews or per-photo settings work on the services they are handed: built on stand-ins,
// each uses the stand-in and reaches no service of the process behind it.
#include "AppTestSupport.h"
#include "BRCatalogCmd.h"
#include "BRPreviewGeneratorBridge.h"
#include "BRUndoCmdApplyPreset.h"
#include "EditCommandsTestSupport.h"
#include "FakeAppServices.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakeNDService.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using namespace edittest;

TEST(browse_handed_services, ThePreviewMakersBridgeListensToTheHandedPreviewsOnly) {
  apptest::App();
  apptest::FakeAppServices fakes;
  ZRServiceDoor::Watch watch;
  auto* bridge = new BRPreviewGeneratorBridge(BRPreviewServices(fakes.context()));
  EXPECT_EQ(1, fakes.previewService().listenerCount()) << "the bridge hears the handed previews' jobs";
  EXPECT_NE(-1, bridge->clientID());
  bridge->Release();
  EXPECT_EQ(0, fakes.previewService().listenerCount()) << "and leaves them at its end";
  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the handed ones";
}

TEST(browse_handed_services, CataloguingRunsOnTheHandedCatalogue) {
  apptest::App();
  apptest::FakeAppServices fakes;
  // The progress window is the process's in every run; the catalogue is the handed one.
  MavrelProgressMgr& progress = *MavrelProgressMgr::sharedInstance();
  const ZRExploreKey folder(QStringLiteral("/photos/Trip"));
  ZRServiceDoor::Watch watch;
  {
    BRCatalogCmd command(progress, KLServiceAsk(fakes.context(), &KLAppContext::exploreAddRef));
    EXPECT_EQ(0, command.catalogFolder({folder}, 2, nullptr));
  }
  EXPECT_EQ(QStringList{QStringLiteral("catalogFolderSync:/photos/Trip:2")}, fakes.catalogue().calls());
  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the handed ones";
}

TEST(browse_handed_services, APresetIsAppliedAndTakenBackOnTheHandedPerPhotoSettings) {
  apptest::App();
  apptest::FakeAppServices fakes;
  FakeNDService& settings = fakes.photoSettingsService();
  Ref<PCStackCtrlr> source = NewStack();
  AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleVintage);
  CF<CFDataRef> archive(ArchiveOf(source.get()));
  Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
  preset->setName(QStringLiteral("Vintage"));
  preset->setUsage(2);
  preset->setPluginID({ProcessType()});
  preset->setData(archive.get());
  ASSERT_EQ(0, settings.savePreset(preset.get(), false));
  const QString photo = QStringLiteral("g1");
  auto types = [&settings, &photo] {
    QList<QString> held;
    settings.getSettingTypesForPhoto(photo, held);
    return held;
  };
  ASSERT_EQ(QList<QString>(), types());

  ZRServiceDoor::Watch watch;
  QUndoStack stack;
  auto* command = new BRUndoCmdApplyPreset(KLServiceAsk(fakes.context(), &KLAppContext::photoSettingsAddRef),
                                           preset->getUUID(), {photo}, nullptr, [] {});
  stack.push(command);
  ASSERT_EQ(0, command->result());
  EXPECT_EQ(ProcessType(), command->presetModule());
  EXPECT_EQ(QList<QString>{ProcessType()}, types()) << "the redo wrote the handed service's record";
  stack.undo();
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(QList<QString>(), types()) << "the undo took the record away again";
  // Reading the preset's stack reaches the frameworks' filter table, and the stand-in looks
  // for an installed catalogue as the real service does; neither is the command's reach.
  EXPECT_FALSE(watch.reached().contains(QStringLiteral("per-photo settings service")))
      << watch.reached().join(QStringLiteral(", ")).toStdString();
}

}  // namespace
