/*
 * Lets the user set a tile grid and draws it over the preview picture. The fields feed mTileWidth,
 * mTileHeight and mOverlap, each read in its current unit; updateTiling turns them into output
 * pixels, counts columns and rows, paints the lines and refreshes the texts. Output size,
 * resolution and preview scale belong to the resize step and are read at each use, so a change
 * there shows only after another updateTiling. While loading is set, a notice takes the picture's
 * place. Code that fills the fields blocks their signals and sets unit and limits before the
 * values.
 */
#include "KLExportTilingPane.h"

#include "KLExportResize.h"
#include "KLExportResizeUnits.h"
#include "KLResizePreset.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHThickLine.h>
#include <ZRWidgets/MavrelLabel.h>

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

const QColor kGridColor(94, 197, 253);

}  // namespace

int KLExportTilingPane::getDimensionUnit(int unit) {
  switch (unit) {
    case TU_PERCENT: return DU_PERCENT;
    case TU_INCHES: return DU_INCHES;
    case TU_CM: return DU_CENTIMETERS;
    default: return DU_PIXELS;
  }
}

KLExportTilingPane::KLExportTilingPane(KLExportResize* step, QWidget* parent, QWidget* dialog)
    : KLExportPane(parent, dialog), mResize(step) {
  setObjectName(QStringLiteral("KLExportTilingPane"));
  setWindowTitle(tr("Tiling"));
  resize(330, 509);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->setContentsMargins(5, 0, 5, 4);
  mPreviewWidget = addPreviewBox(layout, mPreviewLabel);

  auto* fields = new QWidget(this);
  auto* form = makeRowForm(fields);
  auto* tiles = new MavrelLabel(fields);
  tiles->setObjectName(QStringLiteral("mLabel_5"));
  tiles->setText(tr("Tiles:"));
  form->addRow(QString(), tiles);
  // Takes the member pointers by reference, so one call both builds a row and fills in the members
  // for its field and unit box.
  const auto addRow = [&](const QString& name, MavrelDoubleLineEdit*& edit, MavrelComboBox*& box, const QStringList& items) {
    auto* row = new QWidget(fields);
    row->setMinimumSize(160, 22);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    edit = new MavrelDoubleLineEdit(row);
    edit->setMinimumSize(32, 22);
    edit->setMaximumWidth(100);
    edit->setDecimals(2);
    box = new MavrelComboBox(row);
    box->setMinimumWidth(80);
    box->setMaximumWidth(150);
    box->setFixedHeight(22);
    for (const QString& item : items) box->addItem(item);
    h->addWidget(edit);
    h->addWidget(box);
    h->addStretch(1);
    form->addRow(makeRowLabel(fields, name), row);
  };
  const QStringList lengths{tr("pixels"), tr("percent"), tr("inches"), tr("cm")};
  // The appended fifth item gets index 4, which is TU_COUNT. The overlap has no such item, since a
  // count means nothing for it.
  addRow(tr("Width"), mWidthEdit, mWidthUnit, lengths + QStringList{tr("columns")});
  addRow(tr("Height"), mHeightEdit, mHeightUnit, lengths + QStringList{tr("rows")});
  addRow(tr("Overlap"), mOverlapEdit, mOverlapUnitBox, lengths);
  mWidthEdit->setObjectName(QStringLiteral("mWidthDoubleLineEdit"));
  mHeightEdit->setObjectName(QStringLiteral("mHeightDoubleLineEdit"));
  mOverlapEdit->setObjectName(QStringLiteral("mOverlapDoubleLineEdit"));
  mWidthUnit->setObjectName(QStringLiteral("mWidthUnitComboBox"));
  mHeightUnit->setObjectName(QStringLiteral("mHeightUnitComboBox"));
  mOverlapUnitBox->setObjectName(QStringLiteral("mOverlapUnitComboBox"));
  layout->addWidget(fields);
  auto* line = new MavrelHThickLine(this);
  line->setObjectName(QStringLiteral("mHThickLine"));
  line->setFixedHeight(5);
  layout->addWidget(line);
  auto* countRow = new QWidget(this);
  auto* countForm = new QFormLayout(countRow);
  countForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  countForm->setHorizontalSpacing(10);
  mTitleTileCountLabel = makeRowLabel(countRow, tr("Tile Size "));
  mTitleTileCountLabel->setObjectName(QStringLiteral("mTitleTileCountLabel"));
  mTileCountLabel = new MavrelLabel(countRow);
  mTileCountLabel->setObjectName(QStringLiteral("mTileCountLabel"));
  // Placeholder text until refreshTileCount first runs.
  mTileCountLabel->setText(QStringLiteral("6.67 x 3.75 In"));
  countForm->addRow(mTitleTileCountLabel, mTileCountLabel);
  layout->addWidget(countRow);
  mResetButton = addResetRow(layout);

  setTabFocusChildrenOnly(true);
  mSummaryLabel = createHeaderLabel(parent, QString());
  // Starting limits only; init() replaces them with those of the current units. They are set
  // before the signals are connected, so they trigger no slot.
  mWidthEdit->setMinimum(2);
  mHeightEdit->setMinimum(2);
  mOverlapEdit->setRange(0, 50);
  connect(mWidthEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportTilingPane::onWidthChanged);
  connect(mHeightEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportTilingPane::onHeightChanged);
  connect(mWidthUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, &KLExportTilingPane::onWidthUnit);
  connect(mHeightUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, &KLExportTilingPane::onHeightUnit);
  connect(mOverlapEdit, &MavrelDoubleLineEditBase::valueChanged, this, &KLExportTilingPane::onOverlapChanged);
  connect(mOverlapUnitBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KLExportTilingPane::onOverlapUnit);
  connect(mResetButton, &QAbstractButton::pressed, this, &KLExportTilingPane::onReset);
  init();
}

