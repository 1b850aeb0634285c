// pshost-run: loads plug-in bundles into our host, opens a file into the in-memory document,
// plays one event with a descriptor read from a JSON file and saves the result.
//
//   pshost-run --bundle <folder> [--bundle <folder>...] --open <file> --event <code>
//              [--descriptor <file.json>] [--options 0|1|2] [--save <file>] [--recording <file>]
//
// The event is four characters ("Mk  ") or "$" and a string identifier
// ("$com.mavrel.some.event"). The play's result and result descriptor are printed as
// "result <code> <descriptor>". Exit status: 0 when the play and the save succeeded, 1 when
// either failed, 2 for wrong arguments.
#include "CPSRunFiles.h"

#include <PSEmulator/PSEmulatorHost.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Descriptor files larger than this are refused before they are read.
constexpr long kMaxDescriptorBytes = 1 << 20;

struct Arguments {
  std::vector<std::string> bundles;
  std::string open;
  std::string event;
  std::string descriptor;
  std::string save;
  std::string recording;
  int32_t options = 2;
};

int Usage(const char* problem) {
  std::fprintf(stderr, "pshost-run: %s\n", problem);
  std::fprintf(stderr,
               "usage: pshost-run --bundle <folder>... --open <file> --event <code> [--descriptor <file.json>]\n"
               "                  [--options 0|1|2] [--save <file>] [--recording <file>]\n");
  return 2;
}

bool Parse(int argc, char** argv, Arguments& arguments, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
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
  if (arguments.open.empty() || arguments.event.empty()) {
    problem = "--open and --event are needed";
    return false;
  }
  return true;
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

int Run(const Arguments& arguments) {
  std::string problem;
  for (const std::string& bundle : arguments.bundles) {
    if (PSEmulatorHost::LoadBundle(bundle, problem) != 0) {
      std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
      return 1;
    }
  }
  PSEmuContent content;
  std::u16string title;
  if (CPSRunFiles::Open(arguments.open, content, title, problem) != 0) {
    std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
    return 1;
  }
  int32_t documentID = 0;
  if (PSEmulatorHost::AddDocument(content, title, &documentID) != 0) {
    std::fprintf(stderr, "pshost-run: the host refused the document of %s\n", arguments.open.c_str());
    return 1;
  }
  PSEmulatorHost::Document(documentID)->filePath = arguments.open;
  std::string descriptor;
  if (!arguments.descriptor.empty() && !ReadText(arguments.descriptor, descriptor, problem)) {
    std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
    return 1;
  }
  uint32_t event = 0;
  if (PSEmulatorHost::EventFromText(arguments.event, &event) != 0) {
    std::fprintf(stderr, "pshost-run: %s is no event code\n", arguments.event.c_str());
    return 1;
  }
  std::string result;
  const int32_t code = PSEmulatorHost::PlayJson(event, descriptor, arguments.options, result, problem);
  std::printf("result %d %s\n", code, result.c_str());
  if (!problem.empty()) std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
  int status = code == 0 ? 0 : 1;
  if (!arguments.recording.empty() && !WriteLines(arguments.recording, PSEmulatorHost::Recording(), problem)) {
    std::fprintf(stderr, "pshost-run: %s\n", problem.c_str());
    status = 1;
  }
  if (code == 0 && !arguments.save.empty()) {
    const PSEmuDocument* document = PSEmulatorHost::CurrentDocument();
    if (!document || CPSRunFiles::Save(document->content, document->title, arguments.save, problem) != 0) {
      std::fprintf(stderr, "pshost-run: %s\n", document ? problem.c_str() : "no document is left to save");
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  std::string problem;
  if (!Parse(argc, argv, arguments, problem)) return Usage(problem.c_str());
  int status = 1;
  PSEmulatorHost::RunOnMainThread([&] { status = Run(arguments); });
  PSEmulatorHost::Reset();
  return status;
}
