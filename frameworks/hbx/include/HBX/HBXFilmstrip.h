// HBXFilmstrip: the main window's strip of photos below the preview, as modules reach it
// through the host: its selection, thumbnails and metadata, navigation, and the commands on
// the selected photos (which go on the active module's undo stack). Implemented by the
// application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class HBXPluginInterface;
class HBXUndoStack;

class HBX_EXPORT HBXFilmstrip {
 public:
  virtual ~HBXFilmstrip() = default;

  virtual bool isExpanded() const = 0;
  virtual void setExpanded(bool expanded) = 0;
  virtual void setCellStyle(int32_t style) = 0;  // 0 normal, 1 square cells
  virtual void setAlwaysShowFilename(bool show) = 0;
  // The grid whose selection the filmstrip follows (lent), or null.
  virtual void setLeader(QObject* leader) = 0;
  // The module whose undo stack and progress the filmstrip's commands use (all lent; the
  // progress provider is retained).
  virtual void setActivePlugin(HBXPluginInterface* module, HBXUndoStack* undoStack,
                               IZRNDProgressProvider* progressProvider) = 0;

  // Selection.
  virtual QList<ZRExploreKey> sortedSelectionKeys() = 0;  // in display order
  virtual ZRExploreKey mostSelectedKey() = 0;
  virtual void selectionKeys(ZRExploreKey& mostSelected, QList<ZRExploreKey>& keys) = 0;
  virtual void selectionPaths(QString& current, QStringList& selected) = 0;
  virtual void selectPhoto(const QString& path) = 0;
  virtual void selectAll() = 0;
  virtual void selectNone() = 0;
  virtual void deselect() = 0;
  virtual void handleLeftArrow() = 0;
  virtual void handleRightArrow() = 0;
  // Asked before a selection change with the change in the number of selected items; false
  // refuses it. An empty callable removes the policy.
  virtual void setSelectionChangePolicy(std::function<bool(int)> policy) = 0;
  // Connect or disconnect a receiver's slot (string form, taking the number of items) to
  // the notice that the filmstrip's content was filled.
  virtual bool registerForFilmstripContentChanges(QObject* receiver, const char* slot) = 0;
  virtual bool unregisterForFilmstripContentChanges(QObject* receiver, const char* slot) = 0;

  // Thumbnails and metadata of one photo.
  virtual void setSettingsForPhoto(const QString& path, ZRNDPresetWrapper* settings) = 0;
  virtual void setPhotoThumbnail(const QString& path, MavrelBrowserPreviewParams* params) = 0;
  virtual void setPhotoThumbnail(const QString& path, ZRNDPresetWrapper* settings) = 0;
  virtual void clearPhotoThumbnail(const QString& path) = 0;
  virtual void updatePhotoMetadata(const QString& path) = 0;

  // Commands on the selected photos, undoable on the stack.
  virtual int32_t deleteSelection(HBXUndoStack* undoStack) = 0;
  virtual int32_t setSelectionRating(HBXUndoStack* undoStack, int32_t rating) = 0;
  virtual int32_t setSelectionColor(HBXUndoStack* undoStack, int32_t color) = 0;
};
