// KLExportDlg: the Export dialog. A frameless panel that slides in over the right side of
// the main window with a column of option panes: the step panes (develop preset, effects
// preset; the resize and watermark panes belong to their step objects) that the user adds
// and removes through the action menu, and the three destination panes (file type,
// location, file names) that are always there. The column always holds its panes in the
// order of their ids.
//
// The batch manager hands the dialog a job made from the last export settings and the
// request's sources (createJob); the dialog shows it, lets the user change it and on
// Export or Cancel builds a new job from what the panes say, in the order the run applies
// the steps. Export presets keep the dialog's state under a name.
//
// Sources and previews: the first source photo gives the pictures the step panes show,
// with its size after its saved crop and its resolution; a catalogue photo's preview comes
// from the preview service, whose answer travels to the main thread with its queued
// signal (answers to an older request are dropped). A module's or a document's composite
// and a file's embedded preview are read at once; with nothing to show, an opaque black
// placeholder of the preview box's size stands in.
//
// Main thread, except previewReady and previewError (the preview service's thread), which
// only pack the delivered picture into the queued signal.
#pragma once

#include "KLExportServices.h"
#include "KLExportOrigImageInfo.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QDialog>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <deque>
#include <memory>

class HBXPluginInterface;
struct HBXPluginInfo;
class HBXPreset;
class KLBatchJob;
class KLBatchMgr;
class KLBatchPreset;
class KLBatchPresetFactory;
class KLBatchStep;
class KLDoc;
class KLExportDestination;
class KLExportEffectsPane;
class KLExportEnhancePane;
class KLExportResize;
class KLExportWatermark;
class KLPluginMgr;
class MavrelMenu;
class MavrelPane;
class MavrelPanes;
class MavrelPopupMenuButton;
class MavrelToolButton;
class QAbstractButton;
class QLabel;
class ZRBookmark;
class ZRExploreMetadataProperties;
class ZRNDPresetWrapper;
class ZRPreset;
class ZRPresetManager;
class ZRPreviewSvc;

enum ExportPaneID : int {
  ExportPanePhotoSize = 1,
  ExportPaneDevelop = 2,
  ExportPaneEffects = 3,
  ExportPaneWatermark = 4,
  ExportPaneSharpening = 5,
  ExportPaneTiling = 6,
  ExportPaneGalleryWrap = 7,
  ExportPaneFileType = 8,
  ExportPaneLocation = 9,
  ExportPaneFileNames = 10,
};
Q_DECLARE_METATYPE(ExportPaneID)

// A picture the preview service delivered, on its way to the main thread: the picture is
// shared (released with the last copy), so a delivery that is never shown frees it.
struct KLExportPreviewDelivery {
  std::shared_ptr<__ZRImage> image;
  ZRSize size{0, 0};
  int32_t request = -1;
  int32_t status = 0;
};
Q_DECLARE_METATYPE(KLExportPreviewDelivery)

class KLExportDlg : public QDialog, public IPreviewSvcListener {
  Q_OBJECT

 public:
  // Menu codes of the preset button's fixed entries.
  static constexpr int kPresetMenuSaveNew = 1000;
  static constexpr int kPresetMenuUpdate = 2000;
  static constexpr int kPresetMenuDelete = 3000;
  static constexpr int kPresetMenuReset = 5000;
  // The preview box while no step gives one.
  static constexpr int kDefaultPreviewWidth = 300;
  static constexpr int kDefaultPreviewHeight = 200;
  // Previews are capped at this size.
  static constexpr int kMaxPreviewSide = 880;

  // `services` are the batch manager's; `pluginMgr` (borrowed; null: the services') is where
  // the dialog finds its modules.
  KLExportDlg(const KLExportServices& services, QWidget* parent, KLPluginMgr* pluginMgr = nullptr);
  ~KLExportDlg() override;

  // Lets the batch manager show this dialog for every export that needs it.
  static void registerWithBatchMgr(KLBatchMgr* manager);

