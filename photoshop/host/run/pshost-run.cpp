// pshost-run: loads plug-in bundles into our host, opens a file into the in-memory document,
// plays one event with a descriptor read from a JSON file and saves the result. See Help()
// for the options; the play's result and result descriptor are printed as
// "result <code> <descriptor>". Exit status: 0 when everything asked for succeeded, 1 when
// something failed (said on the error output as "message (code)"), 2 for wrong arguments.
#include "CPSRunFiles.h"

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIErrors.h>

#include <ZRCore/ZRErrorMessages.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFString.h>

#include <QtWidgets/QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

// Descriptor files larger than this are refused before they are read.
constexpr long kMaxDescriptorBytes = 1 << 20;
// Allocations from this size on are mapped apart from the heap.
constexpr int kLargeBlockBytes = 1 << 20;

struct Arguments {
  std::vector<std::string> bundles;
  std::string open;
  std::string event;
  std::string descriptor;
  std::string save;
  std::string recording;
  int32_t options = 2;
  bool help = false;
};

void Help() {
  std::printf(
      "usage: pshost-run [--bundle <folder>]... --open <file> [--event <code> [--descriptor <file.json>]\n"
      "                  [--options 0|1|2]] [--save <file>] [--recording <file>]\n"
      "\n"
      "Opens a file into the plug-in host's in-memory document, plays one event on it and saves\n"
      "the result, as a photo editor would run its plug-ins.\n"
      "\n"
      "Options:\n"
      "  --bundle <folder>      load a plug-in bundle (a folder with Info.plist and its shared\n"
      "                         object); may be given more than once\n"
      "  --open <file>          the file to open: PSD, PSB, TIFF, PNG, JPEG and the other formats of\n"
      "                         the document library, or any extension a loaded bundle's format\n"
      "                         plug-in declares (.kwv with the Corvane Resize bundle)\n"
      "  --event <code>         the event to play: four characters (\"ImgS\") or \"$\" and a string\n"
      "                         identifier (\"$convertToProfile\"); without it the file is only\n"
      "                         opened and saved\n"
      "  --descriptor <file>    the event's descriptor as JSON (at most 1 MiB)\n"
      "  --options 0|1|2        the dialog option of the play: 0 don't display, 1 display,\n"
      "                         2 silent (default)\n"
      "  --save <file>          save the document when everything succeeded; the format follows the\n"
      "                         extension (.kwv through the loaded format plug-in)\n"
      "  --recording <file>     write every play and get the host saw, one JSON line each\n"
      "  --help                 this text\n"
      "\n"
      "Events the host carries out itself:\n"
      "  slct  select a layer, channel, document, snapshot or history state\n"
      "  Shw , Hd    show or hide a layer or channel\n"
      "  Crop  crop to a rectangle ('T   ' 'Rctn')     ImgS  image size ('Wdth', 'Hght', 'Rslt', 'Intr')\n"
      "  CnvS  canvas size, centred                    Rtte  rotate by a multiple of 90 degrees\n"
      "  Mk    make a layer, snapshot, layer mask or background\n"
      "  Dplc  duplicate a layer                       Dlt   delete a layer, state or snapshot\n"
      "  setd  set a layer's name, opacity, blend mode or background\n"
      "  Mrg2  merge down                              move  move a layer to an index\n"
      "  $convertToProfile  convert to a profile ('T   ' \"Adobe RGB (1998)\", 'Fltt' flattens)\n"
      "Events of loaded bundles: the \"Event\" of each plug-in in their Info.plist, as \"$\" and the\n"
      "identifier; the Corvane Resize bundle plays\n"
      "  $com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.automation  (the resize)\n"
      "  $com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.filter      (its filter steps)\n"
      "Any other event is recorded and answered without a change.\n"
      "\n"
      "The descriptor form: a JSON array of [key, value] pairs in order. Keys, classes, units and\n"
      "enumerations are four-character strings, \"$name\" identifiers or numbers; a value is an object\n"
      "with one member:\n"
      "  {\"int\": 5}  {\"int64\": \"123\"}  {\"float\": 1.5}  {\"unit\": \"#Pxl\", \"value\": 10}  {\"bool\": true}\n"
      "  {\"enum\": [\"Ordn\", \"Trgt\"]}  {\"string\": \"text\"}  {\"object\": \"Lyr \", \"keys\": [...]}\n"
      "  {\"class\": \"Lyr \"}  {\"alias\": \"/path\"}  {\"data\": \"<base64>\"}  {\"ref\": [form, ...]}\n"
      "A reference form is {\"class\": C} plus one of \"enum\": [type, value], \"prop\": key, \"index\": n,\n"
      "\"id\": n, \"name\": \"text\" or \"offset\": n. Example, an image size to 800 pixels wide:\n"
      "  [[\"Wdth\", {\"unit\": \"#Pxl\", \"value\": 800}], [\"Intr\", {\"enum\": [\"Intp\", \"Bcbc\"]}]]\n"
      "\n"
      "A worked resize: enlarge a layered PSD to twice its size with the Corvane Resize engine.\n"
      "  twice.json:\n"
      "    [[\"vtBP\", {\"enum\": [\"tyBP\", \"bpMN\"]}], [\"vtHM\", {\"float\": 2.0}], [\"vtVM\", {\"float\": 2.0}],\n"
      "     [\"vtBS\", {\"int\": 3}], [\"vtTD\", {\"int\": 25}], [\"vtTS\", {\"int\": 0}]]\n"
      "  pshost-run --bundle build/photoshop/Photoshop/Engine/CorvaneResize --open in.psd \\\n"
      "    --event '$com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.automation' \\\n"
      "    --descriptor twice.json --save out.psd\n"
      "vtHM and vtVM are the horizontal and vertical scale (bpMN; above 0, and the result must fit\n"
      "in 4 to 300,000 pixels a side and in half of this machine's memory); vtBP \"bpPD\" with vtPW,\n"
      "vtPH (pixels) and vtCP (constrain) gives a size instead; vtBS, vtTD and vtTS are the texture\n"
      "bias, threshold and smoothness.\n"
      "A KWAV file opens and saves through the bundle's format plug-in:\n"
      "  pshost-run --bundle build/photoshop/Photoshop/Engine/CorvaneResize --open x.kwv --save y.psd\n"
      "\n"
      "Plug-ins' windows (the KWAV save's question, the wait window of\n"
      "  $com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin, which hands the document to the\n"
      "  application) are shown on the display (DISPLAY or WAYLAND_DISPLAY). Without a display they\n"
      "  are not shown: the KWAV save keeps its default, and the application's road cannot run.\n"
      "  Their message boxes are written to the error output.\n"
      "\n"
      "Exit status: 0 success, 1 a failure (its message and code on the error output), 2 wrong\n"
      "arguments.\n");
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
  std::fprintf(stderr, "usage: pshost-run [--bundle <folder>]... --open <file> [--event <code> [--descriptor <file.json>]\n"
                       "                  [--options 0|1|2]] [--save <file>] [--recording <file>]\n"
                       "       pshost-run --help\n");
  return 2;
}

