/*
 * Gives the thumbnail controller neutral behaviour: thumbnail() returns a null image, and the
 * preview, settings and invalidate calls change nothing.
 */
#include <ZRWidgets/MavrelPresetThumbnailController.h>

MavrelPresetThumbnailController::MavrelPresetThumbnailController(QObject* parent) : QObject(parent) {}

MavrelPresetThumbnailController::~MavrelPresetThumbnailController() = default;

// A null image means there is no drawing; MavrelNDPresetsModel::imageForItem() passes it on
// without scaling it.
QImage MavrelPresetThumbnailController::thumbnail(const ZRExploreKey&, const QString&, const QSize&) { return QImage(); }

void MavrelPresetThumbnailController::setPreviewPhoto(const ZRQtPath&, ZRNDPresetWrapper*, bool) {}

void MavrelPresetThumbnailController::setPreviewParams(MavrelBrowserPreviewParams*, bool) {}

void MavrelPresetThumbnailController::setPreviewOrientation(int32_t) {}

void MavrelPresetThumbnailController::setPhotoSettings(ZRNDPresetWrapper*,
                                                       std::function<bool(ZRNDPresetWrapper*, ZRNDPresetWrapper*)>) {}

void MavrelPresetThumbnailController::invalidate() {}
