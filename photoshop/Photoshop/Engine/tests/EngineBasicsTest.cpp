// Error codes and their alerts, the automation base's dispatch, rectangle and number
// helpers, typed dictionary access, and scratch files.
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTPluginBase.h>
#include <PSEngine/VTUtils.h>

#include <PSCommon/PlatformSpecific.h>
#include <PSHostAPI/PIErrors.h>

#include <ZRCore/ZRUtils.h>

#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The message box handler is a plain function with no context argument, so it collects its alerts
// here.
std::vector<std::string> gAlerts;
void RecordAlert(CFStringRef title, CFStringRef text) { gAlerts.push_back(zrtest::Utf8(title) + ": " + zrtest::Utf8(text)); }

TEST(VTErrorsTest, EachCodeShowsItsMessage) {
  struct Case {
    int32_t code;
    const char* alert;
  };
  // Codes from different sources share one alert. A code without a message of its own is shown as
  // its number, and that includes the suites' out-of-memory code: 0x214D454D is 558712141.
  const std::vector<Case> cases = {
      {kVTErrBadParam, "Bad Param Error"},   {kVTErrBadParamAlt, "Bad Param Error"}, {4045, "Bad Param Error"},
      {-18014, "Bad Param Error"},           {-18015, "Bad Param Error"},            {-30100, "Bad Param Error"},
      {kVTErrNoMemory, "Memory Error"},      {-148, "Memory Error"},                 {4041, "Memory Error"},
      {-18004, "Memory Error"},              {4024, "Unsupported Format Error"},     {-18005, "Unsupported Format Error"},
      {-18008, "Unsupported Format Error"},  {-18010, "Error -18010"},               {kSPOutOfMemoryError, "Error 558712141"},
  };
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  for (const Case& c : cases) {
    // Each code starts with an empty list, so the comparison also proves that exactly one alert
    // was shown.
    gAlerts.clear();
    VTErrors::report(c.code);
    EXPECT_EQ(gAlerts, std::vector<std::string>{std::string("Corvane Resize: ") + c.alert}) << c.code;
  }
  // Takes the recorder out again, so later tests do not report into it.
  ZRUtilsSetMessageBoxHandler(nullptr);
}

TEST(VTErrorsTest, NoMemoryIsItsOwnCodeBesideTheSuitesOne) {
  // 'MEM!' is spelled from its characters; the suites' '!MEM' is another code, and only
  // the latter has a row in the suite-error table.
  EXPECT_EQ(static_cast<uint32_t>(kVTErrNoMemory), 0x4D454D21u);
  EXPECT_EQ(static_cast<uint32_t>(kSPOutOfMemoryError), 0x214D454Du);
  EXPECT_NE(kVTErrNoMemory, kSPOutOfMemoryError);
  EXPECT_EQ(PSSuiteErrorToOSErr(kSPOutOfMemoryError), memFullErr);
  // A code the table does not know comes back as paramErr, so the engine's own memory code loses
  // its meaning in this conversion.
  EXPECT_EQ(PSSuiteErrorToOSErr(kVTErrNoMemory), paramErr);
  // The table works in both directions for the suites' code.
  EXPECT_EQ(PSOSErrToSuiteError(memFullErr), kSPOutOfMemoryError);
}

// Overrides each operation to note its name, so a test can see which one Message chose.
class RecordingAutomation : public AutomationPlugin {
 public:
  // Stays empty when Message finds no operation.
  std::string called;
  SPErr DoIt(PSActionsPlugInMessage*) override { return note("DoIt"); }
  SPErr StartupPlugin(SPInterfaceMessage*) override { return note("Startup"); }
  SPErr ShutdownPlugin(SPInterfaceMessage*) override { return note("Shutdown"); }
  SPErr UnloadPlugin(SPInterfaceMessage*) override { return note("Unload"); }
  SPErr ReloadPlugin(SPInterfaceMessage*) override { return note("Reload"); }
  SPErr About(SPInterfaceMessage*) override { return note("About"); }

 private:
  SPErr note(const char* name) {
    called = name;
    // A value that is neither 0 nor the code for an unknown message, which shows that Message
    // hands the operation's result back unchanged.
    return 7;
  }
};

