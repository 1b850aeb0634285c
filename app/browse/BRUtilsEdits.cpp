// BRUtils: the rating, colour-label and like-flag menus, the label vocabulary and the
// conversions between the catalogue's and the grid's like flags.
#include "BRUtils.h"

#include <ZRDocument/ZRMetaData.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelKeySequenceMap.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAction>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QPixmap>

const char* const BRUtils::kStarsPropertyName = "stars";
const char* const BRUtils::kLabelPropertyName = "label";

namespace {

// The rating a properties object holds, when it holds one.
bool presentRating(ZRExploreMetadataProperties* properties, int32_t& rating) {
  // With null properties the rating is left untouched; otherwise it is overwritten even when none
  // is present. Callers must therefore test the result before they trust the number.
  if (properties == nullptr) return false;
  bool present = false;
  rating = properties->rating(&present);
  return present;
}

}  // namespace

// ---- Ratings -----------------------------------------------------------------------------------------

void BRUtils::populateRatingMenu(QMenu* menu, QObject* receiver, const char* slot,
                                 ZRExploreMetadataProperties* properties, bool withShortcuts, bool forSelection) {
  if (menu == nullptr) return;
  // Held until the function returns, so the rating below is read under the lock.
  ZRExploreMetadataLocker lock(properties);
  QAction* first = nullptr;
  if (forSelection) {
    // This entry is a command rather than a state: it is not checkable and carries no stars
    // property. A slot that reads the property gets an invalid QVariant, which converts to 0.
    first = new QAction(tr("Clear Rating"), menu);
  } else {
    first = new QAction(tr("None"), menu);
    first->setProperty(kStarsPropertyName, 0);
    first->setCheckable(true);
  }
  if (withShortcuts) first->setShortcut(MavrelKeySequenceMap::trKeySequence(QKeySequence(Qt::Key_QuoteLeft)));
  // The string-based connect needs the text that the SLOT() macro makes. Without a receiver or a
  // slot the menu is still built, only unconnected.
  if (receiver != nullptr && slot != nullptr) QObject::connect(first, SIGNAL(triggered()), receiver, slot);
  menu->addAction(first);

  int32_t rating = 0;
  const bool present = presentRating(properties, rating);
  // Entries are added in star order, after the first one. updateRatingMenu relies on this, because
  // it finds an entry's rating from its position.
  for (int32_t n = 1; n <= 5; ++n) {
    auto* entry = new QAction(QString(n, QChar(0x2605)), menu);
    entry->setProperty(kStarsPropertyName, n);
    entry->setCheckable(true);
    // The digit equals the number of stars: n = 3 gives Qt::Key_3. Ratings use 1 to 5, so they
    // don't collide with the label keys, which are 6 to 9 and 0.
    if (withShortcuts) entry->setShortcut(QKeySequence(Qt::Key_0 + n));
    if (receiver != nullptr && slot != nullptr) QObject::connect(entry, SIGNAL(triggered()), receiver, slot);
    if (forSelection) {
      // setChecked emits toggled() but not triggered(), so marking the current rating doesn't call
      // the slot connected just above.
      if (present && rating == n) entry->setChecked(true);
    } else {
      entry->setChecked(false);
    }
    menu->addAction(entry);
  }
}

// Refreshes the check marks of a menu laid out as populateRatingMenu does, without rebuilding it.
void BRUtils::updateRatingMenu(QMenu* menu, ZRExploreMetadataProperties* properties) {
  if (menu == nullptr) return;
  ZRExploreMetadataLocker lock(properties);
  int32_t rating = 0;
  const bool present = presentRating(properties, rating);
  const QList<QAction*> entries = menu->actions();
  // The index is the rating: with a rating of 3, entries[3] is checked and the others among the
  // first six are cleared. Without a rating all six are cleared, the first included, so "no
  // rating" and "rating 0" look different. Entries after the sixth are left alone, and a shorter
  // menu ends the loop early.
  for (int32_t i = 0; i <= 5 && i < entries.size(); ++i) entries[i]->setChecked(present && rating == i);
}

// ---- Colour labels --------------------------------------------------------------------------------------

QPair<QString, QString> BRUtils::colorNone() { return {QStringLiteral("None"), tr("None")}; }
QPair<QString, QString> BRUtils::colorRed() { return {QStringLiteral("Red"), tr("Red")}; }
QPair<QString, QString> BRUtils::colorYellow() { return {QStringLiteral("Yellow"), tr("Yellow")}; }
QPair<QString, QString> BRUtils::colorGreen() { return {QStringLiteral("Green"), tr("Green")}; }
QPair<QString, QString> BRUtils::colorBlue() { return {QStringLiteral("Blue"), tr("Blue")}; }
QPair<QString, QString> BRUtils::colorPurple() { return {QStringLiteral("Purple"), tr("Purple")}; }

