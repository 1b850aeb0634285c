/*
 * Implements the small helpers that the settings panes call while building, translating and
 * storing themselves.
 */
#include "KRPaneSupport.h"

#include "KRPlugin.h"

#include <HBX/HBXSettings.h>

namespace KRPaneSupport {

MavrelLabel* makeLabel(const char* objectName, QWidget* parent) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(78);
  return label;
}

void touchGroup(KRPlugin* plugin, const char* group) {
  HBXSettings* settings = plugin ? plugin->Settings() : nullptr;
  if (settings == nullptr) return;
  settings->beginGroup(QString::fromLatin1(group));
  settings->endGroup();
}

void refill(QComboBox* box, const QStringList& entries) {
  const QSignalBlocker blocker(box);
  // Read before clear, which resets the index to -1. An old index of 3 with only two new entries
  // falls back to 0, as does -1.
  const int current = box->currentIndex();
  box->clear();
  box->addItems(entries);
  box->setCurrentIndex(current >= 0 && current < entries.size() ? current : 0);
}

}  // namespace KRPaneSupport
