// ZRCoreStackPane: the styles of a filter (see the header's Styles section).
#include "ZRCoreStackPane.h"

#include "IPaneController.h"
#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackSettings.h"
#include "ZRCoreDeleteStyleDialog.h"
#include "ZRCoreSaveStyleDialog.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QAction>
#include <QCollator>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <utility>

const QString ZRCoreStackPane::kUpdateStyleMenuCommand = QStringLiteral("update_style_menu_command");
const QString ZRCoreStackPane::kSaveStyleMenuCommand = QStringLiteral("save_style_menu_command");
const QString ZRCoreStackPane::kDeleteStyleMenuCommand = QStringLiteral("delete_style_menu_command");

namespace {

// The category look-up, new categories and new styles share this value, so a later start asks for
// the same usage that was saved.
constexpr int32_t kStyleUsage = 3;

// Logs a service failure unless it is a cancel; the code.
int32_t loggedUnlessCancel(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failing call and not one inside the helper.
#define STYLE_LOGGED(code) loggedUnlessCancel((code), __LINE__)

QString groupClassIDOf(ZRCoreStackBundle* bundle) {
  ZRCoreStackGroup* group = bundle ? ZRCoreStackGroupFromBundle(bundle) : nullptr;
  return group ? group->classID() : QString();
}

QStringList sortedNames(QStringList names) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Ignoring case puts "blur" before "Sharp", where the plain key order of a QMap would list the
  // capitals first.
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return names;
}

// The styles of the category, each +1 (the caller releases them).
QList<ZRNDPresetWrapper*> stylesOf(ZRNDService* service, const QString& categoryUUID) {
  QList<ZRNDPresetWrapper*> styles;
  // No service, no category and a failed query all give an empty list, so callers loop over the
  // result without a check.
  if (!service || categoryUUID.isEmpty()) return styles;
  IZRNDServicePresetIterator* iterator = nullptr;
  if (service->presetsByCategoryCopy(categoryUUID, iterator) != kZRNoErr || !iterator) return styles;
  while (ZRNDPresetWrapper* style = iterator->next()) {
    // The list's own reference keeps the style usable after the iterator is released; callers give
    // it back through releaseAll.
    style->AddRef();
    styles.append(style);
  }
  iterator->Release();
  return styles;
}

void releaseAll(QList<ZRNDPresetWrapper*>& styles) {
  for (ZRNDPresetWrapper* style : styles) style->Release();
  styles.clear();
}

}  // namespace

bool ZRCoreStackPane::isEditingStyleMenuCommand(const QString& command) {
  // Commands and style ids travel through the same string, in menu actions and in the changing
  // signals, and this test tells them apart.
  return command == kUpdateStyleMenuCommand || command == kSaveStyleMenuCommand || command == kDeleteStyleMenuCommand;
}

// ---- The service and the category ------------------------------------------------------------

int32_t ZRCoreStackPane::startupNDService(const QString& categoryName, const QString& categoryType) {
  if (categoryName.isEmpty() || categoryType.isEmpty()) return PC_LOGGED(kZRBadArgumentErr);
  // A repeated start gives back the earlier service reference and forgets the earlier category
  // before taking new ones. Bad arguments return above this, leaving both as they were.
  releaseNDService();
  // The settings service of the personality the pane edits for; a pane without one (the
  // filter tester's) has no styles.
  mNDService = mController ? mController->photoSettingsAddRef() : nullptr;
  if (!mNDService) return kZRNoErr;  // no styles without the service
  ZRNDPresetCategory* category = nullptr;
  // Not found is no failure here: it leads to the branch that creates the category and saves it.
  int32_t result = mNDService->getCategoryCopy(kStyleUsage, categoryType, mPluginID, category);
  if (result != kZRNoErr && result != kZRNotFoundErr) return STYLE_LOGGED(result);
  if (!category) {
    category = new ZRNDPresetCategory();
    category->setUsage(kStyleUsage);
    category->setName(categoryName);
    category->setType(categoryType);
    category->setVisibleToUser(isStyleVisibleToUser());
    category->setPluginID(QStringList{mPluginID});
    result = mNDService->saveCategory(category);
    // On this path mStyleCategoryUUID stays empty, so stylesOf returns no styles even though the
    // service is held.
    if (result != kZRNoErr) {
      category->Release();
      return STYLE_LOGGED(result);
    }
  }
  // Only the id is kept, whether the category was found or just made; later calls fetch the
  // category again when they need it.
  mStyleCategoryUUID = category->uuid();
  category->Release();
  return kZRNoErr;
}

