/*
 * Keeps a picture's size as scenes, which pair an unmagnified size with a horizontal and a
 * vertical magnification, and turns them into pixels, lengths and percentages. Init fills the full
 * scene and takes a snapshot, which RevertState restores and SetSize uses as the base for an
 * uncropped picture, so Init comes first. Size and resolution changes work on copies of the scenes
 * and are stored only after PixelSize accepts the result. The settings rules select snapping,
 * float unit factors, exceptions and the largest-size commands. A separate loader at the end reads
 * a property list of presets from disk.
 */
#include <ResizeSettings/VTModel.h>

#include <ResizeSettings/VTSettingsHost.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/VTException.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int64_t kSmallestSide = 4;
constexpr double kLargestResolution = 4000.0;
constexpr double kSmallestResolution = 1.0;
// The tolerance of a snap: 0.001 as a float.
constexpr double kSnapTolerance = static_cast<double>(0.001f);

// The pixel length of [origin, origin + length) at a magnification, in 64 bits.
int64_t magnifiedLength(double origin, double length, double mag) {
  // Rounds the two edges and subtracts, so the length depends on where the scene lies: origin 10.3
  // and length 10.4 at 1.0 give 21 - 10 = 11, though 10.4 alone rounds to 10.
  return VTNearest64((origin + length) * mag) - VTNearest64(origin * mag);
}

}  // namespace

VTModel::VTModel() : VTModel(VTSettingsHost::Current().rules()) {}

VTModel::VTModel(const VTSettingsRules& rules) : mRules(rules) {
  // The metric units of a German interface are the module's defaults only.
  if (mRules.metricWhenGerman && QLocale().language() == QLocale::German) {
    m_docUnits = DU_CM;
    m_docResUnits = RU_PIXELS_PER_CM;
  }
}

VTModel::~VTModel() {
  delete m_saved;
  if (m_sizePreset) CFRelease(m_sizePreset);
}

void VTModel::DropPreset() {
  if (m_sizePreset) CFRelease(m_sizePreset);
  // Cleared so that the destructor does not release the same preset again.
  m_sizePreset = nullptr;
  m_sizePresetName.clear();
}

int32_t VTModel::Invalid(int32_t code, const char* file, int line) const {
  // Logged before the throw, so the entry is written under either rule.
  MavrelErrors::WriteErrorLogEntry(code, file, line);
  if (mRules.raiseInvalidInput) throw VTException(code, file, line);
  return code;
}

double VTModel::Snapped(double value) const {
  // Past 2^30 no value is within 0.001 of a float's whole number anyway.
  if (!mRules.snapToWhole || !(std::fabs(value) < 1073741824.0)) return value;
  const double whole = static_cast<float>(std::trunc(value + 0.5));
  // With snapping on, 1.9996 becomes 2 and 1.99 stays. A value as small as 0.0005 becomes 0, which
  // both SetSize and Resolution then refuse.
  return std::fabs(whole - value) <= kSnapTolerance ? whole : value;
}

double VTModel::PerInch(DimUnits unit) const {
  const bool single = mRules.singlePrecisionArithmetic;
  switch (unit) {
    case DU_INCHES: return 1.0;
    case DU_MM: return single ? static_cast<double>(25.4f) : 25.4;
    case DU_CM: return single ? static_cast<double>(2.54f) : 2.54;
    case DU_POINTS: return 72.0;
    case DU_PICAS: return 6.0;
    // Zero marks pixels, percent and unknown units as having no fixed length; SetSize and the size
    // getters test for it before using the factor.
    default: return 0.0;
  }
}

