// Plug-in bundles: the test bundle built beside these tests loads, its automation plays its
// filter with a token and everything lands in one history state; broken bundles are refused.
#include "ZRTestPaths.h"
#include "PSHostTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace pshosttest;

namespace {

class BundleTest : public HostTest {};

TEST_F(BundleTest, TheTestBundlePaintsANewLayerInOneHistoryState) {
  std::string error;
  ASSERT_EQ(PSEmulatorHost::LoadBundle(zrTestPath("PSHOST_TEST_BUNDLE"), error), 0) << error;
  AddDocument(Content(3, 2, 3, {u"A"}));
  // Counted after the document is added, so the states that adding it makes are not taken for the
  // play's.
  const size_t states = Doc().history.size();
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText("$com.mavrel.pshost.test.automation", &event), 0);
  std::string result;
  ASSERT_EQ(PSEmulatorHost::PlayJson(event, R"([["Nm  ", {"string": "Painted"}], ["Lvl ", {"int": 200}]])", plugInDialogSilent,
                                     result, error),
            0)
      << error;
  // The two keys passed in come back in their order, with the plug-in's own "Rslt" after them.
  EXPECT_EQ(result, R"([["Nm  ",{"string":"Painted"}],["Lvl ",{"int":200}],["Rslt",{"int":6}]])");
  const PSEmuContent& content = Doc().content;
  // Content() puts a background under the named layer "A", so the painted layer is the third, at
  // index 2.
  ASSERT_EQ(content.layers.size(), 3u);
  const PSEmuLayer& painted = content.layers[2];
  EXPECT_EQ(Name(painted), "Painted");
  EXPECT_EQ(content.TargetID(), painted.id);
  // 3 x 2 pixels at one byte a sample give 6 bytes a plane: the colour holds the "Lvl" of 200, the
  // transparency is fully opaque at 255.
  EXPECT_EQ(painted.colour[0].bytes, std::vector<uint8_t>(6, 200));
  EXPECT_EQ(painted.transparency.bytes, std::vector<uint8_t>(6, 255));
  ASSERT_EQ(Doc().history.size(), states + 1);
  EXPECT_EQ(Doc().history.back().name, u"Test Paint");
}

TEST_F(BundleTest, BrokenBundlesAreRefusedWithAReason) {
  // One folder serves all the cases below, each building on the files the one before left, so
  // their order matters.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // WriteOnly truncates, so a shorter Info.plist keeps no tail of the last one; the file is closed
  // on return, before LoadBundle reads it.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  std::string error;
  EXPECT_EQ(PSEmulatorHost::LoadBundle(folder.filePath("missing").toStdString(), error), fnfErr);
  EXPECT_EQ(PSEmulatorHost::LoadBundle(folder.path().toStdString(), error), paramErr);  // no Info.plist
  const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
  write("lib.so", "not a shared object");
  write("Info.plist", head + R"(<key>CFBundleExecutable</key><string>lib.so</string></dict></plist>)");
  // This lib.so could not be loaded either, but the error has to name the missing key.
  EXPECT_EQ(PSEmulatorHost::LoadBundle(folder.path().toStdString(), error), paramErr);
  EXPECT_NE(error.find("PSHostPlugIns"), std::string::npos) << error;
  // With the key present, even as an empty array, the load gets as far as the library.
  write("Info.plist", head + R"(<key>CFBundleExecutable</key><string>lib.so</string>
      <key>PSHostPlugIns</key><array/></dict></plist>)");
  EXPECT_EQ(PSEmulatorHost::LoadBundle(folder.path().toStdString(), error), paramErr);
  EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
  // A real shared object that lacks the named entry.
  QFile::remove(folder.filePath("lib.so"));
  // QFile::copy does not overwrite, hence the removal first.
  ASSERT_TRUE(QFile::copy(QString(zrTestPath("PSHOST_TEST_BUNDLE")) + "/libPSHostTestPlugin.so", folder.filePath("lib.so")));
  write("Info.plist", head + R"(<key>CFBundleExecutable</key><string>lib.so</string>
      <key>PSHostPlugIns</key><array><dict><key>Kind</key><string>filter</string>
      <key>Entry</key><string>NoSuchEntry</string><key>Event</key><string>x.y</string></dict></array></dict></plist>)");
  // The library itself is loadable now, so the reason must name the entry.
  EXPECT_EQ(PSEmulatorHost::LoadBundle(folder.path().toStdString(), error), paramErr);
  EXPECT_NE(error.find("NoSuchEntry"), std::string::npos) << error;
}

}  // namespace
