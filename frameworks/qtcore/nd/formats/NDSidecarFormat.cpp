#include "NDSidecarFormat.h"

#include "NDDigest.h"
#include "NDNames.h"
#include "NDPlist.h"

#include <ZRCore/ZRErrors.h>


namespace nd {

namespace {

const QString kVersionKey = QStringLiteral("Version");
const QString kPhotosKey = QStringLiteral("Photos");
const QString kSettingsKey = QStringLiteral("Settings");
const QString kMetadataKey = QStringLiteral("Metadata");

QVariantMap entryToMap(const SidecarPhoto& photo) {
  QVariantMap entry = photo.otherKeys;
  QVariantMap settings;
  for (auto it = photo.settings.constBegin(); it != photo.settings.constEnd(); ++it)
    settings.insert(it.key(), recordToMap(it.value()));
  entry.insert(kSettingsKey, settings);
  if (!photo.metadata.isEmpty()) entry.insert(kMetadataKey, photo.metadata);
  return entry;
}

bool entryFromMap(const QVariant& value, SidecarPhoto& photo) {
  if (value.userType() != QMetaType::QVariantMap) return false;
  QVariantMap entry = value.toMap();
  const QVariant settings = entry.take(kSettingsKey);
  if (settings.isValid()) {
    if (settings.userType() != QMetaType::QVariantMap) return false;
    const QVariantMap byType = settings.toMap();
    if (byType.size() > kMaxSettingTypes) return false;
    for (auto it = byType.constBegin(); it != byType.constEnd(); ++it) {
      RecordFields record;
      if (!isKeyText(it.key()) || it.value().userType() != QMetaType::QVariantMap ||
          !recordFromMap(it.value().toMap(), record))
        return false;
      photo.settings.insert(it.key(), record);
    }
  }
  const QVariant metadata = entry.take(kMetadataKey);
  if (metadata.isValid()) {
    if (metadata.userType() != QMetaType::QVariantMap) return false;
    photo.metadata = metadata.toMap();
  }
  photo.otherKeys = entry;
  return true;
}

}  // namespace

int32_t parseSidecar(const QByteArray& bytes, SidecarContents& contents) {
  contents = SidecarContents();
  if (bytes.size() > kMaxSidecarBytes) return kZRInvalidDataErr;
  QVariant tree;
  if (!readPlist(bytes, tree) || tree.userType() != QMetaType::QVariantMap) return kZRInvalidDataErr;
  QVariantMap top = tree.toMap();
  const QVariant version = top.take(kVersionKey);
  if (version.userType() != QMetaType::LongLong || version.toLongLong() < 1) return kZRInvalidDataErr;
  if (version.toLongLong() > kSidecarVersion) return kZRNotSupportedErr;
  const QVariant photos = top.take(kPhotosKey);
  if (photos.isValid()) {
    if (photos.userType() != QMetaType::QVariantMap) return kZRInvalidDataErr;
    const QVariantMap byGuid = photos.toMap();
    if (byGuid.size() > kMaxSidecarPhotos) return kZRInvalidDataErr;
    for (auto it = byGuid.constBegin(); it != byGuid.constEnd(); ++it) {
      SidecarPhoto photo;
      if (!isKeyText(it.key()) || !entryFromMap(it.value(), photo)) {
        contents = SidecarContents();
        return kZRInvalidDataErr;
      }
      contents.photos.insert(it.key(), photo);
    }
  }
  contents.otherKeys = top;
  return 0;
}

QByteArray serializeSidecar(const SidecarContents& contents) {
  QVariantMap top = contents.otherKeys;
  top.insert(kVersionKey, static_cast<qint64>(kSidecarVersion));
  QVariantMap photos;
  for (auto it = contents.photos.constBegin(); it != contents.photos.constEnd(); ++it)
    photos.insert(it.key(), entryToMap(it.value()));
  top.insert(kPhotosKey, photos);
  return writePlist(top);
}

QString digestOfEntry(const SidecarPhoto& photo) {
  return sha256Hex(writePlist(entryToMap(photo)));
}

}  // namespace nd
