#include "framework/record_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "framework/abstract_db.h"

namespace {
// A record whose every byte of payload says which record it is, so that two
// records sharing memory, or memory given back too early, show as a wrong byte.
template <size_t kBytes>
class StampRec : public IQorAbstractRecord {
 public:
  explicit StampRec(int stamp) : m_stamp(stamp) {
    for (unsigned char& byte : m_payload) byte = static_cast<unsigned char>(stamp);
  }
  int ParseLine(const char*, int) override { return 0; }
  int MakeLine(CString&, int) override { return 0; }
  bool Intact() const {
    for (unsigned char byte : m_payload) {
      if (byte != static_cast<unsigned char>(m_stamp)) return false;
    }
    return true;
  }

 private:
  int m_stamp;
  unsigned char m_payload[kBytes];
};
using SmallRec = StampRec<40>;
// Larger than any record the arena takes: it comes from the heap inside an arena too.
using HugeRec = StampRec<8192>;

using Records = std::vector<std::unique_ptr<IQorAbstractRecord>>;

template <typename Rec>
void Make(Records& records, int count, int firstStamp) {
  for (int i = 0; i < count; ++i) records.push_back(std::make_unique<Rec>(firstStamp + i));
}

template <typename Rec>
int CountIntact(const Records& records) {
  int intact = 0;
  for (const auto& record : records) {
    if (record && static_cast<const Rec&>(*record).Intact()) ++intact;
  }
  return intact;
}

TEST(RecordArenaTest, RecordsOutliveTheArenaAndGoAloneInAnyOrder) {
  Records records;
  {
    qordata::CRecordArena arena;
    // Enough records to fill several pieces.
    Make<SmallRec>(records, 20000, 0);
  }
  Make<SmallRec>(records, 100, 7);  // from the heap: no arena is open
  EXPECT_EQ(20100, CountIntact<SmallRec>(records));
  for (size_t i = 0; i < records.size(); i += 2) records[i].reset();
  EXPECT_EQ(10050, CountIntact<SmallRec>(records));
  while (!records.empty()) records.pop_back();
}

TEST(RecordArenaTest, RecordsOfEverySizeAreAlignedAsTheHeapAlignsThem) {
  qordata::CRecordArena arena;
  Records small, huge;
  Make<SmallRec>(small, 50, 0);
  Make<HugeRec>(huge, 2, 50);
  for (const Records* records : {&small, &huge}) {
    for (const auto& record : *records) {
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record.get()) % alignof(std::max_align_t));
    }
  }
  EXPECT_EQ(50, CountIntact<SmallRec>(small));
  EXPECT_EQ(2, CountIntact<HugeRec>(huge));
}

TEST(RecordArenaTest, RecordsGoOnOtherThreadsWhileTheArenaFills) {
  qordata::CRecordArena arena;
  Records first;
  Make<SmallRec>(first, 5000, 1);
  // Another thread deletes the first records while this one makes more in the
  // same pieces; neither disturbs the other's records.
  std::thread deleter([&first] { first.clear(); });
  Records second;
  Make<SmallRec>(second, 5000, 2);
  deleter.join();
  EXPECT_EQ(5000, CountIntact<SmallRec>(second));
}

TEST(RecordArenaTest, AnInnerArenaHandsBackToTheOuterOne) {
  Records outer, inner;
  qordata::CRecordArena outerArena;
  Make<SmallRec>(outer, 300, 3);
  {
    qordata::CRecordArena innerArena(size_t{1} << 20);
    Make<SmallRec>(inner, 300, 4);
  }
  Make<SmallRec>(outer, 300, 5);
  inner.clear();
  EXPECT_EQ(600, CountIntact<SmallRec>(outer));
}

TEST(RecordArenaTest, AnArenaOnOneThreadLeavesOtherThreadsOnTheHeap) {
  qordata::CRecordArena arena;
  Records made;
  std::thread other([&made] {
    Make<SmallRec>(made, 100, 6);
  });
  other.join();
  Records local;
  Make<SmallRec>(local, 100, 8);
  made.clear();
  EXPECT_EQ(100, CountIntact<SmallRec>(local));
}
}  // namespace
