// The shell's readers of the catalogue read the catalogue they were handed: built on a
// context of stand-ins, the preview service's metadata tools and the browsers' metadata
// delegate answer from the stand-ins' catalogue and settings, and reach no service of the
// process behind it.
#include "AppServicesForTests.h"
#include "AppTestSupport.h"
#include "FakeAppServices.h"
#include "KLAppServices.h"
#include "KLBrowseMetadataDelegate.h"
#include "KLCopyPasteBuffer.h"
#include "KLPreviewSvcMetadataTools.h"
#include "KLServiceAsk.h"
#include "KLSettings.h"

#include <TestKit/FakeCatalogue.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRWidgets/BItemMetadataParams.h>

#include <CoreFoundation/CFData.h>
#include <ZRCore/ZRHeld.h>

#include <gtest/gtest.h>

namespace {

// A photo of the stand-ins' catalogue with a record of its size and rating.
ZRExploreKey addPhoto(FakeCatalogue& catalogue, const char* path, int32_t width, int32_t height, int32_t rating) {
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  EXPECT_EQ(0, catalogue.makePhoto(ZRQtPath(QString::fromLatin1(path)), item, made, nullptr));
  const ZRExploreKey key = item->key();
  item->Release();
  ZRExplorePhoto* photo = nullptr;
  EXPECT_EQ(0, catalogue.readPhotoCopy(key, photo, nullptr));
  auto* properties = new ZRExploreMetadataProperties();
  properties->setDimensions(width, height);
  properties->setRating(rating);
  photo->setMetadataProperties(properties);
  properties->Release();
  EXPECT_EQ(0, catalogue.update(photo, kExploreUpdateMetadata));
  photo->Release();
  return key;
}

TEST(shell_handed_services, TheCatalogueReadersAnswerFromTheHandedCatalogueAndReachNoServiceOfTheProcess) {
  apptest::App();
  apptest::FakeAppServices fakes;
  const ZRExploreKey known = addPhoto(fakes.catalogue(), "/handed/IMG_7.CR2", 320, 200, 4);
  ZRServiceDoor::Watch watch;
  {
    const KLAppContext context = fakes.context();
    auto* tools = new KLPreviewSvcMetadataTools(context.exploreAddRef(), KLServiceAsk{context, &KLAppContext::settings});
    ZRSize bounds{-1, -1};
    EXPECT_EQ(0, tools->getDocBounds(known, bounds));
    EXPECT_EQ(320, bounds.width);
    EXPECT_EQ(200, bounds.height);
    int32_t orientation = 0, second = 0;
    QString make, model;
    CImageFormatLensData* lens = nullptr;
    ZRSize size{-1, -1};
    EXPECT_EQ(0, tools->getMetadata(known, orientation, second, make, model, lens, size));
    EXPECT_EQ(320, size.width);
    EXPECT_EQ(nullptr, lens) << "the record names no lens";
    tools->Release();

    auto* delegate = new KLBrowseMetadataDelegate(KLServiceAsk{context, &KLAppContext::explore});
    BItemMetadataParams params;
    EXPECT_EQ(0, delegate->get(known, params));
    EXPECT_EQ(4, params.rating);
    BItemMetadataParams unknown;
    EXPECT_NE(0, delegate->get(ZRExploreKey(QStringLiteral("/handed/none.jpg")), unknown)) << "not in the catalogue";
    delegate->Release();
  }
  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the handed ones";
}

// The buffer of copied settings is the owner's: the buffer's own door answers the one the
// owner of the services hands out, and a context of stand-ins hands a buffer of its own, so a
// copy made on the stand-ins never reaches the process's buffer.
TEST(shell_handed_services, TheCopyBufferIsTheOwnersAndTheStandInsHoldTheirOwn) {
  apptest::App();
  ZRHeldCore<KLCopyPasteBuffer> owners(apptest::services().copyBufferAddRef());
  ZRHeldCore<KLCopyPasteBuffer> door(KLCopyPasteBuffer::sharedInstanceAddRef());
  ASSERT_TRUE(owners);
  EXPECT_EQ(owners.get(), door.get());
  owners->setCopyOfSettings(nullptr);

  apptest::FakeAppServices fakes;
  ZRServiceDoor::Watch watch;
  ZRHeldCore<KLCopyPasteBuffer> standIn(fakes.context().copyBufferAddRef());
  ASSERT_TRUE(standIn);
  EXPECT_NE(owners.get(), standIn.get());
  EXPECT_FALSE(standIn->hasCopy());
  CFDataRef archive = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("x"), 1);
  standIn->setCopyOfSettings(archive);
  CFRelease(archive);
  EXPECT_TRUE(standIn->hasCopy());
  EXPECT_FALSE(owners->hasCopy());
  EXPECT_FALSE(door->hasCopy());
  EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the stand-ins";
}

}  // namespace
