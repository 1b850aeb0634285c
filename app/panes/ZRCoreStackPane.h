// ZRCoreStackPane: the base of every filter pane of the editing module. A pane shows the
// controls of one stack bundle. Its subclass brings a form with named widgets and hands
// the base a JSON control map, an array of entries that each bind one widget to one
// parameter of one stack item of the bundle:
//
//   [{"widget": "exposureSlider", "label": "exposureLabel", "stack_item": "ZRCoreFilterToneEnhancer",
//     "key": "ToneEnhancerExposure", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"}, ...]
//
// Keys: "widget" (required; object name of a descendant widget), "label" (a descendant
// MavrelLabel), "stack_item" (required; a class id the bundle resolves, "blending_options"
// for its blending-options item), "key" (the parameter; never empty), "item_type"
// (required; ZRCoreStackPaneItemType), "range" (sliders only; ZRCoreStackPaneRangeType),
// "item_value_type" ("string": a combo edits a string parameter), "gradient_colors"
// (stops of a slider track, IZRSliderWidget) and "scale" (position = value × scale, 100 by
// default). A labelled entry may also carry its row's words ("text", "tip", "field_tip"),
// which the form's ZRCorePaneMapRows reads and binding passes over. A bundle with blending
// options gets the seven blending controls of ZRCoreStackOptionsWidget appended to its
// map. A map that is not JSON gives 1005; every other fault of an entry gives 1016 and
// ends the map there (the bindings made before it stay).
//
// From the map the base moves values both ways: reload() shows the bundle's values with
// the widgets' signals blocked; a gesture on a widget writes the parameter live inside one
// live update of the stack controller and ends as exactly one bundle-change command on
// the module's undo stack (a slider drag from press to release, a combo choice however
// many entries were previewed, a check box toggle, a label double click that resets one
// parameter, the on/off box, a blending reset, a colour picked with the range dropper).
// Live steps push nothing. A combo chosen without a preview (by the keyboard) takes its
// snapshot first and writes the chosen value before its command is pushed.
//
// Bundles with blending options also get a mask button and a blending button in the pane
// header and the masking and blending options widget at the top of the pane.
//
// The pane holds one reference on its bundle; a command it opened and never pushed (a
// range-dropper drag cut short) is deleted with the pane. Reference counted (CBaseCore) or
// deleted as a widget. Main thread.
#pragma once

#include "ZRCoreStackPaneItemDesc.h"
#include "ZRCoreStackPaneParams.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRColor.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QJsonDocument>
#include <QPointer>
#include <QVector>

#include <stdint.h>
#include <vector>

class HBXAssetCollection;
class HBXAssetItem;
class HBXAssetMgr;
class HBXHost;
class HBXUndoStack;
class MavrelBlendToolButton;
class MavrelButton;
class MavrelHSliderEditWidgetBase;
class MavrelMaskToolButton;
class MavrelResetToolButton;
class MavrelSteppedHSliderDoubleEditWidgetBase;
class MavrelToolButtonGroup;
class MavrelToolButtonItem;
class MavrelSteppedHSliderEditWidgetBase;
class IPaneController;
class PCEmitter;
class IPaneToolSessions;
class QAbstractButton;
class QAction;
class QComboBox;
class QMenu;
class MavrelComboBox;
class ZRCoreStackBundle;
class ZRCoreStackCmdBundleChange;
class ZRCoreStackCtrlr;
class ZRCoreStackGroup;
class ZRCoreStackOptionsWidget;
class ZRNDPresetWrapper;
class ZRNDService;

class ZRCoreStackPane : public MavrelPaneControlsWidget, public CBaseCore {
  Q_OBJECT

 public:
  explicit ZRCoreStackPane(QWidget* parent = nullptr);
  ~ZRCoreStackPane() override;

  // Takes the bundle (retained) and the collaborators from the parameters, shows the
  // on/off box unless the bundle is permanent and cannot be disabled, inserts the masking
  // and blending options widget for a bundle with blending options and wires the form's
  // "resetButton". 0.
  virtual int32_t initialize(ZRCoreStackPaneParams& params);
  // The registry moved the pane to another personality controller: takes its stack
  // controller and controller; the bundle and the bindings stay. 0.
  virtual int32_t reinitialize(ZRCoreStackPaneParams& params);
  // Shows the bundle's values in every bound widget without emitting their signals, then
  // the on/off box and the pane's enabled state. 0.
  virtual int32_t reload();
  // The user has just added the pane's filter (it was not read from a document or a
  // preset): a pane whose filter would start choosing nothing makes its first choice.
  virtual void bundleInserted() {}
  // Header widgets for the pane frame: the mask button (bundles with blending options;
  // else null), and the blending button beside the delete button (else the delete button
  // alone). The frame takes them over.
  virtual QWidget* leftWidget();
  virtual QWidget* rightWidget();

