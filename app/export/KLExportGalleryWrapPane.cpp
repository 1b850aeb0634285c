/*
 * Builds the gallery wrap controls, renders a small preview of their effect and moves the settings
 * to and from a KLResizePreset. Control changes that alter the look go through initGalleryWrap,
 * which fills an in-memory preset with getPreset, has the resize step process a proxy document,
 * keeps a thumbnail of the result and hands it to updateGalleryWrap for the edge lines. Two sizes
 * run side by side: mThickness in the user's unit for the full-size output, and mWrapSize in
 * pixels of the preview picture, linked by mScale. A render needs the source picture from
 * initialize, a preview box size and the loading flag cleared.
 */
#include "KLExportGalleryWrapPane.h"

#include "KLDoc.h"
#include "KLExportDlg.h"
#include "KLExportResize.h"
#include "KLResizePreset.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelHThickLine.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kEdgeColor(94, 197, 253);
const char* const kGalleryWrapPresetFileName = "galleryWrapPreset";

// Zero means success, and a cancel by the user is a normal outcome, so neither reaches the log.
// The caller passes its own line because __LINE__ in here would name this helper instead.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

}  // namespace

// Maps a row of the unit list to the DimensionUnit the resize step converts with. The two
// numberings are kept apart, so a list index must pass through here before it is stored in
// mThicknessUnit. An unknown index, such as -1 for no selection, counts as pixels.
int KLExportGalleryWrapPane::getDimensionUnit(int unit) {
  switch (unit) {
    case GU_PERCENT: return DU_PERCENT;
    case GU_INCHES: return DU_INCHES;
    case GU_CM: return DU_CENTIMETERS;
    case GU_MM: return DU_MILLIMETERS;
    default: return DU_PIXELS;
  }
}

KLExportGalleryWrapPane::KLExportGalleryWrapPane(KLExportResize* step, QWidget* parent, QWidget* dialog)
    : KLExportPane(parent, dialog), mResize(step) {
  setObjectName(QStringLiteral("KLExportGalleryWrapPane"));
  setWindowTitle(tr("Gallery Wrap"));
  resize(330, 485);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 0, 5, 4);
  mPreviewWidget = addPreviewBox(layout, mPreviewLabel);

  auto* first = new QWidget(this);
  auto* form = makeRowForm(first);
  mTypeBox = new MavrelComboBox(first);
  mTypeBox->setObjectName(QStringLiteral("mTypeComboBox"));
  // The row index goes unchanged into setGWType and comes back from getGWType, so the order of
  // these texts is part of the stored preset.
  for (const char* text : {"Reflect", "Reflect Soft", "Stretch", "Stretch Soft"}) mTypeBox->addItem(tr(text));
  form->addRow(makeRowLabel(first, tr("Type")), mTypeBox);
  auto* thicknessRow = new QWidget(first);
  auto* h = new QHBoxLayout(thicknessRow);
  h->setContentsMargins(0, 0, 0, 0);
  mThicknessEdit = new MavrelDoubleLineEdit(thicknessRow);
  mThicknessEdit->setObjectName(QStringLiteral("mThicknessDoubleLineEdit"));
  mThicknessEdit->setMinimumSize(32, 22);
  mThicknessEdit->setRange(0, 1000);
  mThicknessEdit->setDecimals(2);
  mThicknessEdit->setDblLineEditStyle();
  mThicknessUnitBox = new MavrelComboBox(thicknessRow);
  mThicknessUnitBox->setObjectName(QStringLiteral("mThicknessTypeComboBox"));
  mThicknessUnitBox->setMinimumWidth(80);
  mThicknessUnitBox->setMaximumWidth(150);
  mThicknessUnitBox->setFixedHeight(22);
  // The order must match KLE_GalleryWrapUnit, because the row index is read as one of its values
  // by getDimensionUnit and getPreset.
  for (const QString& text : {tr("pixels"), tr("percent"), tr("in"), tr("cm"), tr("mm")}) mThicknessUnitBox->addItem(text);
  h->addWidget(mThicknessEdit);
  h->addWidget(mThicknessUnitBox);
  h->addStretch(1);
  form->addRow(makeRowLabel(first, tr("Thickness")), thicknessRow);
  layout->addWidget(first);
  auto* line = new MavrelHThickLine(this);
  line->setObjectName(QStringLiteral("mHThickLine"));
  line->setFixedHeight(5);
  layout->addWidget(line);
  auto* second = new QWidget(this);
  auto* overlay = makeRowForm(second);
  auto* title = new MavrelLabel(second);
  title->setObjectName(QStringLiteral("mLabel_6"));
  title->setText(tr("Wrap Overlay:"));
  title->setMinimumSize(160, 22);
  overlay->addRow(QString(), title);
  mColorButton = new MavrelColorPickerButton(second);
  mColorButton->setObjectName(QStringLiteral("mOverlayColorButton"));
  mColorButton->setFixedSize(30, 18);
  overlay->addRow(makeRowLabel(second, tr("Overlay Color ")), mColorButton);
  mOpacitySlider = new MavrelHSliderEditWidget(second);
  mOpacitySlider->setObjectName(QStringLiteral("mOpacitySlider"));
  mOpacitySlider->setMinimumSize(160, 22);
  mOpacitySlider->setRange(0, 100);
  overlay->addRow(makeRowLabel(second, tr("Opacity")), mOpacitySlider);
  layout->addWidget(second);
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  // The summary label is created on the parent pane rather than on this widget. It must exist
  // before a handler runs, since updateSummaryText writes to it unchecked.
  mSummaryLabel = createHeaderLabel(parent, QString());
  connect(mThicknessEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportGalleryWrapPane::onThicknessChanged);
  // QComboBox emits activated only for a choice by the user, so setting the index in code starts
  // no conversion or render. The same holds for the type box below.
  connect(mThicknessUnitBox, qOverload<int>(&QComboBox::activated), this, &KLExportGalleryWrapPane::onThicknessTypeChanged);
  connect(mOpacitySlider, &MavrelHSliderEditWidgetBase::valueChanged, this, &KLExportGalleryWrapPane::onOpacityChanged);
  connect(mColorButton, &MavrelColorPickerButton::colorChanged, this, &KLExportGalleryWrapPane::onOverlayColorChanged);
  connect(mResetButton, &QAbstractButton::pressed, this, &KLExportGalleryWrapPane::onReset);
  connect(mTypeBox, qOverload<int>(&QComboBox::activated), this, &KLExportGalleryWrapPane::onTypeActivated);
  init();
}

