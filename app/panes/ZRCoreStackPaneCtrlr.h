// ZRCoreStackPaneCtrlr: the pane registry of one stack group shown in one pane list. It
// maps bundle class ids to registered pane factories, keeps the live filter panes of the
// group in display order (by display weight in a sorted registry, else by stack index),
// wraps each pane in a frame of the pane list, hands a movable frame's drag to the
// personality controller's moveBundle (IPaneController), keeps the selected frame in step with the stack's
// target bundle, and adds bundles of a class through the undo stack (insertBundle).
//
// The owner makes the registry, calls setPCController, fills the stack controller, undo
// stack, group class id, pane container and the two flags, registers the panes, then
// creates panes for the group's bundles and shows them. The registry holds one reference
// on each live pane and owns its registrations; its destructor lets go of both.
//
// Results are codes: 0; 1005 for a null bundle or an unknown class id; 1016 for a bundle
// without a row or registration, or without a live pane (movePane); 1002 when a factory
// made no pane; a pane's own initialize failure unchanged. Main thread.
#pragma once

#include "ZRCoreStackPaneInfo.h"

#include <ZRWidgets/MavrelPaneBase.h>  // MavrelPanes.h needs it complete
#include <ZRWidgets/MavrelPanes.h>

#include <ZRCore/CBaseCore.h>

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <stdint.h>

class HBXHost;
class HBXUndoStack;
class MavrelPane;
class MavrelPanes;
class IPaneController;
class ZRCoreStackBundle;
class ZRCoreStackCtrlr;
class ZRCoreStackPane;

class ZRCoreStackPaneCtrlr : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  ZRCoreStackPaneCtrlr();
  ~ZRCoreStackPaneCtrlr() override;

  // Registers (or replaces) the pane class of a bundle class id: the registration (lent).
  ZRCoreStackPaneInfo* registerPane(const QString& classID, const ZRCoreStackPaneInfo::Factory& factory,
                                    bool paneOption, bool movable);
  ZRCoreStackPaneInfo* stackPaneInfoWithID(const QString& classID) const;
  const QMap<QString, ZRCoreStackPaneInfo*>& registrations() const { return mRegistrations; }

  void setPCController(IPaneController* controller);
  IPaneController* controller() const { return mController; }

  void setHost(HBXHost* host) { mHost = host; }
  HBXHost* host() const { return mHost; }
  void setStackCtrlr(ZRCoreStackCtrlr* ctrlr) { mStackCtrlr = ctrlr; }
  ZRCoreStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  void setUndoStack(HBXUndoStack* undoStack) { mUndoStack = undoStack; }
  HBXUndoStack* undoStack() const { return mUndoStack; }
  void setGroupClassID(const QString& classID) { mGroupClassID = classID; }
  const QString& groupClassID() const { return mGroupClassID; }
  void setPaneContainer(MavrelPanes* container) { mPaneContainer = container; }
  MavrelPanes* paneContainer() const { return mPaneContainer; }
  void setSorted(bool sorted) { mSorted = sorted; }
  bool sorted() const { return mSorted; }
  void setKeepSelection(bool keep) { mKeepSelection = keep; }
  bool keepSelection() const { return mKeepSelection; }

  int panesCount() const { return mPanes.size(); }
  // The live panes in display order (lent).
  const QVector<ZRCoreStackPane*>& panes() const { return mPanes; }

  // Puts every pane into the container in a frame; takes them out (they stay alive);
  // destroys the panes and the registrations.
  void showPanels();
  void hidePanels();
  void destroyPanels();

  int32_t createPane(ZRCoreStackBundle* bundle, int index, bool show);
  int32_t destroyPane(ZRCoreStackBundle* bundle);
  // Moves the pane of the bundle: an index at or beyond the pane count (or negative) moves
  // it to the end; a pane moved down goes in front of the pane that stood at the index
  // (ending at index - 1); a pane moved up ends at the index.
  int32_t movePane(ZRCoreStackBundle* bundle, int index);
  void reloadPane(ZRCoreStackBundle* bundle);
  // Adds a bundle of the class to the group through the undo stack. A registry whose class
  // is single use and already shown pushes nothing and answers 0.
  int32_t insertBundle(const QString& classID);

  ZRCoreStackPane* paneForID(int paneID) const;
  bool paneForBundle(ZRCoreStackBundle* bundle, int& position) const;
  // The frame that shows a pane in the container, or null.
  MavrelPane* frameForPane(ZRCoreStackPane* pane) const;
  ZRCoreStackPane* getSelectedPane() const;
  void setSelectedPane(int index);

  void didChangeTargetBundle(ZRCoreStackBundle* bundle);
  void setPaneSelectionVisible(bool visible);
  void alwaysEnsureSelection();
  void updateMaskingOptionsThumbnail();

 private slots:
  // A movable frame was dragged: the controller moves its bundle.
  void onPaneMoved(int from, int to);

 private:
  MavrelPane* makeFrame(ZRCoreStackPane* pane);
  // A movable frame's drag reaches onPaneMoved while the frame is shown.
  void connectFrame(MavrelPane* frame, bool connect);
  ZRCoreStackPaneInfo* registrationForPane(ZRCoreStackPane* pane) const;
  static bool isEmptySlot(ZRCoreStackBundle* bundle);
  // A live pane was deleted as a widget (its frame or list went first): the registry
  // forgets it instead of releasing it later.
  void forgetPane(const QObject* pane);

  QMap<QString, ZRCoreStackPaneInfo*> mRegistrations;  // owned
  QVector<ZRCoreStackPane*> mPanes;                    // one reference each
  QHash<const QObject*, int> mPaneIDs;         // the frame id of each live pane
  QHash<const QObject*, QString> mPaneClasses;         // the bundle class id of each live pane
  int mNextPaneID = 1;
  HBXHost* mHost = nullptr;
  ZRCoreStackCtrlr* mStackCtrlr = nullptr;
  HBXUndoStack* mUndoStack = nullptr;
  QString mGroupClassID;
  QPointer<MavrelPanes> mPaneContainer;
  IPaneController* mController = nullptr;
  bool mSorted = false;
  bool mKeepSelection = false;
};
