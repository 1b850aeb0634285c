/*
 * Turns the document library's image format table into the extension lists and dialog filter
 * strings handed out to callers. The constructor walks the table once through forEachExtension and
 * fills the members, and the static getters copy them out of the one instance. filterObject
 * instead walks the table anew on each call and does not touch that instance.
 */
#include "SupportedImageTypes.h"

#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>

#include <functional>
#include <mutex>
#include <new>

SupportedImageTypes* SupportedImageTypes::sInstance = nullptr;

namespace {

// Calls `visit` with each extension of each row of the format table, in table order.
void forEachExtension(const std::function<void(const QString&, bool transparent)>& visit) {
  CFArrayRef rows = ZRImageFormatGetImageFormatDescs();
  if (rows == nullptr) return;
  const CFIndex n = CFArrayGetCount(rows);
  for (CFIndex i = 0; i < n; ++i) {
    auto* row = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(rows, i)));
    if (row == nullptr) continue;
    CFArrayRef extensions = ZRImageFormatDescGetExtensions(row);
    if (extensions == nullptr) continue;
    const bool transparent = ZRImageFormatDescGetTransparency(row);
    const CFIndex m = CFArrayGetCount(extensions);
    for (CFIndex j = 0; j < m; ++j) {
      auto text = static_cast<CFStringRef>(CFArrayGetValueAtIndex(extensions, j));
      visit(ZRQtStringUtils::createQStringFromCFStringRef(text), transparent);
    }
  }
}

}  // namespace

// For jpg, then png with transparency, the filter string becomes "Images (*.jpg *.png )", with a
// space before the bracket, while the transparent string is just "*.png ". An extension listed in
// two rows is entered twice.
SupportedImageTypes::SupportedImageTypes() : mFilterString(QStringLiteral("Images (")) {
  forEachExtension([this](const QString& extension, bool transparent) {
    mExtensions.append(extension);
    const QString pattern = QStringLiteral("*.%1").arg(extension);
    mFilterString.append(QStringLiteral("%1 ").arg(pattern));
    if (transparent) mTransparentFilterString.append(QStringLiteral("%1 ").arg(pattern));
    mFilterList.append(pattern);
  });
  mFilterString.append(QStringLiteral(")"));
}

SupportedImageTypes* SupportedImageTypes::instance() {
  static std::once_flag once;
  // Threads that arrive together wait here until the one constructor call has finished, so none
  // sees half-filled lists. sInstance is null until then, so go through instance() instead of
  // reading it directly.
  std::call_once(once, [] { sInstance = new SupportedImageTypes(); });
  return sInstance;
}

bool SupportedImageTypes::isSupported(const QString& extension) {
  if (extension.isEmpty()) return false;
  return instance()->mExtensions.contains(extension, Qt::CaseInsensitive);
}

QString SupportedImageTypes::filterString() { return instance()->mFilterString; }
QString SupportedImageTypes::filterStringTransparent() { return instance()->mTransparentFilterString; }
QStringList SupportedImageTypes::filterList() { return instance()->mFilterList; }
QStringList SupportedImageTypes::extensions() { return instance()->mExtensions; }

ZRQtPathFilter* SupportedImageTypes::filterObject() {
  auto* filter = new (std::nothrow) ZRQtPathFilter();
  if (filter == nullptr) return nullptr;
  forEachExtension([filter](const QString& extension, bool) { filter->addExtension(extension); });
  return filter;
}
