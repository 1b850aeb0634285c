// The tool-tagged tool buttons: each is a MavrelToolButton whose toolButtonType() names
// its tool (and whose class name style sheets and qobject_cast can match). The nested
// button (MavrelNestedToolButton.h) gathers several tools under one button.
#pragma once

#include <ZRWidgets/MavrelToolButton.h>

// Q_OBJECT gives the class a meta-object of its own. Without it metaObject()->className() would
// answer with the base class's name, and a style sheet rule written for this class would match
// nothing. The same holds for the classes below.
class ZRWIDGETS_EXPORT MavrelMoveToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  // With a parent the button is deleted along with it; with null, the default, the caller owns the
  // button until a parent is set. `explicit` stops a plain QWidget* from silently turning into a
  // button.
  explicit MavrelMoveToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelCropToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelCropToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelTrimToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelTrimToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelPanToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelPanToolButton(QWidget* parent = nullptr);
};

// Style sheets match the class name as text, so after a rename a rule for the old name still
// parses but no longer applies, and the compiler does not notice.
class ZRWIDGETS_EXPORT MavrelZoomToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelZoomToolButton(QWidget* parent = nullptr);
};

// A style sheet type selector also matches subclasses: a rule for MavrelToolButton reaches this
// button too, while a rule for this class leaves the other brush buttons alone.
class ZRWIDGETS_EXPORT MavrelMaskingBrushToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelMaskingBrushToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelMaskingBugToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelMaskingBugToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelQuickMaskToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelQuickMaskToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelPolygonalMaskToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelPolygonalMaskToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelRefineBrushToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelRefineBrushToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelBlurBrushToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelBlurBrushToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelChiselBrushToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelChiselBrushToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelRetouchToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelRetouchToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelCloneStampToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelCloneStampToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelRedEyeToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelRedEyeToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelKestinEraserToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelKestinEraserToolButton(QWidget* parent = nullptr);
};

// The two centering classes that follow are siblings of this one, not subclasses:
// qobject_cast<MavrelCenteringToolButton*> gives null for a MavrelLightSourceCenteringToolButton.
class ZRWIDGETS_EXPORT MavrelCenteringToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelCenteringToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelLightSourceCenteringToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelLightSourceCenteringToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelCameraCenteringToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelCameraCenteringToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelDropperToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelDropperToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelBlendToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelBlendToolButton(QWidget* parent = nullptr);
};

// Has a method beyond its constructor, so code holding a plain MavrelToolButton* must qobject_cast
// to this type, and check for null, before it can call resetIcon.
class ZRWIDGETS_EXPORT MavrelMaskToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelMaskToolButton(QWidget* parent = nullptr);

  // Filter panes show a small picture of the mask on the button; this puts the button's
  // own face back (a pane whose mask went away).
  void resetIcon();
};

// The export mark covers the class's static meta-object as well, which qobject_cast and connect
// need when they are used from another library.
class ZRWIDGETS_EXPORT MavrelResetToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelResetToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelAddToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelAddToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelOverflowToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelOverflowToolButton(QWidget* parent = nullptr);
};

class ZRWIDGETS_EXPORT MavrelAdjustmentBrushToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelAdjustmentBrushToolButton(QWidget* parent = nullptr);
};

// A class added here needs Q_OBJECT, the export mark and a run of moc over this header; without
// moc's output the link fails on the missing meta-object.
class ZRWIDGETS_EXPORT MavrelAdjustableGradientToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelAdjustableGradientToolButton(QWidget* parent = nullptr);
};
