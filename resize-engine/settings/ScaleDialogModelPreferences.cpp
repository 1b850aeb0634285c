// The settings model in the resize preferences and in batch records.
#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/ZRPathComponent.h>

#include "CFText.h"
#include "PresetFileSystem.h"

#include <ResizeSettings/VTPrefsEx.h>

#include <ResizeEngine/MavrelErrors.h>

namespace {

// The tile file name of the preferences when one is stored; false when none is, or when it is
// not one path component (tile files are named after it inside their folder).
bool StoredTileFileName(VTPrefsEx& prefs, std::string& name) {
  CFStringRef stored = nullptr;
  // The string comes back owned by this function and is released below once its text is copied. It
  // stays null if nothing is set.
  prefs.getString(CFSTR("TilingFileName"), &stored);
  std::string text;
  const bool read = Utf8Of(stored, text);
  if (stored) CFRelease(stored);
  // name is written only after all checks pass, so the callers can ignore the result and keep the
  // name they had.
  if (!read || text.empty() || !ZRIsOnePathComponent(text)) return false;
  name = text;
  return true;
}

}  // namespace

// The base model is stored first, and its failure ends the store before a key is written here.
int32_t ScaleDialogModel::Store() {
  int32_t result = VTModel::Store();
  if (result != 0) return result;
  VTPrefsEx prefs;
  // Keeps the first failure but lets the later writes go ahead, so one bad key does not lose the
  // rest.
  auto put = [&result](int32_t r) {
    if (result == 0) result = r;
  };
  // Without a source the engine keys keep whatever was stored before.
  if (m_dataSource) {
    const VTEngineSettings s = m_dataSource->engineSettings();
    put(prefs.putBool(CFSTR("GrainEnabledPref"), s.grainEnabled));
    put(prefs.putInt(CFSTR("GrainStrengthPref"), s.grainStrength));
    put(prefs.putBool(CFSTR("SharpeningEnabledPref"), s.sharpenEnabled));
    put(prefs.putInt(CFSTR("SharpeningPrefMethod"), s.sharpenMethod));
    put(prefs.putInt(CFSTR("SharpeningPrefRadius"), s.sharpenRadius));
    put(prefs.putInt(CFSTR("SharpeningPrefAmount"), s.sharpenAmount));
    put(prefs.putInt(CFSTR("SharpeningPrefHiliteThreshold"), s.sharpenThreshold));
    // Values are found under exactly this spelling, which ReadEnginePreferences and the preset
    // dictionary share; changing it in one place would cut the others off.
    put(prefs.putInt(CFSTR("SharpeningPrefShadowThresholx"), s.sharpenProtectShadows));
    put(prefs.putInt(CFSTR("BiasYPref"), s.biasY));
    put(prefs.putInt(CFSTR("ThresholdPref"), s.textureThreshold));
    put(prefs.putInt(CFSTR("Smoothness"), s.smoothness));
    put(prefs.putInt(CFSTR("Algorithm"), s.algorithm));
    put(prefs.putInt(CFSTR("ImageType"), s.imageType));
  }
  put(prefs.putInt(CFSTR("NavigatorModePref"), m_navigatorMode));
  put(prefs.putInt(CFSTR("TilingFileType"), m_tileFileType));
  CFStringRef name = CreateCFString(m_tileFileName);
  put(prefs.putString(CFSTR("TilingFileName"), name));
  // CreateCFString can return null, which CFRelease must not be given.
  if (name) CFRelease(name);
  return result;
}

// The flags pick which groups are overwritten in s. Load() asks for both; the batch loader asks
// for just the groups its record switches off. The on/off switches themselves are not read here.
void ScaleDialogModel::ReadEnginePreferences(VTPrefsEx& prefs, VTEngineSettings& s, bool grain, bool sharpening) {
  if (grain) prefs.getInt(CFSTR("GrainStrengthPref"), &s.grainStrength, 50);
  if (sharpening) {
    prefs.getInt(CFSTR("SharpeningPrefMethod"), &s.sharpenMethod, 0);
    prefs.getInt(CFSTR("SharpeningPrefRadius"), &s.sharpenRadius, 2);
    prefs.getInt(CFSTR("SharpeningPrefAmount"), &s.sharpenAmount, 25);
    prefs.getInt(CFSTR("SharpeningPrefHiliteThreshold"), &s.sharpenThreshold, 20);
    prefs.getInt(CFSTR("SharpeningPrefShadowThresholx"), &s.sharpenProtectShadows, 20);
  }
}