TEST(AutomationPluginTest, MessagesReachTheirOperation) {
  struct Case {
    const char* caller;
    const char* selector;
    const char* operation;  // empty: '!MSG'
  };
  // A selector counts only together with its own caller: "Unload" is known from "SP Access" but
  // refused from "SP Interface".
  const std::vector<Case> cases = {
      {"SP Access", "Unload", "Unload"},       {"SP Access", "Reload", "Reload"},
      {"SP Access", "About", ""},              {"SP Interface", "About", "About"},
      {"SP Interface", "Startup", "Startup"},  {"SP Interface", "Shutdown", "Shutdown"},
      {"SP Interface", "Unload", ""},          {"PS Photoshop", "Do It", "DoIt"},
      {"PS Photoshop", "About", ""},           {"Someone", "Do It", ""},
  };
  for (const Case& c : cases) {
    // A new object for each case, so a name noted earlier cannot pass for this one.
    RecordingAutomation plugin;
    // Null is enough as the message, because Message only casts it and the overrides never read
    // it.
    const SPErr result = plugin.Message(c.caller, c.selector, nullptr);
    EXPECT_EQ(plugin.called, c.operation) << c.caller << "/" << c.selector;
    EXPECT_EQ(result, *c.operation ? 7 : kVTErrNoMessage) << c.caller << "/" << c.selector;
  }
  // Both questions check the caller as well as the selector, and need no object.
  EXPECT_TRUE(AutomationPlugin::IsReloadMsg("SP Access", "Reload"));
  EXPECT_FALSE(AutomationPlugin::IsReloadMsg("SP Interface", "Reload"));
  EXPECT_TRUE(AutomationPlugin::IsUnloadMsg("SP Access", "Unload"));
  EXPECT_FALSE(AutomationPlugin::IsUnloadMsg("SP Access", "Reload"));
}

TEST(VTUtilsTest, Rectangles) {
  // The order is top, left, bottom, right: 25 - 20 = 5 wide and 30 - 10 = 20 high.
  const VRect r{10, 20, 30, 25};
  EXPECT_EQ(VTUtils::rectWidth(r), 5);
  EXPECT_EQ(VTUtils::rectHeight(r), 20);
  EXPECT_FALSE(VTUtils::isRectEmpty(r));
  // Left and right are equal, so there is no width and the height does not matter.
  EXPECT_TRUE(VTUtils::isRectEmpty(VRect{10, 20, 30, 20}));
  EXPECT_EQ(VTUtils::rectCenter(VRect{0, 0, 5, -3}).v, 2);
  EXPECT_EQ(VTUtils::rectCenter(VRect{0, 0, 5, -3}).h, -1);  // toward zero

  // Starts with nonzero edges, so the check below can tell that a failed intersection cleared
  // them.
  VRect out{1, 1, 1, 1};
  EXPECT_FALSE(VTUtils::intersectRect(VRect{0, 0, 10, 10}, VRect{0, 10, 10, 20}, out));  // only touching
  // Edges joined by "or" give 0 only if every one of them is 0.
  EXPECT_EQ(out.top | out.left | out.bottom | out.right, 0);
  EXPECT_TRUE(VTUtils::intersectRect(VRect{0, 0, 10, 10}, VRect{5, -5, 15, 5}, out));
  // The larger top and left, 5 and 0, with the smaller bottom and right, 10 and 5.
  EXPECT_EQ((std::vector<int32_t>{out.top, out.left, out.bottom, out.right}), (std::vector<int32_t>{5, 0, 10, 5}));

  EXPECT_TRUE(VTUtils::pointInRect(VPoint{30, 25}, r, 0));  // edges belong to it
  EXPECT_FALSE(VTUtils::pointInRect(VPoint{31, 25}, r, 0));
  // The same point row lies outside without a margin; a margin of 1 moves the bottom to 31 and the
  // right edge to 26.
  EXPECT_TRUE(VTUtils::pointInRect(VPoint{31, 26}, r, 1));

  EXPECT_EQ(VTUtils::generatePCode(VRect{0, 0, 10, 10}, VRect{0, 0, 10, 10}), 0);
  // All four edges lie inside: 8 + 4 + 2 + 1.
  EXPECT_EQ(VTUtils::generatePCode(VRect{0, 0, 10, 10}, VRect{1, 1, 9, 9}), 15);
  // Only the left edge moved in, which is bit 8.
  EXPECT_EQ(VTUtils::generatePCode(VRect{0, 0, 10, 10}, VRect{0, 1, 10, 10}), 8);

  Rect small{};
  VTUtils::copyRect(small, VRect{0x12345, -1, 70000, 3});
  // Only the low 16 bits survive the narrower type, so the leading 1 of 0x12345 is lost.
  EXPECT_EQ(small.top, 0x2345);
  EXPECT_EQ(small.bottom, static_cast<int16_t>(70000 & 0xFFFF));
  VRect wide{};
  VTUtils::copyRect(wide, Rect{-2, -3, 4, 5});
  EXPECT_EQ(wide.left, -3);
  VRect moved{0, 0, 10, 10};
  VTUtils::offsetRect(moved, 2, 3);
  VTUtils::inflateRect(moved, 1, 2, 3, 4);
  // The offset gives top 3, left 2, bottom 13, right 12. Inflating by left 1, top 2, right 3,
  // bottom 4 then gives 1, 1, 17, 15.
  EXPECT_EQ((std::vector<int32_t>{moved.top, moved.left, moved.bottom, moved.right}), (std::vector<int32_t>{1, 1, 17, 15}));
}

