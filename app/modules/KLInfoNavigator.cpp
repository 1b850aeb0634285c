/*
 * Collects the facts of one photo into an InfoNavigatorData record and writes that record to the
 * pane. One loader reads an open document's metadata, the other a catalogue item's properties;
 * both clear the pane first, so an early return leaves it empty and not showing the previous
 * photo. The helpers above them take over copied texts and dates, and the static formatters turn
 * raw numbers and names into display text. No state is kept between calls.
 */
#include "KLInfoNavigator.h"

#include "KLAppContext.h"
#include "KLAssetMgr.h"

#include <HBX/HBXAssetNames.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtDateUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelInfoNavigator.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// The catalogue's "item not found" answer: an expected outcome, not worth a log line.
constexpr int32_t kItemNotFound = 1007;

// Takes a copied text (+1) and releases it.
QString takeText(CFStringRef text) {
  // Made to wrap the metadata's Copy calls directly: a missing value becomes an empty string, and
  // the reference is released here, so callers must not release it again.
  if (text == nullptr) return QString();
  QString value = ZRQtStringUtils::createQStringFromCFStringRef(text);
  CFRelease(text);
  return value;
}

QDateTime takeDate(__ZRDate* date) {
  if (date == nullptr) return QDateTime();
  ZRDateComponents parts{};
  QDateTime value;
  // Capture times carry no zone: kept as the wall-clock time the camera wrote.
  if (ZRDateGetComponents(date, &parts) == 0)
    value = QDateTime(QDate(parts.year, parts.month, parts.day), QTime(parts.hour, parts.minute, parts.second), Qt::UTC);
  // Released whether or not the components could be read; on failure the value stays null, which
  // the writer shows as an empty date.
  ZRDateRelease(date);
  return value;
}

// The profile itself is not released: a caller that created one still has to do so.
QString profileName(__ZRColorProfile* profile) { return profile ? takeText(ZRColorProfileGetDisplayNameCopy(profile)) : QString(); }

QString capitalised(const QString& word) {
  if (word.isEmpty()) return word;
  return word.left(1).toUpper() + word.mid(1).toLower();
}

// Paths and extras roots both pass through here before they are compared, so that backslashes on
// Windows cannot hide a match and extrasCategory can split on '/'.
QString normalised(const QString& path) { return QDir::fromNativeSeparators(path); }

// The category folder (the first folder below the extras root) that the path lies in.
QString extrasCategory(const QString& path, const QString& root) {
  // Expects the path to contain the root, which displayNameOf checks first. With root
  // "/app/extras", "/app/extras/Shapes/star.png" leaves "Shapes" and "star.png" and answers
  // "Shapes"; a file directly in the root leaves one part and has no category.
  const QString rest = path.mid(path.indexOf(root) + root.size());
  const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.size() > 1 ? parts.first() : QString();
}

// The name shown for a document: translated for the factory extras, the file name otherwise.
QString displayNameOf(KLAssetMgr* assets, const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString text = normalised(path);
  const QString factory = normalised(assets->extrasPath(false));
  const QString user = normalised(assets->extrasPath(true));
  // The emptiness tests matter: every string contains the empty string, so an unset root would
  // otherwise match every path.
  const bool inUser = !user.isEmpty() && text.contains(user);
  const bool inFactory = !factory.isEmpty() && text.contains(factory);
  // The user folder is decisive: a path that matches both roots keeps its plain file name.
  if (inUser || !inFactory) return name;
  const QString category = extrasCategory(text, factory);
  HBXAssetNames* names = HBXAssetNames::instance();
  if (category.isEmpty() || names == nullptr || !names->isTranslatableCategory(category)) return name;
  // Only the base name is translated; the suffix is put back because fileTypeOf later reads the
  // type from this name.
  return QStringLiteral("%1.%2").arg(names->translateAssetString(category, info.completeBaseName()), info.suffix());
}

// The document loader has a bool parameter of the same name that hides this function, hence the ::
// in its calls.
void trace(bool on, const char* what, const QString& value) {
  if (!on) return;
  // Metadata texts come from the file: logged short.
  ZRLogUTF8("info pane %s: %s\n", what, value.left(80).toUtf8().constData());
}

}  // namespace

