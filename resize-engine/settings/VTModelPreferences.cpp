// The document size model in the resize preferences and in batch records.
#include <ResizeSettings/VTModel.h>

#include <ResizeSettings/VTPrefsEx.h>

#include <QLocale>

namespace {

bool German() { return QLocale().language() == QLocale::German; }

}  // namespace

void VTModel::SetDocUnits(DimUnits units) {
  m_docUnits = units;
  VTPrefsEx().putInt(CFSTR("UnitsPref"), DimUnitsToStored(units, VTUnitNumbering::kCurrent));
}

void VTModel::DocUnits(int units, double version) {
  DimUnits unit = m_docUnits;
  // A number that names no unit leaves the units as they are.
  if (DimUnitsFromStored(units, version >= kSettingsVersion ? VTUnitNumbering::kCurrent : VTUnitNumbering::kEarlier,
                         unit))
    SetDocUnits(unit);
}

void VTModel::DocResUnits(ResUnits units) {
  m_docResUnits = units;
  VTPrefsEx().putInt(CFSTR("DocResUnitsPref"), units);
}

void VTModel::PixelUnits(DimUnits units) {
  m_pixelUnits = units;
  VTPrefsEx().putInt(CFSTR("PixelUnitsPref"), DimUnitsToStored(units, VTUnitNumbering::kCurrent));
}

int32_t VTModel::Store() {
  VTPrefsEx prefs;
  int32_t result = 0;
  auto put = [&result](int32_t r) {
    if (result == 0) result = r;
  };
  put(prefs.putFloat(CFSTR("Version"), static_cast<float>(m_version)));
  put(prefs.putFloat(CFSTR("ImageSizePref"), static_cast<float>(m_imageSizeBytes)));
  put(prefs.putFloat(CFSTR("WidthInInchesPref"), static_cast<float>(m_widthInches)));
  put(prefs.putFloat(CFSTR("HeightInInchesPref"), static_cast<float>(m_heightInches)));
  put(prefs.putFloat(CFSTR("WidthPref"), m_fullScene.width));
  put(prefs.putFloat(CFSTR("HeightPref"), m_fullScene.height));
  put(prefs.putFloat(CFSTR("WidthMagPref"), m_fullScene.hmag));
  put(prefs.putFloat(CFSTR("HeightMagPref"), m_fullScene.vmag));
  put(prefs.putFloat(CFSTR("ResolutionPref"), static_cast<float>(m_resolution)));
  put(prefs.putBool(CFSTR("ConstrainPref"), m_constrain));
  put(prefs.putInt(CFSTR("PixelUnitsPref"), DimUnitsToStored(m_pixelUnits, VTUnitNumbering::kCurrent)));
  put(prefs.putInt(CFSTR("UnitsPref"), DimUnitsToStored(m_docUnits, VTUnitNumbering::kCurrent)));
  put(prefs.putInt(CFSTR("DocResUnitsPref"), m_docResUnits));
  put(prefs.putInt(CFSTR("PriorityPref"), m_priority));
  return result;
}

int32_t VTModel::StoreSimple() { return VTPrefsEx().putInt(CFSTR("PriorityPref"), m_priority); }

int32_t VTModel::Load() {
  const bool metric = mRules.metricWhenGerman && German();
  {
    VTPrefsEx prefs;
    int value = 0;
    DimUnits unit = DU_PIXELS;
    // Stored values outside their ranges leave the fields as they were.
    prefs.getInt(CFSTR("PixelUnitsPref"), &value, 0);
    if (value >= 0 && value <= 4 && DimUnitsFromStored(value, VTUnitNumbering::kCurrent, unit)) m_pixelUnits = unit;
    prefs.getInt(CFSTR("UnitsPref"), &value, metric ? 2 : 1);
    if (value >= 0 && value <= 4 && DimUnitsFromStored(value, VTUnitNumbering::kCurrent, unit)) m_docUnits = unit;
    prefs.getInt(CFSTR("DocResUnitsPref"), &value, metric ? 1 : 0);
    if (value >= 0 && value <= 1) m_docResUnits = static_cast<ResUnits>(value);
    prefs.getInt(CFSTR("PriorityPref"), &value, 0);
    if (value >= 0 && value <= 5) m_priority = static_cast<BatchReadPriority>(value);
    prefs.getBool(CFSTR("ConstrainPref"), &m_constrain, true);
  }
  delete m_saved;
  m_saved = new VTModel(mRules);
  m_saved->Copy(this);
  return 0;
}

int32_t VTModel::Load(VTBatchData& d) {
  if (mRules.moduleBatchRecord) {
    // The choices of the preferences first, then the record's size when it has one.
    VTModel stored(mRules);
    stored.Load();
    m_constrain = stored.m_constrain;
    m_pixelUnits = stored.m_pixelUnits;
    m_docUnits = stored.m_docUnits;
    m_docResUnits = stored.m_docResUnits;
    m_priority = stored.m_priority;
  }
  if (!d.valid) return 0;
  // A size the model refuses (a magnification of 0 or below, a result outside the sides it
  // allows) is the record's failure, not a reason to resize by the size it had before.
  int32_t result = 0;
  auto keep = [&result](int32_t step) {
    if (result == 0) result = step;
  };
  switch (d.sizeMode) {
    case BRP_PERCENT_ZOOM:
      m_priority = BRP_PERCENT_ZOOM;
      if (mRules.singlePrecisionArithmetic) {
        keep(WidthD(d.hmag * 100.0f, DU_PERCENT));
        keep(HeightD(d.vmag * 100.0f, DU_PERCENT));
      } else {
        keep(WidthD(double(d.hmag) * 100.0, DU_PERCENT));
        keep(HeightD(double(d.vmag) * 100.0, DU_PERCENT));
      }
      break;
    case BRP_PIXEL_DIMS:
      m_priority = BRP_PIXEL_DIMS;
      ConstrainProportions(d.constrainProportions);
      keep(WidthD(d.width, DU_PIXELS));
      keep(HeightD(d.height, DU_PIXELS));
      break;
    case BRP_RESOLUTION: {
      m_priority = BRP_RESOLUTION;
      const double percent = double(d.resolution) / m_resolution * 100.0;
      keep(WidthD(percent, DU_PERCENT));
      keep(HeightD(percent, DU_PERCENT));
      // The print size stays, the pixel size follows the new resolution; a resolution the
      // model cannot have is not taken and fails the record.
      if (d.resolution >= 1.0f && d.resolution <= 4000.0f)
        m_resolution = d.resolution;
      else
        keep(kSizeOutOfRange);
      break;
    }
    default:
      break;
  }
  return result;
}