TEST(VTUtilsTest, NumbersAndScenes) {
  struct Snap {
    int32_t value, modulo, expected;
  };
  // Multiples stay as they are and other values go to the next step: 17 / 8 is 2, so 3 · 8 = 24.
  // Division cuts toward zero, so -3 / 8 is 0 and the result is 8.
  for (const Snap& s : std::vector<Snap>{{17, 8, 24}, {16, 8, 16}, {-3, 8, 8}, {0, 8, 0}, {1, 1, 1}})
    EXPECT_EQ(VTUtils::snapToModulo(s.value, s.modulo), s.expected) << s.value << " % " << s.modulo;
  // Fixed numbers carry 16 fraction bits: 1.5 · 65536 = 98304.
  EXPECT_EQ(VTUtils::double2fixed(1.5), 98304);
  EXPECT_EQ(VTUtils::fixed2double(32768), 0.5);
  // The float nearest to 2.345 lies slightly above it, so once widened to double it rounds up.
  EXPECT_FLOAT_EQ(VTUtils::roundTo(2.345f, 2), 2.35f);
  EXPECT_DOUBLE_EQ(VTUtils::roundTo(2.344, 2), 2.34);
  // A difference of 0.00005 is within the tolerance, the 0.0002 in the next check is not.
  EXPECT_TRUE(VTUtils::isEqual(1.0, 1.00005, 0.0001));
  EXPECT_FALSE(VTUtils::isEqual(1.0, 1.0002, 0.0001));
  EXPECT_EQ(VTUtils::compareStrings("a", "b"), -1);
  EXPECT_EQ(VTUtils::compareStrings("b", "b"), 0);

  // Magnification 0.5, left 3, width 5: left R(1.5) = 2, right R(4.0) = 4.
  const VTScene scene{0.5f, 0.5f, 3.0f, 0.0f, 5.0f, 4.0f};
  const VRect d = scene.getVRect();
  EXPECT_EQ(d.left, 2);
  EXPECT_EQ(d.right, 4);
  // The size agrees with the rounded edges, 4 - 2 = 2, although 5 · 0.5 by itself is 2.5.
  EXPECT_EQ(scene.pixelWidth(), 2);
  EXPECT_EQ(scene.pixelHeight(), 2);
}

// A property callback that answers for 'vers' alone and refuses every other key with an error.
OSErr Version18(PIType, PIType key, int32_t, intptr_t* simple, Handle*) {
  if (key != PSFourCC("vers")) return -30901;
  *simple = (18 << 16) | (1 << 8) | 1;
  return 0;
}