QString KLInfoNavigator::formatFileSize(qint64 bytes) {
  const QString megabytes = QString::asprintf("%0.1f mb", static_cast<double>(bytes) / 1048576.0);
  // A file of some bytes that reads "0.0 mb" (below about 50 KB) reads in whole kilobytes.
  constexpr qint64 kKilobyte = 1024;
  // The test is on the formatted text, so it switches exactly where rounding would show nothing.
  // 50000 bytes give 0.048, hence "0.0 mb", and become (50000 + 512) / 1024 = "49 KB"; 300 bytes
  // would round to 0 and are raised to "1 KB". An empty file stays "0.0 mb".
  if (bytes > 0 && megabytes == QLatin1String("0.0 mb"))
    return QStringLiteral("%1 KB").arg(std::max<qint64>(1, (bytes + kKilobyte / 2) / kKilobyte));
  return megabytes;
}

QString KLInfoNavigator::makePixelsAndResolution(int width, int height, int ppi) {
  if (width == 0 || height == 0) return QString();
  QString text = QStringLiteral("%1x%2").arg(width).arg(height);
  if (ppi != -1) text += QStringLiteral(" @ %1 ppi").arg(ppi);
  return text;
}

QString KLInfoNavigator::makeColorSpaceName(ZRColorProfileStandardProfile code) {
  switch (code) {
    case kZRColorProfileSRGB:
      return QCoreApplication::translate("KLInfoNavigator", "sRGB IEC61966-2.1");
    case 0x31393938:  // '1998'
      return QCoreApplication::translate("KLInfoNavigator", "Adobe RGB (1998)");
    case 0x70726f70:  // 'prop'
      return QCoreApplication::translate("KLInfoNavigator", "ProPhoto RGB");
    default:
      return QString();
  }
}

QString KLInfoNavigator::fileTypeOf(const QString& fileName) {
  static const QStringList kKnown = {QStringLiteral("PSD"), QStringLiteral("PSB"), QStringLiteral("PNG"),
                                     QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("TIF"),
                                     QStringLiteral("TIFF")};
  // Whatever is not in the list reads as RAW, a name without a suffix included, so a newly
  // supported ordinary format has to be added there.
  const QString suffix = QFileInfo(fileName).suffix().toUpper();
  if (!kKnown.contains(suffix)) return QStringLiteral("RAW");
  return suffix == QLatin1String("JPEG") ? QStringLiteral("JPG") : suffix;
}

QString KLInfoNavigator::cameraText(const QString& make, const QString& model) {
  if (make.isEmpty() && model.isEmpty()) return QString();
  // Also covers an empty make, since every model contains the empty string.
  if (model.contains(make, Qt::CaseInsensitive)) return model;
  if (!make.contains(QLatin1Char(' '))) {
    // A one-word make is cut to ten letters, then looked for again in its short form:
    // "ACMEOPTICALWORKS" with model "Acmeoptica 5" gives the model alone, with "Z5" it gives
    // "Acmeoptica Z5".
    const QString word = capitalised(make.left(10));
    return model.contains(word, Qt::CaseInsensitive) ? model : QStringLiteral("%1 %2").arg(word, model);
  }
  const QStringList parts = make.split(QLatin1Char(' '));
  // For a make of several words the first one decides whether the model already names it;
  // otherwise at most two words go in front. "ACME IMAGING CORP" with "Z5" reads "Acme Imaging
  // Z5", with "Acme Z5" just "Acme Z5".
  if (model.contains(parts.first(), Qt::CaseInsensitive)) return model;
  QString words = capitalised(parts.first());
  if (parts.size() > 1) words += QLatin1Char(' ') + capitalised(parts.at(1));
  return QStringLiteral("%1 %2").arg(words, model);
}

QString KLInfoNavigator::lensText(const QString& focalLength, const QString& lens) {
  if (lens.isEmpty()) return focalLength;
  return QStringLiteral("%1 (%2)").arg(focalLength, lens);
}

