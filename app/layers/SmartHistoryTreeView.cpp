/*
 * Gives the tree view its font and style sheet and turns off the focus ring macOS draws around a
 * focused widget.
 */
#include "SmartHistoryTreeView.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

SmartHistoryTreeView::SmartHistoryTreeView(QWidget* parent) : KLTreeItemView(parent) {
  setFont(MavrelFont::kLargeFont);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setStyleSheet(ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelTreeView.stylesheet")));
}
