// KLExternalEditor: one application photos can be sent to, from its desktop entry: the
// product it is (KLEditorType, matched on the entry's name), the name every version of that
// product shares, its version and the name shown in the menus. KLExternalEditorDesc: one
// row of the table of known products. KLExternalEditorData and KLPathProvider: what a
// Send-to menu entry carries.
//
// Records are reference counted (CBaseCore); the manager's lists hold one reference each.
// Main thread.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <stdint.h>

typedef int32_t KLEditorType;
enum : KLEditorType {
  kKLEditorNone = 0,
  kKLEditorPhotoshop = 1,
  kKLEditorLightroom = 2,
  kKLEditorAperture = 3,
  kKLEditorElements = 4,
  kKLEditorNikAnalog = 5,
  kKLEditorNikColor = 6,
  kKLEditorNikDfine = 7,
  kKLEditorNikHDR = 8,
  kKLEditorNikSharpenerOutput = 9,
  kKLEditorNikSharpenerRaw = 10,
  kKLEditorNikSilver = 11,
  kKLEditorNikViveza = 12,
};

// Orderings of records: 0 name then version, 1 name only, 2 display name.
enum KLEditorCompare { kKLEditorCompareNameVersion = 0, kKLEditorCompareName = 1, kKLEditorCompareDisplayName = 2 };

struct KLExternalEditorDesc {
  QStringList prefixes;
  KLEditorType type = kKLEditorNone;
  QString key;
  // True when the name starts with any prefix, ignoring case; false without prefixes.
  bool matches(const QString& name, bool = false) const;
};

class KLExternalEditor : public CBaseCore {
 public:
  typedef int (*Comparator)(const KLExternalEditor* a, const KLExternalEditor* b);

  KLExternalEditor() = default;

  QString name;         // the product's key, or the entry's own name for an unknown product
  QString path;         // the desktop entry's file
  uint32_t major = 0, minor = 0, third = 0;
  QString mDisplayName;
  bool recordOnMatch = true;
  KLEditorType type = kKLEditorNone;

  const QString& displayName() const { return mDisplayName; }
  bool exists() const;

  // Name ignoring case, then the version numbers as unsigned numbers.
  int compare(const KLExternalEditor& other) const;
  int compareName(const KLExternalEditor& other) const;
  // Natural order of the display names, ignoring case.
  int compareDisplayName(const KLExternalEditor& other) const;
  static int cfCompare(const KLExternalEditor* a, const KLExternalEditor* b) { return a->compare(*b); }
  static int cfCompareName(const KLExternalEditor* a, const KLExternalEditor* b) { return a->compareName(*b); }
  static int cfCompareDisplayName(const KLExternalEditor* a, const KLExternalEditor* b) { return a->compareDisplayName(*b); }
  // The comparator of the ordering; null for other values.
  static Comparator cfCompareFunction(int ordering);
};

// The paths a Send-to entry acts on (the browse selection).
class KLPathProvider {
 public:
  virtual ~KLPathProvider() = default;
  virtual QList<ZRQtPath> paths() const = 0;
};

// The payload of a Send-to menu action.
class KLExternalEditorData {
 public:
  KLExternalEditorData() = default;
  KLExternalEditorData(const QString& name, KLPathProvider* provider) : editorName(name), pathProvider(provider) {}
  KLExternalEditorData(const KLExternalEditorData& other) = default;
  KLExternalEditorData& operator=(const KLExternalEditorData& other) = default;
  virtual ~KLExternalEditorData() = default;

  static const char kExternalEditorMenuKeyStart[];  // "Send to "
  QString menuKey() const { return QString::fromLatin1(kExternalEditorMenuKeyStart) + editorName; }

  QString editorName;                       // empty for "Send to Other Application..."
  KLPathProvider* pathProvider = nullptr;   // not owned
};

Q_DECLARE_METATYPE(KLExternalEditorData)