// Passing null drops the reference the pane holds on each picture.
KLExportGalleryWrapPane::~KLExportGalleryWrapPane() {
  setSourceImage(nullptr);
  setPreview(nullptr);
}

float KLExportGalleryWrapPane::toPixels(int unit, double value) const {
  // The module takes a thickness in percent as pixels; so does the pane (no base).
  return mResize->convertResizeFromToDimensionUnits(unit, static_cast<float>(value), DU_PIXELS, 0.0f);
}

// Inverse of toPixels with the same zero base, used to express the minimum thickness in the user's
// unit.
float KLExportGalleryWrapPane::fromPixels(double pixels, int unit) const {
  return mResize->convertResizeFromToDimensionUnits(DU_PIXELS, static_cast<float>(pixels), unit, 0.0f);
}

// Puts the controls and the fields that mirror them back to the defaults without rendering;
// onReset adds the render and the summary. The constructor calls it before a picture is known,
// when mScale is still 0, so mWrapSize starts at 0 and initialize computes it again.
void KLExportGalleryWrapPane::init() {
  mTypeBox->setCurrentIndex(GW_REFLECT);
  mThicknessEdit->setValueAndBlockSignals(2);
  mThicknessUnitBox->setCurrentIndexAndBlockSignals(GU_INCHES);
  mThickness = 2;
  mThicknessUnit = getDimensionUnit(GU_INCHES);
  mWrapSize = toPixels(mThicknessUnit, mThickness) * mScale;
  mOverlayColor = QColor(255, 255, 255, 255);
  {
    // Without the blocker, colorChanged would reach onOverlayColorChanged and start a render from
    // half-reset controls.
    const QSignalBlocker blocker(mColorButton);
    mColorButton->setColor(mOverlayColor);
  }
  mOpacitySlider->setValueAndBlockSignals(0);
}

void KLExportGalleryWrapPane::setSourceImage(__ZRImage* image) {
  // The new picture is retained before the old one is released, so passing the picture already
  // held cannot destroy it in between. setPreview keeps the same order.
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

void KLExportGalleryWrapPane::setPreview(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mPreviewImage) ZRImageRelease(mPreviewImage);
  mPreviewImage = image;
}

