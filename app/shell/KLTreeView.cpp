/*
 * Styles a tree view whose rows share one height, which lets Qt measure a single row for all.
 */
#include "KLTreeView.h"

KLTreeView::KLTreeView(QWidget* parent) : QTreeView(parent) { setUniformRowHeights(true); }

void KLTreeView::installStyleSheet(bool border) {
  setStyleSheet(QStringLiteral("QTreeView { %1 }\nQTreeView::item { height: 25px; }")
                    .arg(border ? QStringLiteral("border: 5px solid rgb(155,155,155);") : QStringLiteral("border: none;")));
}