int32_t VTModel::Init(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel, int32_t maxPixels) {
  m_fullScene.hmag = m_fullScene.vmag = 1.0f;
  m_fullScene.width = static_cast<float>(width);
  m_fullScene.height = static_cast<float>(height);
  m_resolution = resolution;
  m_bytesPerPixel = bytesPerPixel;
  // The cast comes first so that the product is formed in 64 bits. A 3000 by 2000 picture at 3
  // bytes a pixel is 18,000,000 bytes, and at 300 pixels per inch it is 10 inches wide.
  m_imageSizeBytes = m_sourceSizeBytes = double(int64_t(width) * height * bytesPerPixel);
  m_widthInches = width / resolution;
  m_heightInches = height / resolution;
  m_maxPixels = maxPixels;
  delete m_saved;
  m_saved = new VTModel(mRules);
  // Taken after the fields above are filled, since a later revert brings back exactly what they
  // hold now.
  m_saved->Copy(this);
  DocumentSizePreset(nullptr, false);
  return 0;
}

void VTModel::Copy(const VTModel* from) {
  // m_saved and m_sizePreset are not copied: the destructor frees both, and two models holding the
  // same pointer would free it twice.
  if (!from) return;
  m_bytesPerPixel = from->m_bytesPerPixel;
  m_widthInches = from->m_widthInches;
  m_heightInches = from->m_heightInches;
  m_resolution = from->m_resolution;
  m_imageSizeBytes = from->m_imageSizeBytes;
  m_maxPixels = from->m_maxPixels;
  m_constrain = from->m_constrain;
  m_lockCrop = from->m_lockCrop;
  m_pixelUnits = from->m_pixelUnits;
  m_docUnits = from->m_docUnits;
  m_docResUnits = from->m_docResUnits;
  m_scalingPreset = from->m_scalingPreset;
  m_priority = from->m_priority;
  m_fullScene = from->m_fullScene;
  m_cropScene = from->m_cropScene;
}

void VTModel::RevertState() {
  if (m_saved) Copy(m_saved);
  DocumentSizePreset(nullptr, false);
  // Follows the copy, because the copy may bring a crop scene with it.
  m_cropScene = VTScene{};
}

void VTModel::resetCrop() {
  m_cropScene = VTScene{};
  mCropAngle = 0;
}

double VTModel::WidthD(DimUnits unit) const {
  // Percent is read from the full scene even when a crop exists.
  const VTScene& scene = HasCrop() && unit != DU_PERCENT ? m_cropScene : m_fullScene;
  const float px = scene.hmag * scene.width;
  if (unit == DU_PIXELS) return px;
  if (unit == DU_PERCENT) return scene.hmag * 100.0;
  // 3000 pixels at 300 per inch are 3000 * 2.54 / 300 = 25.4 cm.
  if (PerInch(unit) > 0) return px * PerInch(unit) / m_resolution;
  MavrelErrors::WriteErrorLogEntry(kInvalidUnit, __FILE__, __LINE__);
  return 0;
}

double VTModel::HeightD(DimUnits unit) const {
  const VTScene& scene = HasCrop() && unit != DU_PERCENT ? m_cropScene : m_fullScene;
  const float px = scene.vmag * scene.height;
  if (unit == DU_PIXELS) return px;
  if (unit == DU_PERCENT) return scene.vmag * 100.0;
  if (PerInch(unit) > 0) return px * PerInch(unit) / m_resolution;
  MavrelErrors::WriteErrorLogEntry(kInvalidUnit, __FILE__, __LINE__);
  return 0;
}

int32_t VTModel::WidthD(double value, DimUnits unit) { return SetSize(value, unit, true); }

int32_t VTModel::HeightD(double value, DimUnits unit) { return SetSize(value, unit, false); }

