// The pictures are drawn by scripts/draw_pictures.py and embedded as BMP files; the
// picture databases load them by resource ID, so each ID must be there and decodable.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/embedded_resource.h"

namespace {

// One picture to check: its resource ID, which also names the embedded file "<id>.bmp", and the
// width and height its header must state.
struct PictureCase {
  int id;
  std::int32_t width;
  std::int32_t height;
};

constexpr std::int32_t kSchematicW = 274, kSchematicH = 137;
constexpr std::int32_t kPackageW = 72, kPackageH = 72;

// The 22 pictures: IDs 260 to 270 and 1004 to 1009 are schematics, and 271 to 275 are packages.
const PictureCase kPictures[] = {
    {260, kSchematicW, kSchematicH},  {261, kSchematicW, kSchematicH},  {262, kSchematicW, kSchematicH},
    {263, kSchematicW, kSchematicH},  {264, kSchematicW, kSchematicH},  {265, kSchematicW, kSchematicH},
    {266, kSchematicW, kSchematicH},  {267, kSchematicW, kSchematicH},  {268, kSchematicW, kSchematicH},
    {269, kSchematicW, kSchematicH},  {270, kSchematicW, kSchematicH},  {1004, kSchematicW, kSchematicH},
    {1005, kSchematicW, kSchematicH}, {1006, kSchematicW, kSchematicH}, {1007, kSchematicW, kSchematicH},
    {1008, kSchematicW, kSchematicH}, {1009, kSchematicW, kSchematicH}, {271, kPackageW, kPackageH},
    {272, kPackageW, kPackageH},      {273, kPackageW, kPackageH},      {274, kPackageW, kPackageH},
    {275, kPackageW, kPackageH},
};

// An 8-bit bitmap has a 14-byte file header, a 40-byte info header and 256 four-byte palette
// entries, so its pixels start at 14 + 40 + 1024 = 1078.
constexpr std::size_t kFileHeader = 14, kInfoHeader = 40, kPaletteEntries = 256;
constexpr std::size_t kPixelOffset = kFileHeader + kInfoHeader + 4 * kPaletteEntries;

// Little-endian reads. The top byte is widened to unsigned before its shift, so a byte of 0x80 or
// more cannot land in the sign bit of an int.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

class PictureResourceTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureResourceTest, IsAnUncompressed256ColourBitmapOfItsSize) {
  const PictureCase& c = GetParam();
  const std::string name = std::to_string(c.id) + ".bmp";
  const qordata::EmbeddedResource* res = qordata::FindEmbeddedResource(name.c_str());
  ASSERT_NE(res, nullptr) << name;
  // This check comes before any header read, so a short resource ends the test instead of being
  // read past its end.
  ASSERT_GE(res->size, kPixelOffset);
  const unsigned char* d = res->data;

  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  // The stated file size must equal the embedded size, and the pixel offset must be 1078, so no
  // gap lies between the palette and the pixels.
  EXPECT_EQ(U32(d + 2), res->size);
  EXPECT_EQ(U32(d + 10), kPixelOffset);

  const unsigned char* info = d + kFileHeader;
  EXPECT_EQ(U32(info), kInfoHeader);
  EXPECT_EQ(std::int32_t(U32(info + 4)), c.width);
  EXPECT_EQ(std::int32_t(U32(info + 8)), c.height);  // positive: rows stored bottom-up
  EXPECT_EQ(U16(info + 12), 1);                      // planes
  EXPECT_EQ(U16(info + 14), 8);                      // bits per pixel
  EXPECT_EQ(U32(info + 16), 0u);                     // uncompressed
  const std::uint32_t colours = U32(info + 32);
  // A colour count of zero means the full 256, so either value passes.
  EXPECT_TRUE(colours == 0 || colours == kPaletteEntries) << colours;

  // Rows are padded to a multiple of four bytes. A 274-pixel row takes 276 bytes, so a schematic
  // holds 276 × 137 = 37812 bytes; a 72-pixel row needs no padding, giving 5184.
  const std::size_t stride = (std::size_t(c.width) + 3) & ~std::size_t{3};
  const std::size_t image = stride * std::size_t(c.height);
  EXPECT_EQ(res->size, kPixelOffset + image);
  const std::uint32_t declared_image = U32(info + 20);
  // An uncompressed bitmap may state its image size as zero.
  EXPECT_TRUE(declared_image == 0 || declared_image == image) << declared_image;

  // A drawing, not a blank canvas: more than one palette index is in use.
  if (res->size == kPixelOffset + image) {
    // The pixels are read only when the size matched, so the set never runs past the resource.
    std::set<unsigned char> used(d + kPixelOffset, d + kPixelOffset + image);
    EXPECT_GT(used.size(), 2u);
  }
}

// Each case is named by its ID, for example
// AllPictures/PictureResourceTest.IsAnUncompressed256ColourBitmapOfItsSize/Id260.
INSTANTIATE_TEST_SUITE_P(AllPictures, PictureResourceTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

}  // namespace