bool Parse(int argc, char** argv, Arguments& arguments, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      arguments.help = true;
      return true;
    }
    if (i + 1 >= argc) {
      problem = "no value after " + name;
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--bundle") arguments.bundles.push_back(value);
    else if (name == "--open") arguments.open = value;
    else if (name == "--event") arguments.event = value;
    else if (name == "--descriptor") arguments.descriptor = value;
    else if (name == "--save") arguments.save = value;
    else if (name == "--recording") arguments.recording = value;
    else if (name == "--options" && (value == "0" || value == "1" || value == "2")) arguments.options = value[0] - '0';
    else {
      problem = "unknown argument " + name + " " + value;
      return false;
    }
  }
  if (arguments.open.empty()) {
    problem = "--open is needed";
    return false;
  }
  if (arguments.event.empty() && !arguments.descriptor.empty()) {
    problem = "--descriptor needs --event";
    return false;
  }
  return true;
}

void Fail(const std::string& problem) { std::fprintf(stderr, "pshost-run: %s\n", problem.c_str()); }

std::string Utf8(CFStringRef text) {
  if (!text) return {};
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
  std::vector<char> bytes(static_cast<size_t>(size));
  return CFStringGetCString(text, bytes.data(), size, kCFStringEncodingUTF8) ? std::string(bytes.data()) : std::string();
}

// Whether windows can be shown to someone: a display, and no platform without one.
bool HasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A plug-in's message box: a command line shows it on the error output, where the user reads
// the tool's own messages.
// Whether a plug-in has told the user something with a message box since the play began.
bool gAlertShown = false;

void ShowAlert(CFStringRef title, CFStringRef text) {
  gAlertShown = true;
  std::fprintf(stderr, "pshost-run: %s: %s\n", Utf8(title).c_str(), Utf8(text).c_str());
  std::fflush(stderr);
}

bool ReadText(const std::string& path, std::string& text, std::string& problem) {
  FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) {
    problem = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> buffer(static_cast<size_t>(kMaxDescriptorBytes) + 1);
  const size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || read > static_cast<size_t>(kMaxDescriptorBytes)) {
    problem = failed ? "cannot read " + path : path + " is larger than 1 MiB";
    return false;
  }
  text.assign(buffer.data(), read);
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string& problem) {
  FILE* file = std::fopen(path.c_str(), "we");
  if (!file) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  const bool ok = std::fclose(file) == 0;
  if (!ok) problem = "cannot write " + path;
  return ok;
}

