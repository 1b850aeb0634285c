/*
 * Runs the filter side of the resize, called by the host one selector at a time. VTFilterEntry
 * creates a VTFilter when it has none and keeps its address in *data until the about or finish
 * selector, or a failure, ends it. Message hands the host's callbacks to SuiteHouse and
 * dispatches; Start reads a command and a token from the host's descriptor, finds the live record
 * behind the token and runs the matching job on it. Failures inside Start travel as VTException,
 * become a code in DispatchMessage, and leave Message as a thrown object that the entry deletes.
 */
#include <PSEngine/VTFilter.h>

#include <ZRCore/ZRUtils.h>

#include <PSEngine/VTErrors.h>

#include "BatchSettings.h"
#include <ResizeSettings/ScaleDialogModel.h>

#include "PSActionKit.h"
#include <ResizeEngine/VTLog.h>

#include <PSCommon/MavrelPhotoshopUtils.h>
#include <PSCommon/PlatformSpecific.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PSLiveObjects.h>
#include <PSHostAPI/PSSuiteHolder.h>
#include <PSHostAPI/SuiteHouse.h>
#include <ResizeEngine/VTTextureSettings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr char kUnit[] = "Photoshop/Engine/vt_filter";

// Becomes true when this load of the module creates its first filter. A nonzero *data seen before
// that cannot have come from this load.
bool gUnloaded = false;
int32_t gHostVersion = -2;  // -2: not read yet in this process

[[noreturn]] void Raise(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, kUnit, line);
  throw VTException(code, kUnit, line);
}
#define RAISE(code) Raise((code), __LINE__)
// Evaluates expr once and throws on a nonzero result, so it belongs only in code that runs under
// DispatchMessage's try. The do-while makes it a single statement in a case or an if.
#define CHECK(expr)                     \
  do {                                  \
    const int32_t _code = (expr);       \
    if (_code != 0) RAISE(_code);       \
  } while (0)

}  // namespace

VTFilter::VTFilter() : mModel(std::make_unique<ScaleDialogModel>()) {}

VTFilter::~VTFilter() = default;

// *data carries the object between calls: 0 means none yet, and each path that deletes the object
// also resets it to 0, or the next call would use freed memory.
void VTFilterEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  *result = 0;
  if (selector == filterSelectorAbout) sSPBasic = parameters ? static_cast<AboutRecord*>(parameters)->sSPBasic : nullptr;
  else sSPBasic = parameters ? static_cast<FilterRecord*>(parameters)->sSPBasic : nullptr;
  VTFilter* filter = reinterpret_cast<VTFilter*>(*data);
  try {
    if (!filter) {
      filter = new (std::nothrow) VTFilter();
      if (!filter) {
        *result = memFullErr;
        *data = 0;
        return;
      }
      *data = reinterpret_cast<intptr_t>(filter);
      gUnloaded = true;
    } else if (!gUnloaded) {
      // An object of an earlier load of the module: never touched.
      *result = paramErr;
      *data = 0;
      return;
    }
    *result = filter->errorCode();
    if (filter->Message(selector, parameters)) {
      delete filter;
      *data = 0;
    }
  } catch (VTFilter* thrown) {
    *result = thrown->errorCode();
    // thrown is the filter itself, as Message throws this, so it is deleted through this pointer
    // only.
    delete thrown;
    *data = 0;
  } catch (int16_t code) {
    *result = code;
    delete filter;
    *data = 0;
  } catch (uint32_t suiteError) {
    *result = PSSuiteErrorToOSErr(static_cast<int32_t>(suiteError));
    delete filter;
    *data = 0;
  } catch (...) {
    *result = paramErr;
    delete filter;
    *data = 0;
  }
}

