#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/PSActionHelpers.h>

#include "ActionTestSupport.h"
#include "ZRTestSupport.h"

#include <PSHostAPI/PIErrors.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class FileActionsTest : public ActionTest {
 protected:
  std::string Read(const std::string& path) {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!MavrelFileUtils::LoadFromFile(path, bytes, size)) return "<none>";
    std::string text(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    return text;
  }
  void Write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(MavrelFileUtils::SaveToFile(path, text.data(), text.size())) << path;
  }
};

TEST_F(FileActionsTest, AliasesArePathsOfItemsInExistingFolders) {
  zrtest::TempFolder folder;
  char** alias = nullptr;
  // The item need not exist yet.
  ASSERT_EQ(CreateAliasFromPath(folder.path("new.tif").c_str(), &alias), 0);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(std::string(*alias, static_cast<size_t>(mHandles->GetSize(alias))), folder.path("new.tif"));
  std::string path = "kept";
  EXPECT_EQ(GetPathFromAlias(alias, path), -43);  // it cannot be resolved while it is missing
  EXPECT_EQ(path, "kept");
  Write(folder.path("new.tif"), "x");
  ASSERT_EQ(GetPathFromAlias(alias, path), 0);
  EXPECT_EQ(path, folder.path("new.tif"));
  mHandles->Dispose(alias);

  char** untouched = reinterpret_cast<char**>(8);
  EXPECT_EQ(CreateAliasFromPath("bare-name", &untouched), -1);
  EXPECT_EQ(CreateAliasFromPath(folder.path("missing/x.tif").c_str(), &untouched), -43);
  EXPECT_EQ(CreateAliasFromPath((folder.path("new.tif") + "/x").c_str(), &untouched), -120);
  EXPECT_EQ(CreateAliasFromPath(folder.path("bad\xC3").c_str(), &untouched), -148);
  EXPECT_EQ(untouched, reinterpret_cast<char**>(8));
}

TEST_F(FileActionsTest, OpeningNeedsANewDocument) {
  zrtest::TempFolder folder;
  Open(Content({u"A"}));
  const std::string path = folder.path("photo.psd");
  EXPECT_EQ(OpenDocument(path.c_str()), errPSCommandNotAvailable);  // our host opens no files
  std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], R"(play Opn  2 [["null",{"alias":")" + path + R"("}]] -> -25920)");
  // An open the host answers as done but that brings no document is a failure.
  sSPBasic = SpySuite::Install();
  SpySuite::sPretend = {C("Opn ")};
  EXPECT_EQ(OpenDocument(path.c_str()), -1);
  EXPECT_EQ(OpenDocument("no-folder"), -1);
  EXPECT_EQ(SaveDocument(), errPSCommandNotAvailable);
  EXPECT_EQ(Take().back(), "play save 2 null -> -25920");  // no descriptor at all
}

TEST_F(FileActionsTest, SavesSendFormatOptionsAndFlagsInKeyOrder) {
  zrtest::TempFolder folder;
  const std::string in = R"(["In  ",{"alias":")" + folder.path("out.x") + R"("}])";
  struct Case {
    const char* what;
    unsigned format, option, flags;
    std::string line;
  } cases[] = {
      {"JPEG", C("JPEG"), 10, 0xFFFFFFFFu,
       R"(play save 2 [["As  ",{"keys":[["EQlt",{"int":10}],["MttC",{"enum":["MttC","None"]}]],"object":"JPEG"}],)" + in +
           R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}]])"},
      {"TIFF without a four-character extension", C("TIFF"), 1, 2,
       R"(play save 2 [["As  ",{"keys":[["BytO",{"enum":["Pltf","Mcnt"]}],["LZWC",{"bool":true}]],"object":"TIFF"}],)" + in +
           R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}],["Lyrs",{"bool":true}],["EmbP",{"bool":false}]])"},
      {"Pht3", C("Pht3"), 0, 1,
       R"(play save 2 [["As  ",{"keys":[["$maximizeCompatibility",{"bool":true}]],"object":"Pht3"}],)" + in +
           R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}],["Lyrs",{"bool":false}],["EmbP",{"bool":true}]])"},
      {"another format, no options", C("PNGF"), 5, 0xFFFFFFFFu,
       R"(play save 2 [["As  ",{"keys":[],"object":"PNGF"}],)" + in + R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}]])"},
      {"the document's own format", 0, 0, 0xFFFFFFFFu, "play save 2 [" + in + R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}]])"},
  };
  for (const Case& c : cases) {
    Open(Content({u"A"}));
    // Our host converts no depths: taken as done, so that the JPEG save goes on.
    sSPBasic = SpySuite::Install();
    SpySuite::sPretend = {C("CnvM")};
    EXPECT_EQ(SaveDocument(folder.path("out.x").c_str(), c.format, c.option, c.flags), errPSCommandNotAvailable) << c.what;
    const std::vector<std::string> lines = Take();
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_EQ(lines.back(), c.line + " -> -25920") << c.what;
    if (c.format == C("JPEG")) {
      EXPECT_EQ(lines[0], R"(play CnvM 2 [["Dpth",{"int":8}]] -> -25920)");
    }
    PIUSuitesRelease();
    PSEmulatorHost::Reset();
  }
  // A failed conversion ends the JPEG save before it is played.
  Open(Content({u"A"}));
  sSPBasic = SpySuite::Install();
  EXPECT_EQ(SaveDocument(folder.path("out.x").c_str(), C("JPEG"), 10, 0), errPSCommandNotAvailable);
  EXPECT_EQ(SpySuite::sPlays, std::vector<std::string>{"'CnvM'"});
  // A BMP document is saved as "BMPF" with no options.
  Open(Content({u"A"}));
  sSPBasic = SpySuite::Install();
  SpySuite::sGet = [this](PIActionDescriptor* result, PIActionReference) -> SPErr {
    mDescriptors->Make(result);
    mDescriptors->PutString(*result, C("Fmt "), "BMP");
    return 0;
  };
  SaveDocument(folder.path("out.x").c_str(), 0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(Take().back(), R"(play save 2 [["As  ",{"keys":[],"object":"BMPF"}],)" + in +
                               R"(,["Cpy ",{"bool":true}],["LwCs",{"bool":true}]] -> -25920)");
}