// Takes a new source picture, drops the preview made from the old one and works out the scale
// between the full-size output and this picture. With a null picture the scale and sides keep
// their earlier values and nothing is rendered.
void KLExportGalleryWrapPane::initialize(__ZRImage* image, QRect) {
  setSourceImage(image);
  setPreview(nullptr);
  if (image) {
    const double w = ZRImageGetWidth(image), h = ZRImageGetHeight(image);
    const double W = mResize->outputWidth, H = mResize->outputHeight;
    // True when one of output and picture is landscape and the other is not, as with a 4000 by
    // 6000 output and a 600 by 400 picture. The picture's width then corresponds to the output's
    // height.
    mSidesSwapped = (W > H) != (w > h);
    // Without a full-size height there is no scale: the preview's thickness is then 0.
    if (mSidesSwapped) {
      mScale = H > 0.0 ? w / H : 0.0;
      mWrappedWidth = h;
      mWrappedHeight = w;
    } else {
      // For a 6000 by 4000 output and a 600 by 400 picture the scale is 400 / 4000 = 0.1, so a
      // thickness of 1000 full-size pixels gives an mWrapSize of 100.
      mScale = H > 0.0 ? h / H : 0.0;
      mWrappedWidth = w;
      mWrappedHeight = h;
    }
    mWrapSize = toPixels(mThicknessUnit, mThickness) * mScale;
  }
  setShowHidePreview(mPreviewEnabled);
  updateSummaryText();
}

// Records the size of the preview box in the resize step. Until that size is valid,
// initGalleryWrap returns false once it reaches the size check.
void KLExportGalleryWrapPane::loadDefaultImage() {
  mResize->previewBoxSize = mPreviewWidget->size();
  mPreviewLabel->setText(QStringLiteral("Loading..."));
}

void KLExportGalleryWrapPane::showEvent(QShowEvent* event) {
  KLExportPane::showEvent(event);
  auto* dialog = qobject_cast<KLExportDlg*>(this->dialog());
  // Tiling may have been switched while this pane was hidden, so the state is read again at each
  // show. With a dialog of another type the preview stays on.
  setShowHidePreview(!(dialog && dialog->isPaneEnable(ExportPaneTiling)));
}

void KLExportGalleryWrapPane::setShowHidePreview(bool show) {
  mPreviewEnabled = show;
  if (show) initGalleryWrap(true);
  else setTextPreview(false);
}

void KLExportGalleryWrapPane::setTextPreview(bool loadingText) {
  // The widget's own size stands in while the step has no valid box size yet.
  const QSize box = mResize->previewBoxSize.isValid() ? mResize->previewBoxSize : mPreviewWidget->size();
  showPreviewNotice(mPreviewLabel, box,
                    loadingText ? tr("Loading...") : tr("Gallery wrap will not be previewed while tiling is turned on."));
}

// Names the in-memory preset after the first source without its last suffix: "a.b.jpg" gives
// "a.b". With no sources a fixed name is used.
QString KLExportGalleryWrapPane::presetName() const {
  if (mResize->sourcePaths.isEmpty()) return QString::fromLatin1(kGalleryWrapPresetFileName);
  return QFileInfo(mResize->sourcePaths.first().text()).completeBaseName();
}

// Returns false only for an unknown box size. A disabled preview, a missing source and a failed
// render also return true, so the result does not tell whether a new preview is on screen. Without
// force an existing preview is kept as it is.
bool KLExportGalleryWrapPane::initGalleryWrap(bool force) {
  if (!mPreviewEnabled) return true;
  if (mPreviewImage && !force) return true;
  const QSize box = mResize->previewBoxSize;
  // A default-constructed QSize is -1 by -1, which is how a size that was never set shows up here.
  if (box.width() < 0 || box.height() < 0) return false;
  if (mLoading) {
    setTextPreview(true);
    return true;
  }
  if (!mSourceImage) return true;
  // The preview's preset lives in memory only: the user's saved presets are not touched.
  if (KLResizePreset* preset = mResize->createNewPreset(presetName())) {
    // The preset is filled before it becomes current, because the copy taken next is what the
    // module renders from.
    getPreset(preset, true);
    mResize->setCurrentPreset(preset);
  }
  HBXPreset* modulePreset = mResize->getCurrentPresetCopy();
  KLDoc* doc = nullptr;
  __ZRImage* composite = nullptr;
  __ZRImage* thumbnail = nullptr;
  if (mResize->dialog()) {
    int32_t result = mResize->createProxyDoc(mSourceImage, 300.0, 1, doc);
    // A success code without a document is turned into an error, so the next step never receives a
    // null document. From here on the first failure skips the remaining steps and is the code that
    // gets logged.
    if (result == 0 && !doc) result = kZRAllocationErr;
    if (result == 0) result = mResize->getResizeImage(doc, modulePreset);
    if (result == 0) {
      composite = doc->saver().CreateCompositeImage(nullptr);
      result = composite ? ZRImageFormatCreateThumbnailFromImage(composite, box.width(), box.height(), &thumbnail)
                         : kZRObjectNotObtainedErr;
    }
    if (result == 0 && thumbnail) {
      const int tw = ZRImageGetWidth(thumbnail), th = ZRImageGetHeight(thumbnail);
      // The label is shrunk to the thumbnail and centred in the box: a 300 by 200 thumbnail in a
      // 300 by 300 box sits at (0, 50).
      mPreviewLabel->setGeometry((box.width() - tw) / 2, (box.height() - th) / 2, tw, th);
      setPreview(thumbnail);
      updateGalleryWrap();
    }
    logUnlessCancelled(result, __LINE__);
  }
  // The cleanup runs after failures too, hence the null checks. setPreview took its own reference,
  // so releasing the thumbnail here leaves mPreviewImage valid.
  if (thumbnail) ZRImageRelease(thumbnail);
  if (composite) ZRImageRelease(composite);
  if (doc) doc->Release();
  if (modulePreset) modulePreset->Release();
  return true;
}

