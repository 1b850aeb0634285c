// ZRCoreStackPaneOverlayEdits: what the Textures and Borders panes do beside their control
// maps, for a picture from the extras laid over the photo: keeping the category and item
// combos in line with the extras and the bundle, the colorize colour (colour chooser, hue
// fill slider, colour dropper, reset), quarter turns and flips, and following the extras
// manager.
//
// Undo: every change is one bundle-change command. A colour edit opens its command with
// the first live colour (chooser, hue drag or dropper sample) and pushes it with the
// commit; a cancelled chooser, and a dropper session that ends without a pick (another
// tool, Escape, another session), put the colour from before the edit back and delete the
// command. Rotate, flip, the colour reset and a change of extras first end a colour edit
// still open that way, then make a command of their own, so no step ever carries another
// edit's half-done colour. A command still open when the pane goes is deleted.
//
// Names: the bundle's category and item names are only looked up in the extras collection
// (through the pane base) and in the combos; a category is told apart by its name and its
// user flag, since a user category may carry the name of a factory one.
//
// Rotation: the stored quarter turns are brought into 0 to 3 before a turn is added, so a
// value out of that range (older conversions store negative turns) still cycles.
//
// The pane owns it and forwards its slots to it. Main thread.
#pragma once

#include <ZRCore/ZRColor.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class MavrelColorPickerButton;
class MavrelGradientHSliderEditWidget;
class QAbstractButton;
class QColor;
class QComboBox;
class ZRCoreStackBundle;
class ZRCoreStackCmdBundleChange;
class ZRCoreStackItem;
class ZRCoreStackPane;
class ZRCoreStackPaneItemDesc;

class ZRCoreStackPaneOverlayEdits {
 public:
  enum Kind : int { kTextures = 0, kBorders = 1 };
  enum Transform : int { kRotate = 0, kFlipHorizontal = 1, kFlipVertical = 2 };

  // The parameters of the overlay's filter (stack item 0 of the bundle).
  struct Keys {
    CFStringRef category = nullptr;
    CFStringRef name = nullptr;
    CFStringRef user = nullptr;
    CFStringRef color = nullptr;
    CFStringRef rotation = nullptr;
    CFStringRef flipHorizontal = nullptr;
    CFStringRef flipVertical = nullptr;
  };
  // The pane's widgets (lent; they belong to the pane).
  struct Controls {
    QPointer<QComboBox> categoryCombo;
    QPointer<QComboBox> itemCombo;
    QPointer<QAbstractButton> importButton;
    QPointer<QAbstractButton> dropper;
    QPointer<MavrelColorPickerButton> colorButton;
    QPointer<MavrelGradientHSliderEditWidget> hueSlider;
    QPointer<MavrelGradientHSliderEditWidget> amountSlider;
    QPointer<QWidget> colorizeWidget;
    QPointer<QAbstractButton> colorizeCheck;
  };

  ZRCoreStackPaneOverlayEdits(ZRCoreStackPane* pane, Kind kind, const Keys& keys, const Controls& controls);
  ~ZRCoreStackPaneOverlayEdits();
  ZRCoreStackPaneOverlayEdits(const ZRCoreStackPaneOverlayEdits&) = delete;
  ZRCoreStackPaneOverlayEdits& operator=(const ZRCoreStackPaneOverlayEdits&) = delete;

  // The category combo from the extras.
  void fillCategories();
  // After the base's reload: the category and item combos, the colour controls and the
  // colorize group from the bundle; no signal, no command.
  void showBundle();

  // A filter that names no picture takes the first picture of the first category that has
  // one, and the view shows it (the step that added the filter holds it).
  void startOnFirstAsset();
  // Writes category, name and user flag, in this order.
  void setAsset(ZRCoreStackBundle* bundle, const QString& category, const QString& name, bool user);
  ZRColor colorizeColor(ZRCoreStackBundle* bundle) const;
  void updateColorizeControls(const ZRColor& color);
  void updateColorizeWidget();

  // Extras.
  void importClicked();
  void assetsChanged();
  void assetsDlgClosed();
  // A string combo of the map was highlighted or chosen (the base previews and pushes):
  // whether the combo was one of the two asset combos (handled here).
  bool comboHighlighted(ZRCoreStackPaneItemDesc* binding, const QString& value);

  // The colour.
  void colorChanging(const ZRColor& color);
  void colorChanged(const ZRColor& color);
  void pickerChanging(const QColor& color);
  void pickerChanged(const QColor& color);
  void pickerCanceled();
  void hueChanging(int hue);
  void hueChanged(int hue);
  void resetColor();
  void dropperClicked(bool checked);
  void sessionComplete();

  void rotateAndFlip(int transform);

  bool isColorEditActive() const { return mColorEditActive; }
  bool hasPendingCommand() const { return mPending != nullptr; }
  bool isFollowingDropper() const { return !mDropperConnections.isEmpty(); }

 private:
  ZRCoreStackItem* item() const;
  void openCommand();
  void pushCommand();
  // Puts the colour from before an uncommitted colour edit back and drops its command.
  void cancelColorEdit();
  void fillItems(const QString& category, bool user);
  int categoryIndex(const QString& category, bool user) const;
  void disconnectDropper();
  void render();

  ZRCoreStackPane* mPane;
  Kind mKind;
  Keys mKeys;
  Controls mUi;
  ZRCoreStackCmdBundleChange* mPending = nullptr;  // owned until pushed
  bool mColorEditActive = false;
  ZRColor mSavedColor;
  bool mHueDragging = false;
  // The category the item combo lists, so a reload refills it only when that changes.
  QString mItemsCategory;
  bool mItemsUser = false;
  bool mItemsValid = false;
  QList<QMetaObject::Connection> mDropperConnections;
};
