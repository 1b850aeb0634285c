// PCFilterTables: the filter table of the application: for each stack group, which
// bundles it may hold, their filters in order, render and display order, style category
// and the single-use, permanent, blendable and empty-slot flags. Five JSON texts, one per
// group (resources ":/documents/filtertables/<group>.json"), registered with the stack
// framework in a fixed order.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace PCFilterTables {

// "group_develop", "group_overall_settings", "group_effects", "group_retouch",
// "group_adjustment": the order of registration.
const QStringList& groupClassIDs();
// The text of a group's table; empty for a group without one.
QByteArray tableText(const QString& groupClassID);
// Registers the five tables in order; the first failure is logged and ends the
// registration with its code.
int32_t registerAll();

}  // namespace PCFilterTables
