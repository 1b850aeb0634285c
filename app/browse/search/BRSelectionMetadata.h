// BRSelectionMetadata: the merged catalogue metadata of the photos selected in the browse
// module (one reference, or none) and the name of the selected item, as the texts the
// metadata pane shows: the merged value, "<Mixed>" where the photos differ, empty when no
// photo is selected, lists joined with ", ". Main thread.
#pragma once

#include "BRSearchServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class ZRExploreMetadataProperties;

class BRSelectionMetadata {
  Q_DECLARE_TR_FUNCTIONS(BRSelectionMetadata)

 public:
  struct Module {
    // The merged metadata changed; the pane reads the texts again at once.
    std::function<void()> changed;
  };

  BRSelectionMetadata(const BRSearchServices& services, Module module);
  ~BRSelectionMetadata();
  BRSelectionMetadata(const BRSelectionMetadata&) = delete;
  BRSelectionMetadata& operator=(const BRSelectionMetadata&) = delete;

  // Takes a reference to the new merged metadata (null allowed), lets go of the old one and
  // tells the module.
  void setSelectedMetaDataProperties(ZRExploreMetadataProperties* properties);
  bool hasSelectedMetaDataProperties() const { return mSelectedMetadata != nullptr; }
  ZRExploreMetadataProperties* selectedMetaDataProperties() const { return mSelectedMetadata; }
  // Lets go of the merged metadata without telling anyone: the module is going.
  void releaseSelectedMetaDataProperties();

  // The name of the one folder or photo of the keys; "<Mixed>" for several, empty for none.
  void updateFileName(const QList<ZRExploreKey>& keys);
  QString fileName() const { return mFileName; }

  QString dimensions() const;
  QString userComment() const;
  QString gps() const;
  QString captureDate() const;
  QString exposure() const;
  QString iso() const;
  QString exposureBias() const;
  QString focalLength() const;
  QString exposureProgram() const;
  QString flashMode() const;
  QString meteringMode() const;
  QString whiteBalance() const;
  QString model() const;
  QString lens() const;
  QString creator() const;
  QString keywords() const;
  QString jobTitle() const;
  QString contactAddress() const;
  QString contactCity() const;
  QString contactState() const;
  QString contactPostalCode() const;
  QString contactCountry() const;
  QString contactPhone() const;
  QString contactEmail() const;
  QString contactWebsite() const;
  QString headline() const;
  QString description() const;
  QString subjectCode() const;
  QString descriptionWriter() const;
  QString intellectualGenre() const;
  QString sceneCode() const;
  QString sublocation() const;
  QString locationCity() const;
  QString locationState() const;
  QString locationCountry() const;
  QString title() const;
  QString jobIdentifier() const;
  QString instructions() const;
  QString creditline() const;
  QString source() const;
  QString copyright() const;
  QString usageTerms() const;
  QString copyrightURL() const;

 private:
  const BRSearchServices mServices;
  Module mModule;
  ZRExploreMetadataProperties* mSelectedMetadata = nullptr;  // one reference, or null
  QString mFileName;
};