// The extension of a path, without the dot; empty when none.
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Progress on the terminal: one line rewritten in place, only when the error output is a
// terminal (pipes and logs get the result lines alone).
class Progress {
 public:
  Progress() : mShown(isatty(STDERR_FILENO) == 1) {}
  ~Progress() { End(); }
  void Step(const std::string& what) {
    End();
    if (!mShown) return;
    mWhat = what;
    mPercent = -1;
    std::fprintf(stderr, "%s...", mWhat.c_str());
    std::fflush(stderr);
    mOpen = true;
  }
  void Report(int32_t done, int32_t total) {
    if (!mShown || !mOpen || total <= 0) return;
    const int percent = static_cast<int>(100.0 * done / total);
    if (percent == mPercent || percent < 0 || percent > 100) return;
    mPercent = percent;
    std::fprintf(stderr, "\r%s... %3d%%", mWhat.c_str(), percent);
    std::fflush(stderr);
  }
  void End() {
    if (!mOpen) return;
    std::fprintf(stderr, "\n");
    mOpen = false;
  }

 private:
  bool mShown;
  bool mOpen = false;
  std::string mWhat;
  int mPercent = -1;
};

int32_t OpenDocument(const Arguments& arguments, int32_t& documentID, std::string& problem) {
  if (PSFormatEntry format = PSEmulatorHost::FormatForExtension(Extension(arguments.open))) {
    std::string error;
    const int32_t result = PSEmulatorHost::OpenWithFormat(format, arguments.open, &documentID, error);
    if (result != 0) problem = "cannot read " + arguments.open + ": " + (error.empty() ? "" : error + ": ") + CPSRunFiles::Message(result);
    return result;
  }
  PSEmuContent content;
  std::u16string title;
  int32_t result = CPSRunFiles::Open(arguments.open, content, title, problem, PSEmulatorHost::MaxDocumentBytes());
  if (result != 0) return result;
  result = PSEmulatorHost::AddDocument(std::move(content), title, &documentID);
  if (result != 0) problem = "the host refused the document of " + arguments.open + ": " + CPSRunFiles::Message(result);
  return result;
}

// The save of the current document, the last thing the run does.
int32_t SaveDocument(PSEmuDocument& document, const std::string& path, std::string& problem) {
  if (PSFormatEntry format = PSEmulatorHost::FormatForExtension(Extension(path))) {
    // A format plug-in writes a flat image: the visible layers as the host composes them.
    PSEmuContent flat = document.content;
    if (flat.layers.size() != 1 || !flat.HasBackground()) PSEmulatorHost::Flatten(flat);
    int32_t id = 0;
    int32_t result = PSEmulatorHost::AddDocument(std::move(flat), document.title, &id);
    std::string error;
    if (result == 0) result = PSEmulatorHost::SaveWithFormat(format, id, path, error);
    if (id != 0) PSEmulatorHost::CloseDocument(id);
    if (result != 0) problem = "cannot write " + path + ": " + (error.empty() ? "" : error + ": ") + CPSRunFiles::Message(result);
    return result;
  }
  // No plug-in runs after this, and the document's history states and snapshots (each a full
  // copy, the last state as large as the result) are of no use to the document library's
  // save: the content is taken out and the document closed first, and the save takes the
  // content apart as the file's document takes its planes, so that the save's own copies
  // for the file take their place instead of adding to them.
  PSEmuContent content = std::move(document.content);
  const std::u16string title = document.title;
  PSEmulatorHost::CloseDocument(document.documentID);
  // What the play and the closed document freed goes back to the system now: the
  // allocator would otherwise keep it, beside what the save is about to build.
  malloc_trim(0);
  return CPSRunFiles::Save(std::move(content), title, path, problem);
}

// A file opened and saved with nothing played in between, neither end through a format
// plug-in: its content goes straight from the open to the save. A host document would keep
// its opening state, a whole copy of the content, for a play that never comes.
int Convert(const Arguments& arguments, Progress& progress) {
  progress.Step("opening " + arguments.open);
  std::string problem;
  PSEmuContent content;
  std::u16string title;
  int32_t result = CPSRunFiles::Open(arguments.open, content, title, problem, PSEmulatorHost::MaxDocumentBytes());
  if (result == 0 && (result = PSEmulatorHost::CheckContent(content)) != 0)
    problem = "the host refused the document of " + arguments.open + ": " + CPSRunFiles::Message(result);
  if (result == 0 && !arguments.save.empty()) {
    progress.Step("saving " + arguments.save);
    result = CPSRunFiles::Save(std::move(content), title, arguments.save, problem);
  }
  progress.End();
  if (result != 0) Fail(problem);
  return result == 0 ? 0 : 1;
}