// The order here is the order of the colour menu. In each pair the first text is the fixed name
// used for lookups, shortcuts and comparisons; the second is translated and only for display.
QList<QPair<QString, QString>> BRUtils::supportedColorList() {
  return {colorNone(), colorRed(), colorYellow(), colorGreen(), colorBlue(), colorPurple()};
}

QKeySequence BRUtils::colorShortcut(const QString& name) {
  // Rebuilt at every call: the map is small and the call rare.
  const QMap<QString, int> keys{{QStringLiteral("Red"), Qt::Key_6},
                                {QStringLiteral("Yellow"), Qt::Key_7},
                                {QStringLiteral("Green"), Qt::Key_8},
                                {QStringLiteral("Blue"), Qt::Key_9},
                                {QStringLiteral("Purple"), Qt::Key_0}};
  // The name must be the untranslated one in exact case; a translated label finds no key and
  // yields an empty sequence.
  const auto it = keys.constFind(name);
  return it == keys.constEnd() ? QKeySequence() : QKeySequence(it.value());
}

namespace {

// Shared by the colour and icon getters, which differ only in what they return when the lookup
// fails. The colour argument is written only on success.
bool lookUpLabelColor(const QString& name, QColor& color) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(name);
  if (text == nullptr) return false;
  float rgba[4] = {};
  const bool found = ZRMetaDataGetColorFromString(text, rgba);
  // The string was created for this call, so it is released before the result is tested; that way
  // both outcomes free it.
  CFRelease(text);
  if (!found) return false;
  // The components are taken as numbers on QColor's 0 to 255 scale, and the casts cut off
  // fractions: 127.9 becomes 127.
  color = QColor(static_cast<int>(rgba[0]), static_cast<int>(rgba[1]), static_cast<int>(rgba[2]),
                 static_cast<int>(rgba[3]));
  return true;
}

}  // namespace

QColor BRUtils::getMetadataColorFromLabel(const QString& name) {
  QColor color;
  if (!lookUpLabelColor(name, color)) return QColor(140, 140, 140, 255);
  return color;
}

QIcon BRUtils::makeMetadataColorLabelIcon(const QString& name) {
  QColor color;
  if (!lookUpLabelColor(name, color)) return QIcon();
  const int ratio = static_cast<int>(ZRWidgetsGetDevicePixelRatio());
  // The side shrinks as the pixel ratio grows: 32 at ratio 1, 16 at ratio 2. The cast above drops
  // fractions, so 1.5 counts as 1, and a ratio below 1 becomes 0, which the test keeps out of the
  // division.
  const int side = ratio != 0 ? 32 / ratio : 32;
  QImage image(side, side, QImage::Format_RGB16);
  image.fill(color);
  return QIcon(QPixmap::fromImage(image));
}

void BRUtils::populateColorMenu(QMenu* menu, QObject* receiver, const char* slot,
                                ZRExploreMetadataProperties* properties, bool withShortcuts, bool markCurrent) {
  if (menu == nullptr) return;
  ZRExploreMetadataLocker lock(properties);
  bool present = false;
  // The label is read once, under the lock, and then compared with each entry. Null properties
  // leave `present` false, so nothing gets checked.
  const QString label = properties != nullptr ? properties->label(&present) : QString();
  for (const auto& pair : supportedColorList()) {
    auto* entry = new QAction(pair.second, menu);
    if (withShortcuts) entry->setShortcut(colorShortcut(pair.first));
    entry->setCheckable(true);
    // The untranslated name travels with the entry, so slots and updateColorMenu can identify the
    // label whatever language the menu shows.
    entry->setProperty(kLabelPropertyName, pair.first);
    const QIcon icon = makeMetadataColorLabelIcon(pair.first);
    // A name without a known colour gives a null icon, and its entry stays plain text.
    if (!icon.isNull()) entry->setIcon(icon);
    if (receiver != nullptr && slot != nullptr) QObject::connect(entry, SIGNAL(triggered()), receiver, slot);
    if (markCurrent) {
      // An absent label checks nothing, not even "None".
      if (present && ZRQtBrowseUtils::colorsMatch(pair.first, label)) entry->setChecked(true);
    } else {
      entry->setChecked(false);
    }
    menu->addAction(entry);
  }
}

void BRUtils::updateColorMenu(QMenu* menu, ZRExploreMetadataProperties* properties) {
  if (menu == nullptr) return;
  ZRExploreMetadataLocker lock(properties);
  bool present = false;
  const QString label = properties != nullptr ? properties->label(&present) : QString();
  for (QAction* entry : menu->actions()) {
    const QVariant name = entry->property(kLabelPropertyName);
    // Entries are found by property, not by position, so the menu may hold other actions too;
    // those have no label property and end up unchecked.
    entry->setChecked(!name.isNull() && present && ZRQtBrowseUtils::colorsMatch(name.toString(), label));
  }
}

