// FTCtrlr: the controller of the filter tester. It loads one photo into a stack of its own
// (FTStackCtrlr), lets the developer build a chain of filters from the filter registry's
// menu, keeps one parameter pane per bundle of the chain (pane i belongs to bundle i),
// renders the chain in the preview, paints the target filter's mask with a round brush,
// saves the rendered photo as a Photoshop file and saves and reloads whole chains as
// ".chain" files in the "Filter Chains" folder of the product's user data folder.
//
// Panes follow the stack: every structural change message of the main group (a filter
// added from the menu, a pane's delete, a move, and their undo and redo) reaches the six
// bundle operations, so panes and bundles stay in step. Reset empties the chain (the raw
// decode stage stays) as one undo step.
//
// Chain files are outside input: a file is read only up to the archive limit, and the
// stack loads an archive beside the current chain and takes it only when every node of it
// is valid, so a bad file leaves the chain, its panes and the undo history as they were.
// A chain is saved through a temporary file that is renamed over the old one.
//
// Rendering for the photo export runs on the processor (the preview's pixels never come
// from OpenGL); the export is tagged with the render's working space.
//
// Main thread only. Dialogs go through the choosers, which tests replace.
#pragma once

#include "FTStackCtrlr.h"
#include "FTServices.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdint.h>

class FTPane;
class FTView;
class HBXHost;
class HBXUndoStack;
class MavrelPaneBase;
class QMenu;
class QMouseEvent;
class QWidget;
class ZRCoreStackBundle;
class ZRCoreStackChangeMsg;
class ZRCoreViewZoomStopMgr;
class ZRCoreStackGroup;
class ZRCoreViewController;
class ZRCoreViewOverlayRoundBrush;
class ZRCoreViewOverlayTool;

class FTCtrlr : public QObject, public ZRCoreStackListener {
  Q_OBJECT

 public:
  static constexpr const char* kFilterTesterEnvironment = "com.mavrelsoftware.filter_tester_env";
  static constexpr const char* kChainExtension = ".chain";
  // The largest chain file read: the stack's archive limit.
  static constexpr int64_t kMaxChainBytes = int64_t(64) * 1024 * 1024;

  // The dialogs (parent, caption, start folder, filter); an empty answer is a cancel.
  struct Choosers {
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> openFiles;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> openFile;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> saveFile;
  };
  static Choosers fileDialogChoosers();

  // `services` are the module's: the controller finds the window, the product, the filter
  // table and the view modes' magnifications through them.
  explicit FTCtrlr(const FTServices& services);
  ~FTCtrlr() override;

  // The stack, the window, the preview's controller and the overlays; the window becomes
  // the host's environment kFilterTesterEnvironment (the host is lent and may be null).
  int32_t startup(HBXHost* host);
  void setChoosers(const Choosers& choosers) { mChoosers = choosers; }

  // Photos. open asks for photos (only the first is loaded); openSmall and openBig load a
  // test picture with a box blur in its chain. Every photo load discards the chain.
  int32_t open();
  int32_t openSmall();
  int32_t openBig();
  int32_t createCoreImageSmall(const ZRQtPath& path);
  int32_t loadOrigImage(const ZRQtPath& path);
  // The photo at `path` as a new document (+1), a camera raw photo with its raw data.
  static int32_t createDocFromFile(const ZRQtPath& path, __ZRDoc*& doc);
  // The rendered chain as a one-layer Photoshop file: 0 also when cancelled or when no
  // photo is loaded (no dialog then).
  int32_t save();
  // Writes the rendered chain to the file without asking.
  int32_t savePhotoTo(const QString& path);

  // Chains.
  int32_t saveChain();
  int32_t loadChain();
  int32_t saveChainTo(const QString& path);
  int32_t loadChainFrom(const QString& path);
  // Removes every deletable bundle of the chain as one undo step.
  int32_t resetChain();
  int32_t filterChainPath(ZRQtPath& path) const;
  // The chain file name for a dialog's answer: the extension appended only when missing.
  static QString chainFileName(const QString& answer);

  // A new parentless menu of the registry's filters (each adds its filter at the top of the
  // chain as one undo step).
  QMenu* createFiltersMenu();
  void addFilterFromMenu(const QString& className);
  void createPanels();
  void insertPaneForBundleAtIndex(ZRCoreStackBundle* bundle, int index);
  void removeAllPanes();
  int32_t insertFilterWithParams(CFStringRef className, CFDictionaryRef params, int index);