void ZRCoreStackPane::releaseNDService() {
  if (mNDService) mNDService->Release();
  mNDService = nullptr;
  mStyleCategoryUUID.clear();
}

bool ZRCoreStackPane::isStyleVisibleToUser() const {
  // Only a bundle of the adjustment class hides its styles and its category; without a bundle the
  // answer is true.
  return !(mBundle && mBundle->classID() == PCModel::kBundleAdjustment);
}

QStringList ZRCoreStackPane::pluginIDsForGroup() const {
  // A develop or effects style is filed under this pane's filter alone, an adjustment style under
  // both the develop and the effects plug-in. Another group, or no bundle, gives an empty list.
  const QString group = groupClassIDOf(mBundle);
  if (group == PCModel::kGroupDevelop || group == PCModel::kGroupEffects) return {mPluginID};
  if (group == PCModel::kGroupAdjustment)
    return {pcbundle::qstring(kZRHBXPluginIDDevelop), pcbundle::qstring(kZRHBXPluginIDKestinEffects)};
  return {};
}

// ---- Finding styles -----------------------------------------------------------------------------

ZRNDPresetWrapper* ZRCoreStackPane::findStyleByIDCopy(const QString& uuid) const {
  // A style that is returned carries a reference the caller must release; no service, an empty id
  // and a failed look-up give null.
  if (!mNDService || uuid.isEmpty()) return nullptr;
  ZRNDPresetWrapper* style = nullptr;
  if (mNDService->getPresetCopy(uuid, style) != kZRNoErr) return nullptr;
  return style;
}

ZRNDPresetWrapper* ZRCoreStackPane::findStyleByNameCopy(const QString& name, bool factory) const {
  QList<ZRNDPresetWrapper*> styles = stylesOf(mNDService, mStyleCategoryUUID);
  ZRNDPresetWrapper* found = nullptr;
  for (ZRNDPresetWrapper* style : styles) {
    // The factory flag must match as well as the name, so a user style that shares a factory
    // style's name is never returned in its place. Case is ignored and the first match wins.
    if (style->factory() == factory && style->name().compare(name, Qt::CaseInsensitive) == 0) {
      found = style;
      // This extra reference is the caller's; the list's own reference to the same style goes in
      // releaseAll just below.
      found->AddRef();
      break;
    }
  }
  releaseAll(styles);
  return found;
}

ZRNDPresetWrapper* ZRCoreStackPane::findDefaultStyleCopy() const {
  if (!mNDService || mStyleCategoryUUID.isEmpty()) return nullptr;
  ZRNDPresetCategory* category = nullptr;
  if (mNDService->getCategoryByUUIDCopy(mStyleCategoryUUID, category) != kZRNoErr || !category) return nullptr;
  // The id is copied out before the category is released. A category without a default gives an
  // empty id, for which findStyleByIDCopy returns null.
  const QString uuid = category->defaultPresetUUID();
  category->Release();
  return findStyleByIDCopy(uuid);
}

void ZRCoreStackPane::getStylesByType(QMap<QString, QString>& userStyles, QMap<QString, QString>& factoryStyles) const {
  QList<ZRNDPresetWrapper*> styles = stylesOf(mNDService, mStyleCategoryUUID);
  // The maps go from name to id and are not cleared first, so an entry already there under the
  // same name is replaced.
  for (ZRNDPresetWrapper* style : styles) (style->factory() ? factoryStyles : userStyles).insert(style->name(), style->uuid());
  releaseAll(styles);
}

// ---- Style data -------------------------------------------------------------------------------------

