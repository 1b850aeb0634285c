// The browse module's file commands on the real catalogue and settings service: rename, new
// folder, trash and restore, each undone through the browse module's undo; the catalogue
// records and the settings sidecars follow the files.
#include "BrowsePhotosFixture.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"
#include "FileOpTestSupport.h"

#include "BRFileOpBrowseSide.h"
#include "KLFileOpModuleSide.h"
#include "KLFileOpServiceDelegateShared.h"
#include "KLPhotoSettingsLookup.h"

#include <memory>

namespace fileoptest {
namespace {

// Runs the settings service beside the catalogue of the base fixture, tied together by the
// catalogue's guid. Settings are filed under a photo's guid and not under its path, which is why
// the tests compare guids before and after a file moves.
class fileop_browse : public apptest::BrowsePhotos {
 protected:
  void SetUp() override {
    // Must come first: the store folder and the guid below are taken from the database the base
    // sets up.
    BrowsePhotos::SetUp();
    ZRNDServiceInitParams params;
    params.dataStoreFolder = ZRQtPath(mDatabase.path() + QStringLiteral("/NDService"), true);
    params.catalogueGuid = service()->getDatabaseGuid();
    // The tests look for the .corvane files beside the photos, so the service has to write them.
    params.writeSidecars = true;
    auto* resolver = new KLNDSidecarPathResolver(ZRExploreService::sharedInstanceAddRef());
    params.sidecarPathResolver = resolver;
    ASSERT_EQ(0, ZRNDService::startService(params));
    // Gives up this function's own reference, only after the service has started with it.
    resolver->Release();
    // The side the main window installs for the file operations.
    apptest::services().fileOps().setModules(&mModules);
  }
  // Takes things down from the outside in: the delegate, the undo entries, the modules pointer,
  // then the settings service and last the catalogue. The delegate is null when a test did not
  // open with one.
  void TearDown() override {
    if (mDelegate) {
      mDelegate->deactivate();
      mDelegate->Release();
    }
    apptest::services().fileOps().clearUndoStack();
    // The service was given a plain pointer to a member of this fixture, which must not stay
    // behind when the fixture is destroyed.
    apptest::services().fileOps().setModules(nullptr);
    ZRNDService::shutdownService();
    BrowsePhotos::TearDown();
  }
  // The delegate gets its browse side and grid before it is activated. The fixture keeps owning
  // the browse side, which outlives the delegate because TearDown releases the delegate before the
  // members are destroyed.
  void openWithDelegate(const QStringList& names) {
    open(names);
    mDelegate = new KLFileOpServiceDelegateShared(apptest::context());
    mBrowseSide = std::make_unique<BRFileOpBrowseSide>(mController.get());
    mDelegate->setBrowseSide(mBrowseSide.get());
    mDelegate->setBrowser(grid());
    mDelegate->activate();
  }
  // The lookup's result code is not used: an empty string stands for a path without a record, and
  // the trash check relies on that.
  QString guidAt(const QString& name) {
    QString guid;
    service()->guidFromPath(ZRQtPath(pathOf(name)), guid);
    return guid;
  }
  void storeSettings(const QString& name, const QByteArray& archive) {
    auto* record = new ZRNDPresetWrapper();
    // CFDataCreate copies the bytes, so the record does not depend on the archive's lifetime.
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(archive.constData()), archive.size());
    record->setData(data);
    CFRelease(data);
    ASSERT_EQ(0, ZRNDService::sharedInstance()->setSettingForPhoto(
                     guidAt(name), ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess), record, false,
                     QString()));
    record->Release();
  }
  // Needs a guid as well as a setting type, so a path that has lost its record counts as having no
  // settings.
  bool settingsAt(const QString& name) {
    QList<QString> types;
    ZRNDService::sharedInstance()->getSettingTypesForPhoto(guidAt(name), types);
    return !guidAt(name).isEmpty() && !types.isEmpty();
  }
  // Undoes through the browse module's stack, then lets queued events run so that the checks see
  // the finished state.
  void browseUndo() {
    BRPlugin::sharedInstance()->undoStack()->undo();
    QCoreApplication::processEvents();
  }

  KLFileOpServiceDelegateShared* mDelegate = nullptr;
  KLFileOpModuleSide mModules{apptest::context()};
  std::unique_ptr<BRFileOpBrowseSide> mBrowseSide;
};

