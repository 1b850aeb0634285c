// ZRNDUndoCmdSaveSettings: saves settings as a user preset, undoably. Pushing it saves
// (its redo); undo takes the preset out again, or puts back the preset it replaced.
//
// The preset: usage 2, the given name, module identifiers, membership of the category and
// archive, visible to the user. `presetID`, when it is a uuid, is the identity the preset
// takes, so saving it replaces the preset of that uuid; otherwise the service gives it one.
// The preset-changed message goes out with every redo and undo. result() is the code of
// the last redo or undo. Main thread.
#pragma once

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <CoreFoundation/CFData.h>

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <stdint.h>

class ZRQTND_EXPORT ZRNDUndoCmdSaveSettings : public QUndoCommand {
 public:
  // `archive` is retained.
  ZRNDUndoCmdSaveSettings(const QString& name, const QStringList& pluginIDs, const QString& categoryUUID,
                          CFDataRef archive, const QString& presetID);
  ~ZRNDUndoCmdSaveSettings() override;

  void redo() override;
  void undo() override;

  int32_t result() const { return mResult; }
  // The saved preset's uuid (empty until a redo succeeded).
  QString presetUUID() const { return mUUID; }

 private:
  QString mName;
  QStringList mPluginIDs;
  QString mCategoryUUID;
  CFDataRef mArchive = nullptr;           // retained
  QString mUUID;                          // the identity asked for, then the one saved
  ZRNDPresetWrapper* mReplaced = nullptr; // the preset the first redo replaced; owned
  bool mSaved = false;
  int32_t mResult = 0;
};
