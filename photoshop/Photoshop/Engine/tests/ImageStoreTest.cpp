// Channel access through our host's channel ports and the scratch image store's files.
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTImageAccess.h>

#include <PSCommon/PlatformSpecific.h>

#include "EngineTestSupport.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

using enginetest::Content;
using enginetest::HostFixture;

namespace {

class ImageStoreTest : public HostFixture {};

// Sample value of plane p at (x, y), distinct enough to see misplaced pixels.
uint32_t Pattern(int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>((x * 7 + y * 13 + p * 50) & 0xFF); }

TEST_F(ImageStoreTest, ChannelsAreListedAndReadAtAnyScale) {
  PSEmuContent content = Content(8, 6, 3, Pattern);
  PSEmuAlpha alpha;
  alpha.name = u"Alpha 1";
  alpha.plane = content.BlankPlane();
  alpha.plane.bytes[3] = 200;
  content.alphas.push_back(alpha);
  Open(content);
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTImageAccess access;
              ASSERT_EQ(access.init(record), 0);
              EXPECT_EQ(access.mergedCount(), 3);
              EXPECT_EQ(access.targetCount(), 3);
              EXPECT_EQ(access.alphaCount(), 1);
              EXPECT_GE(access.layerCount(), 1);

              // One channel at magnification 1 lands in the first component.
              VTImageTile tile;
              tile.init(VTScene{1, 1, 2, 1, 3, 2}, 1, 1, false);
              ASSERT_EQ(tile.alloc(), 0);
              ASSERT_EQ(access.readMergedChannel(1, tile), 0);
              const auto* b = static_cast<const uint8_t*>(tile.bits());
              EXPECT_EQ(b[0], Pattern(1, 2, 1));
              EXPECT_EQ(b[4], Pattern(1, 3, 2));

              // The merged composite interleaves every channel.
              VTImageTile rgb;
              rgb.init(VTScene{1, 1, 0, 0, 8, 6}, 3, 1, false);
              ASSERT_EQ(rgb.alloc(), 0);
              ASSERT_EQ(access.readMergedCompositeChannel(rgb), 0);
              const auto* c = static_cast<const uint8_t*>(rgb.bits());
              EXPECT_EQ(c[(5 * 8 + 7) * 3 + 2], Pattern(2, 7, 5));

              // Half size: the host scales 8 × 6 onto 4 × 3.
              VTImageTile half;
              half.init(VTScene{0.5f, 0.5f, 0, 0, 8, 6}, 1, 1, false);
              ASSERT_EQ(half.alloc(), 0);
              EXPECT_EQ(half.pixelWidth(), 4);
              EXPECT_EQ(access.readChannel(access.alpha(0), half), 0);

              // Writes need a write port and an index in range.
              EXPECT_EQ(access.writeAlphaChannel(1, tile), kVTErrBadParam);
              EXPECT_EQ(access.writeTargetChannel(-1, tile), kVTErrBadParam);
              EXPECT_EQ(access.readChannel(nullptr, tile), kVTErrBadParam);
              std::memset(tile.bits(), 9, static_cast<size_t>(tile.neededBytes()));
              EXPECT_EQ(access.writeAlphaChannel(0, tile), 0);
            }),
            0);
  const PSEmuPlane& written = PSEmulatorHost::CurrentDocument()->content.alphas[0].plane;
  EXPECT_EQ(written.bytes[1 * 8 + 2], 9);
  EXPECT_EQ(written.bytes[3], 200);  // outside the tile
}

TEST_F(ImageStoreTest, WithoutLayerDescriptionsTheTargetIsTheOneLayer) {
  ReadChannelDesc red = {};
  ReadChannelDesc green = {};
  red.next = &green;
  ReadImageDocumentDesc document = {};
  document.targetCompositeChannels = &red;
  document.depth = 8;
  FilterRecord record = {};
  record.documentInfo = &document;
  VTImageAccess access;
  ASSERT_EQ(access.init(&record), 0);
  EXPECT_EQ(access.layerCount(), 1);
  ASSERT_NE(access.layerChannel(0, 1), nullptr);
  EXPECT_EQ(access.layerChannel(0, 1)->desc, &green);
  EXPECT_EQ(access.layerChannel(0, 1)->kind, kVTChannelLayer);
  EXPECT_EQ(access.layerChannel(0, 2), nullptr);
  EXPECT_EQ(access.init(nullptr), kVTErrBadParam);
}