// Gives back the reference held on the source image.
KLExportTilingPane::~KLExportTilingPane() { setSourceImage(nullptr); }

// The step's size cut to whole pixels; the grid is counted on this size.
QSize KLExportTilingPane::outputSize() const {
  return QSize(static_cast<int>(mResize->outputWidth), static_cast<int>(mResize->outputHeight));
}

// The side matters only for percent: 50 percent along the width of a 6000 x 4000 output is 3000
// pixels, along the height 2000.
float KLExportTilingPane::toPixels(int unit, double value, bool alongWidth) const {
  const QSize output = outputSize();
  // Percent is of the picture's side, as the module measures it.
  const float base = static_cast<float>(alongWidth ? output.width() : output.height());
  return mResize->convertResizeFromToDimensionUnits(getDimensionUnit(unit), static_cast<float>(value), DU_PIXELS, base);
}

float KLExportTilingPane::fromPixels(double pixels, int unit, bool alongWidth) const {
  const QSize output = outputSize();
  const float base = static_cast<float>(alongWidth ? output.width() : output.height());
  return mResize->convertResizeFromToDimensionUnits(DU_PIXELS, static_cast<float>(pixels), getDimensionUnit(unit), base);
}

// The smaller side of one tile, the base for an overlap in percent and the upper limit of the
// overlap. In count mode the side comes from dividing the output: 6000 x 4000 in 3 columns and 4
// rows makes tiles of 2000 x 1000, so 1000. Counts are cut to whole numbers and held to at least
// 1, as in updateTiling.
float KLExportTilingPane::tileSidePixels() const {
  const QSize output = outputSize();
  if (mSizeUnit == TU_COUNT)
    return static_cast<float>(std::min(output.width() / std::max(1.0, std::trunc(mTileWidth)),
                                       output.height() / std::max(1.0, std::trunc(mTileHeight))));
  return std::min(toPixels(mSizeUnit, mTileWidth, true), toPixels(mSizeUnit, mTileHeight, false));
}

