// Embedding a packet of a few edited properties into files written by other programs: what
// exiftool reads of the file afterwards differs from what it read before only in those
// properties, whatever encoding the file's own packet had and whatever its other blocks say.
#include "MetaTestSupport.h"

#include <ZRDocument/ZRMetaDataEmbed.h>

#include <set>
#include <sstream>

namespace metatest {
namespace {

// The edits: a title and a rating.
const char kEdits[] =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
    " xmp:Rating='4'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

// Writes the photos with PIL and exiftool: each with IPTC keywords and caption that differ
// from its XMP, and an XMP packet naming its resource; the JPEG's packet in UTF-16.
const char kFixtures[] = R"PY(
import struct, subprocess, sys
from PIL import Image
folder = sys.argv[1]
def tool(*args): subprocess.run(['exiftool', '-q', '-m', '-overwrite_original'] + list(args), check=True)
packet = '''<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/">
<dc:subject><rdf:Bag><rdf:li>ExifTool</rdf:li><rdf:li>Test</rdf:li><rdf:li>XMP</rdf:li></rdf:Bag></dc:subject>
<dc:description><rdf:Alt><rdf:li xml:lang="x-default">A description from XMP</rdf:li></rdf:Alt></dc:description>
<photoshop:TransmissionReference>Transmission reference of forty characters</photoshop:TransmissionReference>
</rdf:Description></rdf:RDF></x:xmpmeta>
<?xpacket end="w"?>'''
iptc = ['-IPTC:Keywords=IPTC keyword', '-IPTC:Caption-Abstract=IPTC caption', '-IPTC:By-line=IPTC author']
exif = ['-EXIF:Make=Acme', '-EXIF:Model=Cam 1', '-EXIF:ModifyDate=2019:03:04 05:06:07', '-EXIF:ISO=200']
# The JPEG: its packet in UTF-16 (big-endian, with its mark), as a segment of its own.
Image.new('RGB', (64, 48), (200, 90, 40)).save(folder + '/photo.jpg', quality=90)
tool(*(iptc + exif), folder + '/photo.jpg')
data = open(folder + '/photo.jpg', 'rb').read()
body = b'http://ns.adobe.com/xap/1.0/\0' + packet.encode('utf-16-be')
open(folder + '/photo.jpg', 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + data[2:])
# The TIFF and the Photoshop file: exiftool writes their packets.
Image.new('RGB', (64, 48), (40, 90, 200)).save(folder + '/photo.tif')
tool('-tagsfromfile', folder + '/photo.jpg', '-xmp:all', *(iptc + exif), folder + '/photo.tif')
)PY";

// exiftool's reading of the file, one "[group] tag: value" per line, without the lines that
// name the file system's own facts or the places of the blocks.
std::set<std::string> Reading(const std::string& path) {
  const std::string out = CommandOutput("exiftool -a -G1 -s -m '" + path + "' 2>&1");
  std::set<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("[System]", 0) == 0 || line.rfind("[ExifTool]", 0) == 0) continue;
    if (line.find("Offset") != std::string::npos || line.find("ByteCount") != std::string::npos) continue;
    if (line.find("CurrentIPTCDigest") != std::string::npos) continue;
    // The packet names the toolkit that wrote it last, which is now ours.
    if (line.rfind("[XMP-x]", 0) == 0 && line.find("XMPToolkit") != std::string::npos) continue;
    lines.insert(line);
  }
  return lines;
}

std::vector<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::vector<std::string> out;
  for (const std::string& line : a)
    if (!b.count(line)) out.push_back(line);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(XmpEmbedKeeps, OnlyTheEditedPropertiesChange) {
  if (!ToolAvailable("exiftool") || !ToolAvailable("python3")) GTEST_SKIP() << "exiftool or python3 missing";
  TempFolder folder("xmp_embed_keeps");
  const std::string script = folder.path("fixtures.py");
  WriteFile(script, std::vector<uint8_t>(kFixtures, kFixtures + sizeof kFixtures - 1));
  ASSERT_EQ(CommandOutput("/usr/bin/python3 '" + script + "' '" + folder.path("") + "' 2>&1"), "");
  for (const char* name : {"photo.jpg", "photo.tif"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.path(name);
    const std::set<std::string> before = Reading(path);
    // The fixture is what it should be: XMP and IPTC disagree, and the packet is read.
    ASSERT_TRUE(before.count("[XMP-dc]        Subject                         : ExifTool, Test, XMP"))
        << Joined(std::vector<std::string>(before.begin(), before.end()));
    ASSERT_TRUE(before.count("[IPTC]          Keywords                        : IPTC keyword"));
    Owned<CFURLRef> url(FileURL(path));
    Owned<CFDataRef> edits(Data(std::string(kEdits)));
    ASSERT_EQ(ZRMetaDataEmbedXMPPacket(url, edits), 0);
    const std::set<std::string> after = Reading(path);
    const std::vector<std::string> gone = Minus(before, after);
    const std::vector<std::string> added = Minus(after, before);
    EXPECT_TRUE(gone.empty()) << Joined(gone);
    const std::set<std::string> expected{
        "[XMP-dc]        Title                           : Harbour at dawn",
        "[XMP-xmp]       Rating                          : 4",
    };
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()), expected) << Joined(added);
  }
}

}  // namespace
}  // namespace metatest