int Run(const Arguments& arguments) {
  Progress progress;
  PSEmulatorHost::SetProgressHandler([&progress](int32_t done, int32_t total) { progress.Report(done, total); });
  std::string problem;
  for (const std::string& bundle : arguments.bundles) {
    const int32_t result = PSEmulatorHost::LoadBundle(bundle, problem);
    if (result != 0) {
      progress.End();
      Fail(problem + ": " + CPSRunFiles::Message(result));
      return 1;
    }
  }
  if (arguments.event.empty() && !PSEmulatorHost::FormatForExtension(Extension(arguments.open)) &&
      (arguments.save.empty() || !PSEmulatorHost::FormatForExtension(Extension(arguments.save)))) {
    const int status = Convert(arguments, progress);
    PSEmulatorHost::SetProgressHandler(nullptr);
    return status;
  }
  progress.Step("opening " + arguments.open);
  int32_t documentID = 0;
  if (OpenDocument(arguments, documentID, problem) != 0) {
    progress.End();
    Fail(problem);
    return 1;
  }
  PSEmulatorHost::Document(documentID)->filePath = arguments.open;
  int status = 0;
  if (!arguments.event.empty()) {
    std::string descriptor;
    if (!arguments.descriptor.empty() && !ReadText(arguments.descriptor, descriptor, problem)) {
      progress.End();
      Fail(problem);
      return 1;
    }
    uint32_t event = 0;
    if (PSEmulatorHost::EventFromText(arguments.event, &event) != 0) {
      progress.End();
      Fail(arguments.event + " is no event code (four characters, or \"$\" and an identifier)");
      return 2;
    }
    progress.Step("playing " + arguments.event);
    gAlertShown = false;
    std::string result;
    const int32_t code = PSEmulatorHost::PlayJson(event, descriptor, arguments.options, result, problem);
    progress.End();
    std::printf("result %d %s\n", code, result.c_str());
    std::fflush(stdout);
    if (code != 0) {
      // What a plug-in could not get may be the display its window needs.
      const std::string window = code == kZRObjectNotObtainedErr && !HasDisplay()
                                     ? "; no display is set, so the plug-in's window could not be shown"
                                     : "";
      // A plug-in that refused with a message of its own (the application is in use) ends
      // the play as cancelled, but the user cancelled nothing: its message says why.
      if (code == userCanceledErr && gAlertShown && problem.empty())
        Fail("the play of " + arguments.event + " ended without a change, for the reason given above");
      else
        Fail("the play of " + arguments.event + " failed: " + (problem.empty() ? "" : problem + ": ") +
             CPSRunFiles::Message(code) + window);
      status = 1;
    } else if (!problem.empty()) {
      Fail(problem);
    }
    if (!arguments.recording.empty() && !WriteLines(arguments.recording, PSEmulatorHost::Recording(), problem)) {
      Fail(problem);
      status = 1;
    }
  }
  if (status == 0 && !arguments.save.empty()) {
    progress.Step("saving " + arguments.save);
    PSEmuDocument* document = PSEmulatorHost::CurrentDocument();
    if (!document) {
      progress.End();
      Fail("no document is left to save");
      status = 1;
    } else if (SaveDocument(*document, arguments.save, problem) != 0) {
      progress.End();
      Fail(problem);
      status = 1;
    }
  }
  progress.End();
  PSEmulatorHost::SetProgressHandler(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Planes are large and short-lived (a layer's input, its scaled result, the file's
  // copies): blocks from this size on come straight from the system and go back to it
  // when freed, instead of staying with the allocator beside the next step's.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  Arguments arguments;
  std::string problem;
  if (!Parse(argc, argv, arguments, problem)) return Usage(problem);
  if (arguments.help) {
    Help();
    return 0;
  }
  // Plug-ins show windows of their own (the proxy road's wait window runs the whole road in
  // its modal loop; the KWAV save asks how to compress), which need a widgets application
  // on a display. Without a display nobody could answer them: the windows are not made,
  // and the plug-ins go on without them as they do then.
  std::unique_ptr<QApplication> application;
  if (HasDisplay()) {
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    application = std::make_unique<QApplication>(qtArgc, qtArgv);
  }
  ZRUtilsSetMessageBoxHandler(&ShowAlert);
  int status = 1;
  PSEmulatorHost::RunOnMainThread([&] { status = Run(arguments); });
  PSEmulatorHost::Reset();
  return status;
}