TEST_F(ImageStoreTest, SixteenBitCompositeComesInTheFullRange) {
  Open(Content(4, 4, 11, [](int32_t p, int32_t x, int32_t) -> uint32_t { return p == 0 ? (x == 0 ? 32768 : 16384) : 1; }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              ASSERT_EQ(PlatformSpecific::InitFilter(record), 0);
              VTUtils::resetHostTypeForTesting();
              VTImageAccess access;
              ASSERT_EQ(access.init(record), 0);
              VTImageTile tile;
              tile.init(VTScene{1, 1, 0, 0, 4, 4}, 3, 2, false);
              ASSERT_EQ(tile.alloc(), 0);
              ASSERT_EQ(access.readMergedCompositeChannel(tile), 0);
              uint16_t v[3];
              std::memcpy(v, tile.bits(), 6);
              EXPECT_EQ(v[0], 65535);
              EXPECT_EQ(v[1], 2);
              std::memcpy(v, static_cast<uint8_t*>(tile.bits()) + 6, 6);
              EXPECT_EQ(v[0], 32768);
            }),
            0);
}

TEST_F(ImageStoreTest, ScratchFilesHoldFixedTilesWithClippedEdges) {
  // 1000 × 600: 2 × 2 records; the last holds 488 × 88 pixels.
  Open(Content(1000, 600, 1, Pattern));
  zrtest::TempFolder folder;
  ASSERT_EQ(RunInFilter([&](FilterRecord* record) {
              VTImageStore store;
              ASSERT_EQ(store.init(record, 1000, 600), 0);
              EXPECT_EQ(store.tilesAcross(), 2);
              EXPECT_EQ(store.tilesDown(), 2);
              VTFileSpec file;
              ASSERT_EQ(VTFileUtils::setPath(&file, folder.path("VTScratchLayer0-0").c_str()), 0);
              ASSERT_EQ(VTFileUtils::createFile(&file), 0);
              ASSERT_EQ(store.saveOneLayerChannel(0, 0, &file), 0);
              EXPECT_EQ(file.file, nullptr);  // closed again
              struct stat info = {};
              ASSERT_EQ(stat(file.path, &info), 0);
              EXPECT_EQ(info.st_size, 4 * store.recordBytes());

              ASSERT_EQ(VTFileUtils::openFile(&file), 0);
              VTImageTile tile;
              ASSERT_EQ(store.readOneTile(&file, 1, 1, tile), 0);
              EXPECT_EQ(tile.pixelWidth(), 488);
              EXPECT_EQ(tile.pixelHeight(), 88);
              EXPECT_EQ(tile.pixelRect().left, 512);
              const auto* b = static_cast<const uint8_t*>(tile.bits());
              EXPECT_EQ(b[0], Pattern(0, 512, 512));
              EXPECT_EQ(b[87 * 488 + 487], Pattern(0, 999, 599));
              ASSERT_EQ(store.readOneTile(&file, 0, 0, tile), 0);
              EXPECT_EQ(static_cast<const uint8_t*>(tile.bits())[511 * 512 + 511], Pattern(0, 511, 511));
              EXPECT_EQ(store.readOneTile(&file, 2, 0, tile), kVTErrBadParam);
              EXPECT_EQ(store.readOneTile(&file, 0, 2, tile), kVTErrBadParam);
              VTFileUtils::closeFile(&file);

              // Tile ranges under scenes, clamped to the grid.
              VRect range;
              store.sceneToTileRect(VTScene{1, 1, -100, 0, 700, 100}, range);
              EXPECT_EQ((std::vector<int32_t>{range.left, range.top, range.right, range.bottom}), (std::vector<int32_t>{0, 0, 1, 0}));
              store.sceneToTileRect(VTScene{1, 1, 513, 513, 10, 10}, range);
              EXPECT_EQ((std::vector<int32_t>{range.left, range.top, range.right, range.bottom}), (std::vector<int32_t>{1, 1, 1, 1}));
            }),
            0);
}

