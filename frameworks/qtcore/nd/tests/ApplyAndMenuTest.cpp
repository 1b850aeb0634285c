// Rendering through the installed preset processor, the Settings menu built for a module's
// context, and resetting photos to no settings under a progress window.
#include "NDTestSupport.h"

#include <ZRQtNd/ZRNDUndoCmdReset.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QAction>
#include <QMenu>

#include <condition_variable>
#include <thread>

using ndtest::ServiceTest;

namespace {

// Records each request and answers a new image of its depth.
class RecordingProcessor : public IZRNDServicePresetProcessor {
 public:
  // The vector is borrowed and has to outlive the processor. The test keeps it as a local so that
  // it can still count the requests after the processor has been uninstalled.
  explicit RecordingProcessor(std::vector<ZRNDApplyParams*>* requests) : mRequests(requests) {}
  // Keeps the bare pointer and takes no reference, so an entry may be read only while the caller
  // still holds its params. The new image goes to the caller, who releases it.
  int32_t apply(ZRNDApplyParams* params, __ZRImage*& result) override {
    mRequests->push_back(params);
    result = ZRImageCreate();
    return 0;
  }

 private:
  std::vector<ZRNDApplyParams*>* mRequests;
};

// A module's menu context: every callback records its name; the states come from `enabled`.
class RecordingContext : public IZRNDPluginMenuContext {
 public:
  QList<QString> photos() override { return {}; }
  QString mostSelectedPhoto() override { return QString(); }
  QWidget* parent() override { return nullptr; }
  void pushUndoCommand(QUndoCommand*) override {}
  int32_t menuContextID() override { return 2; }
  IZRPreferences* makePreferences() override { return nullptr; }
  std::string selectedPreset() override { return std::string(); }
  // Replaces `asked` at each call, so it shows the latest question and not a sum of them. Every
  // status is set either way: an entry that was on goes off again once its key has left `enabled`.
  void menuItemState(QMap<QString, NDMenuItemStatus*>& statuses) override {
    asked = statuses.keys();
    for (auto it = statuses.begin(); it != statuses.end(); ++it) it.value()->setEnabled(enabled.contains(it.key()));
  }
  Callback resetAllCallback() override { return recorder("resetAll"); }
  Callback resetDevelopCallback() override { return recorder("resetDevelop"); }
  Callback resetEffectsCallback() override { return recorder("resetEffects"); }
  Callback resetRetouchCallback() override { return recorder("resetRetouch"); }
  Callback resetLocalAdjustmentsCallback() override { return recorder("resetLocalAdjustments"); }
  Callback resetCropCallback() override { return recorder("resetCrop"); }
  Callback copySettingsCallback() override { return recorder("copy"); }
  Callback pasteSettingsCallback() override { return recorder("paste"); }
  Callback syncSettingsCallback() override { return recorder("sync"); }
  Callback saveSettingsAsPresetCallback() override { return recorder("saveAsPreset"); }
  Callback updateWithCurrentSettingsCallback() override { return recorder("updatePreset"); }
  Callback deletePresetCallback() override { return recorder("deletePreset"); }
  Callback renamePresetCallback() override { return recorder("renamePreset"); }
  // This module offers no import.
  Callback importPresetCallback() override { return Callback(); }

  // Read afresh whenever the menu asks for states, so a test changes it between two showings to
  // see the menu follow.
  QStringList enabled;
  QStringList asked;
  // Names in the order the callbacks ran, one per call, so a callback that ran twice would show
  // twice.
  QStringList ran;

 private:
  // The callback holds `this` without a reference, so it must not run once the context is gone. It
  // keeps the name as a pointer too, which works because every caller passes a string literal. The
  // check inside it shows that the menu hands a callback the very context it was built with.
  Callback recorder(const char* name) {
    return [this, name](IZRNDPluginMenuContext* context) {
      EXPECT_EQ(this, context);
      ran.append(QString::fromLatin1(name));
    };
  }
};

// A progress window whose loop runs until the worker ends it.
class WaitingProgress : public IZRNDProgressProvider {
 public:
  // Clearing the end mark lets one provider serve several runs. Without it the second
  // runProgress() would return at once on the mark left by the first. It has to come before the
  // worker can call endProgress(), or the clearing would wipe out that end and the wait would
  // never finish. The null result means the worker gets no progress object to report to.
  __ZRProgress* makeProgress(const QString& title, bool cancelEnabled) override {
    titles.append(title);
    cancels.append(cancelEnabled);
    std::lock_guard<std::mutex> lock(mMutex);
    mEnded = false;
    return nullptr;
  }
  void runProgress() override {
    std::unique_lock<std::mutex> lock(mMutex);
    // The condition is tested before sleeping, so a worker that ended before this thread got here
    // is not missed, and a spurious wake-up goes back to waiting.
    mChanged.wait(lock, [this]() { return mEnded; });
    // Counted after the wait, so a run counts only once its work has ended.
    ++runs;
  }
  void endProgress() override {
    std::lock_guard<std::mutex> lock(mMutex);
    // Set under the lock that the waiting side holds while it tests the mark. Otherwise the
    // notification could fall between that test and the sleep, and be lost.
    mEnded = true;
    mChanged.notify_all();
  }