  // ---- Window, panes and the action menu --------------------------------------------------------
  bool isPaneEnable(ExportPaneID id) const;
  int getIndexPaneFromID(ExportPaneID id) const;
  int getNewPaneIndex(ExportPaneID id) const;
  // Adds the pane to the column or takes it out (toggle: the opposite of now; else
  // `enable`). A pane already where it is asked to be changes nothing.
  void setEnabledPane(MavrelPane* pane, bool toggle, bool enable);
  void togglePane(MavrelPane* pane);
  void initActionMenu();
  bool enableEnhanceEffectsPresets() const;
  bool enableResizePresets() const;
  // What the two answers above are for a current module's description (null: none).
  static bool enhanceEffectsPresetsAllowed(const HBXPluginInfo* current);
  static bool resizePresetsAllowed(const HBXPluginInfo* current);
  // The action menu's entries (pane id to text) offered by the batch-step modules'
  // descriptions while `current` is the current module's.
  static QMap<int, QString> actionMenuEntries(const HBXPluginInfo* current, const QList<HBXPluginInfo>& modules);
  // True without a current module or when it is no batch-step module.
  bool showParseOnFirst() const;
  void setPreviewSize(QSize size) { mPreviewSize = size; }
  QSize previewSize() const { return mPreviewSize; }
  void updatePosition();
  void setProgress(__ZRProgress* progress);

  // ---- Sources and previews ----------------------------------------------------------------------
  int32_t initializeSrc(KLBatchJob* job, __ZRProgress* progress);
  int32_t updateImage(__ZRProgress* progress);
  int32_t loadSourceFolderImage(const ZRQtPath& path, __ZRProgress* progress);
  int32_t loadSourceFolderImageFromBookmarkFolder(ZRBookmark* bookmark, __ZRProgress* progress);
  // 1007 when the request is queued (the picture comes later), else the failure.
  int32_t createPreviewForPath(const ZRQtPath& path);
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;
  // +1 in `image`: the picture of a module's composite, a document's, a file's render or
  // its embedded preview, with the photo's size and resolution; a grey placeholder when
  // there is none. Three-plane pictures come back with a transparent fourth plane. A
  // module's composite is taken with the window and the current document `services` answer
  // switched to the single plain view.
  static int32_t createImageFromFile(const KLExportServices& services, const ZRQtPath& path, HBXPluginInterface* module,
                                     KLDoc* doc, bool useFilePreview, int maxWidth, int maxHeight, float gray,
                                     QSize& size, double& resolution, __ZRImage*& image, __ZRProgress* progress,
                                     bool render);
  // +1: an 8-bit four-plane picture of one grey, opaque; sides below 1 become 1.
  static int32_t createSolidFillImage(int width, int height, float gray, __ZRImage*& image);
  int32_t setPreviewImage(__ZRImage* image, ZRSize size, const ZRQtPath& path, bool isPhoto);
  void setOrigPreviewImage(__ZRImage* image, ZRSize size);
  void setSourceImage(__ZRImage* image);
  int32_t getPostCropSize(const ZRQtPath& path, QSize size, QSize& postCropSize);
  double getImageResolution(const ZRQtPath& path);
  int32_t loadNonDestructiveSettings(const QList<ZRQtPath>& paths, QMap<ZRQtPath, ZRNDPresetWrapper*>& map);
  int32_t loadMetadata(const QList<ZRQtPath>& paths, QMap<ZRQtPath, ZRExploreMetadataProperties*>& map);
  void setSrcBookmark(ZRBookmark* bookmark);
  bool setSrcBookmark(const QString& folder);
  void setSrcPath(const QString& path) { mSourceFolderPath = path; }
  KLExportOrigImageInfo* getOrigSourceInfo() { return &mOrigSourceInfo; }
  // The preview picture the step panes start from, with the photo's size and the scales.
  KLExportOrigImageInfo previewSourceInfo() const;
  int32_t loadDoc(const ZRQtPath& path, __ZRProgress* progress);
  void unloadDoc();

