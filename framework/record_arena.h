// Where records are made. A load makes thousands of records one after the other
// and keeps nearly all of them; made one by one from the heap, each costs an
// allocation and, in a fresh process, the faults of the pages it lands on. While
// a CRecordArena is open on a thread, the records that thread makes are taken
// from large pieces in turn instead. Every record still belongs to whoever holds
// it and is deleted alone, at any time, on any thread: a piece goes back to the
// heap once the arena is done with it and its last record is gone.
#pragma once

#include <cstddef>

namespace qordata {

class CRecordArena {
 public:
  // From now until the arena ends, the records this thread makes come from it;
  // `expectedBytes`, about what they will take, sizes its first piece.
  explicit CRecordArena(size_t expectedBytes = 0);
  ~CRecordArena();
  CRecordArena(const CRecordArena&) = delete;
  CRecordArena& operator=(const CRecordArena&) = delete;

  // About `count` more records like the last one made are coming: the next piece
  // holds them all, so that the last piece of a load is not half empty.
  void ExpectMore(size_t count);

  // A record's memory: from the thread's open arena, else from the heap.
  static void* Allocate(size_t size);
  // Gives back what Allocate gave, wherever it came from.
  static void Release(void* object, size_t size) noexcept;

 private:
  struct Piece;
  void* Take(size_t bytes);
  void StartPiece(size_t bytes);
  void LetGoOfPiece() noexcept;

  CRecordArena* m_outer;
  Piece* m_piece = nullptr;
  size_t m_made = 0;  // records made from m_piece
  unsigned char* m_next = nullptr;
  unsigned char* m_end = nullptr;
  size_t m_nextPieceBytes;
  size_t m_lastBytes = 0;  // what the last record made took
};

}  // namespace qordata