int32_t VTModel::SetSize(double value, DimUnits unit, bool horizontal) {
  const bool crop = HasCrop() && unit != DU_PERCENT;
  // The two bases give m two meanings. Uncropped, the base is the size at Init, so m is the new
  // magnification: 1500 pixels from 3000 sets 0.5 whatever was set before. Cropped, the base is
  // the present size, so m multiplies the present magnification: a 1000 pixel crop at 0.5 measures
  // 500, and asking for 250 halves it to 0.25.
  const VTScene& baseScene = crop ? m_cropScene : (m_saved ? m_saved->m_fullScene : m_fullScene);
  const double base = horizontal ? double(baseScene.hmag) * baseScene.width : double(baseScene.vmag) * baseScene.height;
  double m = 0;
  if (unit == DU_PIXELS) m = value / base;
  else if (unit == DU_PERCENT) m = value / 100.0;
  else if (PerInch(unit) > 0) m = value * m_resolution / (base * PerInch(unit));
  else if (mRules.raiseInvalidInput) {
    MavrelErrors::WriteErrorLogEntry(kInvalidUnit, __FILE__, __LINE__);
    return kInvalidUnit;
  }
  // With the rule on, 99.95 percent arrives as 0.9995 and snaps to 1.
  m = Snapped(m);
  // A factor from an empty base or an endless value cannot make a size.
  if (!std::isfinite(m) || m <= 0) return kSizeOutOfRange;

  const bool both = m_constrain;
  VTScene full = m_fullScene, cropped = m_cropScene;
  if (crop) {
    if (horizontal || both) {
      cropped.hmag = static_cast<float>(cropped.hmag * m);
      // The full scene takes the same factor, so the crop and the picture around it are resized
      // together.
      full.hmag = static_cast<float>(full.hmag * m);
    }
    if (!horizontal || both) {
      cropped.vmag = static_cast<float>(cropped.vmag * m);
      full.vmag = static_cast<float>(full.vmag * m);
    }
  } else {
    if (horizontal || both) full.hmag = static_cast<float>(m);
    if (!horizontal || both) full.vmag = static_cast<float>(m);
  }
  const VTScene& measured = crop ? cropped : full;
  int64_t pixelWidth = 0, pixelHeight = 0;
  if (!PixelSize(measured, pixelWidth, pixelHeight)) return kSizeOutOfRange;
  // Nothing before this line has changed the model, so a refused size leaves it as it was.
  m_fullScene = full;
  if (crop) m_cropScene = cropped;
  m_widthInches = double(measured.hmag) * measured.width / m_resolution;
  m_heightInches = double(measured.vmag) * measured.height / m_resolution;
  // The memory of the result: bytes per pixel times its whole pixels, in 64 bits.
  m_imageSizeBytes = double(m_bytesPerPixel) * double(pixelWidth) * double(pixelHeight);
  return 0;
}

bool VTModel::PixelSize(const VTScene& scene, int64_t& width, int64_t& height) const {
  if (!std::isfinite(scene.hmag) || !std::isfinite(scene.vmag)) return false;
  width = magnifiedLength(scene.left, scene.width, scene.hmag);
  height = magnifiedLength(scene.top, scene.height, scene.vmag);
  // The upper limit is for each side, not for their product, and both limits are themselves
  // allowed.
  return width >= kSmallestSide && height >= kSmallestSide && width <= m_maxPixels && height <= m_maxPixels;
}

int32_t VTModel::NumCols() const {
  const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
  // Rounds the length alone, where PixelSize rounds the two edges.
  return VTNearest(double(scene.hmag * scene.width));
}

int32_t VTModel::NumRows() const {
  const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
  return VTNearest(double(scene.vmag * scene.height));
}

double VTModel::LeftD() const {
  const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
  return double(scene.hmag) * scene.left;
}

double VTModel::TopD() const {
  const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
  return double(scene.vmag) * scene.top;
}

double VTModel::Resolution(ResUnits unit) const {
  if (unit == RU_PIXELS_PER_INCH) return m_resolution;
  if (unit == RU_PIXELS_PER_CM) return m_resolution / PerInch(DU_CM);
  Invalid(kInvalidUnit, __FILE__, __LINE__);
  return 0;
}

