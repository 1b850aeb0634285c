#include "VTFormat.h"

#include "KWAVColorFormats.h"
#include "VTCodes.h"
#include "VTStrings.h"

#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTUtils.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/SuiteHouse.h>

#include <ResizeEngine/MavrelErrors.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <ZRCore/ZRUtils.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kResolutionResourceID = 1005;
constexpr int32_t kIndexedMode = 2;
constexpr int32_t kColorTableBytes = 768;
constexpr int32_t kMinOutputPiece = 1024;

// The 16-bit samples the host hands over (0..32768) in the file's full range (0..65535),
// rounded to nearest in whole numbers: single-precision arithmetic misrounds some values,
// and the host could not get them back exactly when the file is opened.
uint16_t toFullRange(uint16_t hostSample) {
  const uint32_t sample = std::min<uint16_t>(hostSample, 32768);
  return static_cast<uint16_t>((sample * 65535u + 16384u) / 32768u);
}

// A code as the 16-bit result the host gets: four-character codes through the suites'
// table, then its absolute value (a positive result says the error was already reported).
int16_t hostResult(int32_t code) {
  int32_t value = code;
  if (value < SHRT_MIN || value > SHRT_MAX) value = PSSuiteErrorToOSErr(code);
  return static_cast<int16_t>(std::abs(value));
}

// Alert titled "Corvane Resize" with one OK button.
void showMessage(int32_t number) {
  const char* text = VTStrings::GetUTF8(number);
  ZRUtilsMessageBoxOK(CFSTR("Corvane Resize"), CFSTR("%s"), text ? text : "");
}

int32_t readBigEndian32(const uint8_t* at) {
  return static_cast<int32_t>((uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) |
                              uint32_t(at[3]));
}

void writeBigEndian32(uint8_t* at, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  at[0] = uint8_t(v >> 24);
  at[1] = uint8_t(v >> 16);
  at[2] = uint8_t(v >> 8);
  at[3] = uint8_t(v);
}

}  // namespace

VTFormat* AllocateFormatPlugin() { return new VTFormat(); }

bool VTFormat::Message(int16_t selector, void* record) {
  if (selector == formatSelectorAbout) {
    auto* about = static_cast<AboutRecord*>(record);
    if (about) SuiteHouse::m_plugInRef = about->plugInRef;
    mRecord = nullptr;
  } else {
    mRecord = static_cast<FormatRecord*>(record);
    if (mRecord) {
      SuiteHouse::m_plugInRef = mRecord->plugInRef;
      SuiteHouse::m_pBufProcsOrig = mRecord->bufferProcs;
      SuiteHouse::m_pHandleProcs = mRecord->handleProcs;
    }
  }
  const int32_t code = DispatchMessage(selector);
  if (code != 0) {
    mError = hostResult(code);
    if (code != kVTCancelled && code != kVTDocumentHasLayers && selector != formatSelectorFilterFile)
      VTErrors::report(code);
    throw this;
  }
  switch (selector) {
    case formatSelectorAbout:
    case formatSelectorReadFinish:
    case formatSelectorOptionsFinish:
    case formatSelectorEstimateFinish:
    case formatSelectorWriteFinish:
    case formatSelectorFilterFile:
      return true;
    default:
      return false;
  }
}

int32_t VTFormat::DispatchMessage(int16_t selector) {
  try {
    if (selector != formatSelectorAbout && !mRecord) return kVTParamErr;
    switch (selector) {
      case formatSelectorReadStart: return ReadStart();
      case formatSelectorReadContinue: return ReadContinue();
      case formatSelectorOptionsStart:
        mRecord->data = nullptr;
        return 0;
      case formatSelectorEstimateStart: return EstimateStart();
      case formatSelectorWriteStart: return WriteStart();
      case formatSelectorWriteContinue: return WriteContinue();
      case formatSelectorFilterFile: return ValidateFormat() != 0 ? kVTUnsupportedMode : 0;
      default: return 0;
    }
  } catch (const VTException& e) {
    if (e.code() != kVTCancelled) MavrelErrors::WriteErrorLogEntry(e.code(), e.file(), e.line());
    return e.code();
  } catch (...) {
    ENGINE_LOG_ERROR(kVTUnsupportedMode);
    return kVTUnsupportedMode;
  }
}

bool VTFormat::ValidateImageMode() {
  switch (mRecord ? mRecord->imageMode : -1) {
    case 0: case 1: case 3: case 4: case 9: case 11: case 12: case 13:
      return true;
    default:
      showMessage(1179);
      return false;
  }
}

void VTFormat::Abortable() {
  if (mRecord->abortProc && mRecord->abortProc()) VT_THROW(kVTCancelled);
}