CFDataRef ZRCoreStackPane::createCurrentStyleData() const {
  if (!mBundle) return nullptr;
  // Only the pane's own group goes into the archive of its bundle.
  auto* delegate = new PCStackSettings(QStringList{groupClassIDOf(mBundle)});
  // Gradient masks are kept with the style only when the bundle's mask has some.
  delegate->effectsMasks = mBundle->maskGroup() && mBundle->maskGroup()->hasGradientMasks();
  CFMutableDictionaryRef info = nullptr;
  const int32_t made = mBundle->createInfo(delegate, info);
  delegate->Release();
  // The call can fail and still have set info, so it is released on this path too.
  if (made != kZRNoErr || !info) {
    if (info) CFRelease(info);
    return nullptr;
  }
  const int32_t version = kStylePresetVersion;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &version);
  CFDictionarySetValue(info, CFSTR("Version"), number);
  CFRelease(number);
  // The binary data handed back is the caller's to release, and it is null when the dictionary
  // cannot be written as XML.
  CFDataRef data = CFPropertyListCreateXMLData(nullptr, info);
  CFRelease(info);
  return data;
}

CFMutableDictionaryRef ZRCoreStackPane::createStyleFromPreset(ZRNDPresetWrapper* style) const {
  if (!style || !style->data()) return nullptr;
  // Mutable containers are asked for because the blending options may be removed below; a parse
  // without that option would give a dictionary that must not be changed.
  CFPropertyListRef list =
      CFPropertyListCreateWithData(nullptr, style->data(), kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr);
  if (!list) return nullptr;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  auto* info = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  // A develop style never changes how the filter blends.
  if (groupClassIDOf(mBundle) == PCModel::kGroupDevelop) CFDictionaryRemoveValue(info, kZRCoreStackKeyBlendingOptions);
  return info;
}

CFMutableDictionaryRef ZRCoreStackPane::createStyleFromStyleID(const QString& uuid) const {
  ZRNDPresetWrapper* style = findStyleByIDCopy(uuid);
  if (!style) return nullptr;
  CFMutableDictionaryRef info = createStyleFromPreset(style);
  style->Release();
  return info;
}

ZRNDPresetWrapper* ZRCoreStackPane::createNewUserStyle(const QString& name, CFDataRef data) {
  // Missing data is turned down here, so doSaveStyle can pass on the result of
  // createCurrentStyleData unchecked.
  if (!data || name.isEmpty() || !stylesAvailable()) return nullptr;
  auto* style = new ZRNDPresetWrapper();
  style->setUsage(kStyleUsage);
  style->setFactory(false);
  style->setName(name);
  style->setVisibleToUser(isStyleVisibleToUser());
  style->setData(data);
  style->addCategoryMembership(mStyleCategoryUUID);
  style->setPluginID(pluginIDsForGroup());
  const int32_t result = mNDService->savePreset(style, false);
  if (result != kZRNoErr) {
    STYLE_LOGGED(result);
    style->Release();
    return nullptr;
  }
  return style;
}

bool ZRCoreStackPane::deleteUserStyle(const QString& uuid) {
  if (uuid.isEmpty() || !mNDService) return false;
  // The result is true only when the service reports success, and doDeleteStyle touches the bundle
  // and the pane only then.
  return mNDService->deletePreset(uuid, true) == kZRNoErr;
}

// ---- The menu -----------------------------------------------------------------------------------