  // ---- Presets ------------------------------------------------------------------------------------
  void initializePresets();
  void updatePresetList();
  int32_t createPreset(KLBatchPreset*& preset);
  void resetPanes();

  // ---- The job -------------------------------------------------------------------------------------
  // +1: the job the dialog built (Export or Cancel), or null when none was made.
  KLBatchJob* createJob(KLBatchJob* job);
  int32_t load(KLBatchJob* job);
  bool save(KLBatchJob* job);
  bool saveSrc(KLBatchJob* job);
  void addPluginStep(KLBatchStep* step, bool isPhotoSize);
  ZRImageFormatType getTilingFileType() const;
  QString getTilingFileName() const;
  // The resize module sizes the document's picture with the preset (the dialog's module
  // manager); -1 without the module or the document.
  int32_t getResizeImage(const QString& moduleID, KLDoc* doc, HBXPreset* preset, __ZRProgress* progress);

  // ---- Reached by tests and the step panes ---------------------------------------------------------
  MavrelPanes* panes() const { return mPanes; }
  MavrelToolButton* actionsButton() const { return mActionsButton; }
  MavrelPopupMenuButton* presetButton() const { return mPresetButton; }
  QAbstractButton* exportButton() const { return mExportButton; }
  QAbstractButton* cancelButton() const { return mCancelButton; }
  QAbstractButton* savePresetButton() const { return mSavePresetButton; }
  KLExportDestination* destination() const { return mDestination; }
  KLExportEnhancePane* enhancePane() const { return mEnhancePane; }
  KLExportEffectsPane* effectsPane() const { return mEffectsPane; }
  KLExportResize* resizeStep() const { return mResize; }
  KLExportWatermark* watermarkStep() const { return mWatermark; }
  MavrelPane* developPaneFrame() const { return mDevelopFrame; }
  MavrelPane* effectsPaneFrame() const { return mEffectsFrame; }
  ZRPresetManager* presetManager() const { return mPresetManager; }
  const std::deque<ZRPreset*>& presets() const { return mPresets; }
  KLBatchJob* job() const { return mJob; }
  __ZRImage* sourceImage() const { return mSourceImage; }
  __ZRImage* pendingImage() const { return mPendingImage; }
  QRect previewRect() const { return mPreviewRect; }
  double origWidth() const { return mOrigWidth; }
  double origHeight() const { return mOrigHeight; }
  double resolution() const { return mResolution; }
  const QList<ZRQtPath>& files() const { return mFiles; }
  int sourceKind() const { return mSourceKind; }
  const QMap<ZRQtPath, ZRNDPresetWrapper*>& ndSettings() const { return mNDSettings; }
  const QMap<ZRQtPath, ZRExploreMetadataProperties*>& metadata() const { return mMetadata; }
  KLPluginMgr* pluginMgr() const;
  // The request the next preview answer must carry.
  int32_t previewRequest() const { return mPreviewRequest.load(); }
  // Whether updatePane currently reaches the resize step (false while a job loads).
  bool updatePaneConnected() const { return mUpdatePaneConnected; }

 signals:
  void updatePane(bool isEnable, ExportPaneID paneID);
  void previewLoaded(const KLExportPreviewDelivery& delivery);

 public slots:
  void onUpdatePreviewImage(KLExportOrigImageInfo* imageInfo);
  void addOptionPanes();
  void accept() override;
  void reject() override;
  void enablePhotoSizePane();
  void enableSharpeningPane();
  void enableTilingPane();
  void enableGalleryWrapPane();
  void addPluginStepAfterPaneID(QString inPluginID, bool isPhotoSize);
  void onPluginFeatureTriggered();
  void onPresetMenuButtonTriggered(QAction* action);
  bool presetSelected(int index);
  void addUpdatePreset(bool update);
  void saveExport();
  void deletePreset();
  void resetExport();
  void onPreviewLoaded(const KLExportPreviewDelivery& delivery);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildForm();
  void createEnhancePane();
  void createEffectsPane();
  // The pane of an id, whether or not it is in the column; null when not made.
  MavrelPane* paneForID(int id) const;
  // Where the updatePane signal goes while no job loads: the resize step (none yet).
  void connectUpdatePane(bool connect);
  QWidget* messageParent() const;
  void releaseSourceMaps();
  QSize previewBoxSize() const;