  // The bindings (control-map text or a parsed map): 0, 1005 for text that is not JSON,
  // 1016 for a faulty entry.
  int32_t initCtrls(ZRCoreStackBundle* bundle, const char* controlMap);
  int32_t initCtrls(ZRCoreStackBundle* bundle, const QJsonDocument& controlMap);

  void setBundle(ZRCoreStackBundle* bundle);
  ZRCoreStackBundle* bundle() const { return mBundle; }    // lent
  ZRCoreStackGroup* group() const { return mGroup; }       // lent
  ZRCoreStackCtrlr* stackCtrlr() const { return mStackCtrlr; }
  HBXUndoStack* undoStack() const { return mUndoStack; }
  IPaneController* controller() const { return mController; }
  IPaneToolSessions* toolController() const { return mToolController; }
  PCEmitter* emitter() const { return mEmitter; }
  // The host's extras manager (null without a host), taken by initialize.
  HBXAssetMgr* assetMgr() const { return mAssetMgr; }
  int32_t displayWeight() const { return mDisplayWeight; }
  bool paneOption() const { return mPaneOption; }
  bool wholeStackLiveUpdate() const { return mWholeStackLiveUpdate; }
  const QString& styleCategoryType() const { return mStyleCategoryType; }
  const QString& styleCategoryName() const { return mStyleCategoryName; }
  const QString& pluginID() const { return mPluginID; }
  ZRCoreStackOptionsWidget* optionsWidget() const { return mOptionsWidget; }
  MavrelMaskToolButton* maskButton() const { return mMaskButton; }
  MavrelBlendToolButton* blendingButton() const { return mBlendingButton; }
  MavrelResetToolButton* deleteButton() const { return mDeleteButton; }
  bool liveUpdateOn() const { return mLiveUpdateOn; }
  // The command a range-dropper drag opened and has not pushed yet (lent), or null.
  ZRCoreStackCmdBundleChange* pendingCommand() const { return mPendingCommand; }

  // The bindings in control-map order (lent).
  const QVector<ZRCoreStackPaneItemDesc*>& bindings() const { return mBindings; }
  ZRCoreStackPaneItemDesc* bindingForWidget(const QObject* widget) const;
  // The binding whose widget has the object name (the last in map order), or null.
  ZRCoreStackPaneItemDesc* itemForKey(const QString& name) const;
  // The "FilterParams" entry of a filter description whose "FilterParameterName" is the
  // key (lent), or null.
  static CFDictionaryRef findParamsForKey(CFDictionaryRef filterInfo, CFStringRef key);

  // Slider set-up: "Automatic" ranges from the parameter table; a double slider's table
  // from a range and a step; an integer slider's table from anchors with a number of
  // steps between neighbours.
  void setupRegularSlider(ZRCoreStackPaneItemDesc* binding, MavrelHSliderEditWidgetBase* slider);
  static void populateSliderRange(MavrelSteppedHSliderDoubleEditWidgetBase* slider, float minimum, float maximum,
                                  double step);
  static void populateSteppedSliderRanges(MavrelSteppedHSliderEditWidgetBase* slider, std::vector<int>& stops,
                                          int stepsPerInterval);

  // Combo entries may carry their parameter values as dynamic properties "MenuEntry0",
  // "MenuEntry1", ...; an entry without one stands for its index. ValueToIndex answers
  // the first entry of the value, or -1 when no entry has it.
  static int comboBoxIndexToValue(QComboBox* combo, int index);
  static int comboBoxValueToIndex(QComboBox* combo, int value);

  // Fills an empty film grain combo (fewer than two entries): "None" with the empty name,
  // then one entry per grain picture of the grain folder, shown without its suffix and
  // carrying the file name the filter takes.
  static void populateFilmGrainComboBox(MavrelComboBox& combo);

  // The gesture steps (see the class comment).
  void itemDescSetupInfo(ZRCoreStackPaneItemDesc* binding);
  void beginLiveUpdate();
  bool endLiveUpdate();
  void handleUndoRedo(ZRCoreStackPaneItemDesc* binding);

