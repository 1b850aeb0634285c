// KLCleanupToolsOptionsBar: the options bar the two cleanup brushes share (the blur brush's
// KLBlurBrushOptionsBar and the chisel's KLChiselBrushOptionsBar): the mode choice (its
// entries and their modes given by the subclass), the size slider, the amount slider and a
// reset button the cleanup brushes keep hidden. Values live in the tool; the bar shows them
// without signalling. Every slot acts only while the bar has its tool and that tool is the
// host's current tool. Reference counted; the tool holds the bar and lends itself to it.
// Main thread.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <QString>
#include <QVector>

class KLCleanupBrushToolCtrlr;
class KLEmitter;
class QComboBox;
class QPushButton;
class QSlider;

class KLCleanupToolsOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  struct ModeEntry {
    QString label;
    ZRBrushMode mode;
  };

  ~KLCleanupToolsOptionsBar() override;

  // The tool whose bar this is ('PTbl' or 'PTch').
  HBXPreviewerToolName toolID() const { return mToolID; }
  KLCleanupBrushToolCtrlr* tool() const { return mTool; }
  void setTool(KLCleanupBrushToolCtrlr* tool) { mTool = tool; }

  // The mode of an entry (the fallback mode for an index not offered) and the entry of a
  // mode (the fallback entry for a mode not offered).
  ZRBrushMode modeForIndex(int index) const;
  int indexForMode(ZRBrushMode mode) const;

  QComboBox* modePopup() const { return mModes; }
  QSlider* sizeSlider() const { return mSize; }
  QSlider* amountSlider() const { return mAmount; }
  QPushButton* resetButton() const { return mReset; }

 signals:
  void modeChanged(int index);
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void amountChanging(int amount);
  void amountChanged(int amount);
  void resetClicked();

 public slots:
  void updateMode(ZRBrushMode mode);
  void updateBrushSizeSlider(int size);
  void updateAmountSlider(int amount);
  void onModeChanged(int index);
  void onBrushSizeSliderChanged(int size);
  void onAmountSliderChanged(int amount);

 protected:
  // The bar follows the sizes `emitter` announces; the hub outlives the bar.
  KLCleanupToolsOptionsBar(KLEmitter& emitter, QWidget* parent, HBXPreviewerToolName toolID,
                           const QVector<ModeEntry>& modes, int fallbackIndex);
  void showEvent(QShowEvent* event) override;

 private:
  bool toolIsCurrent() const;

  KLEmitter& mEmitter;
  HBXPreviewerToolName mToolID;
  QVector<ModeEntry> mEntries;
  int mFallbackIndex;
  KLCleanupBrushToolCtrlr* mTool = nullptr;  // lent: the tool drops itself before it goes
  QComboBox* mModes;
  QSlider* mSize;
  QSlider* mAmount;
  QPushButton* mReset;
};

// The blur brush's bar: out, in and normal.
class KLBlurBrushOptionsBar : public KLCleanupToolsOptionsBar {
  Q_OBJECT

 public:
  explicit KLBlurBrushOptionsBar(KLEmitter& emitter, QWidget* parent = nullptr);
};

// The chisel's bar: remove or restore edge pixels.
class KLChiselBrushOptionsBar : public KLCleanupToolsOptionsBar {
  Q_OBJECT

 public:
  KLChiselBrushOptionsBar(KLEmitter& emitter, QWidget* parent, KLCleanupBrushToolCtrlr* tool);
};
