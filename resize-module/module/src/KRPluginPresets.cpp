// The module's presets outside the preset browser: the stores and the folder watch of a
// visit, a preset handed in by the host, the dynamic size description of an export or batch
// run turned into a full resize preset for one document, the crop a loaded preset carries,
// and the settings handed back to the host when the module is left.
#include "KRPlugin.h"

#include "DialogMessage.h"
#include "KREmitter.h"
#include "KRLog.h"
#include "KRPreset.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/KRTileImage.h>
#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTBaseUtils.h>

#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelPresetPath.h>

#include <ZRDocument/ZRDoc.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The keys of a dynamic preset as outside data: reals must be numbers, unit and method
// codes must name one; the first that does not spoils the whole description.
class DynamicKeys {
 public:
  // Keeps the bare pointer without retaining it, so the dictionary has to outlive this object.
  explicit DynamicKeys(CFDictionaryRef d) : mDict(d) {}

  // NaN or infinity marks the description bad and yields 0, so arithmetic done before bad() is
  // tested stays finite.
  double real(CFStringRef key) {
    const double value = VTBaseUtils::CFDictionaryGetReal(mDict, key, 0);
    if (!std::isfinite(value)) mBad = true;
    return std::isfinite(value) ? value : 0;
  }
  int32_t integer(CFStringRef key) const { return VTBaseUtils::CFDictionaryGetInteger(mDict, key, 0); }
  // An out-of-range code marks the description bad and is still clamped, so the enum casts made
  // before the check get a value in range: with limits 0 to 4, a 7 returns 4 and sets mBad.
  int32_t code(CFStringRef key, int32_t lowest, int32_t highest) {
    const int32_t value = integer(key);
    if (value < lowest || value > highest) mBad = true;
    return std::clamp(value, lowest, highest);
  }
  bool on(CFStringRef key) const { return integer(key) != 0; }
  void refuse() { mBad = true; }
  bool bad() const { return mBad; }

 private:
  CFDictionaryRef mDict;
  // Only ever set, never cleared, so one test after a series of reads covers all of them.
  bool mBad = false;
};

// Limits a channel to 0 to 1, so 1.5 becomes 1. The caller passes values from DynamicKeys::real(),
// which are finite.
float Colour(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

QString Text(CFStringRef string) { return ZRQtStringUtils::createQStringFromCFStringRef(string); }

}  // namespace

// ---- A dynamic preset for one document --------------------------------------------------------

