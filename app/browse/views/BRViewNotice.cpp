/*
 * Builds a hidden, word-wrapped label as a child of the view, then sizes and places it near the
 * bottom of the area each time a text is shown.
 */
#include "BRViewNotice.h"

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace BRViewNotice {

QLabel* create(QWidget* view, const QString& name) {
  auto* label = new QLabel(view);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(QStringLiteral("QLabel { color: #e8e8e8; background: rgba(0, 0, 0, 150); padding: 6px; }"));
  label->hide();
  return label;
}

void show(QLabel* label, const QString& text, const QRect& area) {
  if (label == nullptr) return;
  label->setText(text);
  const int width = std::max(0, area.width() - 40);
  const int wanted = label->heightForWidth(width) > 0 ? label->heightForWidth(width) : label->sizeHint().height();
  const int height = std::min(wanted, area.height());
  // Leaves 40 pixels below the label: with top 0 and height 300, a label 50 high starts at 210. In
  // an area only 60 high that would be -30, so the maximum keeps it at the top, 0.
  label->setGeometry(area.left() + 20, std::max(area.top(), area.top() + area.height() - height - 40), width, height);
  label->show();
  label->raise();
}

}  // namespace BRViewNotice
