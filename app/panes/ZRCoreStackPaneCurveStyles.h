// ZRCoreStackPaneCurveStyles: the curve-style combo of a curve-look pane (Cross Process,
// Lens Flare, Vintage), filled by the pane's ZRCoreStackPaneCurvesData, over a bundle whose
// four stored curves (composite, red, green, blue) make the look.
//
// Showing selects the entry whose four curves equal the stored ones; curves that match no
// entry (set by hand, or by an older version's presets) show no entry and stay as they
// are: showing never changes the bundle and never makes a command. Moving over the open
// list previews each entry's curves in the filter without storing them; closing the list
// gives the filter the stored curves back, so a list closed without a choice leaves the
// preview as it was. Choosing an entry stores copies of its curves (the entry keeps its
// own) as one undo entry. A style being previewed hands the filter the bundle's stored
// curves, as the style's other values reach their filters.
//
// The pane owns it and forwards the combo's signals to it. Main thread.
#pragma once

#include <QPointer>

#include <functional>

class MavrelComboBox;
class PCCurveLookBundle;
class ZRCoreStackBundle;
class ZRCoreStackPane;

class ZRCoreStackPaneCurveStyles {
 public:
  // The pane's bundle as a curve look, or null.
  using Bundle = std::function<PCCurveLookBundle*()>;

  ZRCoreStackPaneCurveStyles(ZRCoreStackPane* pane, MavrelComboBox* combo, Bundle bundle);

  void show();
  void highlighted(int index);
  void popupHidden();
  void chosen(int index);
  void previewStyle(ZRCoreStackBundle* bundle);

  bool isPreviewing() const { return mPreviewing; }

 private:
  void render();

  ZRCoreStackPane* mPane;
  QPointer<MavrelComboBox> mCombo;
  Bundle mBundle;
  bool mPreviewing = false;  // an entry's curves are in the filter, not the stored ones
};
