// The record-database base every database of the module derives from, and the
// record base every record class derives from.
//
// A text database file is a header line (title, version, date) and one record per
// line, each line in double quotes and, when the cipher flag is set, scrambled
// with EncryptString. A binary database file is one block: the title, the module
// version and the records through their own Serialize, enciphered as a whole when
// the cipher flag is set (see block_cipher.h).
#pragma once

#include <functional>
#include <memory>

#include "framework/app_version.h"
#include "framework/data_file.h"
#include "framework/last_error.h"
#include "framework/read_reporter.h"
#include "platform/date_time.h"
#include "platform/export.h"
#include "platform/object.h"

class CArchive;
namespace qordata {
class CBlockReader;
}

// Scrambles each byte to its code doubled modulo 256, up to the first 0 byte.
QORDATA_API void EncryptString(CString& s);
// Halves each byte's code, up to the first 0 byte. Exact only for 7-bit text.
QORDATA_API void DecryptString(CString& s);

struct QORDATA_API SFileHeader {
  int valid = 0;
  CString title;
  int major = 0;
  int minor = 0;
  int build = 0;
};

class QORDATA_API IQorAbstractRecord : public CObject {
 public:
  // A load makes its records in a few large pieces of memory rather than one by
  // one; each is still made with new and deleted alone, by whoever holds it.
  static void* operator new(size_t size);
  static void operator delete(void* record, size_t size) noexcept;

  // Fills the record from a raw line, unscrambling it first when `deciphered` is
  // set; non-zero when the line was a record.
  virtual int ParseLine(const char* line, int deciphered) = 0;
  // Builds the record's line, scrambled when `encipher` is set; non-zero on success.
  virtual int MakeLine(CString& line, int encipher) = 0;
  virtual int Validate() { return 0; }
  virtual int ValidateName(const char*, IQorAbstractRecord*) { return 0; }
};

class QORDATA_API IQorAbstractDB : public ILastError {
 public:
  IQorAbstractDB();
  explicit IQorAbstractDB(const char* fileName);
  IQorAbstractDB(const IQorAbstractDB& other);
  IQorAbstractDB& operator=(const IQorAbstractDB& other);
  ~IQorAbstractDB() override;

  virtual void Serialize(CArchive&) {}
  virtual int ReadHeader() { return 1; }
  virtual int WriteHeader() { return 1; }
  virtual int AddRecord(IQorAbstractRecord*, int) { return 1; }
  virtual int UpdateRecord(IQorAbstractRecord*, IQorAbstractRecord*, int) { return 1; }
  virtual int UpdateRecord(unsigned int, IQorAbstractRecord*) { return 1; }
  virtual int DeleteRecord(IQorAbstractRecord*) { return 1; }
  virtual int DeleteRecord(unsigned int) { return 1; }
  virtual int GetRecCount() { return -1; }
  virtual int GetNewRecordID() { return -1; }
  virtual IQorAbstractRecord* GetRecord(unsigned int) { return nullptr; }
  virtual void Clear() {}
  virtual int Read(CArchive&) { return 0; }
  virtual int Read(const char* fileName) = 0;
  // Loads the binary block of the named file through Serialize; 1 when the last
  // error code is then 0 or less. A file that cannot be opened raises
  // CFileException to the caller: the start-up load checks existence first.
  virtual int ReadBinary(const char* fileName);
  // The same loads from bytes in memory instead of a file: Read from the bytes of
  // a text file, ReadBinary from those of a binary one. The database's file name
  // stays as it was.
  int ReadTextBytes(const void* data, size_t size);
  int ReadBinaryBytes(const void* data, size_t size);
  virtual int Write(CArchive&) { return 0; }
  virtual int Write(const char* fileName) = 0;
  virtual int Validate() { return 0; }
  virtual int ReadFileHeader(const char*) { return SetLastError(88, static_cast<const char*>(nullptr)); }
  virtual int ParseFileHeader() { return SetLastError(88, static_cast<const char*>(nullptr)); }

  CString GetFileName() const;
  int SetFileName(const char* name);
  void SetHeaderToken(const char* token) { m_strHeaderToken = token; }
  const CString& GetHeaderToken() const { return m_strHeaderToken; }
  const CString& GetHeaderLine() const { return m_strHeader; }
  int IsEncrypted() const { return m_bEncrypted; }
  // Switches the scrambling of text lines and the block cipher, for tools that read
  // or write a database's text form in the clear.
  void SetEncrypted(int encrypted) { m_bEncrypted = encrypted; }
  // Tells `reporter` (which the caller keeps; null for none) of every line,
  // record or byte range the following loads drop. Copies do not inherit it.
  void SetReadReporter(IQorReadReporter* reporter) { m_pReporter = reporter; }

  // Header line := "<title> <major>.<minor>.<build> " of the module version.
  int InitHeader();
  int GetHeaderVersion(CString& version) const;
  int GetHeaderDate(CString& date) const;
  int GetHeaderDate(CTime& time) const;
  static CString GetHeaderCurrentDate();
  // Title, blank, version (argument, else the header's, else "3.5.0"), two blanks,
  // "12/25/01 23:59:59"; scrambled when the cipher flag is set.
  CString GetHeaderString(const char* version) const;
  double GetUDFRev() const;
  SFileHeader* GetFileHeader() { return &m_FileHeader; }