void KLExportGalleryWrapPane::updateGalleryWrap() {
  if (!mPreviewImage) return;
  // The lines are painted on a pixmap made for this call, so mPreviewImage stays unmarked and can
  // be drawn again.
  QPixmap pixmap = QPixmap::fromImage(ZRQtDisplayPicture::fromImage(mPreviewImage, nullptr));
  // With no scale the wrap size is 0 and the picture is shown without lines.
  if (mWrapSize > 0.0 && !pixmap.isNull()) {
    const double tw = pixmap.width(), th = pixmap.height();
    const double A = mSidesSwapped ? th : tw, B = mSidesSwapped ? tw : th;
    // The thumbnail shows the picture with a border on both sides, so one border takes mWrapSize /
    // (side + 2 * mWrapSize) of its length. For a 600 by 400 picture, a wrap of 100 and a 400 by
    // 300 thumbnail, a is 400 / 800 * 100 = 50 and b is 100 * 300 / 600 = 50.
    const float a = static_cast<float>(A / (mWrappedWidth + 2 * mWrapSize) * mWrapSize);
    const float b = static_cast<float>(mWrapSize * B / (mWrappedHeight + 2 * mWrapSize));
    QPainter painter(&pixmap);
    painter.setPen(kEdgeColor);
    const int ia = static_cast<int>(a), ib = static_cast<int>(b);
    painter.drawLine(ia, 0, ia, pixmap.height());
    painter.drawLine(0, ib, pixmap.width(), ib);
    painter.drawLine(pixmap.width() - ia, 0, pixmap.width() - ia, pixmap.height());
    painter.drawLine(0, pixmap.height() - ib, pixmap.width(), pixmap.height() - ib);
  }
  mPreviewLabel->setText(QString());
  mPreviewLabel->setPixmap(pixmap);
}

void KLExportGalleryWrapPane::updateSummaryText() {
  mSummaryLabel->setText(mThicknessEdit->text() + QStringLiteral(" ") + mThicknessUnitBox->currentText() +
                         QStringLiteral(" ") + mTypeBox->currentText());
}

void KLExportGalleryWrapPane::onThicknessChanged(double value) {
  float pixels = toPixels(mThicknessUnit, value);
  // The limit is checked in full-size pixels, before scaling, so it does not depend on the
  // preview's size. An entry of 50 pixels becomes 64; in another unit the field shows the
  // converted minimum. Signals are blocked so that the correction does not call this slot again.
  if (pixels < kMinimumThickness) {
    pixels = kMinimumThickness;
    value = fromPixels(kMinimumThickness, mThicknessUnit);
    mThicknessEdit->setValueAndBlockSignals(value);
  }
  mWrapSize = pixels * mScale;
  mThickness = value;
  initGalleryWrap(true);
  updateSummaryText();
}

