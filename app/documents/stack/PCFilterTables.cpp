/*
 * Loads each group's JSON text from the compiled-in resources and hands it to the stack controller
 * under the group's ID.
 */
#include "PCFilterTables.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <ZRCore/ZRErrors.h>

#include <QFile>

// The tables live in the application's static library: the resource is pulled in by
// name so the linker keeps it.
static void initTableResources() { Q_INIT_RESOURCE(PCFilterTables); }

namespace PCFilterTables {

// Each ID is also the name of its resource file, so a new entry needs a JSON file of that name.
const QStringList& groupClassIDs() {
  static const QStringList ids{"group_develop", "group_overall_settings", "group_effects", "group_retouch",
                               "group_adjustment"};
  return ids;
}

QByteArray tableText(const QString& groupClassID) {
  if (!groupClassIDs().contains(groupClassID)) return QByteArray();
  // Runs once, before the first file is opened; until then the resource paths might not resolve.
  static const bool initialised = (initTableResources(), true);
  (void)initialised;
  QFile file(QStringLiteral(":/documents/filtertables/%1.json").arg(groupClassID));
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

int32_t registerAll() {
  for (const QString& group : groupClassIDs()) {
    const QByteArray text = tableText(group);
    // A table that cannot be opened and an empty one end here alike; groups before it are already
    // registered.
    if (text.isEmpty()) return PC_LOGGED(kZRNotFoundErr);
    const int32_t result = ZRCoreStackCtrlr::registerBundleInfoMgr(group, text);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return kZRNoErr;
}

}  // namespace PCFilterTables
