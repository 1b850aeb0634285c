// KLFilmstrip: the strip of photos under the preview as modules reach it through the host.
// It follows a leader grid (the browse grid): its selection is the leader's, its arrows move
// the leader's selection, and its expanded state is kept in the settings. Its row of
// thumbnails (KLFilmstripView, the main window's) shows the grid's photos; where the window
// shows it is the window's. The commands on the selection (delete, rating, colour) answer
// 1025: no module of this build asks the filmstrip for them.
// Main thread.
#pragma once

#include "KLServiceAsk.h"

#include <HBX/HBXFilmstrip.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <QObject>
#include <QPointer>


class KLFilmstripView;

class KLFilmstrip : public QObject, public HBXFilmstrip {
  Q_OBJECT

 public:
  // The expanded state is kept in the settings `settings` answers at each use.
  explicit KLFilmstrip(KLServiceAsk<KLSettings&> settings, QObject* parent = nullptr);
  ~KLFilmstrip() override;

  bool isExpanded() const override;
  void setExpanded(bool expanded) override;
  void setCellStyle(int32_t style) override { mCellStyle = style; }
  void setAlwaysShowFilename(bool show) override { mAlwaysShowFilename = show; }
  void setLeader(QObject* leader) override;
  void setActivePlugin(HBXPluginInterface* module, HBXUndoStack* undoStack,
                       IZRNDProgressProvider* progressProvider) override;
  HBXPluginInterface* activePlugin() const { return mModule; }
  // The row of thumbnails that shows the leader's photos (borrowed; null for none).
  void setView(KLFilmstripView* view);

  QList<ZRExploreKey> sortedSelectionKeys() override;
  ZRExploreKey mostSelectedKey() override;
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

 signals:
  void filmstripContentChanged(int count);
  // setExpanded changed the expanded state.
  void expandedChanged(bool expanded);

 private:
  void connectView();

  const KLServiceAsk<KLSettings&> mSettings;
  QPointer<MavrelBrowserController> mLeader;
  QPointer<KLFilmstripView> mView;
  HBXPluginInterface* mModule = nullptr;     // lent
  HBXUndoStack* mUndoStack = nullptr;        // lent
  IZRNDProgressProvider* mProgress = nullptr;  // retained
  int32_t mCellStyle = 0;
  bool mAlwaysShowFilename = false;
};