TEST_F(ImageStoreTest, AChannelThatCannotBeWrittenWholeFailsItsSave) {
  // 1000 × 600: 2 × 2 records. A full disk fails either at a record's write or, for what
  // was still buffered, at the close; both must reach the caller.
  Open(Content(1000, 600, 1, Pattern));
  zrtest::TempFolder folder;
  ASSERT_EQ(RunInFilter([&](FilterRecord* record) {
              VTImageStore store;
              ASSERT_EQ(store.init(record, 1000, 600), 0);
              VTFileSpec full;
              ASSERT_EQ(VTFileUtils::setPath(&full, "/dev/full"), 0);
              EXPECT_EQ(store.saveOneLayerChannel(0, 0, &full), ENOSPC);
              EXPECT_EQ(full.file, nullptr);  // closed even so

              // Room for a record and a half: the second record is cut short.
              VTFileSpec file;
              ASSERT_EQ(VTFileUtils::setPath(&file, folder.path("VTScratchLayer0-0").c_str()), 0);
              ASSERT_EQ(VTFileUtils::createFile(&file), 0);
              const int64_t limit = store.recordBytes() + store.recordBytes() / 2;
              {
                enginetest::FileSizeLimit capped(static_cast<rlim_t>(limit));
                ASSERT_TRUE(capped.set());
                EXPECT_EQ(store.saveOneLayerChannel(0, 0, &file), EFBIG);
              }
              EXPECT_EQ(file.file, nullptr);
              struct stat info = {};
              ASSERT_EQ(stat(file.path, &info), 0);
              EXPECT_EQ(info.st_size, limit);  // nothing was written after the failed record

              // What did get written is refused where it ends early, never read as whole.
              ASSERT_EQ(VTFileUtils::openFile(&file), 0);
              VTImageTile tile;
              EXPECT_EQ(store.readOneTile(&file, 0, 0, tile), 0);
              EXPECT_EQ(store.readOneTile(&file, 1, 0, tile), kVTErrBadParam);
              EXPECT_EQ(store.readOneTile(&file, 0, 1, tile), kVTErrBadParam);
              VTFileUtils::closeFile(&file);
            }),
            0);
}

TEST_F(ImageStoreTest, DamagedRecordsAreRefused) {
  Open(Content(600, 10, 1, Pattern));
  zrtest::TempFolder folder;
  ASSERT_EQ(RunInFilter([&](FilterRecord* record) {
              VTImageStore store;
              ASSERT_EQ(store.init(record, 600, 10), 0);
              VTFileSpec file;
              ASSERT_EQ(VTFileUtils::setPath(&file, folder.path("damaged").c_str()), 0);
              ASSERT_EQ(VTFileUtils::createFile(&file), 0);
              ASSERT_EQ(VTFileUtils::openFile(&file), 0);
              // A header claiming 4096 × 4096 pixels, and a file that ends early.
              const uint32_t header = (4096u << 16) | 4096u;
              std::fwrite(&header, 4, 1, file.file);
              std::fflush(file.file);
              VTImageTile tile;
              EXPECT_EQ(store.readOneTile(&file, 0, 0, tile), kVTErrBadParam);
              EXPECT_EQ(store.readOneTile(&file, 1, 0, tile), kVTErrBadParam);
              VTFileUtils::closeFile(&file);
            }),
            0);
}

TEST_F(ImageStoreTest, HostVersionIsPacked) {
  Open(Content(4, 4, 3, Pattern));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              int32_t version = -1;
              ASSERT_EQ(MavrelFilterPluginUtilities::GetHostVersion(record, &version), 0);
              EXPECT_GT(version, 0);
              FilterRecord bare = {};
              EXPECT_EQ(MavrelFilterPluginUtilities::GetHostVersion(&bare, &version), -1);
              EXPECT_EQ(version, 0);
            }),
            0);
}

}  // namespace