  QStringList titles;
  QList<bool> cancels;
  int runs = 0;

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mEnded = false;
};

}  // namespace

class ApplyAndMenuTest : public ServiceTest {};

TEST_F(ApplyAndMenuTest, RendersGoToTheProcessorOnceOneIsInstalled) {
  ZRNDApplyParams* params = new ZRNDApplyParams();
  __ZRImage* image = nullptr;
  // Two things are missing at this point, a preset and a processor. The answer is the bad
  // argument, so the params are checked before the processor is looked for.
  EXPECT_EQ(kZRBadArgumentErr, service->applySync(params, image)) << "no settings to render";
  ZRNDPresetWrapper* preset = ndtest::makeRecord("stack");
  params->setPreset(preset);
  params->setDepth(8);
  params->setOrientation(6);
  params->setImageRect(ZRRect{0, 0, 300, 200});
  // With a preset in place the same call gets as far as the missing processor, and the image
  // pointer stays null.
  EXPECT_EQ(kZRObjectNotObtainedErr, service->applySync(params, image));
  EXPECT_EQ(nullptr, image);

  std::vector<ZRNDApplyParams*> requests;
  service->installPresetProcessor(new RecordingProcessor(&requests));
  // This call passes the image's address where the others pass a reference; both forms of
  // applySync() lead to the processor.
  ASSERT_EQ(0, service->applySync(params, &image));
  ASSERT_EQ(1u, requests.size());
  // Pointer equality: the processor receives the caller's own params object, not a copy, with the
  // preset, depth, orientation and rectangle set above.
  EXPECT_EQ(params, requests[0]);
  EXPECT_EQ(preset, requests[0]->preset());
  EXPECT_EQ(8, requests[0]->depth());
  EXPECT_EQ(6, requests[0]->orientation());
  EXPECT_EQ(300, requests[0]->imageRect().width);
  ASSERT_NE(nullptr, image);
  ZRImageRelease(image);

  service->installPresetProcessor(nullptr);
  EXPECT_EQ(kZRObjectNotObtainedErr, service->applySync(params, image));
  // Still one request, so the failed call did not reach the processor that was installed before.
  EXPECT_EQ(1u, requests.size());
  preset->Release();
  params->Release();
}

TEST_F(ApplyAndMenuTest, TheSettingsMenuFollowsItsContext) {
  // A QMenu is a widget, and Qt needs a QApplication before the first widget is made.
  ndtest::ensureApplication();
  auto* context = new RecordingContext();
  context->enabled = QStringList{IZRNDMenuProvider::kCopySettings, IZRNDMenuProvider::kResetCropSettings};
  QMenu* menu = ZRNDService::menuProvider()->createSettingsMenu(context);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(QStringLiteral("Settings"), menu->title());
  // One reference is the test's from `new`, the second is the menu's. Deleting the menu below has
  // to bring the count back to one.
  EXPECT_EQ(2, context->GetRefCount()) << "the menu holds its context";

  QStringList keys;
  QStringList entries;
  for (QAction* action : menu->actions()) {
    // Separators stay in `entries` as "-" so that the grouping is checked along with the order.
    // They carry no menu key, so `keys` leaves them out.
    entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    if (!action->isSeparator()) keys.append(action->data().toString());
  }
  // Thirteen callbacks of the context are set and give thirteen entries, in three groups split by
  // two separators.
  EXPECT_EQ((QStringList{QStringLiteral("Copy Settings"), QStringLiteral("Paste Settings..."), QStringLiteral("Sync Settings"),
                         QStringLiteral("-"), QStringLiteral("Save Settings as Preset..."),
                         QStringLiteral("Update Preset with Current Settings..."), QStringLiteral("Rename Preset..."),
                         QStringLiteral("Delete Preset"), QStringLiteral("-"), QStringLiteral("Reset All Settings"),
                         QStringLiteral("Reset Develop Settings"), QStringLiteral("Reset Effects Settings"),
                         QStringLiteral("Reset Retouch Settings"), QStringLiteral("Reset Local Adjustments"),
                         QStringLiteral("Reset Crop")}),
            entries)
      << "without an import callback the import entry is left out";
  // A copy, so sorting leaves the context's own list alone. The map gives its keys in key order
  // and the menu in display order, so both lists are sorted before they are compared.
  QStringList asked = context->asked;
  asked.sort();
  keys.sort();
  EXPECT_EQ(keys, asked) << "every entry's state is asked";

  // Reads the actions anew at each call and lists them in menu order, which is why Copy comes
  // before Crop in the first expectation.
  auto enabledKeys = [&]() {
    QStringList on;
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->isEnabled()) on.append(action->data().toString());
    return on;
  };
  EXPECT_EQ((QStringList{IZRNDMenuProvider::kCopySettings, IZRNDMenuProvider::kResetCropSettings}), enabledKeys());
  context->enabled = QStringList{IZRNDMenuProvider::kPasteSettings};
  // QMenu sends this signal just before it opens. Sending it by hand runs the same refresh without
  // putting a window on the screen, and the two entries that were on have to go off.
  emit menu->aboutToShow();
  EXPECT_EQ(QStringList{IZRNDMenuProvider::kPasteSettings}, enabledKeys()) << "asked again each time it shows";

  // Only Paste is enabled at this point, so both triggered entries are disabled and their
  // callbacks are still expected to run. The loop follows the menu, so Sync runs before Reset Crop
  // although the condition names them the other way round. Separators have no data and match
  // neither key.
  for (QAction* action : menu->actions())
    if (action->data().toString() == IZRNDMenuProvider::kResetCropSettings ||
        action->data().toString() == IZRNDMenuProvider::kSyncSettings)
      action->trigger();
  EXPECT_EQ((QStringList{QStringLiteral("sync"), QStringLiteral("resetCrop")}), context->ran);

  delete menu;
  EXPECT_EQ(1, context->GetRefCount());
  context->Release();
  EXPECT_EQ(nullptr, ZRNDService::menuProvider()->createSettingsMenu(nullptr));
}

