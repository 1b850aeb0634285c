// KLToolViewCtrlr: runs the main window's tool well, a vertical bar of tool buttons with a
// stack beside it that shows the option bar of the chosen tool. Modules hand their
// (button, option bar) pairs to the main window, which passes them here. A click shows the
// button's option bar; every button is enabled only while its tool can work on the
// targeted layers of the current document, and a press on a tool that cannot is stopped
// with a word why (in the Layers module the user may simplify the smart layer instead).
//
// The buttons and bars stay the modules'; the well borrows them between addTool and
// removeTool. Main thread only (widgets and modal boxes).
#pragma once

#include "KLToolServices.h"
#include "KLToolViewEntry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>

class KLDoc;
class KLPluginMgr;
class MavrelNestedToolButton;
class MavrelToolButton;
class MavrelToolOptionsBar;
class MavrelVToolbar;
class QSignalMapper;
class QStackedWidget;
class QWidget;

typedef QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*>> KLToolViewToolList;

class KLToolViewCtrlr : public QObject {
  Q_OBJECT

 public:
  // The well asks the tools' `services` (copied): the current document, the module manager,
  // the product's name.
  explicit KLToolViewCtrlr(const KLToolServices& services) : mServices(services) {}
  ~KLToolViewCtrlr() override;

  // `parent` is the parent of the messages; the well's bar and its option stack: 0.
  int32_t initialize(QWidget* parent, MavrelVToolbar* toolbar, QStackedWidget* optionsStack);
  void shutdown();
  // The module manager whose current module the rules ask about (the services' unless set).
  // Out of line: the guarded pointer needs the whole manager class, which this header only
  // declares.
  void setPluginMgr(KLPluginMgr* manager);

  int32_t addTool(MavrelToolButton* button, MavrelToolOptionsBar* bar);
  void addToolAndSeparator(MavrelToolButton* button, MavrelToolOptionsBar* bar);
  void removeTool(MavrelToolButton* button, MavrelToolOptionsBar* bar);
  void addNestedTool(KLToolViewToolList* tools);
  void removeNestedTool(KLToolViewToolList* tools);

  // Checks the button of the tool and shows its option bar; an id without a button does
  // nothing.
  void setCurrentTool(HBXPreviewerToolName id);
  // Checks the button; `quiet` keeps the well's signals and the next option bar change out.
  void setCurrentToolButton(MavrelToolButton* button, bool quiet);
  // Offers to simplify the smart layer the tool cannot work on (Layers module only): true
  // once simplified and the tool chosen. `doc` is not consulted: the current document is.
  bool askSimplyLayer(KLDoc* doc, HBXPreviewerToolName id, const QString& name);
  // Enables the buttons by what the targeted layers allow, and leaves a current tool that
  // can no longer run for the pan tool.
  void updateToolStates();

  KLToolViewEntry* entryWithToolName(HBXPreviewerToolName id) const;
  int indexOfEntryWithToolName(HBXPreviewerToolName id) const;
  KLToolViewEntry* entryWithButton(MavrelToolButton* button) const;
  int indexOfEntry(MavrelToolButton* button) const;
  KLToolViewLayerInfo targetedLayerInfo(KLDoc* doc) const;
  // Fills the entry's tool id, name and rules from the button's class.
  static void toolInfoForButton(MavrelToolButton* button, KLToolViewEntry* entry);

  static bool canRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info);
  bool layersCanRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info);
  bool pluginCanRunTool(const KLToolViewEntry* entry, const KLToolViewLayerInfo& info);

  const QList<KLToolViewEntry*>& entries() const { return mEntries; }

 public slots:
  void setCurrentToolOptions(QWidget* bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KLPluginMgr* pluginMgr() const;
  void updateToolButtonStates(const KLToolViewLayerInfo& info);

  const KLToolServices mServices;
  QList<KLToolViewEntry*> mEntries;  // owned, in the order of addition
  QMap<KLToolViewToolList*, MavrelNestedToolButton*> mNestedButtons;
  QPointer<MavrelVToolbar> mToolbar;
  QPointer<QStackedWidget> mOptionsStack;
  QSignalMapper* mMapper = nullptr;  // child of the controller
  QMetaObject::Connection mMapperConnection;
  bool mSkipNextOptions = false;
  QPointer<QWidget> mParent;
  QPointer<KLPluginMgr> mPluginMgr;  // null: the services' manager
};