float KLExportTilingPane::overlapToPixels(int unit, double value) const {
  // An overlap in percent is of the smaller tile side, as the module measures it.
  return mResize->convertResizeFromToDimensionUnits(getDimensionUnit(unit), static_cast<float>(value), DU_PIXELS,
                                                    tileSidePixels());
}

float KLExportTilingPane::overlapFromPixels(double pixels, int unit) const {
  return mResize->convertResizeFromToDimensionUnits(DU_PIXELS, static_cast<float>(pixels), getDimensionUnit(unit),
                                                    tileSidePixels());
}

// Puts back the defaults, tiles of 8 x 10 inches without overlap. The members come first because
// the limits are computed from them, and the limits come before the field values, which would
// otherwise be clamped to the range of the former unit. It draws nothing, so onReset calls
// updateTiling after it.
void KLExportTilingPane::init() {
  mTileWidth = 8;
  mTileHeight = 10;
  mSizeUnit = TU_INCHES;
  mOverlap = 0;
  mOverlapUnit = TU_INCHES;
  updateMinMaxWidthHeight();
  updateMinMaxOverlay();
  mWidthEdit->setValueAndBlockSignals(mTileWidth);
  mWidthUnit->setCurrentIndexAndBlockSignals(mSizeUnit);
  mHeightEdit->setValueAndBlockSignals(mTileHeight);
  mHeightUnit->setCurrentIndexAndBlockSignals(mSizeUnit);
  mOverlapEdit->setValueAndBlockSignals(mOverlap);
  mOverlapUnitBox->setCurrentIndexAndBlockSignals(mOverlapUnit);
}

void KLExportTilingPane::initialize(__ZRImage* image, QRect rect) {
  mPreviewLabel->setGeometry(rect);
  setSourceImage(image);
  updateTiling(outputSize());
}

// Retains the new image before releasing the old one, so passing the image already held cannot
// drop its last reference. Null just releases what is held.
void KLExportTilingPane::setSourceImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

void KLExportTilingPane::loadDefaultImage() {
  // Kept in the step, where setTextPreview looks for the size of its notice.
  mResize->previewBoxSize = mPreviewWidget->size() - QSize(2, 2);
  mPreviewLabel->setText(QStringLiteral("Loading..."));
}

void KLExportTilingPane::showEvent(QShowEvent* event) {
  KLExportPane::showEvent(event);
  // With no picture to show yet, the notice is made again at each show.
  if (mLoading) setTextPreview();
}

void KLExportTilingPane::setTextPreview() {
  showPreviewNotice(mPreviewLabel, mResize->previewBoxSize.isValid() ? mResize->previewBoxSize : mPreviewWidget->size(),
                    tr("Loading..."));
}