  void EncryptBlock(unsigned char* data, unsigned long length);
  void DecryptBlock(unsigned char* data, unsigned long length);

 protected:
  using RecordVisitor = std::function<void(IQorAbstractRecord&)>;
  using RecordWalker = std::function<void(const RecordVisitor&)>;

  // The common ReadHeader: the first line, unscrambled when enciphered, whose
  // beginning equals the title (or `alternateTitle`) without regard to case.
  int ReadHeaderLine(const char* alternateTitle = nullptr);
  // The header line as written: title + separator + version + two blanks + date + trailer.
  CString MakeHeaderLine(const char* separator, const char* trailer) const;
  int WriteHeaderLine(const char* separator, const char* trailer);

  // The common text reader: Clear, open, ReadHeader, then each line to `addLine`
  // (which parses and adds it and says what became of it; its failures are
  // skipped and reported). 0 when the file cannot be opened or its header is
  // refused.
  using LineAdder = std::function<ELineVerdict(const CString&)>;
  int ReadTextFile(const char* fileName, const LineAdder& addLine);
  // Opens the data file for reading: over the bytes ReadTextBytes was given, when
  // it is reading, else the named file. 0 when the file cannot be opened.
  int OpenTextSource(const char* fileName);
  // Reads the lines from the data file's position on, each to `addLine`, reporting
  // what it does not take, and the lines an empty one hides; `number` is the line
  // number of the last line read before.
  void ReadLines(int number, const LineAdder& addLine);
  // A line parsed by `record` and offered through `add` (which takes the record
  // when it returns non-zero).
  template <typename Record, typename Add>
  ELineVerdict OfferLine(const CString& line, std::unique_ptr<Record> record, const Add& add) {
    if (!record->ParseLine(line, m_bEncrypted)) return ELineVerdict::kNotARecord;
    if (!add(record.get())) return ELineVerdict::kRefused;
    record.release();
    return ELineVerdict::kTaken;
  }
  // The common text writer: header, then each record's line in double quotes.
  // All-or-nothing: the previous file stays intact unless every line was written.
  int WriteTextFile(const char* fileName, const RecordWalker& walk);
  // The text form into an archive: the header line and each record line in quotes
  // with CR LF. Code 71 when the header has no version, 70 on an archive exception.
  int WriteTextArchive(CArchive& ar, const char* headerLine, const RecordWalker& walk);

  // The binary block: storing writes title, version and every record; loading
  // checks title and version (code 74), then until the block is exhausted makes a
  // record with `create`, lets it read itself and hands it to `add` (which returns
  // non-zero when it took ownership; a refused record is deleted). A record that
  // reads nothing (no mark) ends the load. Archive exceptions give code 70.
  // `head`, when given, is a field of the database's own between the version and
  // the records: storing writes it there, and loading reads it before title and
  // version are checked (a block refused for its version has read it too; one
  // that ends before it is refused with 74 or, when accepted, fails with 70).
  using RecordFactory = std::function<std::unique_ptr<IQorAbstractRecord>()>;
  using RecordAdder = std::function<int(IQorAbstractRecord*)>;
  using BlockHead = std::function<void(CArchive&)>;
  void SerializeBlock(CArchive& ar, const RecordWalker& walk, const RecordFactory& create, const RecordAdder& add,
                      const BlockHead& head = nullptr);
  // The same, and once the first record is read, `reserve` learns how many
  // records the block holds if the rest are as long as the first, so that the
  // database makes room for them at once. A hint only: a record is never
  // shorter than its layout, so no block makes it ask for more than its bytes
  // could hold of records like its first.
  using RecordReserve = std::function<void(size_t)>;
  void SerializeBlock(CArchive& ar, const RecordWalker& walk, const RecordFactory& create, const RecordAdder& add,
                      const BlockHead& head, const RecordReserve& reserve);

  int m_bEncrypted = 0;
  CString m_strHeader;
  CString m_strHeaderToken;
  std::unique_ptr<CQorDataFile> m_pDataFile;
  CQorAppVersionInfo m_VersionInfo;
  SFileHeader m_FileHeader;
  IQorReadReporter* m_pReporter = nullptr;

 private:
  void Report(SReadDrop drop) const;
  // The bytes of a binary block from `offset` to `size` were never read.
  void ReportUnreadTail(int number, uint64_t offset, uint64_t size, const CString& why) const;
  // The bytes ReadTextBytes is reading, while it is.
  const void* m_pTextBytes = nullptr;
  size_t m_nTextBytes = 0;

  void StoreBlock(CArchive& ar, const RecordWalker& walk, const BlockHead& head);
  void LoadBlock(CArchive& ar, const RecordFactory& create, const RecordAdder& add, const BlockHead& head,
                 const RecordReserve& reserve);
  void LoadRecords(qordata::CBlockReader& block, const RecordFactory& create, const RecordAdder& add,
                   const RecordReserve& reserve);
};
