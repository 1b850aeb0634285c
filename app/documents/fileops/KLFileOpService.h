// KLFileOpService: the one entry point through which the browsers (the browse module's grid,
// detail view and folders pane, the layers module's browser) copy, move, move to the trash,
// delete, rename and make folders, and put paths on the clipboard and paste them. It checks
// write access and mounted volumes, asks the user what an operation needs (a confirmation,
// a new name, a batch of new names) and runs each undoable operation as a command on its own
// undo stack, whose limit is 1: the latest operation can be undone. A permanent delete runs
// directly and cannot be undone.
//
// An operation that did part of its work before it failed stays on the stack, so what it did
// can be undone; one that did nothing leaves the stack empty. A folder is never copied or
// moved into itself or below itself (-1).
//
// Results: 0 (also when there was nothing to do); -1 refused before anything happened (a path
// not writeable, a volume among the items, files and folders in one rename, nothing visible
// to trash, a folder into itself); 1007 the user cancelled; 1055 the folder for a new folder
// may not be written; any other code is the operation's own (KLFileOp).
//
// One process-wide instance, made on first use. Main thread only; the operations run their
// workers behind the modal progress window.
#pragma once

#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"
#include "KLFileOpServiceDelegate.h"
#include "KLFileOpServices.h"
#include "KLFileOpTypes.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUndoStack>

class KLFileOpModules;
class KLFileOpUndoCmd;
class QMimeData;

class KLFileOpService : public QObject {
  Q_OBJECT

 public:
  // Asks the services of `appContext` for the progress window, its windows' parent, the
  // settings and the catalogue, preview and per-photo settings services at each use, and
  // hands those asks to the operations it makes.
  explicit KLFileOpService(const KLAppContext& appContext);
  ~KLFileOpService() override;

  // The code of a folder that may not receive a new folder.
  static constexpr int32_t kFolderNotWriteable = 1055;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLFileOpService* sharedInstance();
  void init() {}

  // Retains the new delegate before releasing the old one; null unregisters.
  void setDelegate(KLFileOpServiceDelegate* delegate);
  KLFileOpServiceDelegate* delegate() const { return mDelegate; }
  // The modules' side of the operations (borrowed; null while none is installed).
  void setModules(KLFileOpModules* modules) { mModules = modules; }
  KLFileOpModules* modules() const { return mModules; }

  int32_t copySelection(KLFileOpItemGroups* groups);
  int32_t moveSelection(KLFileOpItemGroups* groups);
  // To the trash after a confirmation, or, where the trash cannot take the items, deleted
  // for good after a confirmation that says so.
  int32_t recycleSelection(KLFileOpItemGroups* groups);
  int32_t recycleItem(const ZRQtPath& path);
  int32_t deleteSelection(KLFileOpItemGroups* groups);
  // Asks for a name and makes a folder in the folder (or in the folder of a file path).
  int32_t createDir(const ZRQtPath& path);
  // One item: a new name from the rename dialog; several: the batch rename dialog.
  int32_t rename(KLFileOpItemGroups* groups, KLFileOpContext context);
  bool preflightRename(KLFileOpItemGroups* groups);
  static void getRenameCount(KLFileOpItemGroups* groups, int& folders, int& files, int limit);
  static void getRenameCount(const QList<ZRQtPath>& paths, int& folders, int& files, int limit);
  bool getMenuRenameStatus(const QList<ZRQtPath>& paths, QString& text);

  bool isPathWriteable(const ZRQtPath& path);
  bool isDestinationWriteable(KLFileOpItemGroup* group);
  bool areDestinationsWriteable(KLFileOpItemGroups* groups);
  bool isSourceWriteable(KLFileOpItemGroup* group);
  bool areSourcesWriteable(KLFileOpItemGroups* groups);
  // The roots of the mounted volumes.
  static QSet<ZRQtPath> volumeNames();
  // True (after the permission warning) when an item's source is a volume's root.
  bool itemsAreVolume(KLFileOpItemGroups* groups);
  void warnPermissionDenied(bool folder);
  QWidget* parentWindow();

  // +1 for the caller: MIME data whose URLs are the paths' file URLs, in order.
  static QMimeData* createMimeDataForPaths(const QList<ZRQtPath>& paths);
  void copySelectionToPasteBuffer(const QList<ZRQtPath>& paths);
  // Copies the clipboard's local files that still exist into the folder.
  int32_t pasteToTarget(const ZRQtPath& target);
  bool hasPastItems();

  bool canUndo() const { return mUndoStack.canUndo(); }
  bool canRedo() const { return mUndoStack.canRedo(); }
  void undo() { mUndoStack.undo(); }
  void redo() { mUndoStack.redo(); }
  void clearUndoStack() { mUndoStack.clear(); }
  QUndoStack* undoStack() { return &mUndoStack; }

  int32_t sendFileOperationBegin(KLFileOpMsg& message);
  int32_t sendFileOperationComplete(KLFileOpMsg& message);
  int32_t sendFileOperationEnd(KLFileOpMsg& message);

 signals:
  void didRunFileOperation(KLFileOpMsg& message);

 private:

  // Pushes the command (which runs it) and answers its code; a failed command that did
  // nothing leaves the stack empty.
  int32_t runCommand(KLFileOpUndoCmd* command);
  // Whether a folder of the groups would go into itself or below itself.
  static bool intoItself(KLFileOpItemGroups* groups);
  // +1: the groups none of whose items already lie directly in the group's destination.
  static KLFileOpItemGroups* filterItemsInDestination(KLFileOpItemGroups* groups);

  const KLFileOpServices mServices;
  KLServiceAsk<KLSettings&> mSettings;  // read again when the settings are reset
  QUndoStack mUndoStack;
  KLFileOpServiceDelegate* mDelegate = nullptr;  // one reference
  KLFileOpModules* mModules = nullptr;
};
