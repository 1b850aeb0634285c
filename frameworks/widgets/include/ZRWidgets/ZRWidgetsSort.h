// Natural ordering of names, as people read them: runs of digits compare by their value,
// so "file2" comes before "file10". Comparisons are case-insensitive (letters of a
// different case are equal unless nothing else tells two names apart); sorting a list is
// case-sensitive, so names differing only in case end up next to each other in a fixed
// order.
//
// Stateless; any thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>
#include <QStringList>

// Negative, 0 or positive as `a` sorts before, with or after `b`, ignoring case.
ZRWIDGETS_EXPORT int NaturalStringCompare(const QString& a, const QString& b,
                                          Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
ZRWIDGETS_EXPORT bool NaturalStringCompareLessThan(const QString& a, const QString& b);
// Sorts in natural order, case-sensitively (a stable sort).
ZRWIDGETS_EXPORT void NaturalStringSort(QStringList& list);
// The kit's sort of a list of names: natural and case-sensitive.
ZRWIDGETS_EXPORT void ZRWidgetsSortStringList(QStringList& list);
