/*
 * Flattens the module list into sorted entries and gives each one a menu action that passes its
 * two IDs to the switch callback. The IDs, not the shown name, decide where a choice leads, so
 * entries with equal names stay distinct.
 */
#include "BREditInMenu.h"

#include "BRActionMap.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

QList<BREditInMenu::Entry> BREditInMenu::entries(QList<HBXPluginInfo> modules) {
  // The list is a by-value copy, so the caller's order stays as it was. The comparison goes by
  // character code: "Zoo" comes before "album". Equal names keep their given order.
  std::stable_sort(modules.begin(), modules.end(),
                   [](const HBXPluginInfo& a, const HBXPluginInfo& b) { return QString::compare(a.name, b.name) < 0; });
  const QString browse = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse);
  QList<Entry> entries;
  for (const HBXPluginInfo& module : modules) {
    if (module.pluginID == browse) continue;
    if (module.personalities.isEmpty()) {
      entries.append({module.name, module.pluginID, QString()});
      continue;
    }
    for (const HBXPluginPersonality& personality : module.personalities)
      entries.append({personality.name, personality.pluginID, personality.personalityID});
  }
  return entries;
}

void BREditInMenu::build(QMenu* menu, BRActionMap& actions, const QList<HBXPluginInfo>& modules,
                         const SwitchTo& switchTo) {
  if (menu == nullptr) return;
  for (const Entry& entry : entries(modules)) {
    // A single "&" would mark a mnemonic and vanish from the text.
    QString name = entry.name;
    // "Black & White" becomes "Black && White", which the menu shows with one ampersand.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = menu->addAction(QCoreApplication::translate("BRPlugin", "Edit in %1").arg(name));
    action->setShortcut(QKeySequence());
    // Copied for the lambda, because the entry list is gone once build() returns.
    const QString pluginID = entry.pluginID;
    const QString personalityID = entry.personalityID;
    QObject::connect(action, &QAction::triggered, action, [switchTo, pluginID, personalityID] {
      if (switchTo) switchTo(pluginID, personalityID);
    });
    actions.addDynamicAction(action);
    action->setEnabled(false);
  }
}
