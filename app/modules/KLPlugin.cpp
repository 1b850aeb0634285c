/*
 * Turns a module bundle, or a built-in module's interface, into a description and a set of toolbar
 * buttons. load() opens the bundle and passes the instance it creates to setInstance(), which
 * fills mInfo; loadButtons() and the is...() tests read mInfo and so mean something only after
 * that. setInstance() makes no buttons itself, so a built-in module needs a separate loadButtons()
 * call. Buttons are watched through QPointer because a toolbar that has taken them may delete them
 * first.
 */
#include "KLPlugin.h"

#include <HBX/HBXPluginBundle.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelModuleButton.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

QString tr(const char* text) { return QCoreApplication::translate("KLPlugin", text); }

MavrelModuleButton* makeButton(const QString& pluginID, const QString& personalityID, const QString& text,
                               const QString& name) {
  auto* button = new MavrelModuleButton(pluginID, personalityID);
  button->setText(text.toUpper());
  button->setToolTip(tr("Switch to %1").arg(name));
  return button;
}

}  // namespace

// Only buttons without a parent are still owned here; one with a parent is deleted by that parent,
// and deleting it here would pull it out of a live toolbar. The bundle that supplied the interface
// is released last.
KLPlugin::~KLPlugin() {
  for (const QPointer<MavrelModuleButton>& button : mButtons)
    if (!button.isNull() && button->parent() == nullptr) delete button.data();
  if (mBundle != nullptr) mBundle->Release();
}

int32_t KLPlugin::setInstance(HBXPluginInterface* instance) {
  mInstance = instance;
  mVisibleModuleSelector = true;
  // A null interface answers 1005 and leaves mInfo as it was.
  return instance != nullptr ? instance->info(mInfo) : 1005;
}

int32_t KLPlugin::load(const QFileInfo& bundle, QString& error) {
  error.clear();
  mBundlePath = bundle.absoluteFilePath();
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(mBundlePath);
  // The path is passed as a directory, since a bundle is a folder. The string can be released
  // right after this, as the URL does not depend on the caller's reference. If either object
  // cannot be made, nothing is loaded and the result is -108.
  CFURLRef url = text != nullptr ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, true)
                                 : nullptr;
  if (text != nullptr) CFRelease(text);
  HBXPluginLoadError why;
  int32_t result = url != nullptr ? HBXPluginBundle::load(url, mBundle, &why) : -108;
  if (url != nullptr) CFRelease(url);
  if (result != 0) {
    // The three failures with a message of their own are all answered as -1; the default case
    // keeps the loader's code and shows it in the text.
    switch (why.failure) {
      case kHBXPluginLoadNoCreateInstance:
        error = tr("The plugin: %1 could not be loaded because the call CreateInstance could not be found.").arg(mBundlePath);
        result = -1;
        break;
      case kHBXPluginLoadNoGetAPIVersion:
        error = tr("The plugin: %1 could not be loaded because the call GetAPIVersion could not be found.").arg(mBundlePath);
        result = -1;
        break;
      case kHBXPluginLoadWrongAPIVersion:
        // Kept although the load fails, so apiVersion() still tells what the bundle reported. For
        // a bundle reporting 300 the message names 300 and the host's 308.
        mAPIVersion = why.apiVersion;
        error = tr("The plugin: %1 could not be loaded because the api version is %2.  The host api version is %3")
                    .arg(mBundlePath)
                    .arg(why.apiVersion)
                    .arg(kHostAPIVersion);
        result = -1;
        break;
      default: {
        // The number alone says nothing to the user: the reason follows it.
        QString reason;
        if (why.failure == kHBXPluginLoadNoBundle)
          reason = tr("The folder is not a module bundle.");
        else if (why.failure == kHBXPluginLoadNoSharedObject)
          reason = tr("Its program file is missing or cannot be opened.");
        else
          reason = ZRQtErrorText::instance()->getResultText(result);
        error = tr("An error (%1) occurred loading the plugin:\n\n%2").arg(result).arg(mBundlePath) +
                QStringLiteral("\n\n") + reason;
        break;
      }
    }
  } else {
    mAPIVersion = mBundle->apiVersion();
    result = setInstance(mBundle->createInstance());
    // A description that was read without error is still refused when it has no plugin id, because
    // the module's button and the is...() tests work by that id.
    if (result == 0 && mInfo.pluginID.isEmpty()) {
      error = tr("The plugin: %2 could not be loaded because no plugin id was supplied.").arg(mBundlePath);
      result = -1;
    }
    if (result == 0) loadButtons();
  }
  if (result != 0) ZRLogUTF8("KLPlugin::load failed with %d for %s\n", result, mBundlePath.toUtf8().constData());
  return result;
}

void KLPlugin::loadButtons() {
  // The toolbar that held the buttons deletes them when its window goes; the next window's
  // toolbar gets new ones.
  mButtons.erase(std::remove_if(mButtons.begin(), mButtons.end(),
                                [](const QPointer<MavrelModuleButton>& button) { return button.isNull(); }),
                 mButtons.end());
  // One live button is enough to stop here: the set is made anew only once all of it has gone,
  // which keeps a second call from adding duplicates.
  if (!mButtons.isEmpty()) return;
  for (const HBXPluginPersonality& personality : mInfo.personalities) {
    // A personality without an id gets no button, as an empty id is what marks the module's own
    // button below.
    if (personality.personalityID.isEmpty()) continue;
    mButtons.append(makeButton(personality.pluginID, personality.personalityID, personality.buttonName, personality.name));
  }
  // Comes last: two personalities with ids and a module button name give three buttons, the
  // module's own at the end.
  if (!mInfo.buttonName.isEmpty()) mButtons.append(makeButton(mInfo.pluginID, QString(), mInfo.buttonName, mInfo.name));
}

// A list of plain pointers for immediate use: they do not turn null when the toolbar deletes its
// buttons.
QList<MavrelModuleButton*> KLPlugin::buttons() const {
  QList<MavrelModuleButton*> out;
  for (const QPointer<MavrelModuleButton>& button : mButtons)
    if (!button.isNull()) out.append(button.data());
  return out;
}

bool KLPlugin::isBrowse() const { return mInfo.pluginID == q(kZRHBXPluginIDBrowse); }
bool KLPlugin::isLayers() const { return mInfo.pluginID == q(kZRHBXPluginIDKestinLayers); }
bool KLPlugin::isResize() const { return mInfo.pluginID == q(kZRHBXPluginIDKestinResize); }
bool KLPlugin::isBrowseOrBrowseLite() const { return isBrowse() || mInfo.pluginID == q(kZRHBXPluginIDBrowseLight); }
