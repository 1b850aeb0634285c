/*
 * Turns one value into the piece of SQL that stands for it, and reports what has to be bound for
 * that piece. The constructors settle the form once: a bound value gets its placeholder name
 * there, so toString and placeholderBindables agree however often they are called. Values that
 * aren't bound go through inlineValue and quoteText, which make literals of them. All instances
 * draw their numbers from one shared counter.
 */
#include "SQLiteBindable.h"

#include <ZRCore/ZRUtils.h>

#include <QDateTime>

// The first number handed out is 1, so a counterId of 0 means that no number was drawn.
int32_t SQLiteBindable::sCounter = 0;

SQLiteBindable::SQLiteBindable(const QString& name, const QVariant& value, bool bound, bool quoted)
    : mName(name), mValue(value), mBound(bound), mQuoted(quoted) {
  // Null overrides both flags. The stored value becomes the text "null", so value() then returns a
  // string and not a null variant.
  if (value.isNull()) {
    mBound = false;
    mQuoted = false;
    mNull = true;
    mValue = QStringLiteral("null");
    return;
  }
  if (!bound) return;
  if (name.startsWith(QLatin1Char(':'))) {
    mBindingName = name;
  } else {
    mCounterId = makeCounterId();
    mBindingName = makePlaceholder(name, mCounterId);
  }
}

// The bindable counts as bound even for a null value, and it uses up a counter number even when
// the caller's own ":" name is kept.
SQLiteBindable::SQLiteBindable(const QString& name, const QString& expression, const QString& bindingBase,
                               const QVariant& value)
    : mName(name), mValue(value), mExpression(expression), mBound(true), mQuoted(false) {
  mCounterId = makeCounterId();
  mBindingName = bindingBase.startsWith(QLatin1Char(':')) ? bindingBase : makePlaceholder(bindingBase, mCounterId);
}

QString SQLiteBindable::toString() const {
  // The expression must come first, since a bindable with an expression is also marked as bound.
  if (!mExpression.isEmpty()) return mExpression;
  if (mBound) return mBindingName;
  if (mNull) return QStringLiteral("null");
  if (mQuoted && mValue.type() == QVariant::String) return quoteText(mValue.toString());
  // Unquoted text is never written raw: a value is data, not SQL.
  return inlineValue(mValue);
}

QList<SQLiteBindable> SQLiteBindable::subBindables() const {
  return QList<SQLiteBindable>(mSubBindables.begin(), mSubBindables.end());
}

void SQLiteBindable::setSubBindables(const QList<SQLiteBindable>& bindables) {
  mSubBindables.assign(bindables.begin(), bindables.end());
  mSubQuery = true;
}

QList<SQLiteBindable> SQLiteBindable::placeholderBindables() const {
  // Tested before mBound because a sub-query's bindable is bound as well; its own name is absent
  // from the text, so binding it would match no placeholder.
  if (mSubQuery) return subBindables();
  if (mBound) return {*this};
  return {};
}

int32_t SQLiteBindable::makeCounterId() { return ZRUtilsAtomicIncrement32(&sCounter); }

QString SQLiteBindable::makePlaceholder(const QString& base, int32_t counter) {
  QString name = base + QString::number(counter);
  // The number is appended before this loop and the colon after it, as the loop would turn the
  // colon into "_". Only ASCII letters and digits survive: "a-b" with 12 gives ":a_b12".
  for (QChar& c : name) {
    const ushort u = c.unicode();
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (!plain) c = QLatin1Char('_');
  }
  return QLatin1Char(':') + name;
}

QString SQLiteBindable::quoteText(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SQLiteBindable::inlineValue(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("null");
  // The cast gives access to types that QVariant::Type has no names for, such as Long, Short and
  // Float.
  switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toString();
    case QMetaType::QByteArray:
      // The bytes 01 and ff become X'01ff'.
      return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::QDateTime:
      return quoteText(value.toDateTime().toString(Qt::ISODateWithMs));
    default:
      return quoteText(value.toString());
  }
}
