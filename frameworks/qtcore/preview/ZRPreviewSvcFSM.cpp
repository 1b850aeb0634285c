/*
 * Chooses the list of steps a photo goes through from its file suffix and the mode, and records
 * how far a photo has got in that list. The lists sit in one constant table that find lends
 * pointers into; progress is kept apart, in a memento, so many photos can share one machine.
 */
#include <ZRQtPreview/ZRPreviewSvcFSM.h>

#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRDocument/ZRImageFormat.h>

#include <CoreFoundation/CFString.h>

namespace {

// The machines, as PreviewKinds.md lists them: first the thumbnail, then the preview the
// mode asks for; camera raw files go one step further in the accurate mode.
struct Machines {
  ZRPreviewSvcFSM fastRaw{QStringLiteral("fast"), true,
                          {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                           {kPreviewSvcKindPreview, kPreviewSvcLevelFinal}}};
  ZRPreviewSvcFSM fastOther{QStringLiteral("fast"), false,
                            {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                             {kPreviewSvcKindPreview, kPreviewSvcLevelFinal}}};
  ZRPreviewSvcFSM accurateRaw{QStringLiteral("accurate"), true,
                              {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                               {kPreviewSvcKindPreview, kPreviewSvcLevelEmbedded},
                               {kPreviewSvcKindRawAccurate, kPreviewSvcLevelFinal}}};
  ZRPreviewSvcFSM accurateOther{QStringLiteral("accurate"), false,
                                {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                                 {kPreviewSvcKindPreview | kPreviewSvcKindAccurate, kPreviewSvcLevelFinal}}};
  ZRPreviewSvcFSM favoritesRaw{QStringLiteral("favorites"), true,
                               {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                                {kPreviewSvcKindRawFast, kPreviewSvcLevelFinal}}};
  ZRPreviewSvcFSM favoritesOther{QStringLiteral("favorites"), false,
                                 {{kPreviewSvcKindThumbnail, kPreviewSvcLevelThumbnail},
                                  {kPreviewSvcKindPreview, kPreviewSvcLevelFinal}}};
};

// Built on the first call and kept until the process ends. Entries key their mementos by machine
// address, so find must give the same pointer each time for the same kind of file and mode.
const Machines& machines() {
  static const Machines table;
  return table;
}

}  // namespace

ZRPreviewSvcFSM::ZRPreviewSvcFSM(const QString& mode, bool raw, std::vector<Step> steps)
    : mName(mode + (raw ? QStringLiteral(".raw") : QStringLiteral(".other"))), mMode(mode), mSteps(std::move(steps)) {}

const ZRPreviewSvcFSM* ZRPreviewSvcFSM::find(const QString& suffix, const QString& mode) {
  if (suffix.isEmpty()) return nullptr;
  // Only the suffix is known, so a made-up path carries it: "jpg" is tested as "/x.jpg".
  const ZRQtPath probe(QStringLiteral("/x.") + suffix);
  const bool raw = probe.isRawPhoto();
  if (!raw) {
    // The string is owned here and released once the type is known. A null string counts as no
    // format, so find answers null.
    CFStringRef name = probe.makeCFString();
    const ZRImageFormatType type = name ? ZRImageFormatGetTypeFromName(name) : kZRImageFormatNone;
    if (name) CFRelease(name);
    if (type == kZRImageFormatNone) return nullptr;
  }
  const Machines& table = machines();
  if (mode == QLatin1String("fast")) return raw ? &table.fastRaw : &table.fastOther;
  if (mode == QLatin1String("accurate")) return raw ? &table.accurateRaw : &table.accurateOther;
  if (mode == QLatin1String("favorites")) return raw ? &table.favoritesRaw : &table.favoritesOther;
  return nullptr;
}

// Raises the next step to index + 1 and never lowers it, even when steps finish out of order on
// several threads. With next at 2, a late stepDone(0) offers 1 and changes nothing, while
// stepDone(2) makes it 3. A failed exchange reloads next, so the test runs again on the current
// value.
void ZRPreviewSvcFSMMemento::stepDone(int32_t index) {
  int32_t next = mNext.load();
  while (index + 1 > next && !mNext.compare_exchange_weak(next, index + 1)) {
  }
}
