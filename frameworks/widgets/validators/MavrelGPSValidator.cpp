#include <ZRWidgets/MavrelGPSValidator.h>

#include <QRegularExpression>

namespace {

// One coordinate: degrees with an optional fraction and the degree sign, then optional
// minutes (') and seconds ("), then the hemisphere letter.
const char kCoordinate[] =
    "(\\d{1,3}(?:\\.\\d+)?)\\s*°\\s*"
    "(?:(\\d{1,2}(?:\\.\\d+)?)\\s*'\\s*)?"
    "(?:(\\d{1,2}(?:\\.\\d+)?)\\s*(?:\"|'')\\s*)?"
    "([NSEWnsew])";

bool InRange(const QRegularExpressionMatch& match, int first, double maxDegrees) {
  const double degrees = match.captured(first).toDouble();
  const QString minutes = match.captured(first + 1);
  const QString seconds = match.captured(first + 2);
  if (degrees > maxDegrees) return false;
  if (!minutes.isEmpty() && minutes.toDouble() >= 60.0) return false;
  if (!seconds.isEmpty() && seconds.toDouble() >= 60.0) return false;
  // At the limit itself nothing may be added.
  if (degrees == maxDegrees && (minutes.toDouble() > 0.0 || seconds.toDouble() > 0.0)) return false;
  return true;
}

}  // namespace

MavrelGPSValidator::MavrelGPSValidator(QObject* parent) : QValidator(parent) {}

QValidator::State MavrelGPSValidator::validate(QString& input, int& position) const {
  (void)position;
  const QString text = input.trimmed();
  if (text.isEmpty()) return Acceptable;

  static const QRegularExpression kPosition(QStringLiteral("^%1\\s*(?:,\\s*|\\s+)?%1$")
                                                .arg(QString::fromUtf8(kCoordinate)),
                                            QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch match =
      kPosition.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
  if (match.hasMatch()) {
    const QChar latitude = match.captured(4).at(0).toUpper();
    const QChar longitude = match.captured(8).at(0).toUpper();
    const bool hemispheres = (latitude == QLatin1Char('N') || latitude == QLatin1Char('S')) &&
                             (longitude == QLatin1Char('E') || longitude == QLatin1Char('W'));
    if (hemispheres && InRange(match, 1, 90.0) && InRange(match, 5, 180.0)) return Acceptable;
    return Invalid;
  }
  return match.hasPartialMatch() ? Intermediate : Invalid;
}
