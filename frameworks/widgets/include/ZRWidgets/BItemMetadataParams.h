// BItemMetadataParams: the metadata badges of one browser item, and the record of one
// metadata change made on items (a rating or label set on a grid item). As a change, -1
// and a null label mean "leave unchanged"; as badges, they mean "not known". A plain value.
#pragma once

#include <ZRWidgets/BrowserItemUserFlag.h>

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <stdint.h>

struct BItemMetadataParams {
  BItemMetadataParams() = default;
  BItemMetadataParams(int32_t inRating, BrowserItemUserFlag inUserFlag, const QVariant& inLabel)
      : rating(inRating), userFlag(inUserFlag), colorLabel(inLabel) {}

  // The label text of the record: empty for a null label.
  QString labelText() const { return colorLabel.isNull() ? QString() : colorLabel.toString(); }

  bool operator==(const BItemMetadataParams& other) const {
    return rating == other.rating && userFlag == other.userFlag && colorLabel == other.colorLabel &&
           isPhotoshopDocument == other.isPhotoshopDocument && catalogueFlag == other.catalogueFlag &&
           hasSettings == other.hasSettings;
  }
  bool operator!=(const BItemMetadataParams& other) const { return !(*this == other); }

  int32_t rating = -1;                                  // 0 to 5; -1 unchanged or unknown
  BrowserItemUserFlag userFlag = kBrowserItemUserFlagUnchanged;
  QVariant colorLabel;                                  // label name as text; null unchanged, "" none
  bool isPhotoshopDocument = false;                     // the photo is a PSD or PSB file
  bool catalogueFlag = false;                           // carried unchanged from the catalogue's properties
  int32_t hasSettings = 0;                              // 1: the photo has non-destructive settings
};

Q_DECLARE_METATYPE(BItemMetadataParams)