  // Form.
  QWidget* mHeaderWidget = nullptr;
  QLabel* mExportResizeLabel = nullptr;
  MavrelToolButton* mActionsButton = nullptr;
  MavrelPopupMenuButton* mPresetButton = nullptr;
  MavrelPanes* mPanes = nullptr;
  QAbstractButton* mSavePresetButton = nullptr;
  QAbstractButton* mCancelButton = nullptr;
  QAbstractButton* mExportButton = nullptr;
  MavrelMenu* mActionMenu = nullptr;  // owned through the actions button

  // Steps and their panes. The frames are owned here while they are outside the column.
  KLExportEnhancePane* mEnhancePane = nullptr;
  KLExportEffectsPane* mEffectsPane = nullptr;
  MavrelPane* mDevelopFrame = nullptr;
  MavrelPane* mEffectsFrame = nullptr;
  KLExportDestination* mDestination = nullptr;  // owned
  KLExportResize* mResize = nullptr;            // a child of the dialog
  KLExportWatermark* mWatermark = nullptr;      // a child of the dialog
  MavrelPane* mStepFrames[8] = {};              // the resize and watermark frames by id

  const KLExportServices mServices;
  KLPluginMgr* mPluginMgr;  // borrowed
  QPointer<QWidget> mMainWindow;  // the parent when it is the application window (it has the modules' host)
  __ZRProgress* mProgress = nullptr;  // retained
  ZRPreviewSvc* mPreviewService = nullptr;  // retained
  int32_t mPreviewClientID = -1;
  std::atomic<int32_t> mPreviewRequest{0};
  std::atomic<bool> mListening{false};

  // Presets.
  KLBatchPresetFactory* mPresetFactory = nullptr;  // owned
  ZRPresetManager* mPresetManager = nullptr;       // owned (one reference)
  std::deque<ZRPreset*> mPresets;                  // loaded through the factory; handed back

  // The job.
  KLBatchJob* mJob = nullptr;  // retained
  bool mHostRun = false;
  int mHost = 0;
  bool mRememberSettings = true;
  bool mUpdatePaneConnected = false;

  // Sources.
  QList<ZRQtPath> mFiles;
  ZRQtPath mOrigPath;
  HBXPluginInterface* mSourceModule = nullptr;  // not retained
  KLDoc* mSourceDoc = nullptr;                  // retained
  bool mOwnsSourceDoc = false;
  ZRBookmark* mSourceFolderBookmark = nullptr;  // retained
  QString mSourceFolderPath;
  int mSourceKind = 1;
  int mJobSourceKind = -1;
  int mPreviewSourceMode = -1;
  QMap<ZRQtPath, ZRNDPresetWrapper*> mNDSettings;                // one reference per value
  QMap<ZRQtPath, ZRExploreMetadataProperties*> mMetadata;        // one reference per value

  // Pictures.
  __ZRImage* mPendingImage = nullptr;  // retained
  ZRSize mPendingSize{0, 0};
  ZRQtPath mPendingPreviewPath;
  __ZRImage* mSourceImage = nullptr;  // retained
  __ZRImage* mOrigPreview = nullptr;  // retained: the record's preview picture
  QRect mPreviewRect;
  QSize mPreviewSize{-1, -1};
  double mOrigWidth = 0.0;
  double mOrigHeight = 0.0;
  double mScaleX = 0.0;
  double mScaleY = 0.0;
  double mResolution = 300.0;
  int32_t mPreviewStatus = 0;
  KLExportOrigImageInfo mOrigSourceInfo;
};