TEST(VTUtilsTest, HostTypeComesFromTheHostSignature) {
  struct Case {
    char signature[5];
    int type;
  };
  // Only '8ELE' gives 3; any other signature, known or not, gives 1.
  for (const Case& c : std::vector<Case>{{"8BIM", 1}, {"8ELE", 3}, {"mvUn", 1}}) {
    FilterRecord record = {};
    PropertyProcs properties = {1, 1, &Version18, nullptr};
    record.propertyProcs = &properties;
    record.hostSig = PSFourCC(c.signature);
    // Makes this record the one the host signature is taken from.
    PlatformSpecific::InitFilter(&record);
    // The host type is kept after its first use, so without the reset "8ELE" would still get the 1
    // decided for "8BIM".
    VTUtils::resetHostTypeForTesting();
    EXPECT_EQ(VTUtils::getHostType(), c.type) << c.signature;
    // Both buffers start with other text, so the checks show that they were really overwritten.
    char name[5] = "xxxx";
    char second[4] = "yy";
    EXPECT_EQ(VTUtils::getProcessName(name, second), 4);
    EXPECT_STREQ(name, c.signature);
    // The second name is always emptied and never filled.
    EXPECT_STREQ(second, "");
  }
  // Leaves the type undecided, so a later test does not inherit the last signature's answer.
  VTUtils::resetHostTypeForTesting();
}

