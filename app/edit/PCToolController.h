// PCToolController: the base of the tool controller each personality of the editing
// module owns (DPToolController, KEToolController). It owns the six tool groups the
// personality shows in the host's tool well (each a list of tool button and options bar
// pairs), decides which tool is current and selects it in the document's tool manager,
// runs the short one-shot tool sessions that filter panes start (a colour dropper, a
// centering point, a grey point), and asks what to do with unfinished tool work before
// the photo or the personality is left.
//
// The tools themselves (the brushes, mask bug, refine brush, droppers, crop, retouch and
// pan-and-zoom tools, their buttons and options bars) are installed into the groups by
// the tool installation of the personality's tools; until it runs, the groups exist and
// are empty, and a tool without an installed tool is selected in the tool manager by its
// id alone.
//
// Reference counted (CBaseCore) and a QObject. Main thread.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QObject>
#include <QPair>

#include <stdint.h>

class HBXDoc;
class HBXHost;
class MavrelToolButton;
class MavrelToolOptionsBar;
class PCController;
class PCEmitter;
class PCView;

class PCToolController : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  typedef QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*> > ToolGroup;

  // The tools of a personality; panes and options bars pass these numbers.
  enum toolEnumerations : int {
    kToolNone = 0,
    kToolAdjustmentBrush = 1,
    kToolAdjustableGradient = 2,
    kToolMaskingBrush = 3,
    kToolMaskingBug = 4,
    kToolQuickMask = 5,
    kToolRefineBrush = 6,
    kToolChiselBrush = 7,
    kToolBlurBrush = 8,
    kToolPanAndZoom = 9,
    kToolCentering = 10,
    kToolColorDropper = 11,
    kToolMagicDropper = 12,
    kToolBlendDropper = 13,
    kToolPolygonalMask = 14,
    kToolRetouchBrush = 15,
    kToolKestinEraser = 16,
    kToolRedEye = 17,
    kToolCrop = 18,
    kToolGrayDropper = 19,
    kToolCenteringDropper = 20,
    kToolCloneStamp = 25,
  };

  PCToolController();

  // The tool manager's id of a tool ('PTun' for none and the unused numbers).
  static HBXPreviewerToolName toolIDForTool(int tool);

  // Retains the controller and takes its view, emitter, host and document; with a user
  // interface the groups are set up. A null controller logs 1005 and changes nothing.
  virtual void initialize(PCController* controller);
  virtual void cleanup(bool full);
  virtual void setupInitialState();
  // A personality adds its groups to the tool well here, and removes them (then
  // cleanup(true)).
  virtual int32_t activate() = 0;
  virtual int32_t deactivate() = 0;
  // Called with the new tool on every tool change.
  virtual void logToolAnalytics(int tool) = 0;
  // Makes the tool current (unchanged when it is current already and not forced): the
  // tool manager's id it selected ('PTun' when nothing changed).
  virtual HBXPreviewerToolName setCurrentTool(int tool, bool force);

  // A pane's one-use tool: a running session ends first; the tool current before the
  // session comes back at its end (Escape, a click outside the preview, or the pane's own
  // end).
  virtual void beginOneShotToolSession(int tool);
  virtual void endOneShotToolSession();
  // Save unless unfinished work of the crop tool has to be asked about.
  virtual int askToSaveToolChanges();
  bool isAdjustmentToolSelected() const { return mCurrentTool == kToolAdjustmentBrush || mCurrentTool == kToolAdjustableGradient; }

  int currentTool() const { return mCurrentTool; }
  int previousTool() const { return mPreviousTool; }
  bool oneShotActive() const { return mOneShotActive; }
  bool initialized() const { return mInitialized; }
  PCController* pcController() const { return mController; }
  PCView* view() const { return mView; }
  PCEmitter* emitter() const { return mEmitter; }
  HBXHost* host() const { return mHost; }
  HBXDoc* doc() const { return mDoc; }

  // The groups, null before setup and after cleanup (owned).
  ToolGroup* localAdjustmentTools() const { return mGroups[kGroupLocal]; }
  ToolGroup* maskTools() const { return mGroups[kGroupMask]; }
  ToolGroup* refineMaskTools() const { return mGroups[kGroupRefine]; }
  ToolGroup* fixTools() const { return mGroups[kGroupFix]; }
  ToolGroup* cropTools() const { return mGroups[kGroupCrop]; }
  ToolGroup* viewTools() const { return mGroups[kGroupView]; }

 protected:
  ~PCToolController() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  enum Group { kGroupLocal = 0, kGroupMask, kGroupRefine, kGroupFix, kGroupCrop, kGroupView, kGroupCount };
  ToolGroup* mGroups[kGroupCount] = {};

 private:
  void updateCursor();
  void freeGroups();

  PCController* mController = nullptr;  // one reference
  PCView* mView = nullptr;
  PCEmitter* mEmitter = nullptr;
  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  int mCurrentTool = kToolNone;
  int mPreviousTool = kToolNone;
  int mToolBeforeOneShot = kToolNone;
  bool mOneShotActive = false;
  bool mInSetCurrentTool = false;
  bool mInitialized = false;
  bool mFiltering = false;  // installed as the application's event filter
};
