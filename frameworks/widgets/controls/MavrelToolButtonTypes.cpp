/*
 * Builds the tool buttons of the kit, one small class for each tool. Each constructor hands its
 * tool constant to the MavrelToolButton base, and nearly all of them then call Dress, which loads
 * a picture by name, derives the icon states from it and sets the translated label. The mask
 * button is the exception: it gets a text and a tip only, and its icon comes later. Nothing is
 * shared between the buttons, so adding a tool means adding one constructor with its constant,
 * picture name and label.
 */
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSize>

namespace {

// Paints the image at the given opacity onto a clear canvas of the same size and returns that as a
// pixmap; the source stays untouched. An opaque pixel with alpha 255 comes out at about 153 for an
// opacity of 0.6 and at about 64 for 0.25.
QPixmap Faded(const QImage& image, qreal opacity) {
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, and drawing at partial opacity blends with what is
  // already there, so the canvas must be cleared first.
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setOpacity(opacity);
  painter.drawImage(0, 0, image);
  // The painter has to let go of the image before its pixels are read for the pixmap.
  painter.end();
  return QPixmap::fromImage(out);
}

// The kit's picture of the tool as the button's face; a tool of the well (`onOff`) shows
// it bright while its button is checked and dimmed otherwise, as the well's buttons do.
QIcon ToolIcon(const char* art, bool onOff) {
  // The art name is the bare file name without folder or extension: "Move" gives
  // ":/ZRWidgets/ToolWell/Move.png".
  const QImage image = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/ToolWell/%1.png").arg(QLatin1String(art)));
  QIcon icon;
  // With no picture the icon stays null, and a tool button with a null icon falls back to its
  // text, so the tool can still be recognised.
  if (image.isNull()) return icon;
  // On and Off stand for checked and unchecked. All four pairs of mode and state are filled in, so
  // Qt does not have to make up a disabled look of its own.
  icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::On);
  // A button outside the on/off scheme gets the full picture here too; otherwise it would look
  // dimmed all the time, as it is never shown checked.
  icon.addPixmap(onOff ? Faded(image, 0.6) : QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
  // Disabled looks the same checked or not, and at 0.25 it is clearly fainter than the 0.6 of an
  // unchecked tool.
  icon.addPixmap(Faded(image, 0.25), QIcon::Disabled, QIcon::Off);
  icon.addPixmap(Faded(image, 0.25), QIcon::Disabled, QIcon::On);
  return icon;
}

// Every typed button shows its tool: the picture, the tool's name as its text (a well that
// shows text under the icon shows it) and as its tip.
void Dress(MavrelToolButton* button, const char* art, const char* name, bool onOff = true) {
  // The label reaches this point as the untranslated literal and is looked up once, while the
  // button is being constructed. The context string used for the lookup must equal the one in the
  // QT_TRANSLATE_NOOP marks below, or the translation is not found and the English text is shown.
  button->setIcon(ToolIcon(art, onOff));
  button->setIconSize(QSize(24, 24));
  const QString text = QCoreApplication::translate("MavrelToolButtonTypes", name);
  button->setText(text);
  button->setToolTip(text);
  button->setAccessibleName(text);
}

}  // namespace