// Returns true once the object has done its work, which tells the entry to delete it. A failure
// does not return at all, so nothing after the call in the entry may be relied on for cleanup.
bool VTFilter::Message(int16_t selector, void* parameters) {
  if (selector != filterSelectorAbout) {
    // Taken again on each call, so later code uses the record the host passed this time. The about
    // selector leaves mRecord alone because its parameter is not a FilterRecord.
    mRecord = static_cast<FilterRecord*>(parameters);
    SuiteHouse::m_pFilterRecord = mRecord;
    if (mRecord) {
      SuiteHouse::m_plugInRef = mRecord->plugInRef;
      SuiteHouse::m_pBufProcsOrig = mRecord->bufferProcs;
      SuiteHouse::m_pHandleProcs = mRecord->handleProcs;
      SuiteHouse::m_pDisplayPixelsProc = mRecord->displayPixels;
      SuiteHouse::m_pColorServicesProc = mRecord->colorServices;
      if (gHostVersion == -2) MavrelFilterPluginUtilities::GetHostVersion(mRecord, &gHostVersion);
    }
  }
  const int32_t code = DispatchMessage(selector);
  if (code == 0) return selector == filterSelectorAbout || selector == filterSelectorFinish;
  // The sign is dropped, so -18014 becomes 18014: a positive result tells the host that the
  // plug-in has dealt with the message itself.
  mError = static_cast<int16_t>(std::abs(code) & 0xFFFF);
  if (code != userCanceledErr && code != kVTErrCancelled) VTErrors::report(code);
  throw this;
}

// Keeps exceptions from passing this point, so Message has one kind of failure to handle.
// Selectors without a case, about among them, succeed with nothing done.
int32_t VTFilter::DispatchMessage(int16_t selector) {
  try {
    switch (selector) {
      case filterSelectorStart: return Start();
      case filterSelectorContinue: return Continue();
      case filterSelectorFinish: return Finish();
      default: return 0;
    }
  } catch (const VTException& e) {
    return e.code();
  } catch (...) {
    return kVTErrException;
  }
}

// Checks the mode and size of the image before it reads the command, and writes a reply last. The
// reply replaces the host's descriptor handle, so code that reads the handle, such as HasPresetKey
// under GetScene, has to run before it.
int32_t VTFilter::Start() {
  MavrelErrors::LaunchMessage("Corvane Resize Filter [Start]", false);
  if (!mRecord) RAISE(kVTErrBadParam);
  PlatformSpecific::InitFilter(mRecord);
  switch (mRecord->imageMode) {
    // These are the modes CompositeWithColor can convert to: 1 and 10 gray, 3 and 11 RGB, 4 and 13
    // CMYK, 9 and 12 Lab.
    case 1: case 3: case 4: case 9: case 10: case 11: case 12: case 13: break;
    default: RAISE(kVTErrImageMode);
  }
  CHECK(validateImageSize());
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  if (!descriptors || !mRecord->descriptorParameters) RAISE(kVTErrBadParam);
  PIActionDescriptor command = nullptr;
  CHECK(descriptors->HandleToDescriptor(mRecord->descriptorParameters->descriptor, &command));
  // Frees the command descriptor on each way out, including the exceptions thrown by RAISE and
  // CHECK below.
  struct Free {
    const PSActionDescriptorProcs* s;
    PIActionDescriptor d;
    ~Free() {
      if (d) s->Free(d);
    }
  } freeCommand{descriptors, command};
  Boolean has = false;
  if (descriptors->HasKey(command, kVTCommandKey, &has) != 0 || !has) RAISE(kVTErrUnexpected);
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID value = 0;
  CHECK(descriptors->GetEnumerated(command, kVTCommandKey, &type, &value));
  mCommand = value;
  struct Command {
    uint32_t command;
    uint32_t key;
  };
  // Pairs a command with the key under which its token is stored; the same key names the kind of
  // object expected. The record comes back as void*, so a row here and the cast in the switch must
  // mean the same kind, or a job would read a foreign structure.
  static constexpr Command kCommands[] = {{kVTCmdGetScene, kVTKeyGetScene},     {kVTCmdSaveAlpha, kVTKeySaveAlpha},
                                          {kVTCmdSaveLayers, kVTKeySaveLayers}, {kVTCmdWriteAlpha, kVTKeyWriteAlpha},
                                          {kVTCmdWriteLayer, kVTKeyWriteLayer}, {kVTCmdWriteWings, kVTKeyWriteWings}};
  const Command* found = nullptr;
  for (const Command& c : kCommands)
    if (c.command == value) found = &c;
  // A command outside the table succeeds without a job and without a reply.
  if (!found) return 0;
  // The record's token must name a live record of this command's kind: a forged or stale
  // number is refused instead of being followed.
  void* record = nullptr;
  if (PSLiveObjectGet(descriptors, command, found->key, found->key, &record) != 0 || !record) RAISE(kVTErrBadParam);
  switch (value) {
    case kVTCmdGetScene: {
      Boolean mode = false;
      if (descriptors->HasKey(command, PSFourCC("mode"), &has) == 0 && has && descriptors->GetBoolean(command, PSFourCC("mode"), &mode) == 0)
        mMode = mode != 0;
      CHECK(GetScene(static_cast<VTGetSceneData*>(record)));
      break;
    }
    case kVTCmdSaveAlpha: CHECK(SaveAlphaData(static_cast<VTSaveAlphaData*>(record))); break;
    case kVTCmdSaveLayers: CHECK(SaveLayerData(static_cast<VTSaveLayerData*>(record))); break;
    case kVTCmdWriteAlpha: CHECK(WriteAlphaData(static_cast<VTWriteAlphaData*>(record))); break;
    case kVTCmdWriteLayer: CHECK(WriteLayerData(static_cast<VTWriteLayerData*>(record))); break;
    case kVTCmdWriteWings: CHECK(WriteGalleryWrapData(static_cast<VTWriteGalleryWrapData*>(record))); break;
    default: break;
  }
  PIActionDescriptor reply = nullptr;
  CHECK(descriptors->Make(&reply));
  // The result is held back so that reply is freed before CHECK can throw.
  const int32_t replied = SetDescReturnCode(reply, 0);
  descriptors->Free(reply);
  CHECK(replied);
  return 0;
}