void VTFormat::SetBand(const STRectangle& band, int32_t pixelBytes, int16_t planes, int16_t planeBytes, void* data) {
  mRecord->theRect32.top = band.y;
  mRecord->theRect32.left = band.x;
  mRecord->theRect32.bottom = band.y + static_cast<int32_t>(band.height);
  mRecord->theRect32.right = band.x + static_cast<int32_t>(band.width);
  mRecord->PluginUsing32BitCoordinates = true;
  mRecord->colBytes = static_cast<int16_t>(pixelBytes);
  mRecord->rowBytes = static_cast<int32_t>(band.width) * pixelBytes;
  mRecord->loPlane = 0;
  mRecord->hiPlane = static_cast<int16_t>(planes - 1);
  mRecord->planeBytes = planeBytes;
  mRecord->data = data;
}

// ---- reading ---------------------------------------------------------------------------

int32_t VTFormat::ReadStart() {
  if (!ValidateImageMode()) {
    ENGINE_LOG_ERROR(kVTUnsupportedMode);
    return kVTUnsupportedMode;
  }
  int32_t result = mDecompressor.Init(mRecord->fileLocation2);
  if (result != 0) return result;
  int16_t mode = 0, planes = 0;
  if (!KWAVColorFormats::ImageModeForFormat(mDecompressor.ColorFormat(), &mode, &planes) ||
      mDecompressor.width() > INT_MAX || mDecompressor.height() > INT_MAX ||
      planes + mDecompressor.ExtraChannels() > SHRT_MAX) {
    ENGINE_LOG_ERROR(kVTUnsupportedColorFormat);
    return kVTUnsupportedColorFormat;
  }
  mRecord->imageSize32.h = static_cast<int32_t>(mDecompressor.width());
  mRecord->imageSize32.v = static_cast<int32_t>(mDecompressor.height());
  mRecord->PluginUsing32BitCoordinates = true;
  mRecord->imageMode = mode;
  mRecord->planes = static_cast<int16_t>(planes + mDecompressor.ExtraChannels());
  mRecord->depth = static_cast<int16_t>(mDecompressor.GetBytesPerSample() * 8);
  return 0;
}

int32_t VTFormat::ReadContinue() {
  mRecord->imageHRes = VTUtils::double2fixed(GetHResolution());
  mRecord->imageVRes = VTUtils::double2fixed(GetVResolution());
  if (mDecompressor.HasUserData(kVTResourcesID)) {
    mRecord->imageRsrcSize = static_cast<int32_t>(mDecompressor.GetUserDataLength(kVTResourcesID));
    mRecord->imageRsrcData = mDecompressor.GetUserData(kVTResourcesID, true);
    UpdateImageRsrcDataResolution();
  }
  if (mRecord->canUseICCProfiles && mDecompressor.HasUserData(kVTProfileID)) {
    mRecord->iCCprofileSize = static_cast<int32_t>(mDecompressor.GetUserDataLength(kVTProfileID));
    mRecord->iCCprofileData = mDecompressor.GetUserData(kVTProfileID, true);
  }
  int32_t result = mDecompressor.StartDecompress();
  if (result != 0) return result;
  const int32_t pixelBytes = mDecompressor.BytesPerPixel();
  const int16_t sampleBytes = static_cast<int16_t>(mDecompressor.GetBytesPerSample());
  STRectangle band = mDecompressor.FirstBand();
  for (;;) {
    do {
      Abortable();
      if ((result = mDecompressor.Decompress()) != 0) return result;
      if (mRecord->progressProc) mRecord->progressProc(static_cast<int32_t>(mDecompressor.PercentDone()), 100);
    } while (!mDecompressor.IsIncrementDone());
    SetBand(band, pixelBytes, mRecord->planes, sampleBytes, mDecompressor.Buffer());
    mRecord->maxValue = sampleBytes == 2 ? 65535 : 255;
    if (mRecord->advanceState && (result = mRecord->advanceState()) != 0) {
      ENGINE_LOG_ERROR(result);
      mRecord->data = nullptr;
      return result;
    }
    if (mDecompressor.IsDecompressDone()) break;
    band = mDecompressor.NextBand();
  }
  mRecord->data = nullptr;
  return mDecompressor.EndDecompress();
}