// Does nothing but renew the notice while loading, and nothing at all without a source image; in
// both cases mColumns, mRows and the texts keep their former values.
void KLExportTilingPane::updateTiling(QSize output) {
  if (mLoading) {
    setTextPreview();
    return;
  }
  if (!mSourceImage) return;
  // A new pixmap from the source each time, so lines of an earlier grid never pile up on it.
  QPixmap pixmap = QPixmap::fromImage(ZRQtDisplayPicture::fromImage(mSourceImage, nullptr));
  double tileW, tileH;
  if (mSizeUnit == TU_COUNT) {
    // At least one column and row: a count of 0 gives one tile, never a division by zero.
    tileW = output.width() / std::max(1.0, std::trunc(mTileWidth));
    tileH = output.height() / std::max(1.0, std::trunc(mTileHeight));
  } else {
    tileW = toPixels(mSizeUnit, mTileWidth, true);
    tileH = toPixels(mSizeUnit, mTileHeight, false);
  }
  const double overlap = overlapToPixels(mOverlapUnit, mOverlap);
  // Counted in output pixels, not on the scaled preview, and even when there is no pixmap to paint
  // on. With the default tiles and a 6000 x 4000 output at 300 pixels per inch, a tile is 2400 x
  // 3000: 6000 / 2400 = 2.5 gives 3 columns and 4000 / 3000 = 1.33 gives 2 rows.
  mColumns = KLExportResizeUnits::tileCount(output.width(), tileW, overlap);
  mRows = KLExportResizeUnits::tileCount(output.height(), tileH, overlap);
  if (!pixmap.isNull()) {
    QPainter painter(&pixmap);
    painter.setPen(kGridColor);
    const int ovl = static_cast<int>(overlap * mResize->previewScaleX);
    // Lines mark the boundaries between columns, one fewer than the columns, so a single column
    // draws none. The scale takes output pixels to preview pixels.
    if (mColumns >= 2) {
      const int step = static_cast<int>(tileW * mResize->previewScaleX);
      for (int i = 1; i < mColumns; ++i) {
        painter.drawLine(i * step, 0, i * step, pixmap.height());
        if (ovl > 0) painter.drawLine(i * step - ovl, 0, i * step - ovl, pixmap.height());
      }
    }
    if (mRows >= 2) {
      const int step = static_cast<int>(tileH * mResize->previewScaleY);
      for (int j = 1; j < mRows; ++j) {
        painter.drawLine(0, j * step, pixmap.width(), j * step);
        if (ovl > 0) painter.drawLine(0, j * step - ovl, pixmap.width(), j * step - ovl);
      }
    }
  }
  // The text has to be cleared before the pixmap is set, as a QLabel holds one or the other and
  // setting text afterwards would remove the picture.
  mPreviewLabel->setText(QString());
  mPreviewLabel->setPixmap(pixmap);
  updateSummaryText(mRows, mColumns);
  refreshTileCount();
}

// Rows come first in the arguments but columns first in the text, so (2, 3) reads 3C 2R.
void KLExportTilingPane::updateSummaryText(int rows, int columns) {
  mSummaryLabel->setText(QStringLiteral("%1C %2R (%3 Tiles)").arg(columns).arg(rows).arg(rows * columns));
}

void KLExportTilingPane::refreshTileCount() {
  const double w = mWidthEdit->value(), h = mHeightEdit->value();
  if (mSizeUnit == TU_COUNT) {
    mTitleTileCountLabel->setText(tr("Tile Count"));
    mTileCountLabel->setText(tr("%1").arg(static_cast<int>(mTileWidth * mTileHeight)));
    return;
  }
  mTitleTileCountLabel->setText(tr("Tile Size"));
  if (mSizeUnit == TU_PIXELS) {
    // The g format drops trailing zeros, so whole pixels show as 2400, while the other units
    // always show two decimals.
    mTileCountLabel->setText(tr("%1 x %2 Pixels").arg(w, 0, 'g').arg(h, 0, 'g'));
    return;
  }
  const QString unit = mSizeUnit == TU_PERCENT ? tr("%") : mSizeUnit == TU_INCHES ? tr("inches") : tr("cm");
  mTileCountLabel->setText(tr("%1 x %2 %3").arg(w, 0, 'f', 2).arg(h, 0, 'f', 2).arg(unit));
}

// Counts run from 1 to 12. Lengths start at 2 inches in the current unit: at 300 pixels per inch
// that is 600 pixels or 5.08 cm, and 10 percent of a 6000 pixel width. The height field takes the
// same limits, so its percent minimum is measured on the width too.
void KLExportTilingPane::updateMinMaxWidthHeight() {
  double minimum, maximum;
  if (mSizeUnit == TU_COUNT) {
    // At least one column or row.
    minimum = 1;
    maximum = 12;
  } else {
    minimum = KLExportResize::convertFromToDimensionUnit(DU_INCHES, 2.0f, getDimensionUnit(mSizeUnit), mResize->resolution,
                                                         static_cast<float>(outputSize().width()));
    maximum = 10000;
  }
  // Both fields get their limits together, so looking at the width field is enough.
  if (mWidthEdit->minimum() != minimum || mWidthEdit->maximum() != maximum) {
    // New limits never count as the user's change.
    const QSignalBlocker width(mWidthEdit), height(mHeightEdit);
    mWidthEdit->setRange(minimum, maximum);
    mHeightEdit->setRange(minimum, maximum);
  }
}

