// HBXPluginInterface: the interface every module implements, built in or loaded from a
// module bundle. The module manager keeps one pointer per module and calls it on the main
// thread. Results are 32-bit codes: 0 success, 1007 a cancellation that is not logged.
//
// A module bundle ("Name.hbxplugin/" with its shared object) exports, with unmangled names:
//   HBXPluginInterface* CreateInstance();  // the module's interface
//   int GetAPIVersion();                    // kHBXAPIVersion (308)
// and is loaded with HBXPluginBundle.
//
// Every operation but `info` has a default: commands do nothing and answer 0; queries answer
// the neutral value; the operations that would hand out a result the module cannot make
// (apply, createCompositeImage, createResizeImage) answer 1025, so a caller never takes a
// missing image for a made one.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFData.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class HBXApplyInterface;
class HBXBatchInfo;
class HBXDocContextMap;
class HBXDocSaveMsg;
class HBXHost;
class HBXRunInfo;
class HBXSettings;
struct HBXMenuItemStatus;
struct HBXPluginInfo;

class HBX_EXPORT HBXPluginInterface {
 public:
  virtual ~HBXPluginInterface();

  // Fills the description record; non-zero fails the load.
  virtual int32_t info(HBXPluginInfo& info) = 0;
  // Once, with the host (lent for the process's life) and a settings object made for the
  // module, which the module keeps.
  virtual int32_t startup(HBXHost* host, HBXSettings* settings);
  virtual int32_t shutdown();  // at exit, when the description asks for it
  virtual int32_t activate(HBXRunInfo& run);
  // Non-zero turns the exit mode into cancel.
  virtual int32_t deactivate(HBXRunInfo& run, HBXExitMode mode);
  // False refuses the switch; true by default.
  virtual bool shouldDeactivate(HBXRunInfo& run, HBXExitMode mode);
  // Whether cancelling now would lose work the user did in this run, so that the host asks
  // before it cancels; true by default (a module that cannot tell is asked about).
  virtual bool hasWorkToLose();
  // Applies the batch record's preset to its document; 1025 by default.
  virtual int32_t apply(HBXBatchInfo& batch);
  virtual int32_t openDoc(HBXRunInfo& run);
  virtual int32_t closeDoc(HBXRunInfo& run, HBXExitMode mode);
  // 0 with `canSwitch` true when a personality switch may happen now; false by default.
  virtual int32_t canSwitchPersonality(bool& canSwitch);
  virtual int32_t switchPersonality(HBXRunInfo& run);
  // A new settings data object (+1) in `settings`, or null (the default).
  virtual int32_t makeCurrentNonDestructiveSettings(CFDataRef& settings);
  virtual int32_t deleteModelInstance(int32_t instance);
  // The current photo's size in pixels; empty by default.
  virtual ZRSize canvasSize();
  // The current photo's pixels per inch, horizontal and vertical; 0 by default.
  virtual ZRVec2F pixelDensity();
  // New references to the current photo rendered as one image, its profile and its size;
  // the outputs are cleared and 1025 answered by default.
  virtual int32_t createCompositeImage(bool atPreviewLevel, __ZRImage** image, __ZRColorProfile** profile,
                                       ZRSize& size, __ZRProgress* progress);
  // A new apply interface (+1), or null (the default).
  virtual HBXApplyInterface* createApplyInterface();
  // The files the next module opens and their contexts (+1, may be null); none by default.
  virtual int32_t filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts);
  virtual int32_t handleFiles(QStringList files);
  // The resized image of the batch record's document; 1025 by default.
  virtual int32_t createResizeImage(HBXBatchInfo& batch);
  // True with the current photo's path; false by default.
  virtual bool inputFilePath(QString& path);
  virtual int32_t docWillSave();
  virtual int32_t docDidSave(const HBXDocSaveMsg& message);
  virtual int32_t importPresets(QStringList files);
  virtual int32_t resetAll();
  virtual int32_t resetPhotoSettings();
  virtual int32_t copyPhotoSettings();
  virtual int32_t pastePhotoSettings();
  virtual int32_t syncPhotoSettings();
  virtual int32_t resetAllPhotoSettings();
  virtual int32_t resetDevelopPhotoSettings();
  virtual int32_t resetEffectsPhotoSettings();
  virtual int32_t resetRetouchingPhotoSettings();
  virtual int32_t resetLocalAdjustments();
  virtual int32_t resetCrop();
  virtual int32_t rotate90CW();
  virtual int32_t rotate90CCW();
  virtual int32_t rotate(const QList<ZRExploreKey>& keys, bool clockwise);
  // Sets the state of the commands of the map that the module knows (the statuses are
  // lent); leaves the map alone by default.
  virtual int32_t menuItemState(QMap<QString, HBXMenuItemStatus*>& states);
};

// The two entry points of a module bundle.
typedef HBXPluginInterface* (*HBXCreateInstanceProc)();
typedef int (*HBXGetAPIVersionProc)();
