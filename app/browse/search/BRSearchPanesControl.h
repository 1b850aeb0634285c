// BRSearchPanesControl: the filter pane and the metadata pane of the browse module. It makes
// them once at start-up, hands them to the host while the module is active (the filter pane
// in the browse panes, the metadata pane in the right panel) and takes them back when it
// goes, and keeps the two settings of which metadata page the pane shows. Main thread.
#pragma once

#include "BRSearchServices.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>

class BRFilterPane;
class BRMetaDataPane;
class BRPreview;
class HBXHost;

class BRSearchPanesControl {
 public:
  // What the panes reach of the module; each answers now, when asked.
  struct Module {
    std::function<HBXHost*()> host;
    std::function<BRPreview*()> preview;
    std::function<bool()> filterPaneExpanded;
    std::function<bool()> metaDataPaneExpanded;
    // Ties a new pane to the module's controller, which the pane asks from then on.
    std::function<void(BRFilterPane*)> initializeFilterPane;
    std::function<void(BRMetaDataPane*)> initializeMetaDataPane;
    // A connection the module cuts when it is deactivated.
    std::function<void(const QMetaObject::Connection&)> keepWhileActive;
  };

  BRSearchPanesControl(const BRSearchServices& services, Module module);

  // Made once; the host's while shown, else this part's (see deleteUnshownPanes).
  BRFilterPane* filterPane() const;
  BRMetaDataPane* metaDataPane() const;

  // Makes the panes not made yet.
  void setup();
  // Hands the panes to the host (with their expanded states; the filters start switched on
  // the first time the module runs), or takes them back.
  void show(bool show);
  // Deletes the panes no host holds; those the host holds are the host's to delete.
  void deleteUnshownPanes();

  bool isExifPaneVisible() const;
  void setExifPaneVisible(bool visible);
  bool isIptcPaneVisible() const;
  void setIptcPaneVisible(bool visible);

 private:
  const BRSearchServices mServices;
  Module mModule;
  QPointer<BRFilterPane> mFilterPane;      // the host's while shown, else this part's
  QPointer<BRMetaDataPane> mMetaDataPane;  // the host's while shown, else this part's
};