int32_t KRPlugin::createPresetFromData(CFDataRef data, HBXDoc* doc, CFMutableDictionaryRef& result) {
  // Stays null on every error return. With a return of 0 the caller owns one reference and has to
  // release it, as processIncomingPreset() does.
  result = nullptr;
  __ZRDoc* native = doc ? doc->nativeDoc() : nullptr;
  if (data == nullptr || native == nullptr) {
    KRLog("KRPlugin::createPresetFromData() without data or document", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect bounds = ZRDocGetBounds(native);
  const int32_t W = bounds.width, H = bounds.height;

  // Mutable containers are asked for because the parsed dictionary itself may be handed out as the
  // mutable result.
  ZRCFRef<> parsed(
      ZRUtilsCreatePropertyListFromXMLData(nullptr, data, kCFPropertyListMutableContainersAndLeaves, nullptr));
  // The root of a property list can also be an array, a string or a number, so its type is checked
  // before the cast.
  if (parsed.get() == nullptr || CFGetTypeID(parsed.get()) != CFDictionaryGetTypeID()) {
    KRLog("KRPlugin::createPresetFromData() the data is no property-list dictionary", -1);
    return -1;
  }
  auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(parsed.get()));
  DynamicKeys keys(dict);
  // Without "Dynamic" the data already is a full preset.
  if (!keys.on(CFSTR("Dynamic"))) {
    // The holder gives up its reference when the function returns; this extra one is the caller's.
    CFRetain(dict);
    result = dict;
    return 0;
  }

  const double width = keys.real(CFSTR("WidthPref"));
  const double height = keys.real(CFSTR("HeightPref"));
  const int32_t storedUnits = keys.code(CFSTR("UnitsPref"), 0, 4);
  const auto resUnits = static_cast<ResUnits>(keys.code(CFSTR("DocResUnitsPref"), RU_PIXELS_PER_INCH, RU_PIXELS_PER_CM));
  const double resolution = keys.real(CFSTR("ResolutionPref"));
  // Selects the sizing in the switch below: 1 fits into width and height, 2 sets the longer edge,
  // 3 the shorter. Another value is not refused; it leaves the size as the model has it.
  const int32_t fit = keys.integer(CFSTR("ResizeToFit"));
  VTEngineSettings engine;
  // These engine values are clamped rather than refused, so an absent key, read as 0, gives the
  // lowest allowed value: BiasYPref becomes 1 and ThresholdPref 10.
  engine.imageType = std::clamp(keys.integer(CFSTR("ImageType")), 0, 5);
  engine.algorithm = std::clamp(keys.integer(CFSTR("Algorithm")), 0, 1);
  engine.biasY = std::clamp(keys.integer(CFSTR("BiasYPref")), 1, 6);
  engine.textureThreshold = std::clamp(keys.integer(CFSTR("ThresholdPref")), 10, 100);
  engine.smoothness = std::clamp(keys.integer(CFSTR("Smoothness")), 0, 100);
  // An edge length fit needs an edge and a document to take the aspect of.
  if ((fit == 2 || fit == 3) && !(height > 0)) keys.refuse();
  // The aspect ratio below divides by H, and the test of keys.bad() returns before that division
  // is reached.
  if (W <= 0 || H <= 0) keys.refuse();

  const bool sharpen = keys.on(CFSTR("SharpeningEnabledPref"));
  const bool tiling = keys.on(CFSTR("TilingEnabled"));
  const bool wrap = keys.on(CFSTR("GalleryWrapEnabled"));
  double tileWidth = 0, tileHeight = 0, tileOverlap = 0, thickness = 0;
  int32_t tileSizeUnits = 0, tileOverlapUnits = 0, tileFileType = 0, wrapUnits = 0, wrapMethod = 0;
  QString tileName;
  double colour[4] = {0, 0, 0, 0};
  // Tiling and gallery wrap keys are read only when their switch is on, so a bad value in a
  // section that is switched off does not spoil the preset.
  if (tiling) {
    tileWidth = keys.real(CFSTR("TilingWidth"));
    tileHeight = keys.real(CFSTR("TilingHeight"));
    tileOverlap = keys.real(CFSTR("TilingOverlap"));
    tileSizeUnits = keys.code(CFSTR("TilingSizeUnits"), TU_PIXELS, TU_CM);
    tileOverlapUnits = keys.code(CFSTR("TilingOverlapUnits"), TU_PIXELS, TU_CM);
    tileFileType = keys.code(CFSTR("TilingFileType"), 0, 4);
    const void* name = CFDictionaryGetValue(dict, CFSTR("TilingFileName"));
    // A name that is not a string is passed over and leaves tileName empty; only a non-empty name
    // has to be a single path component.
    if (name && CFGetTypeID(name) == CFStringGetTypeID()) tileName = Text(static_cast<CFStringRef>(name));
    // The tile files are named after it inside the output folder.
    if (!tileName.isEmpty() && !ZRIsOnePathComponent(tileName)) keys.refuse();
  }
  if (wrap) {
    thickness = keys.real(CFSTR("GalleryWrapThickness"));
    wrapUnits = keys.code(CFSTR("GalleryWrapUnits"), TU_PIXELS, TU_CM);
    wrapMethod = keys.code(CFSTR("GalleryWrapMethod"), 0, 3);
    const CFStringRef channels[4] = {CFSTR("GalleryWrapOverlayColorR"), CFSTR("GalleryWrapOverlayColorG"),
                                     CFSTR("GalleryWrapOverlayColorB"), CFSTR("GalleryWrapOverlayColorA")};
    for (int i = 0; i < 4; ++i) colour[i] = keys.real(channels[i]);
  }
  // The one gate for everything read so far, placed before a source or model is made. The
  // sharpening values read further down are clamped and cannot refuse the preset.
  if (keys.bad()) {
    KRLog("KRPlugin::createPresetFromData() refused a dynamic preset", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  DimUnits units = DU_PIXELS;
  DimUnitsFromStored(storedUnits, VTUnitNumbering::kCurrent, units);
  const double A = static_cast<double>(W) / static_cast<double>(H);

  // A scratch source and model for this document only: they never touch the photo.
  VTCustomDataSource* source = new VTCustomDataSource();
  // Declared before the model, so it is destroyed after it: the source stays held for as long as
  // the model that was initialised with it exists, on the early returns too.
  const ZRHeldCore<VTCustomDataSource> sourceHold(source);
  source->InitWithHBXDoc(W, H, doc, nullptr);
  // Whole bytes per sample, at least one: a depth of 16 gives 2, a depth of 1 would give 0 and is
  // raised to 1. With three planes at depth 16, columnBytes is 6.
  const int32_t sampleBytes = std::max(1, ZRDocGetDepth(native) / 8);
  const int32_t columnBytes = std::max(1, ZRDocGetImagePlanes(native)) * sampleBytes;
  const double density = ZRDocGetDensityX(native);
  ScaleDialogModel model;
  // A document without a positive density is taken at 72, so the model does not start with a
  // resolution of zero.
  if (const int32_t init = model.Init(source, W, H, density > 0 ? density : 72.0, columnBytes, 3000000); init != 0) {
    KRLog("KRPlugin::createPresetFromData() scratch model", init);
    return init;
  }
  // Set before the sizes, so that a physical length set below meets the run's resolution and not
  // the document's density.
  model.Resolution(resolution, resUnits);

  // The texture values one at a time, each followed by the wing check.
  VTEngineSettings current = source->engineSettings();
  int32_t VTEngineSettings::*const texture[] = {&VTEngineSettings::imageType, &VTEngineSettings::algorithm,
                                                 &VTEngineSettings::biasY, &VTEngineSettings::textureThreshold,
                                                 &VTEngineSettings::smoothness};
  for (auto field : texture) {
    current.*field = engine.*field;
    source->setEngineSettings(current);
    source->checkInvalidateGalleryWings();
  }

  // The height always last: with proportions kept, the last side set decides both.
  switch (fit) {
    case 3:
      // The value in HeightPref is the shorter edge, whichever side that is. With 10, a 6000 x
      // 4000 photo (A = 1.5) becomes 15 x 10 and a 4000 x 6000 photo becomes 10 x 15.
      if (A >= 1.0) {
        model.WidthD(height * A, units);
        model.HeightD(height, units);
      } else {
        model.WidthD(height, units);
        model.HeightD(height / A, units);
      }
      break;
    case 2:
      // The value in HeightPref is the longer edge: with 10, a 6000 x 4000 photo gets width 10 and
      // height 10 / 1.5, about 6.67.
      if (A >= 1.0) {
        model.WidthD(height, units);
        model.HeightD(height / A, units);
      } else {
        model.WidthD(height / A, units);
        model.HeightD(height, units);
      }
      break;
    // The only case that uses WidthPref. A non-zero result ends the conversion, and the caller
    // gets that code and no preset.
    case 1: {
      bool flipped = false;
      const int32_t matched = model.UpdateDocumentSizePreset(false, units, width, height, flipped);
      if (matched != 0) {
        KRLog("KRPlugin::createPresetFromData() size preset", matched);
        return matched;
      }
      break;
    }
    default:
      break;
  }
  // The run's units go into the preset only: a conversion (on the batch thread, too) writes
  // no preference of the user's.
  model.m_docUnits = units;

  if (sharpen) {
    // Read again from the source so that the texture values set above are carried along.
    current = source->engineSettings();
    current.sharpenEnabled = true;
    const struct {
      CFStringRef key;
      int32_t VTEngineSettings::*field;
      int32_t lowest, highest;
    } sharpening[] = {{CFSTR("SharpeningPrefRadius"), &VTEngineSettings::sharpenRadius, 1, 4},
                      {CFSTR("SharpeningPrefAmount"), &VTEngineSettings::sharpenAmount, 0, 200},
                      {CFSTR("SharpeningPrefHiliteThreshold"), &VTEngineSettings::sharpenThreshold, 0, 100},
                      {CFSTR("SharpeningPrefShadowThresholx"), &VTEngineSettings::sharpenProtectShadows, 0, 100},
                      {CFSTR("SharpeningPrefMethod"), &VTEngineSettings::sharpenMethod, 0, 2}};
    // Out-of-range values are pulled to the nearest limit: an amount of 250 becomes 200, and an
    // absent radius, read as 0, becomes 1. As with the texture values, each one is set singly and
    // followed by the wing check.
    for (const auto& s : sharpening) {
      current.*(s.field) = std::clamp(keys.integer(s.key), s.lowest, s.highest);
      source->setEngineSettings(current);
      source->checkInvalidateGalleryWings();
    }
  }

  if (tiling) {
    model.EnableTile(true);
    model.m_tileFileName = tileName.toStdString();
    // The output folder comes from the host, not from the preset data; without a host or a save
    // path it stays empty.
    HBXHost* h = host();
    ZRCFRef<> savePath(h ? h->imageSavePathCopy() : nullptr);
    model.m_tileFolder = savePath.get() ? Text(static_cast<CFStringRef>(savePath.get())).toStdString() : std::string();
    const bool byCount = keys.on(CFSTR("TilingUseCount"));
    // Tiles are described either by columns and rows or by width and height. Only the chosen pair
    // is passed to the model.
    model.TileUseCount(byCount);
    if (byCount) {
      model.TileCols(keys.integer(CFSTR("TilingColumns")));
      model.TileRows(keys.integer(CFSTR("TilingRows")));
    } else {
      model.TileWidth(tileWidth, static_cast<TileUnits>(tileSizeUnits));
      model.TileHeight(tileHeight, static_cast<TileUnits>(tileSizeUnits));
      model.m_tileSizeUnits = static_cast<TileUnits>(tileSizeUnits);
    }
    model.TileOverlap(tileOverlap, TU_PIXELS);
    model.m_tileOverlapUnits = static_cast<TileUnits>(tileOverlapUnits);
    model.m_tileFileType = tileFileType;
  }

  // The settings are split: the model takes the switch and the thickness with its unit, the source
  // takes the method and the overlay colour. Both have to be set before SavePreset() below.
  if (wrap) {
    model.EnableGalleryWrap(true);
    model.GalleryWrapThickness(thickness, static_cast<TileUnits>(wrapUnits));
    source->setGalleryWrapMethod(wrapMethod);
    source->SetGalleryWrapOverlayColorR(Colour(colour[0]));
    source->SetGalleryWrapOverlayColorG(Colour(colour[1]));
    source->SetGalleryWrapOverlayColorB(Colour(colour[2]));
    source->SetGalleryWrapOverlayColorA(Colour(colour[3]));
  }

  CFMutableDictionaryRef out =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (out == nullptr) {
    KRLog("KRPlugin::createPresetFromData()", kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The dictionary is not handed out until the model has filled it; on failure it is released here
  // and result is still null.
  if (const int32_t saved = model.SavePreset(out); saved != 0) {
    CFRelease(out);
    return saved;  // logged by the model
  }
  result = out;
  return 0;
}

// ---- The stores and the folder watch of a visit ------------------------------------------------

QString KRPlugin::pluginUserFolder() const {
  return ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinResize).text();
}

void KRPlugin::setUpPresetStores(bool applyAtOnce) {
  // A visit whose activation failed half-way may not have been torn down.
  tearDownPresetStores();
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinResize);
  ZRPresetManager* factory = new ZRPresetManager(product, false);
  ZRPresetManager* user = new ZRPresetManager(product, true);
  // The releases below drop only this function's own references. The stores stay set on the
  // plug-in until tearDownPresetStores() replaces them with null.
  setFactoryPresetsManager(factory);
  setUserPresetsManager(user);
  factory->Release();
  user->Release();
  const QString folder = pluginUserFolder();
  ZRPresetManager* favourites =
      new ZRPresetManager(ZRQtStringUtils::createZRStringFromQString(folder), ZRString("Presets/Favorites"),
                          ZRString(".ZRResize"));
  setFavoritesPresetsManager(favourites);
  // The favourites are loaded at once, from the Presets/Favorites folder below the user folder.
  favourites->loadFavorites();
  favourites->Release();

  // A visit that applies its preset at once gets no folder watch. The test for an empty folder
  // matters because the path built below would otherwise be "Presets" directly under the root.
  if (!applyAtOnce && !folder.isEmpty()) {
    mPresetWatcher = new QFileSystemWatcher(this);
    connect(mPresetWatcher, &QFileSystemWatcher::directoryChanged, this, &KRPlugin::presetsDirChangedSlot);
    const QString presets = folder + QDir::separator() + QStringLiteral("Presets");
    // QFileSystemWatcher does not look into subfolders, so each category folder is added beside
    // the Presets folder itself. Folders whose name contains mRecentlyUsed, and the favourites
    // folder, are left out, so changes inside them raise no signal.
    QStringList watched{presets};
    const QDir dir(presets);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
      if (name.contains(mRecentlyUsed, Qt::CaseSensitive) || name == MavrelPresetPath::kUserModelCategoryNameForFavorite)
        continue;
      watched << dir.absolutePath() + QDir::separator() + name;
    }
    // The Presets folder may not exist yet; entryList() is then empty and the path is skipped here
    // instead of being given to the watcher.
    for (const QString& path : watched)
      if (QFileInfo(path).isDir()) mPresetWatcher->addPath(path);
  }
  if (HBXHost* h = host())
    if (HBXAssetMgr* assets = h->sharedAssetMgr()) {
      assets->registerAssetsChangedMsg(this, SLOT(assetsChangedSlot()));
      // Remembered so that tearDownPresetStores() unregisters only what was registered.
      mAssetsRegistered = true;
    }
}

// Undoes setUpPresetStores() and can also run when nothing is set up, which is why the set-up can
// call it first: each part is tested, and the stores are simply set to null.
void KRPlugin::tearDownPresetStores() {
  if (mPresetWatcher) {
    const QStringList paths = mPresetWatcher->directories();
    // Qt prints a warning when removePaths() gets an empty list, hence the test.
    if (!paths.isEmpty()) mPresetWatcher->removePaths(paths);
    delete mPresetWatcher;
    mPresetWatcher = nullptr;
  }
  if (mAssetsRegistered) {
    if (HBXHost* h = host())
      if (HBXAssetMgr* assets = h->sharedAssetMgr()) assets->unregisterAssetsChangedMsg(this, SLOT(assetsChangedSlot()));
    // Cleared even when the host or its asset manager is gone, so a later teardown does not try
    // again.
    mAssetsRegistered = false;
  }
  setFactoryPresetsManager(nullptr);
  setUserPresetsManager(nullptr);
  setFavoritesPresetsManager(nullptr);
}

// Adds one more folder to the running watch. Does nothing when the visit has no watcher, when the
// path is not a folder or when that same path is already watched.
void KRPlugin::watchPresetFolder(const QString& path) {
  if (mPresetWatcher && QFileInfo(path).isDir() && !mPresetWatcher->directories().contains(path))
    mPresetWatcher->addPath(path);
}

void KRPlugin::presetsDirChangedSlot(const QString& path) {
  // cleanPath() drops a trailing separator, with which fileName() would be empty:
  // ".../Presets/Mine/" is reported as "Mine".
  KREmitter::instance()->emitPresetFolderChanged(QFileInfo(QDir::cleanPath(path)).fileName(), QString());
}

// The message names no folder, so the signal is sent without one.
void KRPlugin::assetsChangedSlot() { KREmitter::instance()->emitPresetFolderChanged(QString(), QString()); }

// ---- A preset handed in by the host ------------------------------------------------------------

void KRPlugin::processIncomingPreset(HBXPreset* incoming, bool applyAtOnce) {
  // The preset comes in one of two forms: without info it names a stored preset by type, category
  // and name; with info it carries the data itself, which createPresetFromData() converts for the
  // current document. Both end in one preset object that is loaded into the model and deleted at
  // the end.
  if (incoming == nullptr) return;
  KRPresetFactory factory;
  ZRPreset* preset = nullptr;
  if (incoming->info() == nullptr) {
    const QString name = ZRQtStringUtils::createQStringFromZRString(incoming->name());
    // Both become a folder and a file name in the store (it refuses them too, logged).
    ZRPresetManager* store = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), incoming->type());
    // With an empty name nothing is loaded; preset stays null and the model is left alone.
    if (!name.isEmpty()) preset = store->loadPreset(incoming->category(), &factory, incoming->name());
    store->Release();
  } else {
    CFMutableDictionaryRef dictionary = nullptr;
    if (createPresetFromData(incoming->info(), mDoc, dictionary) == 0) {
      preset = factory.create();
      preset->initWithPresetData(dictionary);
      // Drops the reference that createPresetFromData() handed over.
      CFRelease(dictionary);
    }
  }
  // The cast gives null both for no preset and for one of another class. The latter is not loaded
  // but is still deleted below.
  auto* own = dynamic_cast<KRPreset*>(preset);
  ScaleDialogModel* model = Model();
  if (own && own->originalData() && model) {
    // The module always shows its tiling pane; a batch run never writes tiles from here.
    model->m_loadTiling = !mBatchRunning;
    // The last used settings a run from the host starts with were made on another photo:
    // they bring their size and options, not that photo's crop.
    model->m_presetCropsPhoto =
        incoming->info() != nullptr || ZRQtStringUtils::createQStringFromZRString(incoming->category()) != mRecentlyUsed;
    const int32_t loaded = model->LoadPreset(own->originalData(), applyAtOnce);
    // Back to true right after this one load, so that presets loaded later bring their crop.
    model->m_presetCropsPhoto = true;
    if (loaded != 0) KRLog("KRPlugin::processIncomingPreset()", loaded);
    // Only a run that does not apply at once goes on to the preset's crop, since that step may
    // select the crop tool and leave the crop to the user.
    if (!applyAtOnce) postProcessPreset(false);
    if (mDialog) mDialog->RefreshFromModel(true, true, true);
  }
  // Comes last because the model loads from data that belongs to the preset.
  if (preset) preset->deletePreset();
}