double KLInfoNavigator::ppiFromResolution(int32_t unit, uint32_t numerator, uint32_t denominator) {
  // The −1 survives the loader's cast to int and is the value makePixelsAndResolution takes for
  // "no resolution".
  if (unit <= 0) return -1.0;
  const double value = denominator == 0 ? static_cast<double>(numerator)
                                        : static_cast<double>(numerator) / static_cast<double>(denominator);
  // Unit 3 counts pixels per centimetre; an inch holds 2.54 of them.
  return unit == 3 ? value * 2.54 : value;
}

double KLInfoNavigator::ppiOf(__ZRMetaData* meta) {
  int32_t unit = 0;
  if (!ZRMetaDataGetResolutionUnits(meta, &unit)) unit = 0;
  if (unit <= 0) return -1.0;
  ZRRational x{0, 0}, y{0, 0};
  ZRMetaDataGetResolution(meta, &x, &y);
  // The horizontal resolution is preferred; the vertical one stands in when its numerator is 0.
  const ZRRational& chosen = x.numerator == 0 ? y : x;
  return ppiFromResolution(unit, static_cast<uint32_t>(chosen.numerator), static_cast<uint32_t>(chosen.denominator));
}

// Every field is written, empty ones too, so nothing of an earlier record remains in these fields.
void KLInfoNavigator::setInfoNavigator(const InfoNavigatorData& data, MavrelInfoNavigator* pane) {
  if (pane == nullptr) return;
  pane->setFileName(data.fileName);
  pane->setFileType(fileTypeOf(data.fileName));
  pane->setCameraMakeModel(cameraText(data.cameraMake, data.cameraModel));
  pane->setFocalLengthAndLens(lensText(data.focalLength, data.lens));
  pane->setCaptureDateTime(data.captureDateTime.isNull() ? QString()
                                                         : ZRQtDateUtils::toLocaleDateTimeString(data.captureDateTime, false));
  // The label is passed only along with a position, never on its own.
  pane->setGPSString(data.gps, data.gps.isEmpty() ? QString() : QCoreApplication::translate("KLInfoNavigator", " Location"));
  pane->setISO(data.iso);
  pane->setShutterSpeed(data.shutterSpeed);
  pane->setAperture(data.aperture);
  pane->setExposure(data.exposure);
  pane->setColorSpace(data.colorSpace);
  pane->setDimensions(data.dimensions);
  pane->setFileSize(data.fileSize);
}

void KLInfoNavigator::loadInfoNavigator(const KLAppContext& context, const QString& path, __ZRDoc* doc,
                                        MavrelInfoNavigator* pane, bool trace) {
  if (pane == nullptr) return;
  pane->clear();
  if (doc == nullptr || path.isEmpty()) return;
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (meta == nullptr) return;

  InfoNavigatorData data;
  data.fileName = displayNameOf(&context.assetMgr(), path);

  uint32_t standard = 0;
  if (ZRMetaDataGetColorSpace(meta, &standard) && standard != 0) {
    // The created profile is ours and is released once its name is read; the document's own
    // profile in the other branch is borrowed and must not be.
    __ZRColorProfile* profile = ZRColorProfileCreateStandard(standard);
    data.colorSpace = profileName(profile);
    if (profile != nullptr) ZRColorProfileRelease(profile);
  } else if (ZRDocGetImageFormat(doc) != kZRImageFormatRaw && ZRDocGetImageFormat(doc) != kZRImageFormatDNG) {
    // A raw file's document holds the profile its previews are rendered in, not one the file
    // states: a raw shows none when its metadata names none.
    data.colorSpace = profileName(ZRDocGetColorProfile(doc));
    // The working profile of developed raw photos is an internal one: not shown.
    if (data.colorSpace == QLatin1String("ProPhoto(2.2) RGB")) data.colorSpace.clear();
  }

  // The pixel size comes from the metadata, else from the document itself; the answer is
  // kept here so that showing the pane never changes what the document will save.
  ZRSize size{0, 0};
  // One missing side discards both, so width and height come from the same source.
  if (!ZRMetaDataGetDimensions(meta, &size) || size.width == 0 || size.height == 0) {
    const ZRRect bounds = ZRDocGetBounds(doc);
    size = ZRSize{bounds.width, bounds.height};
  }
  int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
  // Checked after the fallback, so it covers both sources. A side set to 0 makes
  // makePixelsAndResolution return an empty text, dropping the resolution as well.
  if (width > kMaxPixelSide || width < 0) width = 0;
  if (height > kMaxPixelSide || height < 0) height = 0;

  data.fileSize = formatFileSize(QFileInfo(path).size());
  data.cameraMake = takeText(ZRMetaDataGetMakeCopy(meta));
  data.cameraModel = takeText(ZRMetaDataGetModelCopy(meta));
  data.focalLength = takeText(ZRMetaDataGetFocalLengthCopy(meta));
  data.lens = takeText(ZRMetaDataGetLensModelCopy(meta));
  data.captureDateTime = takeDate(ZRMetaDataGetDateTimeCopy(meta));
  data.gps = takeText(ZRMetaDataGetGPSCopy(meta, 0));
  data.iso = takeText(ZRMetaDataGetISOCopy(meta));
  data.shutterSpeed = takeText(ZRMetaDataGetShutterSpeedCopy(meta));
  data.aperture = takeText(ZRMetaDataGetApertureCopy(meta));
  data.exposure = takeText(ZRMetaDataGetExposureBiasCopy(meta));
  data.dimensions = makePixelsAndResolution(width, height, static_cast<int>(ppiOf(meta)));

  ::trace(trace, "name", data.fileName);
  ::trace(trace, "camera", data.cameraMake + QLatin1Char(' ') + data.cameraModel);
  ::trace(trace, "dimensions", data.dimensions);
  setInfoNavigator(data, pane);
}