int32_t ScaleDialogModel::Load() {
  const int32_t result = VTModel::Load();
  if (result != 0) return result;
  VTPrefsEx prefs;
  if (m_dataSource) {
    // Starts from the source's present settings, so a field that is not read below is handed back
    // unchanged.
    VTEngineSettings s = m_dataSource->engineSettings();
    prefs.getBool(CFSTR("GrainEnabledPref"), &s.grainEnabled, false);
    prefs.getBool(CFSTR("SharpeningEnabledPref"), &s.sharpenEnabled, false);
    ReadEnginePreferences(prefs, s, true, true);
    prefs.getInt(CFSTR("BiasYPref"), &s.biasY, 3);
    prefs.getInt(CFSTR("ThresholdPref"), &s.textureThreshold, 25);
    prefs.getInt(CFSTR("Smoothness"), &s.smoothness, 0);
    prefs.getInt(CFSTR("Algorithm"), &s.algorithm, 0);
    prefs.getInt(CFSTR("ImageType"), &s.imageType, 0);
    ApplyEngineSettings(s);
  }
  int mode = m_navigatorMode;
  prefs.getInt(CFSTR("NavigatorModePref"), &mode, 5);
  // There are two modes: 5 stays, and all other stored numbers become 4.
  m_navigatorMode = mode == 5 ? 5 : 4;
  prefs.getInt(CFSTR("TilingFileType"), &m_tileFileType, 1);
  // The result is dropped on purpose of the rule above: without an acceptable stored name,
  // m_tileFileName stays.
  StoredTileFileName(prefs, m_tileFileName);
  return 0;
}

// Takes one of three paths. In the engine form an invalid record changes nothing and succeeds. In
// the module form an invalid record loads the preferences instead, and a valid one is applied with
// the preferences filling its gaps. Gallery wrap is then applied for valid records of both forms,
// and tiling for the module form, valid or not.
int32_t ScaleDialogModel::Load(VTBatchData& d) {
  if (!Rules().moduleBatchRecord) {
    // Leaves before the gallery wrap step too, so nothing of an invalid record is used.
    if (!d.valid) return 0;
    // A size the model refuses fails the record.
    if (const int32_t loaded = VTModel::Load(d); loaded != 0) return loaded;
    if (!m_dataSource) return 0;
    // Values the record switches off keep what the source has.
    VTEngineSettings s = m_dataSource->engineSettings();
    // The record's algorithm and image type are not taken in this form; the source keeps its own.
    s.grainEnabled = d.grainEnabled;
    if (d.grainEnabled) s.grainStrength = d.grainStrength;
    s.sharpenEnabled = d.sharpenEnabled;
    if (d.sharpenEnabled) {
      s.sharpenMethod = d.sharpenMethod;
      s.sharpenRadius = d.sharpenRadius;
      s.sharpenAmount = d.sharpenAmount;
      s.sharpenThreshold = d.sharpenHighlight;
      s.sharpenProtectShadows = d.sharpenShadow;
    }
    s.biasY = d.biasY;
    s.textureThreshold = d.threshold;
    s.smoothness = d.smoothness;
    ApplyEngineSettings(s);
  } else if (!d.valid) {
    const int32_t result = Load();
    if (result != 0) return result;
  } else {
    const int32_t result = VTModel::Load(d);
    if (result != 0) return result;
    if (m_dataSource) {
      // Values the record switches off come from the preferences.
      VTEngineSettings s = m_dataSource->engineSettings();
      s.grainEnabled = d.grainEnabled;
      s.grainStrength = d.grainStrength;
      s.sharpenEnabled = d.sharpenEnabled;
      s.sharpenMethod = d.sharpenMethod;
      s.sharpenRadius = d.sharpenRadius;
      s.sharpenAmount = d.sharpenAmount;
      s.sharpenThreshold = d.sharpenHighlight;
      s.sharpenProtectShadows = d.sharpenShadow;
      VTPrefsEx prefs;
      // Must follow the copies above, since it overwrites them: with grainEnabled false, the
      // record's strength gives way to the preference. The arguments are therefore the negated
      // switches.
      ReadEnginePreferences(prefs, s, !d.grainEnabled, !d.sharpenEnabled);
      s.biasY = d.biasY;
      s.textureThreshold = d.threshold;
      s.smoothness = d.smoothness;
      s.algorithm = d.algorithm;
      s.imageType = d.imageType;
      ApplyEngineSettings(s);
    }
  }
  if (m_dataSource && d.valid) {
    EnableGalleryWrap(d.wrapEnabled);
    // The record's thickness is in pixels. The setter's own limits apply, and its result is not
    // passed on, so a thickness out of range does not fail the record.
    GalleryWrapThickness(d.wrapThickness, TU_PIXELS);
    m_dataSource->setGalleryWrapMethod(d.wrapMethod);
    m_galleryWrapToNewLayer = d.wrapOnNewLayer;
    m_dataSource->SetGalleryWrapOverlayColorR(d.overlayR);
    m_dataSource->SetGalleryWrapOverlayColorG(d.overlayG);
    m_dataSource->SetGalleryWrapOverlayColorB(d.overlayB);
    m_dataSource->SetGalleryWrapOverlayColorA(d.overlayA);
  }
  if (!Rules().moduleBatchRecord) return 0;
  // Remembered in m_batchTileFolder as well, so that a later resetTiling returns to this folder
  // instead of clearing it.
  if (!d.tileFolderPath.empty()) m_tileFolder = m_batchTileFolder = d.tileFolderPath;
  // A name with a separator in it would lead out of the tile folder, so it is ignored.
  if (!d.tileFileName.empty() && ZRIsOnePathComponent(d.tileFileName)) m_tileFileName = d.tileFileName;
  VTPrefsEx prefs;
  prefs.getInt(CFSTR("TilingFileType"), &m_tileFileType, 1);
  StoredTileFileName(prefs, m_tileFileName);
  return 0;
}