MavrelMoveToolButton::MavrelMoveToolButton(QWidget* parent) : MavrelToolButton(kMoveTool, parent) {
  // QT_TRANSLATE_NOOP returns the literal unchanged and only marks it for the translation tools;
  // Dress does the lookup. The picture name is a resource name and must not be translated.
  Dress(this, "Move", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Transform Tool"));
}

MavrelCropToolButton::MavrelCropToolButton(QWidget* parent) : MavrelToolButton(kCropTool, parent) {
  Dress(this, "Crop", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Crop Tool"));
}

MavrelTrimToolButton::MavrelTrimToolButton(QWidget* parent) : MavrelToolButton(kTrimTool, parent) {
  Dress(this, "Trim", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Trim Tool"));
}

MavrelPanToolButton::MavrelPanToolButton(QWidget* parent) : MavrelToolButton(kPanTool, parent) {
  Dress(this, "Pan", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Hand Tool"));
}

MavrelZoomToolButton::MavrelZoomToolButton(QWidget* parent) : MavrelToolButton(kZoomTool, parent) {
  Dress(this, "Zoom", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Zoom Tool"));
}

MavrelMaskingBrushToolButton::MavrelMaskingBrushToolButton(QWidget* parent) : MavrelToolButton(kMaskingBrushTool, parent) {
  Dress(this, "MaskingBrush", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Masking Brush"));
}

MavrelMaskingBugToolButton::MavrelMaskingBugToolButton(QWidget* parent) : MavrelToolButton(kMaskingBugTool, parent) {
  Dress(this, "MaskingBug", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Masking Bug"));
}

MavrelQuickMaskToolButton::MavrelQuickMaskToolButton(QWidget* parent) : MavrelToolButton(kQuickMaskTool, parent) {
  Dress(this, "QuickMask", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Quick Mask"));
}

MavrelPolygonalMaskToolButton::MavrelPolygonalMaskToolButton(QWidget* parent) : MavrelToolButton(kPolygonalMaskTool, parent) {
  // The picture name and the visible label are independent: this one loads PolygonalMask.png but
  // reads "Line Mask Tool". Renaming the label does not touch the resource.
  Dress(this, "PolygonalMask", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Line Mask Tool"));
}

MavrelRefineBrushToolButton::MavrelRefineBrushToolButton(QWidget* parent) : MavrelToolButton(kRefineBrushTool, parent) {
  Dress(this, "RefineBrush", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Refine Brush"));
}

MavrelBlurBrushToolButton::MavrelBlurBrushToolButton(QWidget* parent) : MavrelToolButton(kBlurBrushTool, parent) {
  Dress(this, "BlurBrush", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Blur Brush"));
}

MavrelChiselBrushToolButton::MavrelChiselBrushToolButton(QWidget* parent) : MavrelToolButton(kChiselBrushTool, parent) {
  Dress(this, "ChiselBrush", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Chisel Brush"));
}

MavrelRetouchToolButton::MavrelRetouchToolButton(QWidget* parent) : MavrelToolButton(kRetouchTool, parent) {
  Dress(this, "Retouch", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Retouch Brush"));
}

MavrelCloneStampToolButton::MavrelCloneStampToolButton(QWidget* parent) : MavrelToolButton(kCloneStampTool, parent) {
  Dress(this, "CloneStamp", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Clone Stamp"));
}

MavrelRedEyeToolButton::MavrelRedEyeToolButton(QWidget* parent) : MavrelToolButton(kRedEyeTool, parent) {
  Dress(this, "RedEye", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Red Eye Tool"));
}

MavrelKestinEraserToolButton::MavrelKestinEraserToolButton(QWidget* parent) : MavrelToolButton(kKestinEraserTool, parent) {
  Dress(this, "KestinEraser", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Kestin Eraser"));
}

MavrelCenteringToolButton::MavrelCenteringToolButton(QWidget* parent) : MavrelToolButton(kCenteringTool, parent) {
  Dress(this, "Centering", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Centering Tool"));
}

MavrelLightSourceCenteringToolButton::MavrelLightSourceCenteringToolButton(QWidget* parent) : MavrelToolButton(kLightSourceCenteringTool, parent) {
  Dress(this, "LightSourceCentering", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Light Source Centering Tool"));
}

MavrelCameraCenteringToolButton::MavrelCameraCenteringToolButton(QWidget* parent) : MavrelToolButton(kCameraCenteringTool, parent) {
  Dress(this, "CameraCentering", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Camera Centering Tool"));
}

MavrelDropperToolButton::MavrelDropperToolButton(QWidget* parent) : MavrelToolButton(kDropperTool, parent) {
  Dress(this, "Dropper", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Dropper"));
}

MavrelBlendToolButton::MavrelBlendToolButton(QWidget* parent) : MavrelToolButton(kBlendTool, parent) {
  Dress(this, "Blend", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Blend Tool"));
}

// Dress is not used here, since there is no fixed picture to load. The icon starts out null, so
// the text is what shows at first.
MavrelMaskToolButton::MavrelMaskToolButton(QWidget* parent) : MavrelToolButton(kMaskTool, parent) {
  // Its face is the picture of the pane's mask, or its text while there is none.
  const QString text = QCoreApplication::translate("MavrelToolButtonTypes", "Mask");
  setText(text);
  setToolTip(text);
}

// Setting a null icon brings the text set in the constructor back as the face.
void MavrelMaskToolButton::resetIcon() { setIcon(QIcon()); }

MavrelResetToolButton::MavrelResetToolButton(QWidget* parent) : MavrelToolButton(kResetTool, parent) {
  // Passing false keeps the picture at full strength while unchecked, as for the Add and Overflow
  // buttons below: these act on a click rather than stay chosen.
  Dress(this, "Reset", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Reset"), false);
}

MavrelAddToolButton::MavrelAddToolButton(QWidget* parent) : MavrelToolButton(kAddTool, parent) {
  Dress(this, "Add", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Add"), false);
}

MavrelOverflowToolButton::MavrelOverflowToolButton(QWidget* parent) : MavrelToolButton(kOverflowTool, parent) {
  Dress(this, "Overflow", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "More"), false);
}

MavrelAdjustmentBrushToolButton::MavrelAdjustmentBrushToolButton(QWidget* parent) : MavrelToolButton(kAdjustmentBrushTool, parent) {
  Dress(this, "AdjustmentBrush", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Adjustment Brush"));
}

MavrelAdjustableGradientToolButton::MavrelAdjustableGradientToolButton(QWidget* parent) : MavrelToolButton(kAdjustableGradientTool, parent) {
  Dress(this, "AdjustableGradient", QT_TRANSLATE_NOOP("MavrelToolButtonTypes", "Adjustable Gradient"));
}