QList<ZRCoreStackPane::StyleMenuEntry> ZRCoreStackPane::createMenuMapForStyles() const {
  // The entries run from user styles through the default factory style and the other factory
  // styles to the three commands. No entries at all come back when styles are not available.
  QList<StyleMenuEntry> entries;
  if (!stylesAvailable()) return entries;
  QString defaultUUID;
  if (ZRNDPresetCategory* category = nullptr;
      mNDService->getCategoryByUUIDCopy(mStyleCategoryUUID, category) == kZRNoErr && category) {
    defaultUUID = category->defaultPresetUUID();
    category->Release();
  }
  QMap<QString, QString> users, factories;
  QString defaultName;
  QStringList factoryNames;
  QList<ZRNDPresetWrapper*> styles = stylesOf(mNDService, mStyleCategoryUUID);
  for (ZRNDPresetWrapper* style : styles) {
    if (!style->factory()) {
      users.insert(style->name(), style->uuid());
    } else if (!defaultUUID.isEmpty() && style->uuid() == defaultUUID) {
      defaultName = style->name();
    } else {
      factories.insert(style->name(), style->uuid());
      factoryNames << style->name();
    }
  }
  releaseAll(styles);
  const QString current = mBundle ? mBundle->presetStyleID() : QString();
  auto add = [&](const QString& text, const QString& command, bool enabled) {
    StyleMenuEntry entry;
    // A menu reads a single "&" as the mark of a shortcut letter and hides it, so "Black & White"
    // is passed as "Black && White".
    entry.text = QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
    entry.command = command;
    entry.enabled = enabled;
    // A bundle set from no style has an empty id; the first test keeps an entry with an empty
    // command from matching it and being checked.
    entry.checked = !command.isEmpty() && command == current;
    entries.append(entry);
  };
  // A separator is an entry with empty text, which is how initStylesMenu recognises it.
  auto separator = [&] { entries.append(StyleMenuEntry{QString(), QString(), true, false}); };
  // A user or factory style the bundle was set from and has left since shows a star.
  auto addStarred = [&](const QString& name, const QString& uuid) {
    // The star needs both conditions because mCurrentStyleModified speaks only of the style the
    // bundle names, not of the others in the list.
    const bool star = uuid == current && mCurrentStyleModified;
    add(tr("%1%2").arg(name, star ? QStringLiteral("*") : QString()), uuid, true);
  };
  for (const QString& name : sortedNames(users.keys())) addStarred(name, users.value(name));
  if (!users.isEmpty()) separator();
  if (!defaultName.isEmpty()) add(defaultName, defaultUUID, true);
  for (const QString& name : sortedNames(factoryNames)) addStarred(name, factories.value(name));
  if (!factoryNames.isEmpty()) separator();
  // The map's keys are names, so the search goes over its values, the ids. A factory style as the
  // current one gives false and leaves the update command disabled.
  const bool currentIsUser = !current.isEmpty() && std::find(users.cbegin(), users.cend(), current) != users.cend();
  add(tr("Update Style With Current Settings"), kUpdateStyleMenuCommand, currentIsUser && mCurrentStyleModified);
  add(tr("Save New Style..."), kSaveStyleMenuCommand, true);
  add(tr("Delete a Style..."), kDeleteStyleMenuCommand, !users.isEmpty());
  return entries;
}