void KLExportGalleryWrapPane::onThicknessTypeChanged(int index) {
  const int unit = getDimensionUnit(index);
  // mThicknessUnit still holds the old unit here and must be replaced only after the conversion. 2
  // inches become 5.08 cm: the size stays and only its expression changes, so mWrapSize is left
  // alone and nothing is rendered.
  const double value = mResize->convertResizeFromToDimensionUnits(mThicknessUnit, static_cast<float>(mThicknessEdit->value()),
                                                                  unit, 0.0f);
  mThicknessEdit->setValueAndBlockSignals(value);
  mThickness = value;
  mThicknessUnit = unit;
  updateSummaryText();
}

// The value is not needed, since getPreset reads the slider itself.
void KLExportGalleryWrapPane::onOpacityChanged(int) { initGalleryWrap(true); }

void KLExportGalleryWrapPane::onOverlayColorChanged(const QColor& color) {
  mOverlayColor = color;
  initGalleryWrap(true);
}

void KLExportGalleryWrapPane::onTypeActivated(int) {
  initGalleryWrap(true);
  updateSummaryText();
}

void KLExportGalleryWrapPane::onReset() {
  init();
  initGalleryWrap(true);
  updateSummaryText();
}

void KLExportGalleryWrapPane::initializeWithPreset(KLResizePreset* preset) {
  if (!preset) return;
  const int type = preset->getGWType();
  const double thickness = preset->getGWthickness();
  // The clamp keeps a damaged preset from selecting a row that does not exist.
  const int unitIndex = std::clamp(preset->getGWthicknessUnit(), 0, 4);
  const double alpha = preset->getGWOverlayColorA();
  // std::clamp passes NaN through, and converting NaN to int is undefined, so a value that is not
  // finite becomes 0. An alpha of 0.5 gives 50.
  const int opacity = std::isfinite(alpha) ? static_cast<int>(std::clamp(alpha, 0.0, 1.0) * 100.0) : 0;
  mTypeBox->setCurrentIndexAndBlockSignals(type);
  mThicknessEdit->setValueAndBlockSignals(thickness);
  mThicknessUnitBox->setCurrentIndexAndBlockSignals(unitIndex);
  // A stored preset's thickness counts as far as the field takes it.
  mThickness = mThicknessEdit->value();
  mThicknessUnit = getDimensionUnit(unitIndex);
  mWrapSize = toPixels(mThicknessUnit, mThickness) * mScale;
  const auto component = [](double fraction) {
    return std::isfinite(fraction) ? static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 255.0) : 0;
  };
  // The colour is kept opaque; its transparency lives in the opacity slider alone, and getPreset
  // writes the alpha from there.
  mOverlayColor = QColor(component(preset->getGWOverlayColorR()), component(preset->getGWOverlayColorG()),
                         component(preset->getGWOverlayColorB()), 255);
  {
    const QSignalBlocker blocker(mColorButton);
    mColorButton->setColor(mOverlayColor);
  }
  mOpacitySlider->setValueAndBlockSignals(opacity);
  initGalleryWrap(true);
  updateSummaryText();
}

bool KLExportGalleryWrapPane::getPreset(KLResizePreset* preset, bool forPreview) {
  if (!preset) return false;
  const float opacity = static_cast<float>(mOpacitySlider->value()) / 100.0f;
  // Only a zero value is replaced, so a preset that already has a dynamic setting keeps it.
  if (preset->getDynamic() == 0) preset->setDynamic(1);
  preset->setGWEnable(true);
  preset->setGWType(mTypeBox->currentIndex());
  if (forPreview) {
    // The preview is rendered on the small picture, so it takes the scaled wrap size in pixels
    // instead of the user's value and unit.
    preset->setGWThicknessUnit(TDU_PIXELS);
    preset->setGWThickness(std::max<double>(kMinimumThickness, mWrapSize));
  } else if (mThicknessUnitBox->currentIndex() == GU_MM) {
    // The module's units stop at centimetres.
    preset->setGWThicknessUnit(TDU_CENTIMETERS);
    // 25 mm are stored as 2.5 cm, so such a preset comes back into the pane with the unit cm.
    preset->setGWThickness(mThicknessEdit->value() / 10.0);
  } else {
    preset->setGWThicknessUnit(mThicknessUnitBox->currentIndex());
    preset->setGWThickness(mThicknessEdit->value());
  }
  preset->setGWOverlayColorR(static_cast<float>(mOverlayColor.red()) / 255.0f);
  preset->setGWOverlayColorG(static_cast<float>(mOverlayColor.green()) / 255.0f);
  preset->setGWOverlayColorB(static_cast<float>(mOverlayColor.blue()) / 255.0f);
  preset->setGWOverlayColorA(opacity);
  return true;
}
