// KLUtils: the colour profile lists of dialogs and panes.
#include "KLUtils.h"


#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QSignalBlocker>

#include <CoreFoundation/CFURL.h>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

}  // namespace

QString KLUtils::kImportColorProfileMenuItemText() {
  return QCoreApplication::translate("KLUtils", "Import Color Profile...");
}

// Appends the profiles to what the box already holds, then selects the added entry whose shown
// text equals `name` whatever the case, or else the first one added. The result is that of the
// profile query, or an error for a null box.
int32_t KLUtils::fillColorProfilePopup(QComboBox* box, const QString& name) {
  if (!box) return kZRBadArgumentErr;
  CFArrayRef profiles = nullptr;
  const int32_t result = ZRColorProfileGetICCProfilesCopy(&profiles);
  const int first = box->count();
  if (profiles) {
    for (CFIndex i = 0; i < CFArrayGetCount(profiles); ++i) {
      auto* desc = static_cast<__ZRColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(profiles, i)));
      if (!desc) continue;
      const QString display = q(ZRColorProfileDescGetDisplayName(desc));
      if (display.isEmpty() || display == QLatin1String("ProPhoto(2.2) RGB")) continue;
      // The display name is what the user sees; the profile's own name goes along as the item's
      // data.
      box->addItem(display, q(ZRColorProfileDescGetName(desc)));
    }
    CFRelease(profiles);
  }
  // Entries that were there before are no candidates: with 2 already in the box and 3 added,
  // indexes 2 to 4 are searched and 2 is the fallback. With none added this stays -1 and no
  // selection is made.
  int selected = first < box->count() ? first : -1;
  for (int i = first; i < box->count(); ++i) {
    if (box->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
      selected = i;
      break;
    }
  }
  if (selected >= 0) box->setCurrentIndex(selected);
  return result;
}

// Answers 0 both when `chosen` is not the import entry and when a profile was imported; a cancel
// or a failure gives an error code and puts the previous choice back.
int32_t KLUtils::checkForColorProfileImport(QWidget* parent, QComboBox* box, const QString& chosen,
                                            const QString& previous, const QString& productName) {
  if (!box || chosen != kImportColorProfileMenuItemText()) return 0;
  // Held until the return, so neither putting back the old choice nor selecting the new profile is
  // signalled by the box as a change.
  const QSignalBlocker blocker(box);
  auto restore = [&] {
    const int index = box->findText(previous);
    box->setCurrentIndex(index >= 0 ? index : 0);
  };
  const QString file = QFileDialog::getOpenFileName(parent, QCoreApplication::translate("KLUtils", "Import Color Profile"),
                                                    QString(),
                                                    QCoreApplication::translate("KLUtils", "Color Profiles (*.icc *.icm)"));
  if (file.isEmpty()) {
    restore();
    return kUserCancelledErr;
  }
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(file, false);
  bool valid = false;
  int32_t result = url ? ZRColorProfileUserColorProfileValid(url, &valid) : kZRBadArgumentErr;
  __ZRColorProfileDesc* desc = nullptr;
  if (result == 0 && valid) result = ZRColorProfileImportUserColorProfile(url, &desc);
  // The check and the import both use the URL, so it is released only after them.
  if (url) CFRelease(url);
  if (result != 0 || !valid || !desc) {
    // A file found invalid without an error code gets one here; otherwise the caller would read
    // the 0 as a successful import.
    if (result == 0) result = kZRBadArgumentErr;
    ZR_LOG_EVENT(result);
    MavrelMessageBox::critical(parent, productName,
                               QCoreApplication::translate("KLUtils", "The file is not a valid RGB color profile."));
    if (desc) ZRColorProfileDescRelease(desc);
    restore();
    return result;
  }
  const QString display = q(ZRColorProfileDescGetDisplayName(desc));
  const QString profileName = q(ZRColorProfileDescGetName(desc));
  ZRColorProfileDescRelease(desc);
  // A profile already listed under the same display name is selected, not added twice.
  int index = box->findText(display);
  if (index < 0) {
    // Before the separator that heads the import entry.
    int at = box->findText(chosen);
    // With the separator at 4 and the import entry at 5, the profile goes in at 4 and pushes both
    // down. If the import entry is not in the box, the profile is appended at the end.
    if (at > 0) --at;
    if (at < 0) at = box->count();
    box->insertItem(at, display, profileName);
    index = at;
  }
  box->setCurrentIndex(index);
  return 0;
}