double VTFormat::ResolutionAt(int offset) {
  uint32_t id = kVTResolutionID;
  if (!mDecompressor.HasUserData(id)) id = kVTOldResolutionID;
  char** handle = mDecompressor.GetUserData(id, false);
  if (!handle) return 72.0;
  // A block from the file may be shorter than the 20 bytes it should hold.
  if (mDecompressor.GetUserDataLength(id) < 20) return 72.0;
  if (VTHandle::lock(handle, false) != 0 || !*handle) {
    ENGINE_LOG_ERROR(kVTMemErr);
    return 72.0;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(*handle + offset);
  const int32_t fixed = static_cast<int32_t>(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) |
                                             (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24));
  VTHandle::unlock(handle);
  const double value = VTUtils::fixed2double(fixed);
  return value < 1.0 ? 72.0 : value;
}

double VTFormat::GetHResolution() { return ResolutionAt(12); }

double VTFormat::GetVResolution() { return ResolutionAt(16); }

void VTFormat::UpdateImageRsrcDataResolution() {
  Handle handle = mRecord ? mRecord->imageRsrcData : nullptr;
  if (!handle || VTHandle::lock(handle, false) != 0 || !*handle) return;
  // Every length read from the resources is checked against what is there.
  const int64_t size = std::min<int64_t>(mRecord->imageRsrcSize, SuiteHouse::m_pHandleProcs
                                                                     ? SuiteHouse::m_pHandleProcs->getSizeProc(handle)
                                                                     : 0);
  auto* bytes = reinterpret_cast<uint8_t*>(*handle);
  int64_t at = 0;
  while (at + 4 + 2 + 1 <= size) {
    const bool photoshop = std::memcmp(bytes + at, "8BIM", 4) == 0;
    const int32_t id = (int32_t(bytes[at + 4]) << 8) | bytes[at + 5];
    at += 6;
    const int64_t nameBytes = (int64_t(bytes[at]) + 2) & ~int64_t(1);  // length byte, text, even
    at += nameBytes;
    if (at + 4 > size) break;
    const int64_t dataSize = static_cast<uint32_t>(readBigEndian32(bytes + at));
    at += 4;
    if (dataSize > size - at) break;
    if (photoshop && id == kResolutionResourceID) {
      if (dataSize >= 12) {
        writeBigEndian32(bytes + at, mRecord->imageHRes);
        writeBigEndian32(bytes + at + 8, mRecord->imageVRes);
      }
      break;
    }
    at += (dataSize + 1) & ~int64_t(1);
  }
  VTHandle::unlock(handle);
}

// ---- estimate --------------------------------------------------------------------------

int32_t VTFormat::EstimateStart() {
  const bool indexed = mRecord->imageMode == kIndexedMode;
  const int64_t resourceBytes = int64_t(mRecord->imageRsrcSize) + (indexed ? kColorTableBytes : 0) + 20;
  const int64_t planeBytes = int64_t(mRecord->planes) * mRecord->imageSize32.h * mRecord->imageSize32.v;
  const int64_t minimum = int64_t(0.6 * double(resourceBytes)) + int64_t(0.6 * double(planeBytes)) + 2048;
  const int64_t maximum = planeBytes + mRecord->imageRsrcSize + (indexed ? kColorTableBytes : 0) + 2068;
  // The record's fields are 32-bit: a larger estimate says "as much as can be said".
  mRecord->minDataBytes = static_cast<int32_t>(std::clamp<int64_t>(minimum, 0, INT_MAX));
  mRecord->maxDataBytes = static_cast<int32_t>(std::clamp<int64_t>(maximum, 0, INT_MAX));
  mRecord->data = nullptr;
  return 0;
}

int32_t VTFormat::EstimateCompressedSize(double a, double b, double c) {
  const bool indexed = mRecord && mRecord->imageMode == kIndexedMode;
  if (!mRecord) return kVTParamErr;
  const double resourceBytes = double(mRecord->imageRsrcSize) + (indexed ? kColorTableBytes : 0) + 20;
  const double planeBytes = double(mRecord->planes) * mRecord->imageSize32.h * mRecord->imageSize32.v;
  const double total = std::trunc(resourceBytes * a) + std::trunc(planeBytes * b * c) + 2048;
  return static_cast<int32_t>(std::clamp(total, 0.0, double(INT_MAX)));
}

// ---- writing ---------------------------------------------------------------------------

int32_t VTFormat::GetLayerCount(int32_t* count) {
  if (!count || !mRecord || !mRecord->documentInfo) return kVTParamErr;
  int32_t n = 0;
  for (ReadLayerDesc* layer = mRecord->documentInfo->layersDescriptor; layer; layer = layer->next) ++n;
  *count = n;
  return 0;
}

int32_t VTFormat::CanWriteStart() {
  if (!ValidateImageMode()) return kVTUnsupportedMode;
  if (!mRecord || !mRecord->documentInfo) return kVTParamErr;
  if (mRecord->documentInfo->layersDescriptor) {
    showMessage(1199);
    return kVTDocumentHasLayers;
  }
  return 0;
}