int32_t VTModel::Resolution(double value, ResUnits unit) {
  double resolution = 0;
  if (unit == RU_PIXELS_PER_INCH) resolution = value;
  else if (unit == RU_PIXELS_PER_CM) resolution = value * PerInch(DU_CM);
  else return Invalid(kInvalidUnit, __FILE__, __LINE__);
  // 118.11 pixels per cm come to 299.9994 per inch, which snapping turns into 300.
  resolution = Snapped(resolution);
  if (!(resolution >= kSmallestResolution && resolution <= kLargestResolution)) return kSizeOutOfRange;
  // Magnifications follow the resolution, so the lengths in inches stay and their fields need no
  // update: from 300 to 150, k is 0.5, and 3000 pixels become 1500, still 10 inches.
  const double k = resolution / m_resolution;
  if (!std::isfinite(k) || k <= 0) return kSizeOutOfRange;
  VTScene full = m_fullScene, cropped = m_cropScene;
  full.hmag = static_cast<float>(full.hmag * k);
  full.vmag = static_cast<float>(full.vmag * k);
  cropped.hmag = static_cast<float>(cropped.hmag * k);
  cropped.vmag = static_cast<float>(cropped.vmag * k);
  const VTScene& measured = HasCrop() ? cropped : full;
  int64_t pixelWidth = 0, pixelHeight = 0;
  if (!PixelSize(measured, pixelWidth, pixelHeight)) return kSizeOutOfRange;
  m_fullScene = full;
  m_cropScene = cropped;
  m_resolution = resolution;
  m_imageSizeBytes = double(m_bytesPerPixel) * double(pixelHeight) * double(pixelWidth);
  return 0;
}

float VTModel::Convert(float value, DimUnits from, DimUnits to) const {
  if (from == to) return value;
  const float res = static_cast<float>(m_resolution);
  float pixels = 0;
  switch (from) {
    case DU_PIXELS: pixels = value; break;
    case DU_INCHES: pixels = value * res; break;
    case DU_MM: pixels = value / 25.4f * res; break;
    case DU_CM: pixels = value / 2.54f * res; break;
    case DU_POINTS: pixels = value / 72.0f * res; break;
    case DU_PICAS: pixels = value / 6.0f * res; break;
    // Percent ends here as well, since this overload has no reference to take it from; -1 is the
    // failure value.
    default: return -1.0f;
  }
  switch (to) {
    case DU_PIXELS: return pixels;
    case DU_INCHES: return pixels / res;
    case DU_MM: return pixels * 25.4f / res;
    case DU_CM: return pixels * 2.54f / res;
    case DU_POINTS: return pixels * 72.0f / res;
    case DU_PICAS: return pixels * 6.0f / res;
    default: return -1.0f;
  }
}

float VTModel::Convert(float value, DimUnits from, DimUnits to, float reference) const {
  return Convert(value, from, to, static_cast<float>(m_resolution), reference);
}

float VTModel::Convert(float value, DimUnits from, DimUnits to, float resolution, float reference) {
  if (from == to) return value;
  if (!IsDimUnit(from) || !IsDimUnit(to)) return -1.0f;
  const float r = resolution;
  float px = 0;
  switch (from) {
    case DU_PIXELS: px = value; break;
    case DU_INCHES: px = value * r; break;
    case DU_CM: px = value * (0.39370078f * r); break;
    case DU_MM: px = value * (0.03937008f * r); break;
    case DU_POINTS: px = value / 72.0f * r; break;
    case DU_PICAS: px = value / 6.0f * r; break;
    // 50 percent of a 3000 pixel reference is 1500 pixels, or 5 inches at 300 per inch. A zero
    // reference gives 0 pixels.
    default: px = reference == 0 ? 0.0f : value / 100.0f * reference; break;  // percent
  }
  switch (to) {
    case DU_PIXELS: return px;
    case DU_INCHES: return px / r;
    case DU_CM: return px / (r * 0.39370078f);
    case DU_MM: return px / (r * 0.03937008f);
    case DU_POINTS: return px * 72.0f / r;
    case DU_PICAS: return px * 6.0f / r;
    // With no reference to divide by, the input value comes back unconverted.
    default: return reference == 0 ? value : px / reference * 100.0f;  // percent
  }
}