TEST(VTUtilsTest, DictionaryValuesKeepTheirKind) {
  zrtest::Owned<CFMutableDictionaryRef> dictionary(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  // The two number helpers return something non-null when the value went in.
  ASSERT_NE(VTUtils::CFDictionaryAddInteger(dictionary.get(), CFSTR("int"), 3), nullptr);
  ASSERT_NE(VTUtils::CFDictionaryAddReal(dictionary.get(), CFSTR("real"), 2.5), nullptr);
  VTUtils::CFDictionaryAddBoolean(dictionary.get(), CFSTR("yes"), true);
  EXPECT_EQ(VTUtils::CFDictionaryGetInteger(dictionary.get(), CFSTR("int"), -1), 3);
  // Getters do not convert: a real asked for as an integer gives the caller's default, and so does
  // a boolean on the next line.
  EXPECT_EQ(VTUtils::CFDictionaryGetInteger(dictionary.get(), CFSTR("real"), -1), -1);
  EXPECT_EQ(VTUtils::CFDictionaryGetInteger(dictionary.get(), CFSTR("yes"), -1), -1);
  EXPECT_EQ(VTUtils::CFDictionaryGetReal(dictionary.get(), CFSTR("real"), -1), 2.5);
  EXPECT_EQ(VTUtils::CFDictionaryGetReal(dictionary.get(), CFSTR("int"), -1), -1);
  EXPECT_TRUE(VTUtils::CFDictionaryGetBoolean(dictionary.get(), CFSTR("yes"), false));
  EXPECT_TRUE(VTUtils::CFDictionaryGetBoolean(dictionary.get(), CFSTR("int"), true));
  // A null dictionary is allowed and answers with the default.
  EXPECT_EQ(VTUtils::CFDictionaryGetInteger(nullptr, CFSTR("int"), 9), 9);
}

TEST(VTFileUtilsTest, PathsAndExistence) {
  struct Append {
    const char* path;
    const char* expected;
  };
  // A slash is added only where one is missing, and an empty path gets none, so it stays relative.
  for (const Append& a : std::vector<Append>{{"/a/", "/a/b"}, {"/a", "/a/b"}, {"", "b"}}) {
    std::string path = a.path;
    VTFileUtils::AppendPathComponent(path, "b");
    EXPECT_EQ(path, a.expected);
  }
  zrtest::TempFolder folder;
  const std::string file = folder.path("file");
  VTFileSpec spec;
  ASSERT_EQ(VTFileUtils::setPath(&spec, file.c_str()), 0);
  ASSERT_EQ(VTFileUtils::createFile(&spec), 0);
  // Fixes the folder's own permissions, so that the sum checked for it below is known.
  ASSERT_EQ(chmod(folder.path().c_str(), 0700), 0);
  // The result is a sum of bits: 8 for existing, 4 for readable, 2 for writable, 1 for executable.
  EXPECT_EQ(VTFileUtils::fileExists(file.c_str()), 8 + 4 + 2);  // created 0600
  // 16 marks a folder; with existence and all three permissions that makes 31.
  EXPECT_EQ(VTFileUtils::fileExists(folder.path().c_str()), 31);
  EXPECT_EQ(VTFileUtils::fileExists(folder.path("missing").c_str()), 0);
  ASSERT_EQ(chmod(file.c_str(), 0750), 0);
  // 0750 gives the owner execute permission as well, so all three low bits are set.
  EXPECT_EQ(VTFileUtils::fileExists(file.c_str()), 8 + 7);
  // Removal empties the path whether or not it worked.
  EXPECT_EQ(VTFileUtils::deleteFile(&spec), 0);
  EXPECT_STREQ(spec.path, "");
  ASSERT_EQ(VTFileUtils::setPath(&spec, folder.path("never-made").c_str()), 0);
  // A file that was never there is a failure for deleteFile, unlike a missing folder for
  // removeDirectory.
  EXPECT_EQ(VTFileUtils::deleteFile(&spec), -1);
  EXPECT_STREQ(spec.path, "");
  EXPECT_EQ(VTFileUtils::createFile(nullptr), kVTErrBadParam);
  EXPECT_EQ(VTFileUtils::openFile(nullptr), kVTErrBadParam);
  EXPECT_EQ(VTFileUtils::closeFile(nullptr), kVTErrBadParam);
  EXPECT_EQ(VTFileUtils::deleteFile(nullptr), kVTErrBadParam);
  // One character more than the longest path allowed is refused.
  EXPECT_EQ(VTFileUtils::setPath(&spec, std::string(kVTMaxPath + 1, 'a').c_str()), kVTErrBadParam);
}

TEST(VTFileUtilsTest, ScratchFolderIsPrivateAndLinksAreNeverFollowed) {
  zrtest::TempFolder folder;
  char scratch[kVTMaxPath + 1];
  ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
  // The user and process ids are part of the path, so neither two users nor two running processes
  // share a scratch folder.
  EXPECT_NE(std::string(scratch).find("/VTScratch-" + std::to_string(geteuid()) + "/" + std::to_string(getpid()) + "/"),
            std::string::npos);

  // Folders are made with their parents, privately; an existing one is fine.
  const std::string nested = folder.path("a/b/c");
  EXPECT_EQ(VTFileUtils::makeDirectory(nested.c_str()), 0);
  EXPECT_EQ(VTFileUtils::makeDirectory(nested.c_str()), 0);
  struct stat info = {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  // The mask removes the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(chmod(nested.c_str(), 0755), 0);
  // An existing folder is accepted too, but its permissions are brought back from 0755 to 0700.
  EXPECT_EQ(VTFileUtils::makePrivateDirectory(nested.c_str()), 0);
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link planted where a folder or file should be is refused.
  const std::string outside = folder.path("outside");
  ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
  ASSERT_EQ(symlink(outside.c_str(), folder.path("linked").c_str()), 0);
  // The link leads to a real folder and is refused all the same, so the path itself must not be a
  // link.
  EXPECT_EQ(VTFileUtils::makeDirectory(folder.path("linked").c_str()), kVTErrMakeDirectory);
  const std::string victim = folder.path("outside/victim");
  VTFileSpec target;
  ASSERT_EQ(VTFileUtils::setPath(&target, victim.c_str()), 0);
  ASSERT_EQ(VTFileUtils::createFile(&target), 0);
  ASSERT_EQ(symlink(victim.c_str(), folder.path("a/b/c/VTScratchLayer0-0").c_str()), 0);
  VTFileSpec scratchFile;
  ASSERT_EQ(VTFileUtils::setPath(&scratchFile, folder.path("a/b/c/VTScratchLayer0-0").c_str()), 0);
  // Creating would empty the file and opening would append to it, so both refuse a link even
  // though its target exists.
  EXPECT_EQ(VTFileUtils::createFile(&scratchFile), kVTErrCreateFile);
  EXPECT_EQ(VTFileUtils::openFile(&scratchFile), kVTErrOpenFile);

  // Removing the folder removes the link, not what it points at.
  ASSERT_EQ(symlink(outside.c_str(), folder.path("a/b/c/dir-link").c_str()), 0);
  // The folder still holds both links at this point, one to a file and one to a folder.
  EXPECT_EQ(VTFileUtils::removeDirectory(folder.path("a").c_str()), 0);
  EXPECT_EQ(VTFileUtils::fileExists(folder.path("a").c_str()), 0);
  // The file outside survives, which shows that removal did not descend through the folder link.
  EXPECT_NE(VTFileUtils::fileExists(victim.c_str()), 0);
  EXPECT_EQ(VTFileUtils::removeDirectory(folder.path("a").c_str()), 0);  // already gone
}

TEST(VTFileUtilsTest, AWriteLostAtTheCloseFailsTheClose) {
  // What sits in the stream's buffer only reaches the disk at the close; a full disk
  // (here the device that always is) must fail the close, and the stream is gone anyway.
  VTFileSpec spec;
  ASSERT_EQ(VTFileUtils::setPath(&spec, "/dev/full"), 0);
  ASSERT_EQ(VTFileUtils::openFile(&spec), 0);
  ASSERT_EQ(std::fwrite("abc", 1, 3, spec.file), 3u);  // buffered, not yet written
  // The close reports the system's error number itself.
  EXPECT_EQ(VTFileUtils::closeFile(&spec), ENOSPC);
  // The pointer is cleared even after a failure, because fclose has ended the stream and a second
  // fclose on it would be undefined.
  EXPECT_EQ(spec.file, nullptr);
  EXPECT_EQ(VTFileUtils::closeFile(&spec), 0);  // nothing left to close
}

TEST(VTFileUtilsTest, ScratchRecordsAppendAndReadBack) {
  zrtest::TempFolder folder;
  VTFileSpec spec;
  ASSERT_EQ(VTFileUtils::setPath(&spec, folder.path("records").c_str()), 0);
  ASSERT_EQ(VTFileUtils::createFile(&spec), 0);
  ASSERT_EQ(VTFileUtils::openFile(&spec), 0);
  ASSERT_EQ(std::fwrite("abc", 1, 3, spec.file), 3u);
  ASSERT_EQ(std::fseek(spec.file, 0, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite("def", 1, 3, spec.file), 3u);  // appended whatever the position
  // Besides rewinding, a reposition is required between writing and reading on the same stream.
  ASSERT_EQ(std::fseek(spec.file, 0, SEEK_SET), 0);
  // One byte more than is read, all zero, so the text is terminated for the comparison.
  char back[7] = {};
  EXPECT_EQ(std::fread(back, 1, 6, spec.file), 6u);
  EXPECT_STREQ(back, "abcdef");
  EXPECT_EQ(VTFileUtils::closeFile(&spec), 0);
  EXPECT_EQ(spec.file, nullptr);
  // Creating again empties it.
  ASSERT_EQ(VTFileUtils::createFile(&spec), 0);
  EXPECT_EQ(VTFileUtils::fileExists(spec.path) & 8, 8);
  struct stat info = {};
  ASSERT_EQ(stat(spec.path, &info), 0);
  EXPECT_EQ(info.st_size, 0);
}

TEST(VTFileUtilsTest, ApplicationSupportFolder) {
  std::string path;
  EXPECT_EQ(VTFileUtils::GetCommonApplicationSupportFolderPath(path), 0);
  EXPECT_EQ(path.substr(path.size() - std::string("/Corvane/Corvane Resize").size()), "/Corvane/Corvane Resize");
  // 16 + 8: the path exists and is a folder. Its permission bits are left out of the check.
  EXPECT_EQ(VTFileUtils::fileExists(path.c_str()) & 24, 24);
  EXPECT_EQ(VTFileUtils::GetCommonApplicationSupportFolderPath(path), 0);  // existing folders are fine
}

// A file held in memory behind the three data fork callbacks; the refcon they receive is the
// object itself.
struct ForkFile {
  std::string bytes;
  size_t position = 0;
  // Plays the part of the disk's size: writes stop here.
  size_t capacity = 100;
  static OSErr SetPosition(void* refcon, int64_t offset) {
    auto* f = static_cast<ForkFile*>(refcon);
    // The end itself is a valid position, since appending starts there; anything beyond it is
    // refused.
    if (offset < 0 || static_cast<size_t>(offset) > f->bytes.size()) return eofErr;
    f->position = static_cast<size_t>(offset);
    return 0;
  }
  static OSErr Read(void* refcon, void* buffer, int32_t* count) {
    auto* f = static_cast<ForkFile*>(refcon);
    const size_t n = std::min(static_cast<size_t>(*count), f->bytes.size() - f->position);
    std::memcpy(buffer, f->bytes.data() + f->position, n);
    f->position += n;
    // Has to be worked out before the count is overwritten with what was really read.
    const bool short_ = static_cast<int32_t>(n) < *count;
    *count = static_cast<int32_t>(n);
    return short_ ? eofErr : 0;
  }
  // A write cut short by the capacity still returns 0 and tells of it only through the count, so
  // the caller has to compare the two.
  static OSErr Write(void* refcon, const void* buffer, int32_t* count) {
    auto* f = static_cast<ForkFile*>(refcon);
    const size_t n = std::min(static_cast<size_t>(*count), f->capacity - f->position);
    // Overwrites from the position on and lengthens the string where the data runs past its end.
    f->bytes.replace(f->position, n, static_cast<const char*>(buffer), n);
    f->position += n;
    *count = static_cast<int32_t>(n);
    return 0;
  }
};

TEST(FileUtilsTest, ShortReadsAndWritesAreReported) {
  ForkFile file;
  file.capacity = 6;
  PIDataFork fork = {&ForkFile::SetPosition, &ForkFile::Read, &ForkFile::Write, &file};
  int32_t count = 4;
  EXPECT_EQ(FileUtils::write(&fork, &count, "abcd"), 0);
  EXPECT_EQ(count, 4);  // the count is left as asked
  // Four of the six bytes are taken, so only "ef" fits. The callback itself reports no error; the
  // short count has to be turned into dskFulErr.
  EXPECT_EQ(FileUtils::write(&fork, &count, "efgh"), dskFulErr);
  EXPECT_EQ(FileUtils::setFPos(&fork, 1), 0);
  char buffer[8] = {};
  count = 3;
  EXPECT_EQ(FileUtils::read(&fork, &count, buffer), 0);
  // The file holds "abcdef", and three bytes from position 1 are "bcd".
  EXPECT_STREQ(buffer, "bcd");
  count = 8;
  // Only "ef" is left after position 4, two bytes where eight were asked for.
  EXPECT_EQ(FileUtils::read(&fork, &count, buffer), eofErr);
  EXPECT_EQ(FileUtils::setFPos(&fork, 99), eofErr);
}

TEST(MappedFileTest, MapsWholeFilesReadOnly) {
  zrtest::TempFolder folder;
  const std::string path = folder.path("file.kwav");
  {
    // The file is written and closed before it is mapped, so the bytes are no longer in the
    // stream's buffer.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("KWAV bytes", f);
    std::fclose(f);
  }
  SPPlatformFileLocationW location = {};
  std::snprintf(location.path, sizeof location.path, "%s", path.c_str());
  MappedFile mapped;
  ASSERT_EQ(mapped.attach(&location), 0);
  EXPECT_EQ(mapped.length(), 10);
  // Mapped bytes have no terminator, so the length must be passed along.
  EXPECT_EQ(std::string(static_cast<const char*>(mapped.data()), 10), "KWAV bytes");
  mapped.release();
  // After the release the object can be attached again, as the following lines do.
  EXPECT_EQ(mapped.data(), nullptr);
  std::snprintf(location.path, sizeof location.path, "%s", folder.path("missing").c_str());
  // A missing file and a folder give the same error.
  EXPECT_EQ(mapped.attach(&location), formatCannotRead);
  std::snprintf(location.path, sizeof location.path, "%s", folder.path().c_str());
  EXPECT_EQ(mapped.attach(&location), formatCannotRead);  // a folder
  std::memset(location.path, 'a', 2000);
  location.path[2000] = '\0';
  // A path of 2000 characters gets an error of its own, apart from files that cannot be read.
  EXPECT_EQ(mapped.attach(&location), pathTooLongErr);
}

}  // namespace