  // Masking and blending.
  int32_t insertMaskingAndBlendingOptionsWidget();
  // Appends the blending controls' entries: 0, 1005 when their map does not parse.
  static int32_t appendMaskingAndBlendingOptions(QJsonArray& controlMap);
  void updateMaskingOptionsThumbnail();
  void makeMask(ZRCoreStackBundle* bundle);
  void onMaskingButtonClicked(ZRCoreStackBundle* bundle);
  // Sets the blending options' apply colour and the custom-colour apply type.
  static void setBlendingOptionsApplyColor(ZRCoreStackBundle* bundle, const ZRColor& color);

  // Hooks with their base behaviour.
  virtual void onResetClicked();
  virtual void onBlendingOptionsResetButtonClicked();
  virtual void onBlendingOptionsRangeDropperClicked(bool checked);
  virtual void onBlendingOptionsRangeDropperChanging(const ZRColor& color);
  virtual void onBlendingOptionsRangeDropperChanged(const ZRColor& color);
  virtual void onBlendingOptionsRangeDropperClear();
  // The bundle's undo snapshot (+1 into `info`).
  virtual void createInfoUndo(CFMutableDictionaryRef& info);
  // After every live slider write; nothing in the base.
  virtual void sliderValueChanging(ZRCoreStackPaneItemDesc* binding);
  // After every committed change, before modelChanged; nothing in the base.
  virtual void itemDescChanged(ZRCoreStackPaneItemDesc* binding);
  // Writes a combo's value (integer or string parameter of the binding's key).
  virtual void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value);
  virtual void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString text);
  // The live write and the commit of a combo gesture.
  virtual void comboBoxChanging(QComboBox* combo, int value);
  virtual void comboBoxChanged(QComboBox* combo);
  // After a combo commit's write: the options widget refreshes a blending combo.
  virtual void comboBoxChanged(ZRCoreStackPaneItemDesc* binding);
  virtual void updateStyleChanging(ZRCoreStackBundle* bundle);
  virtual void enableDisablePasteButton();
  virtual void setMaskingOptionsThumbnails(const QPixmap& thumbnail, const QPixmap& icon);
  virtual QSize maskingOptionsThumbnailSize();

  // ---- Extras (ZRCoreStackPaneAssets.cpp) ----------------------------------------------
  // The texture and border collections of the extras manager. The pane takes one
  // reference on a collection the first time it fills a combo from it and gives it back
  // when it goes. Names from the bundle are only ever looked up in a collection: whatever
  // a name says, it never becomes a file path here.
  //
  // Category combos list the factory categories (item data false), then under a heading
  // ("--- My Textures ---", "--- My Borders ---") the user's own (item data true); item
  // combos list one category's items with each item's name as its data. Without an
  // extras manager the combos are emptied.
  void populateTexturesCategoryComboBox(QComboBox* combo);
  void populateTexturesNameComboBox(const QString& category, bool user, QComboBox* combo);
  void populateBordersCategoryComboBox(QComboBox* combo);
  void populateBordersNameComboBox(const QString& category, bool user, QComboBox* combo);
  // Takes the collection anew from the extras manager (it may have changed on disk) and
  // looks the item up: found, the name becomes the item's name; otherwise category, name
  // and user flag become those of the first item of the first category that has one.
  // Textures: the item (+1), or null with the arguments untouched when the collection
  // has no item at all. Borders: 0, or 1026 (logged) with the arguments untouched.
  HBXAssetItem* reloadTexturesAsset(QString& category, QString& name, bool& user);
  int32_t reloadBordersAsset(QString& category, QString& name, bool& user);
  // The collections held (lent), or null.
  HBXAssetCollection* textureCollection() const { return mTextureCollection; }
  HBXAssetCollection* borderCollection() const { return mBorderCollection; }

  // ---- Styles (ZRCoreStackPaneStyles.cpp) ---------------------------------------------------
  // A style is a saved set of the bundle's values, a preset of usage 3 in the settings
  // service, in one style category per bundle kind and module. The pane offers them in a
  // style menu: resting on a style previews it, choosing one applies it as one undo step,
  // and the user saves, updates and deletes styles of their own there. Style data is the
  // bundle's archive dictionary with "Version" 11 as an XML property list; it is read
  // back through the bundle's own loading (unknown filters refused, values clamped to
  // the parameter table), and a develop style leaves the blending options alone.
  static constexpr int32_t kStylePresetVersion = 11;
  static const QString kUpdateStyleMenuCommand;  // "update_style_menu_command"
  static const QString kSaveStyleMenuCommand;    // "save_style_menu_command"
  static const QString kDeleteStyleMenuCommand;  // "delete_style_menu_command"
  static bool isEditingStyleMenuCommand(const QString& command);
  // One entry of the style menu; an empty text is a separator.
  struct StyleMenuEntry {
    QString text;  // every "&" doubled, so no mnemonic is formed
    QString command;
    bool enabled = true;
    bool checked = false;
  };
  // Takes the settings service of the pane's controller and makes sure the category exists: 0 (also when
  // there is no controller or no service: the styles are then off); 1005 when a text is empty; the
  // service's failure otherwise.
  int32_t startupNDService(const QString& categoryName, const QString& categoryType);
  void releaseNDService();
  // Whether the styles work: the service was had and the category exists.
  bool stylesAvailable() const { return mNDService && !mStyleCategoryUUID.isEmpty(); }
  const QString& styleCategoryUUID() const { return mStyleCategoryUUID; }
  bool isStyleVisibleToUser() const;
  QStringList pluginIDsForGroup() const;
  // +1 or null; the caller releases.
  ZRNDPresetWrapper* findStyleByIDCopy(const QString& uuid) const;
  // The first style of the category whose name equals `name` ignoring case and whose
  // factory flag is `factory`.
  ZRNDPresetWrapper* findStyleByNameCopy(const QString& name, bool factory) const;
  ZRNDPresetWrapper* findDefaultStyleCopy() const;
  // Name → uuid of the category's user and factory styles.
  void getStylesByType(QMap<QString, QString>& userStyles, QMap<QString, QString>& factoryStyles) const;
  // The style data of the bundle's present values (+1), or null.
  CFDataRef createCurrentStyleData() const;
  // A new user style saved in the service (+1), or null (no data, an empty name, no
  // category, or the save failed).
  ZRNDPresetWrapper* createNewUserStyle(const QString& name, CFDataRef data);
  bool deleteUserStyle(const QString& uuid);
  // The dictionary a style applies (+1), or null for a style that is gone or unreadable.
  CFMutableDictionaryRef createStyleFromStyleID(const QString& uuid) const;
  CFMutableDictionaryRef createStyleFromPreset(ZRNDPresetWrapper* style) const;
  QList<StyleMenuEntry> createMenuMapForStyles() const;
  // Fills a plain menu with the entries: checkable actions with the command as their
  // data; the menu is disabled while styles are off.
  void initStylesMenu(QMenu* menu);
  void doUpdateStyle();
  void doSaveStyle();
  void doDeleteStyle();
  // The window the style dialogs stand over: the main window of the personality's context,
  // or none for a pane without a personality.
  QWidget* stylesDialogParent() const;
  // The pointer rests on an entry (a style previews; a command entry undoes a preview).
  void onStyleChanging(const QString& uuid);
  // A previewed style is chosen: the preview becomes one undo step.
  void onStyleChanged(const QString& uuid);
  void onStyleMenuTriggered(QAction* action);
  // The menu closed: a preview left from resting on an entry is undone.
  void onStyleMenuDismissed();
  // Whether the bundle still holds the values of the style it was set from; tells
  // onUpdateSelectedStyle.
  void onStyleUpdateButtonTextIfModified();
  void updateStyleModifiedState() { onStyleUpdateButtonTextIfModified(); }
  bool currentStyleModified() const { return mCurrentStyleModified; }
  bool stylePreviewPending() const { return mStylePreview != nullptr; }
  // The style button shows the style (checked, with a star when modified); subclasses
  // show the name.
  virtual void onUpdateSelectedStyle(QString styleID, QString styleName, bool modified);
  // The form's style row (null without one), wired by initialize: a button named after a
  // factory style applies it, the menu button offers every style and the style commands,
  // any other button is off; without styles every button is off.
  void initializeStyleButtonsIfNecessary();
  MavrelToolButtonGroup* styleButtons() const { return mStyleButtons; }
  // Fills a style button's menu when it opens.
  void groupButtonCreateMenu(MavrelToolButtonItem* button, QMenu* menu);

 signals:
  // A binding's change was committed.
  void modelChanged(ZRCoreStackPaneItemDesc* binding);

 public slots:
  void onMaskingOptionsInvertButtonClicked();
  void onMaskingOptionsCopyButtonClicked();
  void onMaskingOptionsPasteButtonClicked();
  void onMaskingOptionsResetButtonClicked();

 protected slots:
  void slider_valueChanged(int position);
  void slider_valueChanging(int position);
  void checkbox_StateChanged(int state);
  void onDeleteClicked();
  void slider_valueChangedDouble(double value);
  void slider_valueChangingDouble(double value);
  void onLabelDoubleClicked();
  void comboBoxCurrentIndexChanged(int index);
  void comboBoxHighlighted(int index);
  void comboBoxHidePopup();
  void blendModeChanging(ZRBlendMode mode);
  void blendModeChanged(ZRBlendMode mode);
  void onOffChangedSlot(bool on);
  void onMaskingOrBlendingOptionsClicked();
  void onMaskingContextMenu(const QPoint& globalPos);

 protected:
  void showEvent(QShowEvent* event) override;

  // Opens the pending command of a drag (a bundle-change command with the bundle's state
  // as its before-state) unless one is open; pushes it with the bundle's state as its
  // after-state and clears it; deletes it unpushed.
  void openPendingCommand();
  void pushPendingCommand();
  void dropPendingCommand();
  // The stack controller's re-render (nothing without one).
  void stackChanged(bool wholeStack);
  // The range dropper's button of the options widget, or null.
  virtual QAbstractButton* rangeDropperButton() const;

  bool mFirstShow = true;

 private:
  // One control-map entry into a binding: 0 or the code of its first fault.
  int32_t loadBinding(ZRCoreStackBundle* bundle, const QJsonObject& entry, ZRCoreStackPaneItemDesc& binding);
  void connectBinding(ZRCoreStackPaneItemDesc* binding, QList<QWidget*>& tabFocus);
  ZRCoreStackPaneItemDesc* senderBinding() const;
  // Writes the value a combo shows for its binding: whether the parameter changed.
  bool writeComboValue(ZRCoreStackPaneItemDesc* binding, QComboBox* combo);
  void pushCommand(ZRCoreStackCmdBundleChange* command);
  // What a step made through the binding is called in the Edit menu: its label without
  // "&" and a trailing colon, or the filter's name.
  QString undoText(ZRCoreStackPaneItemDesc* binding) const;
  void connectDropperSignals(bool connect);
  void ensureDeleteButton();

  QVector<ZRCoreStackPaneItemDesc*> mBindings;             // owned, control-map order
  QHash<const QObject*, ZRCoreStackPaneItemDesc*> mByWidget;  // lent from mBindings
  HBXUndoStack* mUndoStack = nullptr;
  ZRCoreStackCmdBundleChange* mPendingCommand = nullptr;   // owned until pushed
  ZRCoreStackCtrlr* mStackCtrlr = nullptr;
  ZRCoreStackBundle* mBundle = nullptr;                    // retained
  ZRCoreStackGroup* mGroup = nullptr;
  QPointer<MavrelMaskToolButton> mMaskButton;
  QPointer<MavrelBlendToolButton> mBlendingButton;
  ZRCoreStackOptionsWidget* mOptionsWidget = nullptr;      // owned
  QPointer<MavrelResetToolButton> mDeleteButton;           // owned until a frame takes it
  QPointer<MavrelButton> mResetButton;
  bool mWholeStackLiveUpdate = false;
  int32_t mDisplayWeight = 0;
  QString mStyleCategoryType;
  QString mStyleCategoryName;
  bool mPaneOption = false;
  bool mLiveUpdateOn = false;
  bool mDropperConnected = false;
  QString mPluginID;
  // Styles: the shared service (one reference), the category's uuid, the preview command
  // of a menu gesture (owned until pushed or undone).
  void undoStylePreview();
  // The settings made after a style change: the live render and the widgets.
  void styleApplied(bool reloadAgain);
  ZRNDService* mNDService = nullptr;
  QString mStyleCategoryUUID;
  ZRCoreStackCmdBundleChange* mStylePreview = nullptr;
  MavrelToolButtonGroup* mStyleButtons = nullptr;  // a descendant, lent
  bool mCurrentStyleModified = false;
  bool mInStyleReload = false;
  HBXHost* mHost = nullptr;
  // Extras: the manager the collections came from, and one reference on each collection
  // taken (given back to that manager in the destructor).
  void releaseAssetCollections();
  HBXAssetItem* reloadAsset(HBXAssetCollection*& held, bool borders, QString& category, QString& name, bool& user);
  HBXAssetCollection* assetCollection(HBXAssetCollection*& held, bool borders);
  HBXAssetMgr* mAssetMgr = nullptr;
  HBXAssetCollection* mTextureCollection = nullptr;
  HBXAssetCollection* mBorderCollection = nullptr;
  IPaneController* mController = nullptr;
  IPaneToolSessions* mToolController = nullptr;
  PCEmitter* mEmitter = nullptr;
};
