// KLDocEditOptions: how opened photos are edited (a copy with its format, profile, depth
// and resolution; the photo itself; or a layer of the current document). The settings
// keep the last options as an XML property list under "DocEditOptions".
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QString>

#include <stdint.h>

class HBXDocContextMap;

typedef int32_t KLDocEditAction;
enum : KLDocEditAction {
  kKLDocEditCopy = 0,
  kKLDocEditOriginal = 1,
  kKLDocEditAsLayer = 2,
};

class KLDocEditOptions : public CBaseCore {
 public:
  KLDocEditOptions() = default;
  ~KLDocEditOptions() override;
  KLDocEditOptions(const KLDocEditOptions&) = delete;
  // Copies what travels between records; the home module, the edit kind and the two
  // module flags stay as they were.
  KLDocEditOptions& operator=(const KLDocEditOptions& other);

  // Retains the new map (borrowed, may be null), then releases the old one.
  void setDocContexts(HBXDocContextMap* contexts);
  HBXDocContextMap* docContexts() const { return mDocContexts; }

  // +1: the stored form ("action", "bit_depth", "resolution", "resolution_unit",
  // "file_format", "smart" as numbers, "color_profile" as a string).
  CFDictionaryRef getInfoCopy() const;
  // Reads the stored form (borrowed); a missing number reads as 0, a missing profile as
  // empty. Other fields keep their values.
  void load(CFDictionaryRef info);
  // Appends the XML property list of the stored form: 0.
  int32_t save(QByteArray& out) const;
  // 0, or -1 when the bytes are not a property-list dictionary (nothing changes then).
  int32_t load(const QByteArray& bytes);

  bool hasValidSmart() const;
  // Whether a PSD should be opened itself, keeping its layers, instead of as a copy.
  // `hasSettings` answers whether the photo already has non-destructive settings.
  bool shouldPreservePSDLayers(const QString& path, bool hasSettings) const;

  KLDocEditAction mAction = kKLDocEditCopy;
  int32_t mBitDepth = 16;
  int32_t mResolution = 300;
  int32_t mResolutionUnit = 1;
  QString mColorProfile;
  ZRImageFormatType mFileFormat = kZRImageFormatPSD;
  bool mHideDontAskAgain = true;
  QString mSaveFolder;
  QString mImageSavePath;
  QString mHomePluginID;
  int32_t mEditKind = 1;
  bool mSmart = false;
  bool mNonDestructivePlugin = false;
  bool mKeepPSDLayers = false;
  // The layers module's fixed copy defaults were applied (send-to without a dialog).
  bool mModuleDefaults = false;

 private:
  HBXDocContextMap* mDocContexts = nullptr;  // retained, or null
};
