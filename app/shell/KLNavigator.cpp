/*
 * Keeps the stack of loupe widgets, the header's tab and the stored mode in step. A document is
 * matched to its widget by comparing the widget's refCon with the document's ID. Mode changes go
 * to the settings first and then to the widget in front, if there is one.
 */
#include "KLNavigator.h"

#include "KLDoc.h"
#include "KLSettings.h"

#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelNavigatorModeType.h>
#include <ZRWidgets/MavrelStackedWidget.h>

#include <QVBoxLayout>

KLNavigator::KLNavigator(KLServiceAsk<KLSettings&> settings, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mSettings(std::move(settings)), mStack(new MavrelStackedWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mStack);
  mExpandedConnection = connect(this, &MavrelPaneControlsWidget::expandedChanged, this, &KLNavigator::onExpandedChanged);
}

// Cut by hand, since a signal sent while the base classes are torn down would reach a slot that
// reads mSettings, already destroyed by then.
KLNavigator::~KLNavigator() { disconnect(mExpandedConnection); }

bool KLNavigator::containsWidget(QWidget* widget) const { return widget != nullptr && mStack->indexOf(widget) >= 0; }

// With A in front, setting B remembers A. Setting B again returns early, so A is not overwritten
// by B.
void KLNavigator::setCurrentWidget(QWidget* widget) {
  if (!containsWidget(widget)) return;
  QWidget* current = mStack->currentWidget();
  if (current == widget) return;
  mLastSaved = current;
  mStack->setCurrentWidget(widget);
}

// mLastSaved is left as it is, so a second call does not switch back. A deleted widget reads as
// null here and a removed one is no longer found in the stack; both leave the front widget alone.
void KLNavigator::setCurrentToLastSavedWidget() {
  if (containsWidget(mLastSaved)) mStack->setCurrentWidget(mLastSaved);
}

void KLNavigator::addWidget(MavrelNavigatorLoupeControlsWidget* widget) {
  if (widget == nullptr) return;
  mStack->addWidget(widget);
  connect(widget, &MavrelNavigatorLoupeControlsWidget::navigatorSelected, this, &KLNavigator::navigatorSelected);
}

void KLNavigator::removeWidget(MavrelNavigatorLoupeControlsWidget* widget) {
  if (widget != nullptr) mStack->removeWidget(widget);
}

// Null when the stack is empty or the widget in front is of another type, which is why callers
// test it.
MavrelNavigatorLoupeControlsWidget* KLNavigator::currentControl() const {
  return qobject_cast<MavrelNavigatorLoupeControlsWidget*>(mStack->currentWidget());
}

void KLNavigator::setCurrentDoc(KLDoc* doc) {
  if (doc == nullptr) return;
  for (int i = 0; i < mStack->count(); ++i) {
    auto* control = qobject_cast<MavrelNavigatorLoupeControlsWidget*>(mStack->widget(i));
    if (control == nullptr || control->refCon() != doc->docID()) continue;
    control->setComingSoonEnabled(doc->previewType() == kHBXPreviewerCoreView);
    mStack->setCurrentIndex(i);
    // Unlike setCurrentWidget, this remembers the document's own widget, not the one it replaces,
    // so a later return to the last saved widget comes back to this document.
    mLastSaved = control;
    const int mode = mSettings().navigatorModeType();
    // A stored mode of 0 or less leaves the header's tab unchanged.
    if (mode > 0 && mHeader != nullptr) mHeader->selectTab(mode);
    return;
  }
}

void KLNavigator::setZoomButtonsEnabled(bool enabled) {
  for (int i = 0; i < mStack->count(); ++i)
    if (auto* control = qobject_cast<MavrelNavigatorLoupeControlsWidget*>(mStack->widget(i)))
      control->setZoomButtonsEnabled(enabled);
}

void KLNavigator::selectNavigator() {
  if (MavrelNavigatorLoupeControlsWidget* control = currentControl()) control->selectNavigator();
}

void KLNavigator::onNavigatorSelected() {
  // Stored even when no loupe widget is in front, so the choice is kept for the next
  // setCurrentDoc.
  mSettings().setNavigatorModeType(kMavrelNavigatorModeNavigator);
  if (MavrelNavigatorLoupeControlsWidget* control = currentControl()) control->onNavigatorSelected();
}

// The loupe is never the mode a restart comes back to.
void KLNavigator::onLoupeSelected() {
  if (MavrelNavigatorLoupeControlsWidget* control = currentControl()) control->onLoupeSelected();
}

void KLNavigator::onHistogramSelected() {
  mSettings().setNavigatorModeType(kMavrelNavigatorModeHistogram);
  if (MavrelNavigatorLoupeControlsWidget* control = currentControl()) control->onHistogramSelected();
}

void KLNavigator::onInfoSelected() {
  mSettings().setNavigatorModeType(kMavrelNavigatorModeInfo);
  if (MavrelNavigatorLoupeControlsWidget* control = currentControl()) control->onInfoSelected();
}

void KLNavigator::onExpandedChanged(bool expanded) { mSettings().setNavigatorPaneExpanded(expanded); }
