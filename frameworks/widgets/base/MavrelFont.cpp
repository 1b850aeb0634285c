/*
 * Defines the kit's shared fonts and registers fallback families for the two families they name.
 * The registration is hooked to the construction of the application object and can also be called
 * directly; only the first call does any work.
 */
#include <ZRWidgets/MavrelFont.h>

#include <QCoreApplication>
#include <QWidget>

namespace {

const char kDefaultFamily[] = "Proxima Nova";
const char kCondensedFamily[] = "Oswald";

QFont MakeFont(const char* family, int pointSize, QFont::Weight weight = QFont::Normal) {
  QFont font(QString::fromLatin1(family), pointSize, weight);
  return font;
}

}  // namespace

const int MavrelFont::kPointSize = 11;
// The size is written out here and not read from kPointSize, so changing one leaves the other as
// it is.
QFont MavrelFont::kFont = MakeFont(kDefaultFamily, 11);
QFont MavrelFont::kFontPlus = MakeFont(kDefaultFamily, 12);
QFont MavrelFont::kLargeFont = MakeFont(kDefaultFamily, 13);
QFont MavrelFont::kLargeFontPlus = MakeFont(kDefaultFamily, 14);
QFont MavrelFont::kExtraLargeFont = MakeFont(kDefaultFamily, 18);
QFont MavrelFont::kOswaldFont = MakeFont(kCondensedFamily, 12, QFont::DemiBold);

void MavrelFont::setFont(const QFont& font, QWidget* widget) {
  // A null widget is ignored, also for the one-argument overload, which forwards here.
  if (widget) widget->setFont(font);
}

void MavrelFont::setFont(QWidget* widget) { setFont(kFont, widget); }

void MavrelFont::installSubstitutions() {
  static bool sInstalled = false;
  if (sInstalled) return;
  sInstalled = true;
  // Qt tries the substitutes in list order when the family is not installed, so Open Sans is
  // preferred to DejaVu Sans.
  QFont::insertSubstitutions(QString::fromLatin1(kDefaultFamily),
                             {QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QString::fromLatin1(kCondensedFamily),
                             {QStringLiteral("Roboto Condensed"), QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("DejaVu Sans")});
}

// Every application object of a process that loads the kit gets the substitutions before
// its first widget resolves a font.
static void InstallFontSubstitutionsAtStartup() { MavrelFont::installSubstitutions(); }
Q_COREAPP_STARTUP_FUNCTION(InstallFontSubstitutionsAtStartup)