int32_t VTFilter::Continue() {
  MavrelErrors::LaunchMessage("Corvane Resize Filter [Continue]", false);
  if (mRecord && mRecord->bigDocumentData) {
    FilterBigDocumentStruct* big = mRecord->bigDocumentData;
    // The flag makes the host read the 32-bit rectangles, and empty ones tell it that no more
    // pixels are wanted, so it goes on to finish.
    big->PluginUsing32BitCoordinates = 1;
    big->inRect32 = big->outRect32 = big->maskRect32 = VRect{0, 0, 0, 0};
  }
  return 0;
}

int32_t VTFilter::Finish() {
  MavrelErrors::LaunchMessage("Corvane Resize Filter [Finish]", false);
  return 0;
}

int32_t VTFilter::GetMajorPSVersion() {
  if (!mRecord || !mRecord->propertyProcs || !mRecord->propertyProcs->getPropertyProc) return -1;
  intptr_t value = 0;
  if (mRecord->propertyProcs->getPropertyProc(PSFourCC("8BIM"), PSFourCC("vers"), 0, &value, nullptr) != 0) return -1;
  // The major version sits in the upper 16 bits: 0x000A0000 gives 10. The -1 returned when it
  // cannot be read is below 10 as well, so the callers then apply the 30000 limit of the older
  // hosts.
  return static_cast<int32_t>(value >> 16);
}

int32_t VTFilter::validateImageSize() {
  if (!mRecord || !mRecord->bigDocumentData) return kVTErrBadParam;
  const int32_t width = mRecord->bigDocumentData->imageSize32.h;
  const int32_t height = mRecord->bigDocumentData->imageSize32.v;
  if (width < 4 || height < 4) return kVTErrImageTooSmall;
  const int32_t major = GetMajorPSVersion();
  if (major < 10) return width > 30000 || height > 30000 ? kVTErrImageTooLargeOld : 0;
  return width > 300000 || height > 300000 ? kVTErrImageTooLarge : 0;
}

// Stores code in descriptor and makes that the record's descriptor handle. The old handle is
// disposed only after PutInteger succeeded, and the pointer is cleared at once, so a failing
// AsHandle does not leave it pointing at freed memory. descriptor remains the caller's to free.
int32_t VTFilter::SetDescReturnCode(PIActionDescriptor descriptor, int32_t code) {
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  if (!descriptor || !descriptors || !mRecord || !mRecord->descriptorParameters) return kVTErrBadParam;
  int32_t error = descriptors->PutInteger(descriptor, kVTResultKey, code);
  if (error != 0) return error;
  PIDescriptorParameters* parameters = mRecord->descriptorParameters;
  if (parameters->descriptor && mRecord->handleProcs && mRecord->handleProcs->disposeProc)
    mRecord->handleProcs->disposeProc(parameters->descriptor);
  parameters->descriptor = nullptr;
  return descriptors->AsHandle(descriptor, &parameters->descriptor);
}