TEST_F(ApplyAndMenuTest, ResettingPhotosRunsBehindTheProgressAndUndoes) {
  // Three photos for three situations: two types of settings, one type, and none at all.
  const QString first = makePhoto(QStringLiteral("r1.jpg"));
  const QString second = makePhoto(QStringLiteral("r2.jpg"));
  const QString bare = makePhoto(QStringLiteral("r3.jpg"));
  ASSERT_EQ(0, store(first, "one"));
  ASSERT_EQ(0, store(first, "layers", QStringLiteral("com.example.layers")));
  ASSERT_EQ(0, store(second, "two"));
  ZRNDPresetWrapper* before = nullptr;
  ASSERT_EQ(0, service->getSettingForPhotoCopy(first, before, true));

  auto* progress = new WaitingProgress();
  // The command releases the reference it is given. This extra one keeps the provider alive, so
  // its records can be read after the command is gone: two references now, one after the block.
  progress->AddRef();
  int completions = 0;
  std::thread::id completedOn;
  {
    // The command lives in a block of its own, because its destructor has to run before the
    // provider's reference count is checked. The callback runs on the worker's thread and writes
    // to locals of this test.
    ZRNDUndoCmdReset reset({first, second, bare}, progress, [&]() {
      ++completions;
      completedOn = std::this_thread::get_id();
    });
    // Called directly, without an undo stack. The results are checked on the next lines without
    // further waiting, so redo() has to return only when the work is done.
    reset.redo();
    EXPECT_EQ(0, reset.result());
    // A null array stands for no record at all. Both types of the first photo have to be gone, not
    // just the develop settings.
    EXPECT_TRUE(stored(first).isNull());
    EXPECT_TRUE(stored(first, QStringLiteral("com.example.layers")).isNull());
    EXPECT_TRUE(stored(second).isNull());
    EXPECT_NE(std::this_thread::get_id(), completedOn) << "the work ran on the command's thread";

    reset.undo();
    EXPECT_EQ(0, reset.result());
    EXPECT_EQ("one", stored(first));
    EXPECT_EQ("layers", stored(first, QStringLiteral("com.example.layers")));
    EXPECT_EQ("two", stored(second));
    ZRNDPresetWrapper* after = nullptr;
    ASSERT_EQ(0, service->getSettingForPhotoCopy(first, after, true));
    // Undo puts the former record back under its old uuid; storing the same archive as a new
    // record would fail here.
    EXPECT_EQ(before->uuid(), after->uuid()) << "the same record comes back";
    after->Release();
    QList<QString> types;
    // The photo that had no settings before the reset must not gain any from the undo.
    service->getSettingTypesForPhoto(bare, types);
    EXPECT_TRUE(types.isEmpty());
  }
  // One completion for the redo and one for the undo, each behind a progress run of its own.
  EXPECT_EQ(2, completions);
  EXPECT_EQ(2, progress->runs);
  EXPECT_EQ((QList<bool>{true, false}), progress->cancels) << "only a redo can be cancelled";
  EXPECT_EQ(1, progress->GetRefCount()) << "the command released the provider";
  progress->Release();
  before->Release();
}
