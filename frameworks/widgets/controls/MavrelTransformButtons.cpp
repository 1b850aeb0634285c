/*
 * Lays out a row of five small buttons for rotating, flipping and filling, and passes their clicks
 * on. The constructor builds the buttons through MakeButton and connects each one to the matching
 * member of the widget, so users of the row connect to the widget and not to its buttons. The
 * widget transforms nothing itself. The setters at the end show or hide single buttons and rely on
 * the pointers stored by the constructor.
 */
#include <ZRWidgets/MavrelTransformButtons.h>

#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>
#include <QHBoxLayout>

namespace {

// The context must stay the same as in the translation files, because these free functions have no
// tr() of their own.
QString Text(const char* text) { return QCoreApplication::translate("MavrelTransformButtons", text); }

// Creates one button and appends it to the row, so the order of the calls is the order on screen.
// The parent owns the button; the returned pointer is for connecting and hiding. An 18 pixel icon
// in a button of at least 28 leaves about 5 pixels around it.
QToolButton* MakeButton(QWidget* parent, QHBoxLayout* layout, const char* name, const char* art, const QString& tip) {
  auto* button = new MavrelToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(ZRWidgetsLoadIcon(QString::fromLatin1(art)));
  button->setIconSize(QSize(18, 18));
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setMinimumSize(28, 28);
  layout->addWidget(button);
  return button;
}

}  // namespace

MavrelTransformButtons::MavrelTransformButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  mRotateLeft = MakeButton(this, layout, "rotateCounterClockwiseButton", ":/ZRWidgets/Buttons/RotateCounterClockwise.png",
                           Text("Rotate Counter Clockwise"));
  mRotateRight =
      MakeButton(this, layout, "rotateClockwiseButton", ":/ZRWidgets/Buttons/RotateClockwise.png", Text("Rotate Clockwise"));
  mFlipHorizontal =
      MakeButton(this, layout, "flipHorizontalButton", ":/ZRWidgets/Buttons/FlipHorizontal.png", Text("Flip Horizontal"));
  mFlipVertical =
      MakeButton(this, layout, "flipVerticalButton", ":/ZRWidgets/Buttons/FlipVertical.png", Text("Flip Vertical"));
  mFill = MakeButton(this, layout, "fillButton", ":/ZRWidgets/Buttons/Fill.png", Text("Fill"));
  connect(mRotateLeft, &QToolButton::clicked, this, &MavrelTransformButtons::rotateCounterClockwiseClicked);
  connect(mRotateRight, &QToolButton::clicked, this, &MavrelTransformButtons::rotateClockwiseClicked);
  connect(mFlipHorizontal, &QToolButton::clicked, this, &MavrelTransformButtons::flipHorizontalClicked);
  connect(mFlipVertical, &QToolButton::clicked, this, &MavrelTransformButtons::flipVerticalClicked);
  connect(mFill, &QToolButton::clicked, this, &MavrelTransformButtons::fillClicked);
}

// A hidden button gives up its place in the layout, so the others close the gap.
void MavrelTransformButtons::setRotateCounterClockwiseVisible(bool visible) { mRotateLeft->setVisible(visible); }
void MavrelTransformButtons::setRotateClockwiseVisible(bool visible) { mRotateRight->setVisible(visible); }
void MavrelTransformButtons::setFlipHorizontalVisible(bool visible) { mFlipHorizontal->setVisible(visible); }
void MavrelTransformButtons::setFlipVerticalVisible(bool visible) { mFlipVertical->setVisible(visible); }
void MavrelTransformButtons::setFillVisible(bool visible) { mFill->setVisible(visible); }