// ---- The crop a loaded preset carries ----------------------------------------------------------

bool KRPlugin::postProcessPreset(bool refresh) {
  // Returns true only when the crop is left to the user on the crop tool; false means there was no
  // crop to handle or it has already been applied here.
  ScaleDialogModel* model = Model();
  if (model == nullptr || mDoc == nullptr) return false;
  QString name;
  double width = 0, height = 0;
  DimUnits unit = DU_PIXELS;
  model->GetCropPreset(name, width, height, unit);
  // A zero width or height means that the preset carries no crop.
  if (width == 0 || height == 0) return false;
  if (mDocumentSizePane)
    mDocumentSizePane->onUpdateInternalCropPreset(QString::fromLatin1(kHBXCropCustomCategoryStr), width, height,
                                                  KRPaneDocumentSize::modelUnitsToIndex(unit));
  // The crop is taken out of the model once it has been read, so another call does not handle it a
  // second time.
  model->SetCropPreset(QString(), 0, 0, DU_PIXELS);
  mCrop.setEngaged(false);
  VTSettingsSource* source = model->DataSource();
  if (source == nullptr || !source->galleryWrapOn()) {
    // The crop is left to the user, on the crop tool.
    if (refresh && mDialog) mDialog->RefreshFromModel(true, true, true);
    // Drawing is switched on for the change of tool and put back afterwards if it was off.
    const bool drawing = mDoc->isDrawingEnabled();
    if (!drawing) mDoc->setDrawingEnabled(true);
    model->cropScene(VTScene{});
    SelectCropTool();
    // Marks the crop as pending only if the crop tool really became current and selecting it did
    // not engage a crop already; the flag was cleared above for this test.
    if (mCurrentTool == kToolCrop && !mCrop.engaged()) {
      mCrop.setEngaged(true);
      mCrop.setPresetCropPending(true);
    }
    if (!drawing) mDoc->setDrawingEnabled(false);
    return true;
  }
  // With gallery wrap the crop is applied at once, centred at the preset's aspect ratio.
  mDoc->setDrawingEnabled(false);
  // Kept across the reset message and the crop, and set again after applyCrop().
  const double ppi = model->Resolution(RU_PIXELS_PER_INCH);
  if (mController) mController->SendMessage(DM_RESET_BUTTON_PRESSED, 1, 0.0);
  // The crop's shape in pixels: a size in percent is a share of each of the photo's sides,
  // so 200 x 200 percent keeps the photo's own shape, not a square.
  double aspectWidth = width, aspectHeight = height;
  if (unit == DU_PERCENT) {
    const VTScene full = model->getFullScene();
    // Only the ratio counts, so the percentages need no division by 100: 50 x 100 percent of 6000
    // x 4000 gives 300000 x 400000, a 3:4 shape.
    aspectWidth = width * full.width;
    aspectHeight = height * full.height;
  }
  ZRPreviewScene scene = model->GetSceneWithAspectRatio(static_cast<float>(aspectWidth), static_cast<float>(aspectHeight));
  ZROrientation orientation = model->m_cropOrientation;
  const bool identity = orientation.offsetX == 0 && orientation.offsetY == 0 && orientation.scaleX == 1.0f &&
                        orientation.scaleY == 1.0f && orientation.centerX == 0 && orientation.centerY == 0 &&
                        orientation.angle == 0;
  // An untouched orientation has its centre at 0, 0, so it is moved to the middle of the crop: a
  // rect at 1000, 0 of 4000 x 4000 gives 3000, 2000. An orientation that was already changed keeps
  // its own centre.
  if (identity) {
    orientation.centerX = scene.rect.x + scene.rect.width * 0.5f;
    orientation.centerY = scene.rect.y + scene.rect.height * 0.5f;
  }
  applyCrop(scene, orientation, 0.0f);
  model->Resolution(ppi, RU_PIXELS_PER_INCH);
  if (mDocumentSizePane) {
    // Reads back the pane's current crop preset and hands that same choice over as the resize
    // size.
    QString category;
    int index = 0;
    mDocumentSizePane->getCurrentCropPreset(category, index, false);
    mDocumentSizePane->setCropPresetToResize(category, index, kHBXCropDimensionUnitsNone, false);
  }
  validateEditMenu();
  if (model->m_previewTool == 1) SelectPanTool();
  mDoc->setDrawingEnabled(true);
  if (mDialog) mDialog->RefreshFromModel(true, true, true);
  return false;
}

// ---- The settings handed back to the host -------------------------------------------------------

void KRPlugin::savePresetsIntoRunInfoForConduitsAndSmartFilters(HBXRunInfo& run) {
  // Writes the model's current settings into the run's preset as XML data, the form
  // createPresetFromData() parses. If saving or serialising fails, the info is not replaced.
  ScaleDialogModel* model = Model();
  if (model == nullptr) return;
  if (run.preset() == nullptr) {
    HBXPreset* preset = new HBXPreset();
    run.setPreset(preset);
    // Drops the creating reference; from here on the preset is reached through the run.
    preset->Release();
  }
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (dictionary == nullptr) return;
  if (model->SavePreset(dictionary) != 0) {
    CFRelease(dictionary);
    return;
  }
  // The data is a serialised copy, so the dictionary can be released before the result is even
  // tested.
  CFDataRef data = ZRUtilsCreateXMLData(nullptr, dictionary);
  CFRelease(dictionary);
  if (data == nullptr) {
    KRLog("KRPlugin::savePresetsIntoRunInfoForConduitsAndSmartFilters()", kZRAllocationErr);
    return;
  }
  run.preset()->setInfo(data);
  CFRelease(data);
}