// Settings are layered: the batch values are loaded first and a preset, if there is one, after
// them, so the preset is applied on top. StoreParams runs only after the size that results from
// both has passed the checks.
int32_t VTFilter::GetScene(VTGetSceneData* r) {
  if (!r || !mRecord || !mRecord->documentInfo) return kVTErrBadParam;
  const VRect& bounds = mRecord->documentInfo->bounds;
  const int32_t width = bounds.right - bounds.left;
  const int32_t height = bounds.bottom - bounds.top;
  int32_t error = mSource.InitWithPSFilterRecord(width, height, mRecord);
  if (error != 0) return error;
  const int32_t bytesPerPixel = mRecord->documentInfo->depth / 8 * mSource.access().mergedCount();
  const int32_t largestSide = GetMajorPSVersion() < 10 ? 30000 : 300000;
  error = mModel->Init(&mSource, width, height, VTUtils::fixed2double(mRecord->imageHRes), bytesPerPixel, largestSide);
  if (error != 0) return error;
  // Kept for the model only while it names a live object of the automation.
  mBatchSettings = FilterBatchSettings::IsObjectOK(r->batchSettings) ? r->batchSettings : nullptr;
  if ((error = mModel->Load(r->batch)) != 0) {
    MavrelErrors::WriteErrorLogEntry(error, kUnit, __LINE__);
    return error;
  }
  // A preset named by the caller is the resize it asked for: one that cannot be read or
  // parsed fails the scene instead of resizing by whatever settings were there before.
  std::string preset;
  int presetType = 0;
  if (MavrelPhotoshopUtils::GetPresetPathFilter(mRecord, preset, presetType)) {
    if (!preset.empty() && (error = mModel->LoadPresetFile(preset)) != 0) return error;
  } else if (HasPresetKey()) {
    // A 'Path' that names no file (not a file URL, or too long) is refused for the same reason.
    MavrelErrors::WriteErrorLogEntry(kVTErrBadParam, kUnit, __LINE__);
    return kVTErrBadParam;
  }
  // A preset's magnification is taken as it stands, so the size it gives is checked here,
  // before anything is computed from it or the automation resizes the document to it.
  const VTScene scene = ResizeScene();
  const double columns = (static_cast<double>(scene.left) + scene.width) * scene.hmag - static_cast<double>(scene.left) * scene.hmag;
  const double rows = (static_cast<double>(scene.top) + scene.height) * scene.vmag - static_cast<double>(scene.top) * scene.vmag;
  // The limits sit half a pixel out because the stored size is rounded: 3.6 still becomes 4, and
  // 300000.4 becomes 300000. Writing the test as a negated conjunction also refuses NaN, for which
  // each comparison is false.
  if (!(columns >= 3.5 && columns < largestSide + 0.5 && rows >= 3.5 && rows < largestSide + 0.5)) {
    MavrelErrors::WriteErrorLogEntry(VTModel::kSizeOutOfRange, kUnit, __LINE__);
    return VTModel::kSizeOutOfRange;
  }
  // Nor may the result take more than half of the machine's memory for its merged pixels:
  // such a scale could only end in a failed allocation half-way through the run.
  const double resultBytes = columns * rows * bytesPerPixel;
  // The product is taken in double, since 300000 by 300000 pixels would overflow 32-bit
  // arithmetic. At 6 bytes a pixel, 20000 by 20000 pixels are 2.4e9 bytes and need a machine with
  // at least 4.8e9.
  if (resultBytes > static_cast<double>(ZRUtilsGetPhysicalMemoryBytes()) / 2) {
    MavrelErrors::WriteErrorLogEntry(VTModel::kSizeOutOfRange, kUnit, __LINE__);
    return VTModel::kSizeOutOfRange;
  }
  return StoreParams(r);
}

// Lets GetScene tell a descriptor without a preset from one whose preset path could not be
// resolved. A descriptor that cannot be opened counts as having none.
bool VTFilter::HasPresetKey() const {
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  if (!descriptors || !mRecord || !mRecord->descriptorParameters || !mRecord->descriptorParameters->descriptor) return false;
  PIActionDescriptor descriptor = nullptr;
  if (descriptors->HandleToDescriptor(mRecord->descriptorParameters->descriptor, &descriptor) != 0 || !descriptor) return false;
  Boolean has = false;
  const bool found = descriptors->HasKey(descriptor, PSFourCC("Path"), &has) == 0 && has;
  descriptors->Free(descriptor);
  return found;
}