// The upper limit is 50 inches in the overlap's unit. In percent it depends on the tiles: 50
// inches at 300 pixels per inch is 15000 pixels, which is 625 percent of a 2400 pixel tile side.
// updateOverlap sets a tighter limit from the tile itself.
void KLExportTilingPane::updateMinMaxOverlay() {
  const double minimum = 0.0;
  const double maximum = overlapFromPixels(KLExportResize::convertFromToDimensionUnit(
                                               DU_INCHES, 50.0f, DU_PIXELS, mResize->resolution, 0.0f),
                                           mOverlapUnit);
  if (mOverlapEdit->minimum() != minimum || mOverlapEdit->maximum() != maximum) {
    const QSignalBlocker blocker(mOverlapEdit);
    mOverlapEdit->setRange(minimum, maximum);
  }
}

void KLExportTilingPane::updateOverlap() {
  // The overlap cannot exceed the smaller side of the tiles (in count mode, of the tiles
  // the counts make).
  const double limit = overlapFromPixels(tileSidePixels(), mOverlapUnit);
  if (mOverlap > limit) {
    mOverlap = limit;
    mOverlapEdit->setValueAndBlockSignals(mOverlap);
  }
  const QSignalBlocker blocker(mOverlapEdit);
  // The value was lowered first, so the new maximum has nothing left to clamp. With an overlap in
  // percent the limit is 100, the side measured against itself.
  mOverlapEdit->setMaximum(limit);
}

// Width and height share one unit, so a choice in either box is copied to the other with its
// signals blocked; otherwise the second box would call back in here.
void KLExportTilingPane::setSizeUnit(bool fromWidthBox, int unit) {
  const int old = mSizeUnit;
  // The fields' values in the old unit, before the new limits can clamp them.
  const double width = mWidthEdit->value(), height = mHeightEdit->value();
  mSizeUnit = unit;
  // The same unit converts nothing, but its limits are worked out again, as resolution and output
  // size may have changed.
  if (unit == old) {
    updateMinMaxWidthHeight();
    return;
  }
  if (old == TU_COUNT || unit == TU_COUNT) {
    // Counts and lengths do not convert into each other, so entering or leaving count mode starts
    // again from 3.
    mTileWidth = mTileHeight = 3;
  } else {
    // Goes through pixels, each side against its own base: 8 inches at 300 pixels per inch is 2400
    // pixels, or 40 percent of a 6000 pixel width.
    mTileWidth = fromPixels(toPixels(old, width, true), unit, true);
    mTileHeight = fromPixels(toPixels(old, height, false), unit, false);
  }
  updateMinMaxWidthHeight();
  mWidthEdit->setValueAndBlockSignals(mTileWidth);
  mHeightEdit->setValueAndBlockSignals(mTileHeight);
  (fromWidthBox ? mHeightUnit : mWidthUnit)->setCurrentIndexAndBlockSignals(unit);
  updateOverlap();
  // Between two length units the tile stays the same size, so the grid is drawn again only when
  // count mode is entered or left.
  if (old == TU_COUNT || unit == TU_COUNT) updateTiling(outputSize());
  refreshTileCount();
}

void KLExportTilingPane::onWidthUnit(int unit) { setSizeUnit(true, unit); }
void KLExportTilingPane::onHeightUnit(int unit) { setSizeUnit(false, unit); }

void KLExportTilingPane::onOverlapUnit(int unit) {
  if (unit == mOverlapUnit) return;
  const int old = mOverlapUnit;
  mOverlapUnit = unit;
  // The field is read before updateMinMaxOverlay can clamp it to the new range. Half an inch at
  // 300 pixels per inch is 150 pixels, or 6.25 percent of a 2400 pixel tile side.
  mOverlap = overlapFromPixels(overlapToPixels(old, mOverlapEdit->value()), unit);
  updateMinMaxOverlay();
  mOverlapEdit->setValueAndBlockSignals(mOverlap);
  refreshTileCount();
}

