/*
 * Supplies do-nothing bodies for the delegate's callbacks: view attachment, activation, resizing,
 * and pointer, key, tablet and wheel events. None of them touches its arguments, so an event
 * handled here keeps the accepted state it came with.
 */
#include <ZRQtView/ZRCoreViewDelegate.h>

ZRCoreViewDelegate::~ZRCoreViewDelegate() = default;
// The pointer is dropped, not stored.
void ZRCoreViewDelegate::setView(ZRCoreView*) {}
void ZRCoreViewDelegate::activate() {}
void ZRCoreViewDelegate::deactivate() {}
void ZRCoreViewDelegate::viewWillResize(int, int) {}
void ZRCoreViewDelegate::viewDidResize(int, int) {}
void ZRCoreViewDelegate::enterEvent(QEvent*) {}
void ZRCoreViewDelegate::leaveEvent(QEvent*) {}
void ZRCoreViewDelegate::mousePressEvent(QMouseEvent*) {}
void ZRCoreViewDelegate::mouseMoveEvent(QMouseEvent*) {}
void ZRCoreViewDelegate::mouseReleaseEvent(QMouseEvent*) {}
void ZRCoreViewDelegate::mouseDoubleClickEvent(QMouseEvent*) {}
void ZRCoreViewDelegate::keyPressEvent(QKeyEvent*) {}
void ZRCoreViewDelegate::keyReleaseEvent(QKeyEvent*) {}
void ZRCoreViewDelegate::tabletPressEvent(QTabletEvent*) {}
void ZRCoreViewDelegate::tabletMoveEvent(QTabletEvent*) {}
void ZRCoreViewDelegate::tabletReleaseEvent(QTabletEvent*) {}
void ZRCoreViewDelegate::wheelEvent(QWheelEvent*) {}
