/*
 * Reads style sheets, replaces theme placeholders with the current colours and applies the result
 * to menus. The replacement is made once on the text, so a menu already styled keeps its colours
 * until it is styled again.
 */
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRTheme.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QMenu>
#include <QRegularExpression>

namespace {

// The kit's menu look; the theme's colours are filled in when a menu is styled.
const char kMenuStyleSheet[] =
    "QMenu { background-color: THEME_BACKGROUND_COLOR; color: THEME_TEXT_COLOR;"
    " border: 1px solid THEME_BORDER_COLOR; padding: 2px; }"
    "QMenu::item { padding: 3px 18px 3px 18px; }"
    "QMenu::item:selected { background-color: THEME_ACCENT_COLOR; color: THEME_SELECTED_TEXT_COLOR; }"
    "QMenu::item:disabled { color: THEME_DISABLED_TEXT_COLOR; }"
    "QMenu::separator { height: 1px; background: THEME_BORDER_COLOR; margin: 3px 6px; }";

}  // namespace

// A file that cannot be opened is logged and gives a null string, so the themed variant then
// returns a sheet without rules.
QString ZRWidgetsGetString(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(path);
    ZRLogWithParams(1, CFSTR("ZRWidgets"), 1016, CFSTR("resource cannot be read: %@"), text);
    CFRelease(text);
    return QString();
  }
  return QString::fromUtf8(file.readAll());
}

QString ZRWidgetsGetStyleSheet(const QString& path) { return ZRWidgetsGetString(path); }

QString ZRWidgetsGetThemedStyleSheet(const QString& path) {
  return ZRWidgetsReplaceThemedProperties(ZRWidgetsGetStyleSheet(path));
}

QString ZRWidgetsReplaceThemedProperties(const QString& styleSheet) {
  // The match takes the longest run of capitals and underscores, so a known name with extra
  // letters attached is looked up whole and not by its known beginning.
  static const QRegularExpression kPlaceholder(QStringLiteral("THEME_[A-Z_]+"));
  QString out;
  out.reserve(styleSheet.size());
  int copied = 0;
  QRegularExpressionMatchIterator it = kPlaceholder.globalMatch(styleSheet);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const ZRThemeColor* color = ZRTheme::colorForPlaceholder(match.captured(0));
    // copied stays where it was, so an unknown name is carried over unchanged with the next piece
    // of text.
    if (!color) continue;
    // In "color: THEME_TEXT_COLOR;" the match spans 7 to 23: "color: " is copied, the colour's
    // name follows, and copied becomes 23, leaving ";" for the next piece.
    out += styleSheet.midRef(copied, match.capturedStart(0) - copied);
    out += color->name();
    copied = match.capturedEnd(0);
  }
  out += styleSheet.midRef(copied);
  return out;
}

void ZRWidgetsInitStyledMenu(QMenu* menu) {
  if (!menu) return;
  menu->setStyleSheet(ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kMenuStyleSheet)));
  menu->setFont(MavrelFont::kFont);
  // The search is recursive and reaches nested submenus, but only those that exist now; one added
  // later needs its own call.
  for (QMenu* sub : menu->findChildren<QMenu*>()) {
    sub->setStyleSheet(menu->styleSheet());
    sub->setFont(MavrelFont::kFont);
  }
}

// The parent owns the menu; with a null parent the caller has to delete it.
QMenu* ZRWidgetsCreateStyledMenu(QWidget* parent) {
  QMenu* menu = new QMenu(parent);
  ZRWidgetsInitStyledMenu(menu);
  return menu;
}