void BRUtils::updateLikeMenu(QMenu* menu, ZRExploreMetadataProperties* properties) {
  if (menu == nullptr) return;
  ZRExploreMetadataLocker lock(properties);
  // Entries are recognised by their displayed text, so the menu must be built with the same
  // translations as these keys.
  const QMap<QString, int32_t> flags{{tr("Like"), kZRMetaDataUserFlagLiked},
                                     {tr("Dislike"), kZRMetaDataUserFlagDisliked},
                                     {tr("Clear"), kZRMetaDataUserFlagNone}};
  bool present = false;
  // The 0 used for null properties never counts as a match with "Clear", because `present` stays
  // false.
  const int32_t current = properties != nullptr ? properties->userFlag(&present) : 0;
  for (QAction* entry : menu->actions()) {
    const int32_t flag = flags.value(entry->text(), kZRMetaDataUserFlagNone);
    entry->setChecked(present && current == flag);
  }
}

// ---- Like flags ---------------------------------------------------------------------------------------

BrowserItemUserFlag BRUtils::convertUserFlag(ZRMetaDataUserFlags flags) {
  switch (static_cast<int32_t>(flags)) {
    case kZRMetaDataUserFlagDisliked: return kBrowserItemUserFlagDisliked;
    case kZRMetaDataUserFlagLiked: return kBrowserItemUserFlagLiked;
    default: return kBrowserItemUserFlagNone;
  }
}

// "Unchanged" (-1) and "none" both come out as 0 here. A caller that must tell them apart has to
// test for it first, as criteriaSatisifed does.
ZRMetaDataUserFlags BRUtils::convertUserFlag(BrowserItemUserFlag flag) {
  switch (flag) {
    case kBrowserItemUserFlagDisliked: return kZRMetaDataUserFlagDisliked;
    case kBrowserItemUserFlagLiked: return kZRMetaDataUserFlagLiked;
    default: return kZRMetaDataUserFlagNone;
  }
}

BrowserItemUserFlag BRUtils::metadataUserFlagToWidgetFlag(ZRMetaDataUserFlags flags) {
  // Built once, thread-safely, and never changed.
  static const QMap<int32_t, BrowserItemUserFlag> table{{kZRMetaDataUserFlagNone, kBrowserItemUserFlagNone},
                                                        {kZRMetaDataUserFlagDisliked, kBrowserItemUserFlagDisliked},
                                                        {kZRMetaDataUserFlagLiked, kBrowserItemUserFlagLiked}};
  return table.value(static_cast<int32_t>(flags), kBrowserItemUserFlagNone);
}

// Decides whether a photo still belongs in a search's results after an edit. Each criterion is
// tested only if the change carries that value and the search uses it; the first one that fails
// ends the test.
bool BRUtils::criteriaSatisifed(ZRExploreSearchNode* node, const BItemMetadataParams& params) {
  if (node == nullptr) return true;
  const ZRExploreSearchParams& criteria = node->params();
  // A negative rating means that the change carries none; 0 is a real value and is tested.
  if (params.rating >= 0 && criteria.ratingInUse()) {
    const int32_t wanted = criteria.rating();
    switch (criteria.ratingCompareType()) {
      case ZRExploreSearchParams::kRatingAtMost:
        if (params.rating > wanted) return false;
        break;
      case ZRExploreSearchParams::kRatingAtLeast:
        // With a wanted rating of 3, a change to 2 fails and a change to 3 or 5 passes.
        if (params.rating < wanted) return false;
        break;
      // Every other compare type is treated as an exact match.
      default:
        if (params.rating != wanted) return false;
        break;
    }
  }
  // A null variant means the label was not changed, while an empty text means it was cleared. The
  // cleared label is compared as "None", the name the criteria list uses for it.
  if (!params.colorLabel.isNull() && !criteria.labels().isEmpty()) {
    QString label = params.colorLabel.toString();
    if (label.isEmpty()) label = QStringLiteral("None");
    if (!criteria.labels().contains(label)) return false;
  }
  if (params.userFlag != kBrowserItemUserFlagUnchanged && !criteria.userFlags().isEmpty()) {
    // The criteria hold catalogue flags and the change holds a grid flag, so it is converted
    // first: a grid 2 (liked) is looked up as 4.
    if (!criteria.userFlags().contains(convertUserFlag(static_cast<BrowserItemUserFlag>(params.userFlag))))
      return false;
  }
  return true;
}