  // Brush and render switches.
  void invertMask();
  void setBrushSize(float size);
  void setFeatherPercent(float percent);
  void setPaintMode(ZRCorePaintMode mode);
  void setOpacity(int opacity) { mOpacity = opacity; }
  void updateBrushRings();
  // 1 renders on the processor; 2, the graphics path, maps to the same engine.
  void setFilterPath(int32_t path);
  // Recorded: the preview already renders in 32-bit float, so there is nothing higher.
  void setHighPrecision(bool on) { mHighPrecision = on; }
  void setAllowDownSample(bool allow);

  void undo();
  void redo();

  // The view modes' magnifications (the view's zoom menu).
  ZRCoreViewZoomStopMgr& zoomStops() const { return mServices.zoomStops(); }
  void quit();

  void setTargetIndex(int index);
  FTPane* paneForID(int paneID) const;
  int indexOfPane(FTPane* pane) const;

  // The bundle operations the stack's change messages reach.
  virtual void didAddBundleAtIndex(ZRCoreStackBundle* bundle, int index);
  virtual void willRemoveBundleAtIndex(ZRCoreStackBundle* bundle, int index);
  virtual void didRemoveBundle(ZRCoreStackBundle* bundle);
  virtual void bundleDidChangeAtIndex(ZRCoreStackBundle* bundle, int index);
  virtual void groupDidChange(ZRCoreStackGroup* group);
  virtual void didMoveBundle(ZRCoreStackBundle* bundle, int from, int to);
  // Listener.
  void stackModelDidChange(ZRCoreStackChangeMsg* message) override;
  void stackDidChange(bool wholeStack) override;

  // State (lent).
  FTStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  FTView* view() const { return mView; }
  ZRCoreViewController* viewController() const { return mViewController; }
  HBXUndoStack* undoStack() const { return mUndoStack; }
  const QVector<FTPane*>& panes() const { return mPanes; }
  FTPane* targetPane() const { return mTargetPane; }
  int targetIndex() const { return mTargetIndex; }
  ZRCoreViewOverlayRoundBrush* brushOverlay() const { return mBrushOverlay; }
  float brushSize() const { return mBrushSize; }
  float featherPercent() const { return mFeatherPercent; }
  int opacity() const { return mOpacity; }
  ZRCorePaintMode paintMode() const { return mPaintMode; }
  float innerRing() const { return mInnerRing; }
  float outerRing() const { return mOuterRing; }
  bool isStroking() const { return mStroking; }
  bool highPrecision() const { return mHighPrecision; }
  bool allowDownSample() const { return mAllowDownSample; }

 public slots:
  void onTargetPaneMoved(int from, int to);
  void onTargetPaneChanged(MavrelPaneBase* pane);
  void onTargetPaneTool1Changed(FTPane* pane);
  void onTargetPaneTool2Changed(FTPane* pane);

 private:
  void initializeStack();
  // Deletes every pane and clears the target; the chain stays.
  void dropPanes();
  void brushMouseEvent(QMouseEvent* event);
  void toolMouseEvent(QMouseEvent* event);
  void selectTool(FTPane* pane, ZRCoreViewOverlayTool* tool, ZRCoreViewOverlayTool* other, bool asToolLayer);
  void clearTarget();
  void updateView();
  StrokeElement strokeElement(QMouseEvent* event) const;
  int paneIndexOfBundle(const ZRCoreStackBundle* bundle) const;
  QWidget* dialogParent() const;

  HBXHost* mHost = nullptr;                        // lent
  FTView* mView = nullptr;                         // owned until the host takes it
  ZRCoreViewController* mViewController = nullptr;  // one reference
  QVector<FTPane*> mPanes;                         // owned
  FTPane* mTargetPane = nullptr;                   // one of mPanes, or null
  int mTargetIndex = -1;
  ZRCoreViewOverlayRoundBrush* mBrushOverlay = nullptr;  // one reference
  ZRCoreViewOverlayTool* mToolOverlay1 = nullptr;        // one reference
  ZRCoreViewOverlayTool* mToolOverlay2 = nullptr;        // one reference
  float mBrushSize = 150.0f;
  float mFeatherPercent = 0.0f;
  int mOpacity = 100;
  ZRCorePaintMode mPaintMode = kZRCorePaintModeOut;
  float mInnerRing = 0.0f;
  float mOuterRing = 0.0f;
  bool mStroking = false;
  FTStackCtrlr* mStackCtrlr = nullptr;  // one reference
  const FTServices mServices;
  HBXUndoStack* mUndoStack;             // owned
  bool mTestPicture = false;
  bool mAllowDownSample = false;
  bool mHighPrecision = false;
  Choosers mChoosers;
};