// The host "writes" a TIFF save to base.tif: the spy answers the save as done and, asked for
// the document's file, writes it there and names it.
class TiffSaveTest : public FileActionsTest {
 protected:
  void HostWritesTo(const std::string& written) {
    Open(Content({u"A"}));
    sSPBasic = SpySuite::Install();
    SpySuite::sPretend = {C("save")};
    SpySuite::sGet = [this, written](PIActionDescriptor* result, PIActionReference) -> SPErr {
      Write(written, "new");
      mDescriptors->Make(result);
      Handle alias = nullptr;
      CreateAliasFromPath(written.c_str(), &alias);
      mDescriptors->PutAlias(*result, C("FilR"), alias);
      mHandles->Dispose(alias);
      return 0;
    };
  }
};

TEST_F(TiffSaveTest, AFileOfTheSameBaseNameIsKeptAndPutBack) {
  zrtest::TempFolder folder;
  const std::string base = folder.path("photo");
  Write(base + ".tif", "old");
  Write(base + " TifBackup.tif", "older backup");
  HostWritesTo(base + ".tif");
  ASSERT_EQ(SaveDocument((base + ".tiff").c_str(), C("TIFF"), 0, 0xFFFFFFFFu), 0);
  EXPECT_EQ(Read(base + ".tiff"), "new");
  EXPECT_EQ(Read(base + ".tif"), "old");  // put back from its backup
  EXPECT_EQ(Read(base + " TifBackup.tif"), "older backup");
  EXPECT_EQ(MavrelFileUtils::FileExists(base + " TifBackup1.tif"), 0);  // moved back
  const std::string line = Take().back();
  EXPECT_NE(line.find(R"(["Cpy ",{"bool":false}])"), std::string::npos) << line;  // not a copy
}

TEST_F(TiffSaveTest, WithoutAFileToKeepOnlyTheWrittenFileMoves) {
  zrtest::TempFolder folder;
  const std::string base = folder.path("photo");
  HostWritesTo(base + ".tif");
  ASSERT_EQ(SaveDocument((base + ".tiff").c_str(), C("TIFF"), 0, 0xFFFFFFFFu), 0);
  EXPECT_EQ(Read(base + ".tiff"), "new");
  EXPECT_EQ(MavrelFileUtils::FileExists(base + ".tif"), 0);
  EXPECT_EQ(MavrelFileUtils::FileExists(base + " TifBackup.tif"), 0);
}

TEST_F(TiffSaveTest, AFailedMoveIsReportedAndTheWrittenFileIsNotOverwritten) {
  zrtest::TempFolder folder;
  const std::string base = folder.path("photo");
  Write(base + ".TIF", "old");
  // A folder where the written file should go: the move cannot be made.
  ASSERT_EQ(MavrelFileUtils::CreateFolder(base + ".tiff"), 0);
  Write(base + ".tiff/inside", "x");
  HostWritesTo(base + ".TIF");
  EXPECT_EQ(SaveDocument((base + ".tiff").c_str(), C("TIFF"), 0, 0xFFFFFFFFu), -1);
  EXPECT_EQ(Read(base + ".TIF"), "new");  // the backup was not moved over it
  EXPECT_EQ(Read(base + " TifBackup.tif"), "old");  // and stays where it is
}

TEST_F(TiffSaveTest, NoSaveWithoutTheBackup) {
  zrtest::TempFolder folder;
  // A file of the base name that cannot be copied (a pipe).
  const std::string base = folder.path("photo");
  ASSERT_EQ(mkfifo((base + ".tif").c_str(), 0600), 0);
  HostWritesTo(folder.path("other.tif"));
  EXPECT_EQ(SaveDocument((base + ".tiff").c_str(), C("TIFF"), 0, 0xFFFFFFFFu), -1);
  EXPECT_TRUE(SpySuite::sPlays.empty());  // nothing was saved
}

TEST_F(FileActionsTest, ScriptsRunThroughTheirAlias) {
  zrtest::TempFolder folder;
  Open(Content({u"A"}));
  const std::string path = folder.path("script.jsx");
  EXPECT_EQ(RunJavaScript(path.c_str()), errPSCommandNotAvailable);
  EXPECT_EQ(Take(), std::vector<std::string>{R"(play $AdobeScriptAutomation Scripts 2 [["jsCt",{"alias":")" + path +
                                             R"("}],["jsMs",{"string":"true"}]] -> -25920)"});
  EXPECT_EQ(RunJavaScript("no-folder"), -1);
}

}  // namespace