double VTModel::AspectRatio() const {
  const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
  // Uses unmagnified sides, so stretching one direction does not alter the ratio; an empty height
  // gives 0.
  return scene.height > 0 ? double(scene.width) / scene.height : 0.0;
}

// Goes through SetSize, so 400 percent can still be refused by the pixel limit, and it sets both
// directions when proportions are constrained.
int32_t VTModel::SetLargestWidth(DimUnits) { return mRules.largestSizeCommands ? WidthD(400, DU_PERCENT) : 0; }

int32_t VTModel::SetLargestHeight(DimUnits) { return mRules.largestSizeCommands ? HeightD(400, DU_PERCENT) : 0; }

int32_t VTModel::SetLargestResolution(ResUnits) {
  if (!mRules.largestSizeCommands) return 0;
  // The resolution at which the larger of the two magnifications reaches 400 percent.
  const double forWidth = 400.0 / (double(m_fullScene.hmag) * 100.0) * m_resolution;
  const double forHeight = 400.0 / (double(m_fullScene.vmag) * 100.0) * m_resolution;
  // The smaller resolution wins because there the larger magnification reaches 4 first. At 300
  // with magnifications 1.0 and 2.0 the candidates are 1200 and 600, and 600 takes them to 2.0 and
  // 4.0.
  return Resolution(std::min(forWidth, forHeight), RU_PIXELS_PER_INCH);
}

void VTModel::DumpState() const {
  auto line = [](const char* label, const std::string& value) {
    char padded[64];
    std::snprintf(padded, sizeof padded, "%-28s", label);
    MavrelErrors::LogEntry("   %s%s\n", padded, value.c_str());
  };
  auto name = [](void (*toString)(int32_t, char*), int32_t value) {
    // toString is given no length, so a name must fit in 31 characters and the terminator.
    char buffer[32] = "";
    toString(value, buffer);
    return std::string(buffer);
  };
  char text[64];
  MavrelErrors::LogEntry("******* Dumping VTModel *******\n");
  line("width:", std::to_string(VTNearest64(m_fullScene.width)));
  line("height:", std::to_string(VTNearest64(m_fullScene.height)));
  line("crop width:", std::to_string(VTNearest64(m_cropScene.width)));
  line("crop height:", std::to_string(VTNearest64(m_cropScene.height)));
  std::snprintf(text, sizeof text, "%.2f", m_resolution);
  line("resolution:", text);
  // 18,000,000 bytes print as 17.1661 MB.
  std::snprintf(text, sizeof text, "%lld (%.4f MB)", static_cast<long long>(VTNearest64(m_imageSizeBytes)),
                m_imageSizeBytes * 9.5367431640625e-07);
  line("m_imageSizeBytes:", text);
  line("pixel units:", name(DimUnitsToString, m_pixelUnits));
  line("doc units:", name(DimUnitsToString, m_docUnits));
  line("doc res units:", name(ResUnitsToString, m_docResUnits));
  line("scaling preset:", name(ScalingPresetsToString, m_scalingPreset));
  line("priority:", name(BatchReadPriorityToString, m_priority));
  line("constrain proportions:", m_constrain ? "true" : "false");
  MavrelErrors::LogEntry("***************************************\n");
}

namespace MavrelSoftware {

// The list comes from a Create call, so the caller owns it and must release it. Null covers a path
// that does not fit the buffer, an unreadable file and content that is no property list.
CFPropertyListRef DocumentSizePresets::loadPresets(CFURLRef url) {
  char path[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  std::vector<UInt8> bytes;
  UInt8 chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // Asked before the close, as fread returns 0 for an error and for the end of the file alike.
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return nullptr;
  CFDataRef data = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
  if (!data) return nullptr;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  return list;
}

}  // namespace MavrelSoftware