// Gives the crop cut to the image, or the full scene without a crop. With an image from 0 to 100,
// a crop at 80 that is 50 wide ends at min(130, 100) = 100 and so is 20 wide. A crop wholly
// outside gets size 0, which GetScene then refuses.
VTScene VTFilter::ResizeScene() const {
  const VTScene full = mModel->getFullScene();
  const VTScene& crop = mModel->CropScene();
  VTScene scene = full;
  if (!crop.isEmpty()) {
    const float left = std::max(crop.left, full.left), top = std::max(crop.top, full.top);
    const float right = std::min(crop.left + crop.width, full.left + full.width);
    const float bottom = std::min(crop.top + crop.height, full.top + full.height);
    scene.left = left;
    scene.top = top;
    scene.width = std::max(0.0f, right - left);
    scene.height = std::max(0.0f, bottom - top);
  }
  return scene;
}

int32_t VTFilter::StoreParams(VTGetSceneData* r) {
  const VTScene scene = ResizeScene();
  if (mModel->HasCrop()) r->cropAngle = mModel->mCropAngle;
  const float resolution = static_cast<float>(mModel->Resolution(RU_PIXELS_PER_INCH));
  VTBatchData& b = r->batch;
  b.valid = true;
  b.sizeMode = mModel->m_priority;
  b.hmag = scene.hmag;
  b.vmag = scene.vmag;
  // Both edges are rounded and then subtracted, rather than rounding the width: from 0.3 to 10.7
  // the edges become 0 and 11, so 11 columns, where the width 10.4 alone would give 10.
  // WriteGalleryWrapData uses the same formula, and the two must agree for the wings to fit.
  b.width = VTNearest(static_cast<float>((scene.left + scene.width) * scene.hmag)) - VTNearest(static_cast<float>(scene.left * scene.hmag));
  b.height = VTNearest(static_cast<float>((scene.top + scene.height) * scene.vmag)) - VTNearest(static_cast<float>(scene.top * scene.vmag));
  b.resolution = VTNearest(resolution);
  b.constrainProportions = mModel->ConstrainProportions();
  b.grainEnabled = mSource.mGrainOn;
  b.grainStrength = mSource.mGrainStrength;
  b.sharpenEnabled = mSource.mSharpenOn;
  b.sharpenMethod = mSource.mSharpenMethod;
  b.sharpenRadius = mSource.mSharpenRadius;
  b.sharpenAmount = mSource.mSharpenAmount;
  b.sharpenHighlight = mSource.mSharpenHighlight;
  b.sharpenShadow = mSource.mSharpenShadow;
  b.biasY = mSource.mBiasY;
  b.threshold = mSource.mThreshold;
  b.smoothness = mSource.mSmoothness;
  b.wrapEnabled = mSource.galleryWrapOn();
  b.wrapMethod = mSource.galleryWrapMethod();
  b.wrapThickness = static_cast<int32_t>(mModel->GalleryWrapThickness(TU_PIXELS));
  b.wrapOnNewLayer = mModel->GalleryWrapOnNewLayer();
  b.overlayR = mSource.overlay(0);
  b.overlayG = mSource.overlay(1);
  b.overlayB = mSource.overlay(2);
  b.overlayA = mSource.overlay(3);

  // Called first because it sets up the whole structure; the assignments after it replace single
  // fields and could be lost in the reverse order.
  STGetScaleControlStruct(&r->control);
  r->control.FilmGrain = mSource.mGrainOn ? 1 : 0;
  r->control.GrainAmount = static_cast<uint32_t>(mSource.mGrainStrength);
  r->control.Sharpen = mSource.mSharpenOn ? 1 : 0;
  // The method travels with the other sharpening values, so the scale sharpens the way
  // the settings say.
  r->control.SharpenMethod = static_cast<uint32_t>(mSource.mSharpenMethod);
  r->control.SharpenRadius = static_cast<uint32_t>(mSource.mSharpenRadius);
  // Percentages become fractions here, 75 to 0.75; the radius and the grain amount are passed on
  // without scaling.
  r->control.SharpenAmount = mSource.mSharpenAmount / 100.0;
  r->control.SharpenHighThreshold = mSource.mSharpenHighlight / 100.0;
  r->control.SharpenLowThreshold = mSource.mSharpenShadow / 100.0;
  // The texture values reach the pixels through the fractal zoom's own fields.
  VTTextureSettings{mSource.mBiasY, mSource.mThreshold, mSource.mSmoothness}.applyTo(r->control);
  r->resolution = VTNearest(resolution);
  r->scene = scene;
  return 0;
}

