// A print record takes its remembered values from the settings it was handed: built on a
// context of stand-ins, it reads the stand-ins' area units, writes the printer it chose into
// the stand-ins' settings (at its making and when the dialog's choice is kept), and reaches no service of the process behind them.
#include "AppTestSupport.h"
#include "FakeAppServices.h"
#include "KLPrintDriverSettings.h"
#include "KLPrintServices.h"
#include "KLPrintSettings.h"
#include "KLSettings.h"

#include <ZRQtBase/ZRServiceDoor.h>

#include <gtest/gtest.h>

namespace {

TEST(print_handed_services, TheRecordReadsAndWritesTheHandedSettingsAndReachesNoServiceOfTheProcess) {
  apptest::App();
  for (int units : {kPrintAreaUnitsCentimeters, kPrintAreaUnitsInches}) {
    SCOPED_TRACE(units);
    apptest::FakeAppServices fakes;
    KLSettings* settings = &fakes.context().settings();
    settings->mPrintAreaUnits = units;
    settings->mPrinter = QString();
    ZRServiceDoor::Watch watch;
    auto* record = new KLPrintSettings(KLPrintServices{fakes.context()});
    EXPECT_EQ(units, static_cast<int>(record->printAreaUnits));
    const QString printer = record->driverSettings->printerName();
    EXPECT_FALSE(printer.isEmpty());
    EXPECT_EQ(printer, static_cast<QString>(settings->mPrinter)) << "the first run's printer is remembered where handed";
    // The printer chosen in the dialog is remembered in the same settings.
    settings->mPrinter = QString();
    record->persistStickyItems();
    EXPECT_EQ(printer, static_cast<QString>(settings->mPrinter));
    record->Release();
    EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the handed ones";
  }
}

}  // namespace
