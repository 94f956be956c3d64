/*
 * Tests the two picture tables: record sharing and counts after Load, refusal of a second Load,
 * picking bitmaps for sample designs, reference counting through SetPicture, and handling of
 * missing or truncated bitmap data.
 */
#include "components/picture_db.h"

#include <gtest/gtest.h>

#include <set>

#include "design/user_rec_db.h"
#include "platform/bmp_codec.h"
#include "platform/embedded_resource.h"

namespace {
using DesignKey = QOR_DESIGN_PICTURE_KEY;
using ComponentKey = QOR_COMPONENT_PICTURE_KEY;

DesignKey Key(int dc, int family, int package) {
  return {dc, static_cast<EFamilyType>(family), static_cast<EPackageType>(package)};
}
}  // namespace

TEST(PictureDbTest, DesignPicturesShareRecordsPerBitmap) {
  CDesignPictDB db;
  ASSERT_EQ(1, db.Load());
  EXPECT_EQ(26, db.GetCount());
  // Bitmap 1009 backs packages 3 and 12, so one record holds two references.
  EXPECT_EQ(2, db.Find(Key(0, 17, 3))->GetRefCount());
  EXPECT_EQ(db.Find(Key(0, 17, 3)), db.Find(Key(0, 17, 12)));
  EXPECT_EQ(1, db.Find(Key(0, 14, 3))->GetRefCount());
  std::set<CPictureRecord*> distinct;
  for (int dc : {0, 1}) {
    // Family 20 has no rows, so its lookups return null and are skipped; the loops cover every
    // table key.
    for (int family = 14; family <= 20; ++family) {
      for (int package : {3, 12, 16}) {
        if (CPictureRecord* r = db.Find(Key(dc, family, package))) distinct.insert(r);
      }
    }
  }
  // Sixteen distinct bitmap IDs appear in the design rows.
  EXPECT_EQ(16u, distinct.size());
  for (CPictureRecord* r : distinct) {
    ASSERT_NE(nullptr, r->GetBitmap()) << r->GetResourceID();
    EXPECT_EQ(274, qordata::PictureOf(r->GetBitmap())->width);
    EXPECT_EQ(137, qordata::PictureOf(r->GetBitmap())->height);
  }
  // The first row's key is already present, so Load stops with 77 and adds nothing.
  EXPECT_EQ(0, db.Load());
  EXPECT_EQ(77, db.GetLastError());
  EXPECT_EQ(26, db.GetCount());
}

TEST(PictureDbTest, ComponentPictures) {
  CCompPictDB db;
  ASSERT_EQ(1, db.Load());
  EXPECT_EQ(15, db.GetCount());
  CPictureRecord* shared = db.Find({eFamilyMivofet2, ePackagePG});
  ASSERT_NE(nullptr, shared);
  // Five component rows share one bitmap, so the record holds five references.
  EXPECT_EQ(5, shared->GetRefCount());
  EXPECT_EQ(72, qordata::PictureOf(shared->GetBitmap())->width);
}

TEST(PictureDbTest, BitmapsForDesigns) {
  CDesignPictDB schematics;
  CCompPictDB packages;
  schematics.Load();
  packages.Load();
  struct Case {
    EInvtType input;
    EFamilyType family;
    unsigned long schematic, package;  // 0: none
  };
  const Case cases[] = {
      {eInvtDcHigh, eFamilyMivofet2, 270, 273},
      {eInvtUniversal, eFamilyMivofet2, 261, 273},
      {eInvtUserDc, eFamilyJax22X, 262, 272},
      {eInvtUniversal, eFamilyDCDC, 0, 0},
  };
  for (const Case& c : cases) {
    CUserRecDB design;
    design.SetINVType(c.input);
    design.SetFamily(c.family);  // also picks the family's default package
    HBITMAP schematic = schematics.GetBitmap(&design), package = packages.GetBitmap(&design);
    // Families with no rows give null from both tables.
    if (c.schematic == 0) {
      EXPECT_EQ(nullptr, schematic) << c.family;
      EXPECT_EQ(nullptr, package) << c.family;
      continue;
    }
    // Fresh records load their own copies, so pixels are compared rather than handles.
    CPictureRecord expectedSchematic(c.schematic), expectedPackage(c.package);
    ASSERT_NE(nullptr, schematic);
    const QorBitmap* expected[] = {qordata::PictureOf(expectedSchematic.GetBitmap()),
                                   qordata::PictureOf(expectedPackage.GetBitmap())};
    EXPECT_EQ(expected[0]->pixels, qordata::PictureOf(schematic)->pixels) << c.family;
    EXPECT_EQ(expected[1]->pixels, qordata::PictureOf(package)->pixels) << c.family;
  }
  // A null design gives a null schematic.
  EXPECT_EQ(nullptr, schematics.GetBitmap(nullptr));
}

TEST(PictureDbTest, ReferenceCountingAndReplacement) {
  CPictureRecord* record = new CPictureRecord(260);
  record->AddRef();
  record->Release();
  EXPECT_EQ(1, record->GetRefCount());
  record->Release();  // deletes it; the sanitizer reports a leak otherwise

  CCompPictDB db;
  // With check set, an absent key is accepted and the table takes over the new record's reference.
  ASSERT_EQ(1, db.SetPicture({eFamilyJaxKQ130, ePackageP}, new CPictureRecord(271), 1));
  CPictureRecord* refused = new CPictureRecord(272);
  EXPECT_EQ(0, db.SetPicture({eFamilyJaxKQ130, ePackageP}, refused, 1));
  EXPECT_EQ(77, db.GetLastError());
  refused->Release();  // a refused record stays the caller's
  // Without check, the key is replaced and the record for 271, holding one reference, is deleted;
  // the table's destructor later releases the record for 273.
  EXPECT_EQ(1, db.SetPicture({eFamilyJaxKQ130, ePackageP}, new CPictureRecord(273), 0));
  EXPECT_EQ(273u, db.Find({eFamilyJaxKQ130, ePackageP})->GetResourceID());
}

TEST(PictureDbTest, MissingAndDamagedBitmaps) {
  // A stack record is fine while Release is never called on it.
  CPictureRecord missing(9999);
  EXPECT_EQ(nullptr, missing.GetBitmap());
  EXPECT_NE(0, missing.GetLastError());
  const qordata::EmbeddedResource* bmp = qordata::FindEmbeddedResource("271.bmp");
  ASSERT_NE(nullptr, bmp);
  // Every cut short of the full size is rejected, from empty through one byte short.
  for (size_t cut : {size_t{0}, size_t{10}, size_t{54}, size_t{1078}, bmp->size - 1}) {
    EXPECT_EQ(nullptr, qordata::DecodeBmp8(bmp->data, cut)) << cut;
  }
  std::unique_ptr<QorBitmap> decoded = qordata::DecodeBmp8(bmp->data, bmp->size);
  ASSERT_NE(nullptr, decoded);
  // Encoding then decoding must keep pixels and palette unchanged.
  std::vector<unsigned char> again = qordata::EncodeBmp8(*decoded);
  std::unique_ptr<QorBitmap> back = qordata::DecodeBmp8(again.data(), again.size());
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(decoded->pixels, back->pixels);
  EXPECT_EQ(decoded->palette, back->palette);
}