void VTFormat::DoWriteGUI() {
  mCompression = 0;
  const char* explanation = VTStrings::GetUTF8(1300);
  const char* defaultButton = VTStrings::GetUTF8(1301);
  const char* alternateButton = VTStrings::GetUTF8(1107);
  const char* otherButton = VTStrings::GetUTF8(1302);
  if (!explanation || !defaultButton || !alternateButton || !otherButton) return;
  const QStringList buttons = {QString::fromUtf8(defaultButton), QString::fromUtf8(alternateButton),
                               QString::fromUtf8(otherButton)};
  int answer = 0;
  if (!ZRAlertAnswerer::answer({QStringLiteral("question"), QStringLiteral("Corvane Resize"),
                                QString::fromUtf8(explanation), buttons},
                               &answer)) {
    // Without a widgets application there is no one to ask: the default stands.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Corvane Resize"), QString::fromUtf8(explanation));
    QPushButton* first = box.addButton(buttons[0], QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(buttons[1], QMessageBox::RejectRole);
    box.addButton(buttons[2], QMessageBox::DestructiveRole);
    box.setDefaultButton(first);
    box.exec();
    answer = box.clickedButton() == first ? 0 : box.clickedButton() == second ? 1 : 2;
  }
  if (answer == 1) VT_THROW(kVTCancelled);
  if (answer == 2) mCompression = 1;
}

int32_t VTFormat::WriteStart() {
  int32_t result = CanWriteStart();
  if (result != 0) VT_THROW(result);
  DoWriteGUI();
  if ((result = mCompressor.Init()) != 0) return result;
  mCompressor.SetHResolution(VTUtils::fixed2double(mRecord->imageHRes));
  mCompressor.SetVResolution(VTUtils::fixed2double(mRecord->imageVRes));
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  // The sizes the record gives must not reach past the handles they describe.
  auto fits = [procs](Handle handle, int32_t size) {
    return procs && handle && size >= 0 && procs->getSizeProc(handle) >= size;
  };
  if (mRecord->imageRsrcData && mRecord->imageRsrcSize > 0) {
    if (!fits(mRecord->imageRsrcData, mRecord->imageRsrcSize)) {
      ENGINE_LOG_ERROR(kVTParamErr);
      return kVTParamErr;
    }
    if ((result = mCompressor.SetUserData(kVTResourcesID, uint32_t(mRecord->imageRsrcSize), mRecord->imageRsrcData)) != 0)
      return result;
  }
  if (mRecord->iCCprofileSize > 0) {
    if (!fits(mRecord->iCCprofileData, mRecord->iCCprofileSize)) {
      ENGINE_LOG_ERROR(kVTParamErr);
      return kVTParamErr;
    }
    if ((result = mCompressor.SetUserData(kVTProfileID, uint32_t(mRecord->iCCprofileSize), mRecord->iCCprofileData)) != 0)
      return result;
  }
  mCompressor.SetCompression(mCompression);
  mCompressor.SetInputDimensions(0, 0, mRecord->imageSize32.h, mRecord->imageSize32.v);
  const int32_t format = KWAVColorFormats::FormatForImageMode(mRecord->imageMode, mRecord->depth);
  if (format < 0) {
    ENGINE_LOG_ERROR(kVTParamErr);
    return kVTParamErr;
  }
  mCompressor.SetColorFormat(format);
  if ((result = mCompressor.StartCompress()) != 0) return result;
  const int32_t pixelBytes = mCompressor.GetSamplesPerPixel() * mCompressor.GetBytesPerSample();
  SetBand(STRectangle{0, 0, 1, 1}, pixelBytes, static_cast<int16_t>(mCompressor.GetSamplesPerPixel()),
          static_cast<int16_t>(mCompressor.GetBytesPerSample()), mCompressor.BandBuffer());
  return 0;
}

int32_t VTFormat::WriteContinue() {
  const int32_t samples = mCompressor.GetSamplesPerPixel();
  const int32_t sampleBytes = mCompressor.GetBytesPerSample();
  const int32_t pixelBytes = samples * sampleBytes;
  STRectangle band = mCompressor.FirstBand();
  int32_t result = 0;
  for (;;) {
    SetBand(band, pixelBytes, static_cast<int16_t>(samples), static_cast<int16_t>(sampleBytes),
            mCompressor.BandBuffer());
    if (mRecord->advanceState && (result = mRecord->advanceState()) != 0) {
      ENGINE_LOG_ERROR(result);
      mRecord->data = nullptr;
      return result;
    }
    if (sampleBytes == 2) {
      auto* samplesOfBand = reinterpret_cast<uint16_t*>(mCompressor.BandBuffer());
      const int32_t count = mCompressor.BandBufferSize() / 2;
      for (int32_t i = 0; i < count; ++i) samplesOfBand[i] = toFullRange(samplesOfBand[i]);
    }
    do {
      Abortable();
      if ((result = mCompressor.Compress()) != 0) return result;
      if (mRecord->progressProc) mRecord->progressProc(static_cast<int32_t>(mCompressor.PercentDone()), 100);
    } while (!mCompressor.IsDone() && !mCompressor.IsIncrementDone());
    if (mCompressor.IsDone()) break;
    band = mCompressor.NextBand();
  }
  if ((result = mCompressor.EndCompress()) != 0) return result;
  result = WriteOutput();
  mRecord->data = nullptr;
  return result;
}

int32_t VTFormat::WriteOutput() {
  const uint32_t total = mCompressor.OutputSize();
  int32_t pieceSize = static_cast<int32_t>(std::min<uint32_t>(total, kMaxOutputPiece));
  VTBuffer buffer;
  while (buffer.alloc(pieceSize) != 0) {
    pieceSize /= 2;
    if (pieceSize < kMinOutputPiece) {
      ENGINE_LOG_ERROR(kVTMemErr);
      return kVTMemErr;
    }
  }
  uint32_t written = 0;
  while (written < total) {
    int32_t count = static_cast<int32_t>(std::min<uint32_t>(uint32_t(pieceSize), total - written));
    int32_t result = mCompressor.FillBuffer(uint32_t(count), static_cast<uint8_t*>(buffer.bits()));
    if (result == 0) result = FileUtils::write(mRecord->dataFork, &count, static_cast<uint8_t*>(buffer.bits()));
    if (result != 0) {
      // A file that could not be written whole is a failed save, never a success.
      ENGINE_LOG_ERROR(result);
      return result;
    }
    written += uint32_t(count);
  }
  return 0;
}

// ---- filter file -----------------------------------------------------------------------

int32_t VTFormat::ValidateFormat() {
  uint8_t head[8] = {};
  int32_t count = sizeof head;
  int32_t result = FileUtils::setFPos(mRecord->dataFork, 0);
  if (result == 0) result = FileUtils::read(mRecord->dataFork, &count, head);
  if (result != 0) return kVTNotKWAV;
  bool valid = false, newer = false;
  KWAVDecompressor::FormatTest(head, sizeof head, valid, newer);
  return valid ? 0 : kVTNotKWAV;
}

int32_t VTFormat::GetMajorPSVersion() {
  if (!mRecord || !mRecord->propertyProcs || !mRecord->propertyProcs->getPropertyProc) return -1;
  intptr_t version = 0;
  Handle complex = nullptr;
  if (mRecord->propertyProcs->getPropertyProc(kPhotoshopSignature, propVersion, 0, &version, &complex) != 0) return -1;
  return static_cast<int32_t>((static_cast<uint32_t>(version) >> 16) & 0xFFFF);
}

// ---- the entry -------------------------------------------------------------------------

namespace {
bool sLoaded = false;
}

void KestinResizeMainEngineFormat(int16_t selector, void* formatRecord, intptr_t* data, int16_t* result) {
  if (!result) return;
  *result = 0;
  if (!data) {
    *result = paramErr;
    return;
  }
  VTFormat* plugin = nullptr;
  try {
    if (*data == 0) {
      plugin = AllocateFormatPlugin();
      *data = reinterpret_cast<intptr_t>(plugin);
      sLoaded = true;
    } else if (!sLoaded) {
      // An object address kept from an earlier load of the plug-in.
      *result = paramErr;
      *data = 0;
      return;
    } else {
      plugin = reinterpret_cast<VTFormat*>(*data);
    }
    const bool done = plugin->Message(selector, formatRecord);
    *result = plugin->errorCode();
    if (done) {
      delete plugin;
      *data = 0;
    }
  } catch (VTFormat* thrown) {
    *result = thrown->errorCode();
    delete thrown;
    *data = 0;
  } catch (const std::bad_alloc&) {
    *result = memFullErr;
    delete plugin;
    *data = 0;
  } catch (uint32_t code) {
    *result = PSSuiteErrorToOSErr(static_cast<int32_t>(code));
    delete plugin;
    *data = 0;
  } catch (int16_t code) {
    *result = code;
    delete plugin;
    *data = 0;
  } catch (...) {
    *result = paramErr;
    delete plugin;
    *data = 0;
  }
}
