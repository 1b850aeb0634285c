// FakeFilmstrip: a filmstrip for tests of modules. It records the calls a module makes, in
// call order ("deleteSelection", "setSelectionRating:3", "setSelectionColor:1",
// "setPhotoThumbnail:<path>", "setSettingsForPhoto:<path>", ...), the undo stack each
// selection command was given, and whether every call came on the thread that made it
// (thumbnails handed over on a service thread are what the tests look for).
//
// Any thread may call it; the recorded state is guarded by one mutex.
#pragma once

#include <HBX/HBXFilmstrip.h>

#include <QMutex>
#include <QStringList>
#include <QThread>

class FakeFilmstrip : public HBXFilmstrip {
 public:
  FakeFilmstrip();

  QStringList calls() const;
  int count(const QString& call) const;
  void clearCalls();
  bool allCallsOnOwnThread() const;
  // The undo stack of the last selection command (lent), or null.
  HBXUndoStack* lastUndoStack() const;

  // What the filmstrip answers.
  bool expanded = false;
  ZRExploreKey mostSelected;            // the most-selected photo (none by default)
  QList<ZRExploreKey> otherSelected;    // the rest of the selection, in filmstrip order

  bool isExpanded() const override { return expanded; }
  void setExpanded(bool on) override;
  void setCellStyle(int32_t style) override;
  void setAlwaysShowFilename(bool show) override;
  void setLeader(QObject* leader) override;
  void setActivePlugin(HBXPluginInterface* module, HBXUndoStack* undoStack,
                       IZRNDProgressProvider* progressProvider) override;
  QList<ZRExploreKey> sortedSelectionKeys() override { return {}; }
  ZRExploreKey mostSelectedKey() override { return mostSelected; }
  void selectionKeys(ZRExploreKey& mostSelected, QList<ZRExploreKey>& keys) override;
  void selectionPaths(QString& current, QStringList& selected) override;
  void selectPhoto(const QString& path) override;
  void selectAll() override;
  void selectNone() override;
  void deselect() override;
  void handleLeftArrow() override;
  void handleRightArrow() override;
  void setSelectionChangePolicy(std::function<bool(int)> policy) override;
  bool registerForFilmstripContentChanges(QObject* receiver, const char* slot) override;
  bool unregisterForFilmstripContentChanges(QObject* receiver, const char* slot) override;
  void setSettingsForPhoto(const QString& path, ZRNDPresetWrapper* settings) override;
  void setPhotoThumbnail(const QString& path, MavrelBrowserPreviewParams* params) override;
  void setPhotoThumbnail(const QString& path, ZRNDPresetWrapper* settings) override;
  void clearPhotoThumbnail(const QString& path) override;
  void updatePhotoMetadata(const QString& path) override;
  int32_t deleteSelection(HBXUndoStack* undoStack) override;
  int32_t setSelectionRating(HBXUndoStack* undoStack, int32_t rating) override;
  int32_t setSelectionColor(HBXUndoStack* undoStack, int32_t color) override;

 private:
  void record(const QString& call, HBXUndoStack* undoStack = nullptr);

  mutable QMutex mMutex;
  QThread* mOwnThread;
  bool mOffThread = false;
  QStringList mCalls;
  HBXUndoStack* mUndoStack = nullptr;
};