int32_t VTFilter::SaveAlphaData(VTSaveAlphaData* r) {
  if (!r || !mRecord || !mRecord->documentInfo || (r->count > 0 && !r->files)) return kVTErrBadParam;
  const VRect& bounds = mRecord->documentInfo->bounds;
  VTImageStore store;
  int32_t error = store.init(mRecord, bounds.right - bounds.left, bounds.bottom - bounds.top);
  for (int32_t i = 0; error == 0 && i < r->count; ++i) error = store.saveOneAlphaChannel(i, &r->files[i]);
  return error;
}

int32_t VTFilter::SaveLayerData(VTSaveLayerData* r) {
  if (!r || r->count < 1 || !r->layers || !mRecord || !mRecord->documentInfo) return kVTErrBadParam;
  const VRect& bounds = mRecord->documentInfo->bounds;
  VTImageStore store;
  int32_t error = store.init(mRecord, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // The host presents layers bottom first, as the automation numbers its records; a layer
  // record's index in the host's layer list is its ordinal among the pixel layers only
  // when no other kind of layer lies below it, so the position is looked up by count.
  const int32_t channels = r->layers[0].channelCount;
  for (int32_t l = 0; error == 0 && l < r->count; ++l) {
    if (!r->layers[l].files && channels > 0) return kVTErrBadParam;
    for (int32_t c = 0; error == 0 && c < channels; ++c) error = store.saveOneLayerChannel(r->layers[l].layerIndex, c, &r->layers[l].files[c]);
  }
  return error;
}

int32_t VTFilter::WriteAlphaData(VTWriteAlphaData* r) {
  if (!r || !r->file || !mRecord) return kVTErrBadParam;
  int32_t error = mSource.InitWithPSFilterRecord(r->width, r->height, mRecord);
  if (error != 0) return error;
  mSource.setEngineOption(0);
  return mSource.writeOneAlphaChannel(r);
}

int32_t VTFilter::WriteLayerData(VTWriteLayerData* r) {
  if (!r || !mRecord) return kVTErrBadParam;
  int32_t error = mSource.InitWithPSFilterRecord(r->width, r->height, mRecord);
  if (error != 0) return error;
  mSource.setEngineOption(0);
  return mSource.writeOneLayer(r);
}

int32_t VTFilter::WriteGalleryWrapData(VTWriteGalleryWrapData* r) {
  if (!r || !mRecord) return kVTErrBadParam;
  const VTScene& scene = r->scene;
  const int32_t width = VTNearest(static_cast<float>((scene.left + scene.width) * scene.hmag)) - VTNearest(static_cast<float>(scene.left * scene.hmag));
  const int32_t height = VTNearest(static_cast<float>((scene.top + scene.height) * scene.vmag)) - VTNearest(static_cast<float>(scene.top * scene.vmag));
  int32_t error = mSource.InitWithPSFilterRecord(width, height, mRecord);
  if (error != 0) return error;
  // These values must be in place before writeGalleryWings, which builds the wings from the
  // members they set and not from r.
  mSource.setGalleryWrapSize(r->thickness);
  mSource.setGalleryWrapMethod(r->method);
  mSource.SetGalleryWrapOverlayColorR(r->overlayR);
  mSource.SetGalleryWrapOverlayColorG(r->overlayG);
  mSource.SetGalleryWrapOverlayColorB(r->overlayB);
  mSource.SetGalleryWrapOverlayColorA(r->overlayA);
  // The document already has its final size, so strips and wings are laid out at magnification 1.
  mSource.setGFMagH(1.0f);
  mSource.setGFMagV(1.0f);
  mSource.setEngineOption(0);
  return mSource.writeGalleryWings(r);
}

int32_t VTFilter::SetFilterReturnCode(FilterRecord* record, int32_t code) {
  const PSActionDescriptorProcs* descriptors = PSActionKit::Descriptors();
  if (!record || !descriptors) return kVTErrBadParam;
  // SetDescReturnCode works on mRecord, so the given record is swapped in for the call. No return
  // lies between the swap and the restore, so the old record comes back on failure too.
  FilterRecord* kept = mRecord;
  mRecord = record;
  PIActionDescriptor reply = nullptr;
  int32_t error = descriptors->Make(&reply);
  if (error == 0) error = SetDescReturnCode(reply, code);
  if (reply) descriptors->Free(reply);
  mRecord = kept;
  return error;
}

void VTFilter::scaleToPhotoshop16(uint16_t* destination, const uint16_t* source, int32_t width, int32_t height) {
  const int64_t count = static_cast<int64_t>(width) * height;
  if (count < 2) return;
  for (int64_t i = 0; i < count / 2; ++i) destination[i] = static_cast<uint16_t>(source[i] >> 1);
}
