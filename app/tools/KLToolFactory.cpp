/*
 * Maps tool ids to the functions that make their controllers, in one table for the whole process.
 * The table is made on first use from the built-in rows; after that add changes it and create
 * reads it, both under one mutex. A second, unchanged copy of the built-in rows lets a removed row
 * fall back to the application's own class. Tool ids can also be turned into readable text here.
 */
#include "KLToolFactory.h"

#include <QHash>
#include <QMutex>

namespace {

struct Rows {
  QMutex mutex;  // taken by add and create, from any thread; guards makers
  QHash<HBXPreviewerToolName, KLToolFactory::Maker> makers;
  QHash<HBXPreviewerToolName, KLToolFactory::Maker> builtIn;  // written once, before any use
};

Rows& rows() {
  // The application's own tool classes are there from the start; a row added later
  // replaces them.
  static Rows* const sRows = [] {
    // Not deleted anywhere, so a call while the program shuts down still finds the table. A local
    // static is initialised once even when several threads arrive together.
    auto* made = new Rows;
    // This has to fill the hash it is handed; calling add from there would enter this
    // initialisation again.
    KLAddBuiltInTools(made->builtIn);
    made->makers = made->builtIn;
    return made;
  }();
  return *sRows;
}

}  // namespace

void KLToolFactory::add(HBXPreviewerToolName id, const Maker& maker) {
  QMutexLocker lock(&rows().mutex);
  if (maker) rows().makers.insert(id, maker);
  else if (rows().builtIn.contains(id)) rows().makers.insert(id, rows().builtIn.value(id));
  else rows().makers.remove(id);
}

HBXToolCtrlrBase* KLToolFactory::create(HBXPreviewerToolName id, const KLToolServices& services) {
  // The maker is copied under the lock and called after the lock is gone, so a maker that itself
  // calls add or create does not block on the mutex.
  Maker maker;
  {
    QMutexLocker lock(&rows().mutex);
    maker = rows().makers.value(id);
  }
  return maker ? maker(id, services) : nullptr;
}

QString toolNameToString(HBXPreviewerToolName id) {
  static const struct {
    HBXPreviewerToolName id;
    const char* name;
  } kNames[] = {
      {kHBXPreviewerToolPan, "kHBXPreviewerToolPan"},
      {kHBXPreviewerToolZoom, "kHBXPreviewerToolZoom"},
      {kHBXPreviewerToolPanZoom, "kHBXPreviewerToolPanZoom"},
      {kHBXPreviewerToolPan2, "kHBXPreviewerToolPan2"},
      {kHBXPreviewerToolCentering, "kHBXPreviewerToolCentering"},
      {kHBXPreviewerToolCentering2, "kHBXPreviewerToolCentering2"},
      {kHBXPreviewerToolEyeDropper2, "kHBXPreviewerToolEyeDropper2"},
      {kHBXPreviewerToolCrop, "kHBXPreviewerToolCrop"},
      {kHBXPreviewerToolCrop2, "kHBXPreviewerToolCrop2"},
      {kHBXPreviewerToolTransform, "kHBXPreviewerToolTransform"},
      {kHBXPreviewerToolTrim, "kHBXPreviewerToolTrim"},
      {kHBXPreviewerToolRetouchBrush, "kHBXPreviewerToolRetouchBrush"},
      {kHBXPreviewerToolCloneStamp, "kHBXPreviewerToolCloneStamp"},
      {kHBXPreviewerToolKestinEraser, "kHBXPreviewerToolKestinEraser"},
      {kHBXPreviewerToolRedEye, "kHBXPreviewerToolRedEye"},
      {kHBXPreviewerToolBlemishBrush2, "kHBXPreviewerToolBlemishBrush2"},
      {kHBXPreviewerToolCloneStamp2, "kHBXPreviewerToolCloneStamp2"},
      {kHBXPreviewerToolKestinEraser2, "kHBXPreviewerToolKestinEraser2"},
      {kHBXPreviewerToolMaskBrush, "kHBXPreviewerToolMaskBrush"},
      {kHBXPreviewerToolMaskBrush2, "kHBXPreviewerToolMaskBrush2"},
      {kHBXPreviewerToolMaskBug, "kHBXPreviewerToolMaskBug"},
      {kHBXPreviewerToolMaskBug2, "kHBXPreviewerToolMaskBug2"},
      {kHBXPreviewerToolQuickMask, "kHBXPreviewerToolQuickMask"},
      {kHBXPreviewerToolQuickMaskBrush, "kHBXPreviewerToolQuickMaskBrush"},
      {kHBXPreviewerToolPolygonalMask, "kHBXPreviewerToolPolygonalMask"},
      {kHBXPreviewerToolRefineBrush, "kHBXPreviewerToolRefineBrush"},
      {kHBXPreviewerToolRefineBrush2, "kHBXPreviewerToolRefineBrush2"},
      {kHBXPreviewerToolBlurBrush, "kHBXPreviewerToolBlurBrush"},
      {kHBXPreviewerToolChiselBrush, "kHBXPreviewerToolChiselBrush"},
      {kHBXPreviewerToolUnknown, "kHBXPreviewerToolUnknown"},
  };
  for (const auto& row : kNames)
    if (row.id == id) return QString::fromLatin1(row.name);
  // The id is read as four Latin-1 characters, highest byte first: 0x61626364 gives 'abcd'. The
  // explicit length of 4 keeps a zero byte from cutting the text short.
  const char chars[5] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                         static_cast<char>(id), 0};
  return QStringLiteral("UNKNOWN selector: '%1'").arg(QString::fromLatin1(chars, 4));
}