void KLExportTilingPane::onWidthChanged(double value) {
  // A value already held changes nothing, so the picture is not drawn again for it.
  if (value == mTileWidth) return;
  mTileWidth = value;
  updateTiling(outputSize());
}

void KLExportTilingPane::onHeightChanged(double value) {
  if (value == mTileHeight) return;
  mTileHeight = value;
  updateTiling(outputSize());
}

void KLExportTilingPane::onOverlapChanged(double value) {
  if (value == mOverlap) return;
  mOverlap = value;
  updateTiling(outputSize());
  refreshTileCount();
}

void KLExportTilingPane::onReset() {
  // init() blocks the fields' signals, so the grid has to be redrawn explicitly.
  init();
  updateTiling(outputSize());
}

void KLExportTilingPane::initializeWithPreset(KLResizePreset* preset) {
  if (!preset) return;
  // In count mode the width field holds the columns and the height field the rows.
  if (preset->getTilingUseCount()) {
    mTileWidth = preset->getTilingCols();
    mTileHeight = preset->getTilingRows();
    mSizeUnit = TU_COUNT;
  } else {
    mTileWidth = preset->getTilingWidth();
    mTileHeight = preset->getTilingHeight();
    // Count mode is entered only through the preset's flag; a stored unit outside 0 to 3 is
    // brought to the nearest length unit.
    mSizeUnit = std::clamp(preset->getTilingSizeUnit(), 0, 3);
  }
  mOverlap = preset->getTilingOverlap();
  mOverlapUnit = std::clamp(preset->getTilingOverlapUnit(), 0, 3);
  // The limits follow the units just loaded and must be in place before the fields are filled, or
  // the values would be clamped to the previous unit's range.
  updateMinMaxWidthHeight();
  updateMinMaxOverlay();
  mWidthEdit->setValueAndBlockSignals(mTileWidth);
  mWidthUnit->setCurrentIndexAndBlockSignals(mSizeUnit);
  mHeightEdit->setValueAndBlockSignals(mTileHeight);
  mHeightUnit->setCurrentIndexAndBlockSignals(mSizeUnit);
  mOverlapEdit->setValueAndBlockSignals(mOverlap);
  mOverlapUnitBox->setCurrentIndexAndBlockSignals(mOverlapUnit);
  // A stored preset's values count as far as the fields take them.
  mTileWidth = mWidthEdit->value();
  mTileHeight = mHeightEdit->value();
  mOverlap = mOverlapEdit->value();
  updateTiling(outputSize());
}

bool KLExportTilingPane::getPreset(KLResizePreset* preset) {
  if (!preset) return false;
  if (preset->getDynamic() == 0) preset->setDynamic(1);
  preset->setTilingEnabled(true);
  // Reads the fields, not the members, so the preset gets what the user sees. In count mode the
  // preset's tile width, height and size unit are left as they were.
  if (mWidthUnit->currentIndex() == TU_COUNT && mHeightUnit->currentIndex() == TU_COUNT) {
    preset->setTilingCols(std::max(1, static_cast<int>(mWidthEdit->value())));
    preset->setTilingRows(std::max(1, static_cast<int>(mHeightEdit->value())));
    preset->setTilingUseCount(true);
  } else {
    preset->setTilingUseCount(false);
    preset->setTilingWidth(mWidthEdit->value());
    preset->setTilingHeight(mHeightEdit->value());
    preset->setTilingSizeUnit(mWidthUnit->currentIndex());
  }
  // Written in its own unit in both modes; a percent overlap stays a percent and is not turned
  // into pixels here.
  preset->setTilingOverlap(mOverlapEdit->value());
  preset->setTilingOverlapUnit(mOverlapUnitBox->currentIndex());
  return true;
}