TEST_F(fileop_browse, RenameNewFolderTrashAndRestoreWithUndoAndTheCatalogueAndSidecarsFollow) {
  openWithDelegate({"IMG_1.jpg", "IMG_2.jpg"});
  storeSettings("IMG_1.jpg", "exposure=1");
  storeSettings("IMG_2.jpg", "exposure=2");
  // Without a sidecar to begin with, the later checks that it moved would prove nothing.
  ASSERT_TRUE(QFile::exists(pathOf("IMG_1.corvane")));
  const QString guid1 = guidAt("IMG_1.jpg"), guid2 = guidAt("IMG_2.jpg");

  // Rename: the record keeps its guid, the settings and their sidecar take the new name, and
  // the thumbnail's settings marker its new key.
  KLPhotoSettingsLookup* markers = KLPhotoSettingsLookup::sharedInstance();
  // The table is shared by the process, so entries from elsewhere are dropped first.
  markers->clear();
  {
    bundletest::Ref<PCStackCtrlr> stack = edittest::NewStack();
    stack->colorToneBundle()->setExposure(0.5f);
    bundletest::CF<CFDataRef> archive(edittest::ArchiveOf(stack.get()));
    bundletest::Ref<ZRNDPresetWrapper> developed(edittest::RecordOf(archive.get()));
    ASSERT_TRUE(markers->addPhotoSettings(keyOf("IMG_1.jpg"), developed.get()));
  }
  const uint32_t marker = markers->lookupPhotoSettings(keyOf("IMG_1.jpg"));
  // 0 is also the answer for a key without a marker, so the comparisons below need a marker that
  // is not 0.
  ASSERT_NE(marker, 0u);
  select({"IMG_1.jpg"});
  {
    Answers answers([](const ZRAlertRequest& request) {
      if (request.kind == "dialog") typeInto("KLRenameDialog", "mNameLE", "Beach");
      return 0;
    });
    ASSERT_EQ(0, mPreview->onRenameClicked());
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(QFile::exists(pathOf("Beach.jpg")));
  EXPECT_TRUE(QFile::exists(pathOf("Beach.corvane")));
  EXPECT_FALSE(QFile::exists(pathOf("IMG_1.corvane")));
  // The same guid under the new name shows that the record was moved, not removed and added again.
  EXPECT_EQ(guidAt("Beach.jpg"), guid1);
  EXPECT_TRUE(settingsAt("Beach.jpg"));
  EXPECT_EQ(markers->lookupPhotoSettings(keyOf("Beach.jpg")), marker);
  EXPECT_EQ(markers->lookupPhotoSettings(keyOf("IMG_1.jpg")), 0u);
  browseUndo();
  // Undo has to move the marker back as well as the file, the sidecar and the record.
  EXPECT_EQ(markers->lookupPhotoSettings(keyOf("IMG_1.jpg")), marker);
  EXPECT_TRUE(QFile::exists(pathOf("IMG_1.jpg")));
  EXPECT_TRUE(QFile::exists(pathOf("IMG_1.corvane")));
  EXPECT_FALSE(QFile::exists(pathOf("Beach.corvane")));
  EXPECT_EQ(guidAt("IMG_1.jpg"), guid1);

  // New folder.
  {
    Answers answers([](const ZRAlertRequest&) { return 0; });
    ASSERT_EQ(0, mPreview->onAddSubfolderClicked());
  }
  EXPECT_TRUE(QFileInfo(pathOf("untitled folder")).isDir());
  browseUndo();
  EXPECT_FALSE(QFile::exists(pathOf("untitled folder")));

  // Trash and restore: the record comes back with its guid, the settings with their sidecar.
  select({"IMG_2.jpg"});
  {
    Answers answers([](const ZRAlertRequest& request) { return Answers::button(request, "Delete"); });
    ASSERT_EQ(0, mPreview->onDeleteSelectionClicked());
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(pathOf("IMG_2.jpg")));
  EXPECT_FALSE(QFile::exists(pathOf("IMG_2.corvane")));
  EXPECT_TRUE(guidAt("IMG_2.jpg").isEmpty());
  EXPECT_FALSE(grid()->isSelected(keyOf("IMG_2.jpg")));
  browseUndo();
  EXPECT_TRUE(QFile::exists(pathOf("IMG_2.jpg")));
  EXPECT_TRUE(QFile::exists(pathOf("IMG_2.corvane")));
  // The old guid and not a new one: the settings are found through it.
  EXPECT_EQ(guidAt("IMG_2.jpg"), guid2);
  EXPECT_TRUE(settingsAt("IMG_2.jpg"));
}

}  // namespace
}  // namespace fileoptest