void ZRCoreStackPane::initStylesMenu(QMenu* menu) {
  if (!menu) return;
  menu->clear();
  // Without the settings service there are no styles to offer or to keep.
  menu->setEnabled(stylesAvailable());
  for (const StyleMenuEntry& entry : createMenuMapForStyles()) {
    if (entry.text.isEmpty()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(entry.text);
    // The data holds the style id or the command, and onStyleMenuTriggered reads it back. The text
    // would not do, as it may carry a star and doubled "&" characters.
    action->setData(entry.command);
    action->setCheckable(true);
    action->setEnabled(entry.enabled);
    action->setChecked(entry.checked);
  }
}

// ---- Preview and apply ------------------------------------------------------------------------------

void ZRCoreStackPane::styleApplied(bool reloadAgain) {
  if (mBundle && mBundle->maskGroup() && mBundle->maskGroup()->hasGradientMasks()) mBundle->invalidateBrushImage();
  // The flag stays up for the whole sequence, so code run by these calls can tell a style's reload
  // from any other. An early return added in between would leave it set.
  mInStyleReload = true;
  reload();
  stackChanged(false);
  // The repeat comes after stackChanged, so for a bundle on auto adjust the controls are read
  // again from what the bundle holds by then.
  if (reloadAgain && mBundle && mBundle->autoAdjust()) reload();
  mInStyleReload = false;
}

void ZRCoreStackPane::undoStylePreview() {
  // Nothing happens without a pending preview, so callers need not ask first.
  if (!mStylePreview) return;
  // The member is cleared before the undo and the reload, so a call that comes back here meanwhile
  // finds no preview and cannot undo or delete it twice.
  ZRCoreStackCmdBundleChange* preview = std::exchange(mStylePreview, nullptr);
  preview->undo();
  delete preview;
  mInStyleReload = true;
  reload();
  stackChanged(false);
  mInStyleReload = false;
}

void ZRCoreStackPane::onStyleChanging(const QString& uuid) {
  // Moving from a style onto one of the menu's commands takes the preview back, so the command
  // acts on the bundle's real values.
  if (isEditingStyleMenuCommand(uuid)) {
    undoStylePreview();
    return;
  }
  if (!mBundle) return;
  CFMutableDictionaryRef info = createStyleFromStyleID(uuid);
  if (!info) return;
  // The command is made for the first style previewed and reused for the next ones. Moving over
  // styles A, B and C thus keeps the values from before A as the original, and one undo leads back
  // to them.
  if (!mStylePreview) {
    mStylePreview = new ZRCoreStackCmdBundleChange(mStackCtrlr, ZRCoreStackGroupFromBundle(mBundle), mBundle);
    mStylePreview->loadOrigInfoFromBundle(mBundle);
    if (mBundle->maskGroup()) mStylePreview->loadOrigMaskFromBundle(mBundle);
  }
  // The present mask is reset before the reload only when the style brings a mask of its own; for
  // a style without one this step leaves it alone.
  if (mBundle->maskGroup() && ZRCoreStackBundle::infoHasMask(info)) mBundle->resetMask();
  const int32_t result = mBundle->reloadInfo(info);
  CFRelease(info);
  // The preview stays pending after a failed reload, so leaving the entry still restores the
  // original values.
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  updateStyleChanging(mBundle);
  styleApplied(true);
}

void ZRCoreStackPane::onStyleChanged(const QString& uuid) {
  (void)uuid;
  // The id plays no part: what gets committed is the state the last onStyleChanging left in the
  // bundle. Without a preview there is nothing to commit.
  if (!mStylePreview) return;
  // Ownership moves out of the member first, so the undoStylePreview that follows when the menu
  // closes does not take back the committed change.
  ZRCoreStackCmdBundleChange* command = std::exchange(mStylePreview, nullptr);
  command->loadInfoFromBundle(mBundle);
  if (mBundle->maskGroup()) command->loadMaskFromBundle(mBundle);
  // The bundle already holds the new values when the command is pushed, and this flag records
  // that.
  command->applied = true;
  pushCommand(command);
  styleApplied(true);
  onStyleUpdateButtonTextIfModified();
}

void ZRCoreStackPane::onStyleMenuDismissed() { undoStylePreview(); }

void ZRCoreStackPane::onStyleMenuTriggered(QAction* action) {
  if (!action) return;
  const QString command = action->data().toString();
  // The commands are sorted out before the rest, which treats the string as a style id.
  if (command == kUpdateStyleMenuCommand) return doUpdateStyle();
  if (command == kSaveStyleMenuCommand) return doSaveStyle();
  if (command == kDeleteStyleMenuCommand) return doDeleteStyle();
  // The menu reports its closing before the choice; a preview still pending goes first.
  undoStylePreview();
  if (!mBundle) return;
  CFMutableDictionaryRef info = createStyleFromStyleID(command);
  if (!info) return;  // gone or unreadable: nothing changes
  auto* change = new ZRCoreStackCmdBundleChange(mStackCtrlr, ZRCoreStackGroupFromBundle(mBundle), mBundle);
  // The original is read after undoStylePreview, so it holds the values from before any hovering;
  // read earlier, an undo would lead back to the previewed style.
  change->loadOrigInfoFromBundle(mBundle);
  // Asked once before the reload, so the old and the new mask are either both recorded or both
  // left out.
  const bool masked = mBundle->maskGroup() != nullptr;
  if (masked) change->loadOrigMaskFromBundle(mBundle);
  const int32_t result = mBundle->reloadInfo(info);
  CFRelease(info);
  if (result != kZRNoErr) {
    delete change;
    PC_LOGGED(result);
    return;
  }
  change->loadInfoFromBundle(mBundle);
  if (masked) change->loadMaskFromBundle(mBundle);
  change->applied = true;
  pushCommand(change);
  styleApplied(true);
  onStyleUpdateButtonTextIfModified();
}

// ---- Modified state ---------------------------------------------------------------------------------

void ZRCoreStackPane::onStyleUpdateButtonTextIfModified() {
  // The state is worked out afresh on each call: a new bundle of the same class is loaded with the
  // stored style and compared with the pane's bundle. Without a style id, or when the style is
  // gone, it stays false.
  mCurrentStyleModified = false;
  QString name;
  const QString id = mBundle ? mBundle->presetStyleID() : QString();
  if (ZRNDPresetWrapper* style = id.isEmpty() ? nullptr : findStyleByIDCopy(id)) {
    ZRCoreStackBundle* fresh = nullptr;
    const int32_t made = ZRCoreStackCtrlr::createBundleInstance(
        ZRCoreStackCtrlr::bundleInfoWithClassID(groupClassIDOf(mBundle), mBundle->classID()), fresh);
    if (made == kZRNoErr && fresh) {
      // When the style's data cannot be read, the comparison below runs against the new bundle's
      // default values.
      if (CFMutableDictionaryRef info = createStyleFromPreset(style)) {
        fresh->reloadInfo(info);
        CFRelease(info);
      }
      name = style->name();
      // Any difference counts, so setting a changed value back to the style's own clears the
      // modified state again.
      mCurrentStyleModified = *fresh != *mBundle;
    } else if (made != kUserCancelledErr) {
      PC_LOGGED(made);
    }
    if (fresh) fresh->Release();
    style->Release();
  }
  // This call is made on every path, so the row also drops its selection or mark when no style
  // applies.
  onUpdateSelectedStyle(id, name, mCurrentStyleModified);
}

void ZRCoreStackPane::onUpdateSelectedStyle(QString styleID, QString styleName, bool modified) {
  (void)styleName;
  if (mStyleButtons) mStyleButtons->setSelectedID(styleID, modified);
}

// ---- The style row ------------------------------------------------------------------------------------

void ZRCoreStackPane::initializeStyleButtonsIfNecessary() {
  // The group is looked up by type, whatever its name or depth; a pane without one has no style
  // row and is done here.
  mStyleButtons = findChild<MavrelToolButtonGroup*>(QString(), Qt::FindChildrenRecursively);
  if (!mStyleButtons) return;
  mStyleButtons->prepare();
  const bool available = stylesAvailable();
  for (MavrelToolButtonItem* button : mStyleButtons->toolButtons()) {
    // A row shown again after the pane reloaded is wired once.
    button->disconnect(this);
    // A button is tied to a style by its text, which must equal a factory style's name apart from
    // case.
    ZRNDPresetWrapper* style = available ? findStyleByNameCopy(button->text(), true) : nullptr;
    if (style && !style->uuid().isEmpty()) {
      button->setID(style->uuid());
      button->setName(button->text());
      connect(button, &MavrelToolButtonItem::valueChanging, this,
              [this](MavrelToolButtonItem*, const QString& id) { onStyleChanging(id); });
      connect(button, &MavrelToolButtonItem::valueChanged, this,
              [this](MavrelToolButtonItem*, const QString& id) { onStyleChanged(id); });
      // Resting on a style and moving on without a click leaves the values as they were.
      connect(button, &MavrelToolButtonItem::valueLeft, this, [this](MavrelToolButtonItem*) { onStyleMenuDismissed(); });
      button->setEnabled(true);
    } else if (available && button->styleMenu()) {
      // The menu is filled each time the button asks for it, so styles saved or deleted since then
      // show without wiring the row again.
      connect(button, &MavrelToolButtonItem::createArrayMenu, this, &ZRCoreStackPane::groupButtonCreateMenu);
      connect(button, &MavrelToolButtonItem::triggerMenu, this,
              [this](MavrelToolButtonItem*, QAction* action) { onStyleMenuTriggered(action); });
      connect(button, &MavrelToolButtonItem::dismissMenu, this,
              [this](MavrelToolButtonItem*, const QString&) { onStyleMenuDismissed(); });
      connect(button, &MavrelToolButtonItem::valueChanging, this,
              [this](MavrelToolButtonItem*, const QString& id) { onStyleChanging(id); });
      connect(button, &MavrelToolButtonItem::valueChanged, this,
              [this](MavrelToolButtonItem*, const QString& id) { onStyleChanged(id); });
      button->setEnabled(true);
    } else {
      // A button with no matching factory style and no menu has nothing to apply.
      button->setEnabled(false);
    }
    if (style) style->Release();
  }
  // Qt can recognise a repeated connection only for a member function. The lambdas above cannot be
  // made unique, which is why the buttons are disconnected first instead.
  connect(this, &ZRCoreStackPane::modelChanged, this, &ZRCoreStackPane::onStyleUpdateButtonTextIfModified,
          Qt::UniqueConnection);
}

void ZRCoreStackPane::groupButtonCreateMenu(MavrelToolButtonItem* button, QMenu* menu) {
  (void)button;
  initStylesMenu(menu);
}

// ---- Update, save, delete ---------------------------------------------------------------------------

QWidget* ZRCoreStackPane::stylesDialogParent() const {
  return mController ? mController->dialogParent() : nullptr;
}

void ZRCoreStackPane::doUpdateStyle() {
  ZRNDPresetWrapper* style = mBundle ? findStyleByIDCopy(mBundle->presetStyleID()) : nullptr;
  if (!style) return;
  if (style->name().isEmpty()) {
    style->Release();
    return;
  }
  MavrelMessageBox box(stylesDialogParent());
  box.setWindowTitle(tr("Update Style"));
  box.setText(tr("Update Style?"));
  box.setInformativeText(tr("Would you like to update the %1 style with the current settings?").arg(style->name()));
  box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  // Only the label changes: the button keeps its Save role, so the result is still compared with
  // Save.
  if (QAbstractButton* save = box.button(QMessageBox::Save)) save->setText(tr("Update"));
  if (box.exec() == QMessageBox::Save) {
    if (CFDataRef data = createCurrentStyleData()) {
      CFDataRef before = style->data();
      // The old data is held over the setData call so it can be put back if saving fails; the
      // matching release is at the end of this block.
      if (before) CFRetain(before);
      style->setData(data);
      CFRelease(data);
      const int32_t result = mNDService->savePreset(style, false);
      if (result != kZRNoErr) {
        // The stored style stays as it was; so does the record the pane compares with.
        STYLE_LOGGED(result);
        style->setData(before);
      }
      if (before) CFRelease(before);
    }
    onStyleUpdateButtonTextIfModified();
  }
  style->Release();
}

void ZRCoreStackPane::doSaveStyle() {
  ZRCoreSaveStyleDialog dialog(stylesDialogParent(), this);
  // The bundle is tested after the dialog closes, because its event loop may have changed the
  // pane's state in the meantime.
  if (dialog.exec() != QDialog::Accepted || !mBundle) return;
  CFDataRef data = createCurrentStyleData();
  ZRNDPresetWrapper* style = createNewUserStyle(dialog.getName(), data);
  if (data) CFRelease(data);
  if (!style) return;
  if (!style->uuid().isEmpty()) {
    // Kept for the failure path, which puts this id back.
    const QString previous = mBundle->presetStyleID();
    // The id must be on the bundle before the data is made again, since createCurrentStyleData
    // archives the bundle as it stands. This second archive replaces the one createNewUserStyle
    // saved.
    mBundle->setPresetStyleID(style->uuid());
    // The stored data names the style it belongs to.
    if (CFDataRef own = createCurrentStyleData()) {
      style->setData(own);
      CFRelease(own);
    }
    const int32_t result = mNDService->savePreset(style, true);
    if (result != kZRNoErr) {
      // The new style holds the values without its own id; the bundle keeps naming the
      // style it was set from.
      STYLE_LOGGED(result);
      ZRLogUTF8("ZRCoreStackPane: the style '%s' was made, but not saved with its id (%d)\n",
                style->name().toUtf8().left(100).constData(), result);
      mBundle->setPresetStyleID(previous);
    }
    onStyleUpdateButtonTextIfModified();
  }
  style->Release();
}

void ZRCoreStackPane::doDeleteStyle() {
  ZRCoreDeleteStyleDialog dialog(stylesDialogParent(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A refused or failed deletion leaves the bundle's style id and the pane untouched.
  if (!deleteUserStyle(dialog.presetStyleID())) return;
  // The bundle's id is cleared only if it names the deleted style, so the update below does not
  // look for a style that is gone.
  if (mBundle && dialog.presetStyleID() == mBundle->presetStyleID()) mBundle->setPresetStyleID(QString());
  reload();
  onStyleUpdateButtonTextIfModified();
}
