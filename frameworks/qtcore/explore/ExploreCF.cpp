/*
 * Turns loosely typed metadata values into Qt text, text lists and real numbers. textOf and
 * numberOf unwrap an array to its leading element, then lean on each other for the opposite type:
 * a number is formatted from numberOf's result, a numeric string is parsed from textOf's. The
 * recursion stops there, because each handles its own type directly.
 */
#include "ExploreCF.h"

#include <ZRQtBase/ZRQtStringUtils.h>

namespace explore {

namespace {

// Unwraps one level only: an empty array gives null, and an array inside an array comes back as an
// array, which textOf and numberOf turn down.
CFTypeRef first(CFTypeRef value) {
  if (value && CFGetTypeID(value) == CFArrayGetTypeID())
    return CFArrayGetCount(static_cast<CFArrayRef>(value)) > 0
               ? CFArrayGetValueAtIndex(static_cast<CFArrayRef>(value), 0)
               : nullptr;
  return value;
}

}  // namespace

QString textOf(CFTypeRef value) {
  value = first(value);
  if (!value) return QString();
  if (CFGetTypeID(value) == CFStringGetTypeID())
    return ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
  if (CFGetTypeID(value) == CFNumberGetTypeID()) {
    const std::optional<double> number = numberOf(value);
    return number ? QString::number(*number, 'g', 12) : QString();
  }
  return QString();
}

QStringList textsOf(CFTypeRef value) {
  QStringList texts;
  if (!value) return texts;
  if (CFGetTypeID(value) == CFArrayGetTypeID()) {
    const auto list = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
      const QString text = textOf(CFArrayGetValueAtIndex(list, i));
      // Elements without text are dropped, so positions in the result need not match the array's.
      if (!text.isEmpty()) texts.append(text);
    }
  } else {
    const QString text = textOf(value);
    if (!text.isEmpty()) texts.append(text);
  }
  return texts;
}

std::optional<double> numberOf(CFTypeRef value) {
  value = first(value);
  if (!value) return std::nullopt;
  if (CFGetTypeID(value) == CFNumberGetTypeID()) {
    double number = 0;
    if (CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number)) return number;
    return std::nullopt;
  }
  if (CFGetTypeID(value) != CFStringGetTypeID()) return std::nullopt;
  const QString text = textOf(value).trimmed();
  bool ok = false;
  const int slash = text.indexOf('/');
  if (slash < 0) {
    const double number = text.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
  }
  const double numerator = text.left(slash).toDouble(&ok);
  if (!ok) return std::nullopt;
  // Takes everything after the first slash: "1/250" gives 0.004, while "1/2/3" fails here on
  // "2/3".
  const double denominator = text.mid(slash + 1).toDouble(&ok);
  if (!ok || denominator == 0) return std::nullopt;
  return numerator / denominator;
}

}  // namespace explore
