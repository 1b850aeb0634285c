// MavrelColorPickerButton: a button that shows a colour swatch and lets the user pick a new
// colour. A click runs the colour chooser: every colour the user tries emits
// colorChanging(colour) (the swatch follows it), a choice emits one colorChanged(colour),
// and a cancelled chooser puts the colour back as it was and emits colorPickerCanceled()
// alone. setColor changes the colour without a signal.
//
// The chooser is the kit's colour dialog; tests (and any caller that must not block)
// replace it with setChooser, so no modal window ever opens in a test. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QColor>
#include <QToolButton>

#include <functional>

class ZRWIDGETS_EXPORT MavrelColorPickerButton : public QToolButton {
  Q_OBJECT

 public:
  // Runs a chooser over `parent` starting at `initial`; `changing` is called with every
  // colour the user tries. Answers true with the chosen colour in `chosen`, or false when
  // the user cancelled.
  using Chooser = std::function<bool(QWidget* parent, const QColor& initial,
                                     const std::function<void(const QColor&)>& changing, QColor& chosen)>;
  // Replaces the chooser of every picker; an empty function restores the kit's dialog.
  static void setChooser(Chooser chooser);

  explicit MavrelColorPickerButton(QWidget* parent = nullptr);

  QColor color() const { return mColor; }
  void setColor(const QColor& color);
  // The colour the swatch shows (this platform shows colours as they are stored).
  QColor displayColor() const { return mColor; }
  // Whether a chooser is running from this button.
  bool isPicking() const { return mPicking; }

 signals:
  void colorChanging(const QColor& color);
  void colorChanged(const QColor& color);
  void colorPickerCanceled();

 public slots:
  // Runs the chooser (a click does the same).
  void pickColor();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor mColor = Qt::white;
  bool mPicking = false;
};