void KLInfoNavigator::loadInfoNavigator(const KLAppContext& context, const ZRExploreKey& key, MavrelInfoNavigator* pane,
                                        bool) {
  if (pane == nullptr) return;
  pane->clear();
  // The flags are tested before the context is asked for its catalogue; the overload below repeats
  // them because it can be called directly.
  if (!ZRExploreService::sRunning || ZRExploreService::sAboutToShutdown) return;
  loadInfoNavigator(context.explore(), key, pane);
}

void KLInfoNavigator::loadInfoNavigator(ZRExploreService* service, const ZRExploreKey& key, MavrelInfoNavigator* pane) {
  if (pane == nullptr) return;
  pane->clear();
  if (!ZRExploreService::sRunning || ZRExploreService::sAboutToShutdown) return;
  if (service == nullptr) return;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(key, kExploreReadMetadataFromFile, item, nullptr);
  // The code only decides about logging; whether there is anything to show depends on the item.
  if (result != 0 && result != kItemNotFound) ZR_LOG_EVENT(result);
  if (item == nullptr) return;

  InfoNavigatorData data;
  data.fileName = item->name();
  const auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
  // Items that are not photos have no properties here and show just their name. The properties
  // carry a reference, released at the end of the block.
  ZRExploreMetadataProperties* props = photo ? photo->getMetadataProperties() : nullptr;
  if (props != nullptr) {
    data.cameraMake = props->make();
    data.cameraModel = props->model();
    data.focalLength = props->focalLengthString();
    data.lens = props->lens();
    data.captureDateTime = props->captureDate();
    data.gps = props->gps();
    data.iso = props->iso();
    data.shutterSpeed = props->shutterSpeed();
    data.aperture = props->apertureString();
    data.exposure = props->exposureBias();
    data.fileSize = formatFileSize(photo->fileSize());
    // A photo that names no resolution (0 in the catalogue) shows its pixels alone.
    const float ppi = props->ppi();
    data.dimensions = makePixelsAndResolution(props->width(), props->height(), ppi > 0 ? static_cast<int>(ppi) : -1);
    // A photo that names no colour space is read as sRGB, as the editing modules open it; a
    // raw photo has none of its own before it is developed.
    int32_t space = props->integer(ZRExploreMetadataProperties::kColorProfile);
    if (space == 0 && !photo->isRaw()) space = kZRColorProfileSRGB;
    data.colorSpace = makeColorSpaceName(static_cast<ZRColorProfileStandardProfile>(space));
    props->Release();
  }
  // The record holds its own values by now, so the item can go before the pane is written.
  item->Release();
  setInfoNavigator(data, pane);
}
