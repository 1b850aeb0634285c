// Embedding a packet in separate steps: the new contents written beside the photo, flushed,
// and renamed over it; the photo stays as it was until the rename, and a step that fails
// leaves it so with nothing beside it.
#include "MetaTestSupport.h"

#include "FileSizeLimit.h"

#include <ZRDocument/ZRMetaDataEmbed.h>

#include <cerrno>
#include <dirent.h>

#include <algorithm>

namespace metatest {
namespace {

using Embedding = Held<__ZRMetaDataEmbedding, ZRMetaDataEmbeddingRelease>;

const char kHarbourTitlePacket[] =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt>"
    "<rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF>"
    "</x:xmpmeta>";

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HoldsHarbourTitle(const std::vector<uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  return text.find("Harbour at dawn") != std::string::npos;
}

class XmpEmbedSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mPhoto = mFolder.path("photo.jpg");
    mBefore = GradientJpeg(64, 48);
    WriteFile(mPhoto, mBefore);
    mUrl.reset(FileURL(mPhoto));
    mPacket.reset(Data(std::string(kHarbourTitlePacket)));
  }
  TempFolder mFolder{"xmp_embed_steps"};
  std::string mPhoto;
  std::vector<uint8_t> mBefore;
  Owned<CFURLRef> mUrl;
  Owned<CFDataRef> mPacket;
};

// Written, and then flushed or not: the photo is untouched until the commit, which
// replaces it either way (flushing what was only written), and leaves nothing beside it.
TEST_F(XmpEmbedSteps, ThePhotoChangesOnlyAtTheCommit) {
  for (bool flushFirst : {true, false}) {
    SCOPED_TRACE(flushFirst);
    WriteFile(mPhoto, mBefore);
    __ZRMetaDataEmbedding* made = nullptr;
    ASSERT_EQ(0, ZRMetaDataWriteXMPEmbedding(mUrl, mPacket, &made));
    Embedding embedding(made);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(mBefore, ReadFile(mPhoto));
    ASSERT_EQ(2u, FolderNames(mFolder.path()).size()) << "the new contents wait beside the photo";
    if (flushFirst) {
      ASSERT_EQ(0, ZRMetaDataFlushXMPEmbedding(made));
      EXPECT_EQ(mBefore, ReadFile(mPhoto));
      EXPECT_NE(0, ZRMetaDataFlushXMPEmbedding(made)) << "a second flush of the same contents";
    }
    ASSERT_EQ(0, ZRMetaDataCommitXMPEmbedding(made, true));
    EXPECT_TRUE(HoldsHarbourTitle(ReadFile(mPhoto)));
    EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, FolderNames(mFolder.path()));
  }
}

// The disk "fills" while the new contents are written: the photo stays as it was, nothing
// is left beside it, and there is no embedding to flush or commit.
TEST_F(XmpEmbedSteps, AWriteThatFailsLeavesThePhotoAndNoTemporaryFile) {
  __ZRMetaDataEmbedding* made = nullptr;
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit full(mBefore.size() / 2);
    ASSERT_TRUE(full.Active());
    result = ZRMetaDataWriteXMPEmbedding(mUrl, mPacket, &made);
  }
  EXPECT_EQ(EFBIG, result);
  EXPECT_EQ(nullptr, made);
  EXPECT_EQ(mBefore, ReadFile(mPhoto));
  EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, FolderNames(mFolder.path()));
  EXPECT_EQ(kZRBadArgumentErr, ZRMetaDataFlushXMPEmbedding(nullptr));
}

// An embedding dropped after its write or its flush takes its temporary file with it.
TEST_F(XmpEmbedSteps, AnEmbeddingDroppedBeforeItsCommitLeavesThePhoto) {
  for (bool flushed : {false, true}) {
    SCOPED_TRACE(flushed);
    __ZRMetaDataEmbedding* made = nullptr;
    ASSERT_EQ(0, ZRMetaDataWriteXMPEmbedding(mUrl, mPacket, &made));
    if (flushed) {
      EXPECT_EQ(0, ZRMetaDataFlushXMPEmbedding(made));
    }
    ZRMetaDataEmbeddingRelease(made);
    EXPECT_EQ(mBefore, ReadFile(mPhoto));
    EXPECT_EQ(std::vector<std::string>{"photo.jpg"}, FolderNames(mFolder.path()));
  }
}

}  // namespace
}  // namespace metatest
