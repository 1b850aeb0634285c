// The places of the program that the menu tests reach as a user does, from a fresh start on
// the Trip folder: Browse's grid, Photo and Compare views, Develop, Effects and Resize on
// one of its photos.
#pragma once

#include "BrowseWindowSupport.h"
#include "DevelopSupport.h"
#include "ResizeWindowSupport.h"

#include <ostream>

namespace modplaces {

enum class Place { BrowseGrid, BrowsePhoto, BrowseCompare, Develop, Effects, Resize };

inline const char* placeName(Place place) {
  switch (place) {
    case Place::BrowseGrid: return "BrowseGrid";
    case Place::BrowsePhoto: return "BrowsePhoto";
    case Place::BrowseCompare: return "BrowseCompare";
    case Place::Develop: return "Develop";
    case Place::Effects: return "Effects";
    case Place::Resize: return "Resize";
  }
  return "";
}

inline void PrintTo(Place place, std::ostream* out) { *out << placeName(place); }

// A window test's fixture that goes to one of the places.
class PlacesTest : public wintest::WindowTest {
 protected:
  // The program started on the Trip folder, its grid shown.
  bool startOnTrip() {
    if (!devtest::prepareTrip()) return false;
    if (!launch(devtest::tripArguments())) return false;
    const bool shown = bool(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
    devtest::closeWelcome();
    return shown;
  }

  // Starts the program and goes where `place` says, as a user does.
  bool reach(Place place) {
    if (!startOnTrip()) return false;
    switch (place) {
      case Place::BrowseGrid:
        return true;
      case Place::BrowsePhoto:
        return wintest::showInPhotoView(QStringLiteral("IMG_2.jpg"));
      case Place::BrowseCompare: {
        if (!wintest::selectInGrid({QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")})) return false;
        QAbstractButton* compare = wintest::button(QStringLiteral("Compare"));
        if (compare == nullptr) return false;
        wintest::click(compare);
        return wintest::waitUntil([] { return wintest::browse()->isCompareView(); }, 10000);
      }
      case Place::Develop:
        if (!devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg"))) return false;
        devtest::waitForPicture();
        return true;
      case Place::Effects:
        if (!devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg"))) return false;
        devtest::waitForPicture();
        wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
        return wintest::waitUntil([] {
          return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() &&
                 wintest::named(QStringLiteral("addButton")) != nullptr;
        });
      case Place::Resize:
        if (!devtest::clickCell(QStringLiteral("IMG_2.jpg"))) return false;
        wintest::click(devtest::moduleButton(QStringLiteral("Resize")));
        return wintest::waitUntil([] {
          MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
          return size != nullptr && size->isVisible();
        });
    }
    return false;
  }

  // Back in Browse after an editing module left.
  static bool backInBrowse() {
    return wintest::waitUntil([] {
      MavrelModuleButton* browse = devtest::moduleButton(QStringLiteral("Browse"));
      return browse != nullptr && browse->isChecked() && wintest::browse() != nullptr;
    });
  }
};

}  // namespace modplaces
