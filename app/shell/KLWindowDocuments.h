// KLWindowDocuments: the main window's documents. A newly opened document gets a tab of its
// own, the current document follows the selected tab, and saving and closing the current
// document ask the user where needed. The window hands the document manager's requests
// (KLDocWindow) on to it; its navigator and preview badge follow the tabs through the
// hooks it gives.
//
// Main thread only.
#pragma once

#include "KLServiceAsk.h"

#include <QMetaObject>

#include <functional>
#include <stdint.h>

class KLDoc;
class KLDocMgr;
class KLDocTab;
class KLDrawMgr;
class KLHostConfig;
class KLSaveInfo;
class QTabWidget;
class QWidget;

class KLWindowDocuments {
 public:
  // What else of the window comes and goes with a document's tab.
  struct Hooks {
    std::function<void(KLDoc*)> tabAdded;     // the tab exists, before it is selected
    std::function<void(KLDoc*)> tabRemoving;  // the tab is still there
  };

  // `window` is the parent of the questions asked and of the save dialogs; the documents
  // are those `docs` answers, drawn by what `draws` answers, and the questions are asked in
  // the name of the product `config` describes (it outlives this part).
  KLWindowDocuments(QWidget& window, KLServiceAsk<KLDocMgr&> docs, KLServiceAsk<KLDrawMgr&> draws,
                    const KLHostConfig& config, Hooks hooks)
      : mWindow(window), mDocs(std::move(docs)), mDraws(std::move(draws)), mConfig(config), mHooks(std::move(hooks)) {}
  KLWindowDocuments(const KLWindowDocuments&) = delete;
  KLWindowDocuments& operator=(const KLWindowDocuments&) = delete;
  ~KLWindowDocuments();

  // The documents environment: the tab widget (owned by whoever takes it in).
  QWidget* createEnvironment();
  QTabWidget* tabs() const { return mTabs; }
  KLDocTab* tab(int index) const;
  // -1 when the document has no tab.
  int indexOf(KLDoc* doc) const;

  // A document the manager has just opened: in a tab of its own, selected, when `inTab`;
  // one that has its tab already (opened again) only has that tab selected.
  void show(KLDoc* doc, bool inTab);
  void removeTab(int index);
  // Saves through the document queue; a failure offers Retry, Save As and Cancel. Save-as
  // asks for the path. 0, 1007 when cancelled, or the failure.
  int32_t save(KLDoc* doc, KLSaveInfo& info);
  // Closes the current document without asking.
  void closeCurrent();
  // Save, Don't Save or Cancel for a current document with unsaved changes: true when it
  // is closed.
  bool verifyWithUser();

 private:
  void onTabChanged(int index);

  QWidget& mWindow;
  const KLServiceAsk<KLDocMgr&> mDocs;
  const KLServiceAsk<KLDrawMgr&> mDraws;
  const KLHostConfig& mConfig;
  Hooks mHooks;
  QTabWidget* mTabs = nullptr;  // the environment, a page of the window's stack
  // The selected tab's document is made current; cut when this part goes, since the tabs
  // are deleted later, with the window's widgets.
  QMetaObject::Connection mTabChanged;
};
