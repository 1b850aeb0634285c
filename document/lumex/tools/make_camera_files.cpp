// Writes the raw engine's two camera files from LibRaw's camera list:
//   make_camera_files <cameras.xml> <camera_spec.jsn>
// LibRaw's list names the cameras only, so the spec file starts without sensor entries; the
// engine learns a camera's sensor from the first file of it that it decodes.
#include <libraw/libraw.h>

#include <cstdio>
#include <string>

namespace {

std::string Escaped(const char* text) {
  std::string out;
  for (const char* at = text; *at; ++at) {
    switch (*at) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(*at);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_camera_files <cameras.xml> <camera_spec.jsn>\n");
    return 2;
  }
  FILE* cameras = std::fopen(argv[1], "w");
  if (!cameras) return 1;
  std::fprintf(cameras, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cameras source=\"LibRaw %s\">\n",
               libraw_version());
  for (const char* const* name = libraw_cameraList(); name && *name; ++name)
    std::fprintf(cameras, "  <camera name=\"%s\"/>\n", Escaped(*name).c_str());
  std::fprintf(cameras, "</cameras>\n");
  if (std::fclose(cameras) != 0) return 1;
  FILE* spec = std::fopen(argv[2], "w");
  if (!spec) return 1;
  std::fprintf(spec, "{\"source\": \"LibRaw %s\", \"cameras\": []}\n", libraw_version());
  return std::fclose(spec) == 0 ? 0 : 1;
}
