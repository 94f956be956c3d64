// CUserRecDB: one design. Its variable records (owned, indexed by ID and by
// name), the design-wide selections cached as integers and mirrored in their
// variables, the unit system, and the design's own custom transformer cores.
//
// The file forms live beside this one: the text user data file and the default
// template (udf_file.cpp), the XML design file (udx_file.cpp), the binary design
// format (binary_design.cpp), the upgrade of older designs (upgrade.cpp),
// component selection (component_selection.cpp) and the variable ID header
// (var_id_header.cpp).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/trf_db.h"
#include "design/design_form.h"
#include "design/udf_record.h"
#include "framework/enumerations.h"
#include "framework/impl_ptr.h"
#include "framework/typed_overloads.h"
#include "platform/export.h"

class CArchive;
class CFile;
class CQorCompRec;
class CWrittenValues;
class CXmlArchive;

QORDATA_TYPED_OVERLOADS_BEGIN
class QORDATA_API CUserRecDB : public IQorAbstractDB {
 public:
  using RecordIterator = std::map<uint32_t, std::unique_ptr<CUDFRecord>>::const_iterator;
  static constexpr int NUM_OUTS = 6;

  CUserRecDB();
  ~CUserRecDB() override;
  CUserRecDB(const CUserRecDB&) = delete;
  CUserRecDB& operator=(const CUserRecDB&) = delete;

  // Look-ups. A missing record gives null, 0.0 or an empty string, never an error.
  CUDFRecord* Find(int id) const;
  CUDFRecord* Find(const char* name) const;
  double GetValue(int id) const;
  double GetValue(const char* name) const;
  double GetMinValue(int id) const;
  double GetMinValue(const char* name) const;
  double GetMaxValue(int id) const;
  double GetMaxValue(const char* name) const;
  double GetDefaultValue(int id) const;
  double GetDefaultValue(const char* name) const;
  CString GetStrValue(int id) const;
  CString GetStrValue(const char* name) const;
  virtual CString GetFormattedString(const char* name);
  virtual CString GetFormattedString(int id, double v);
  virtual CString GetFormattedString(int id);
  // "%g" for a missing ID, empty for a missing or null name.
  CString GetFormat(int id, int plain) const;
  CString GetFormat(const char* name, int plain) const;
  CString GetFormatVB(int id, int optionalDigits) const;
  CString GetFormatVB(const char* name, int optionalDigits) const;

  // Setters through the records' frozen-flag rule; 0 for a missing record.
  virtual int SetValue(const char* name, double v, int force);
  virtual int SetValue(int id, double v, int force);
  virtual int SetValueUnits(int id, double v, int force);
  virtual int SetDefaultValue(const char* name, double v);
  virtual int SetDefaultValue(int id, double v);
  virtual int SetUserSet(const char* name, int userSet);
  virtual int SetUserSet(int id, int userSet);
  virtual int GetUserSet(int id);
  virtual int SetStrValue(const char* name, const char* text);
  virtual int SetStrValue(int id, const char* text);
  int IsSIUnits() const { return m_bSIUnits; }
  void SetSIUnits(int si) { m_bSIUnits = si; }
  virtual void SetDirty(int dirty) { m_bDirty = dirty; }
  int IsDirty() const { return m_bDirty; }

  // Records. AddRecord with `check` refuses a present ID or a name that
  // ValidateName refuses (code 77); without it, a record under the same ID is
  // replaced and destroyed. The design owns the record on success.
  virtual int AddRecord(CUDFRecord* record, int check);
  virtual int UpdateRecord(CUDFRecord* existing, CUDFRecord* data, int sameIdAllowed);
  // Removes and destroys the stored record with `record`'s ID; 0 when absent.
  virtual int DeleteRecord(CUDFRecord* record);
  // 0 with code 77 "Name %s already exists." when a record other than `except`
  // (compared by ID) has the name without regard to case.
  virtual int ValidateName(const char* name, IQorAbstractRecord* except);
  // The first record, `it` left on the second; null (it at the end) when empty.
  virtual CUDFRecord* GetFirstRecord(RecordIterator& it) const;
  // The record at `it`, `it` stepped on; null at the end.
  virtual CUDFRecord* GetNextRecord(RecordIterator& it) const;
  int GetRecCount() override { return static_cast<int>(m_records.size()); }
  int GetNewRecordID() override;
  IQorAbstractRecord* GetRecord(unsigned int index) override;
  // Destroys every record; the selections and the unit flag are kept.
  void Clear() override;
  // Clear, then a copy of each of source's records, checked; false at the first refusal.
  bool CopyRecords(const CUserRecDB& source);
  virtual void ResetReadOnlyFlags();

  // Outputs: output n (0..5) is enabled when its PO, VO and IO are all above 0.
  bool IsOutputEnabled(int n) const;
  int GetNumOuts() const;
  int GetOutputs() const;

  // Design-wide selections, cached and mirrored in their variables.
  EInvtType GetINVType() const { return m_eINVType; }
  EFamilyType GetFamily() const { return m_eFamily; }
  EPackageType GetPackage() const { return m_ePackage; }
  ETopology GetTopology() const { return m_eTopology; }
  EOptimType GetOptType() const { return m_eOptType; }
  int GetJAXID() const { return m_nJAXID; }
  int GetTransID() const { return m_nTransID; }
  ECoreRegionType GetCoreRegion() const { return m_eCoreRegion; }
  // Each setter returns 0 when the value is unchanged; else stores it, writes the
  // mirror variable (not forced), runs its follow-up, marks the design dirty, 1.
  int SetINVType(EInvtType type);
  int SetFamily(EFamilyType family);  // then SetDefaultPackage, SetDefaultOptType
  int SetPackage(EPackageType package);
  int SetTopology(ETopology topology);  // then SetDefaultFamily
  virtual int SetOptType(EOptimType type);
  int SetJAXID(int id);
  int SetTransID(int id);
  int SetCoreRegion(ECoreRegionType region);
  int SetDefaultFamily();
  int SetDefaultPackage();
  int SetDefaultOptType();
  bool IsDC() const;
  bool IsMivofet() const { return m_eFamily == eFamilyMivofet2; }
  // The selected device's group number from the device database; 0 when none.
  int GetJAXGID() const;

  // Component selection: a chosen device or core is copied into the design's
  // variables. The integer arguments have no effect; a null record does nothing.
  virtual void SaveJAXRecord(CQorCompRec* device, int unused);
  virtual void SaveTRFRecord(CTrfRecord* core, int unused);
  // The design's own custom cores, kept in variables 242 to 286 (five slots).
  CTrfDB* GetCustomTrfDB() { return &m_CustomTrfDB; }
  int SetCustomTrfDB(const CTrfDB& source) { return CTrfDB::CopyCustomTrfs(m_CustomTrfDB, source); }
  int SaveCustomTransDB();
  // Rebuilds the custom cores from their variables; CQorException (code 79) when
  // a record cannot be made.
  int LoadCustomTransDB();

  // Upgrade of older designs: corrects one record parsed from a file of the given
  // revision (1.0, 2.0, 2.5 or 3.0) before it is merged.
  void CheckAndCorrectOldRecord(CUDFRecord& record, double revision);
  // Adds variables 157 to 180 where absent (the argument has no effect); 0 at the
  // first refused add.
  int CheckAndAddMissedRecords(double unused);

  // The text user data file and the XML design file, chosen by extension
  // (DesignFormOfName). Read opens the file once and reads it as ReadForm does.
  // Write replaces the file only when the whole design was written, and then
  // clears the dirty flag; on failure the previous file stays as it was.
  int Read(const char* path) override;
  int Write(const char* path) override;
  // Read and Write on a file already open (a memory file serves), in the form
  // given. The text and XML forms are read on top of the default template (the
  // records cleared and the template's copied first) and then checked as Read
  // checks them; a binary archive loads by BinarySerialize's rules. Failures,
  // exceptions included, are 0 with the error: code 80 reading, 71 writing.
  // Writing leaves every record as it was: the selections and custom cores that
  // the file carries in place of the variables' own values go into the file only.
  int ReadForm(CFile& file, EDesignForm form);
  int WriteForm(CFile& file, EDesignForm form);
  // The text reader skips the lines whose ID columns (0 to 2) hold no number: a
  // line that is not a variable is no data. How many the last read skipped; when
  // there were any, a successful read leaves the note "Skipped N lines that are
  // not design variables." ("Skipped 1 line that is not a design variable.") with
  // code 0 as its last error.
  int GetSkippedLineCount() const { return m_nSkippedLines; }
  virtual int ReadUDF(CArchive& ar);
  // Writes the selections in the file's numbering, without storing them.
  int WriteUDF30(CArchive& ar);
  // Fills this design from the compiled-in template.
  int ReadPSSDT();
  int ReadFileHeader(const char* path) override;
  int ParseFileHeader() override;
  int ReadHeader() override;
  int WriteHeader() override;

  // The XML design file. WriteUDX writes a "Header" and every record in ID order,
  // the selections in the internal numbering in place of their variables' values
  // (the variables themselves stay as they are); 1. ReadUDX
  // (the template copied and the file loaded by the caller) takes the header
  // line from "Header" and merges every "Record" element as the text reader
  // merges lines; 0 with code 75 when a record cannot be merged. Missing
  // elements raise CQorException through the archive.
  int WriteUDX(CXmlArchive& ar);
  virtual int ReadUDX(CXmlArchive& ar);

  // The binary design format, every field of every record: the count, the
  // records in ID order, the unit flag. Loading a different count replaces the
  // records; the same count updates the records with matching IDs. The count
  // is not trusted beyond the data: the records end at the first block without
  // a record mark. Archive errors (end of data, bad string) reach the caller as
  // CArchiveException, the records read before them kept.
  virtual void BinarySerialize(CArchive& ar);

  // Writes the C header (string resource 1, "QorDefID.h") that names every
  // variable's ID, through the design's data file: a bare name lands in the
  // application folder, and the previous file stays intact unless the whole
  // header was written. A missing string resource shows the message box
  // "Error Loading String: IDS_QOR_DEF_ID_H" and gives 0; a file that cannot be
  // written gives 0 with the data file's error. 1 on success.
  int SaveIDsMap();

 protected:
  // SaveIDsMap with the file name loaded through `loadString` (false: none).
  using StringLoader = std::function<bool(unsigned id, CString& text)>;
  int SaveIDsMap(const StringLoader& loadString);

  void MoveOutput(int from, int to);
  void ClearOutput(int n) { MoveOutput(n, n); }
  void CompactOutputs();
  // Re-derives the input type from the line limits and reloads the cached
  // selections from their variables.
  bool CheckRecords();
  // Merges a record read from a file: an existing one takes only its Value,
  // ValueText and UserSet; a new one is added whole, unchecked.
  bool LoadRecord(const CUDFRecord& loaded);

 private:
  int WriteMirror(int id, int value);
  void Index(CUDFRecord* record);
  void Unindex(CUDFRecord* record);
  bool IndexesHoldEveryRecordOnce() const;
  void CopyIndexed(const CUserRecDB& source);
  std::unique_ptr<CUDFRecord> Remove(uint32_t id);
  // Clear, then a copy of the default template's records (when there is one).
  void StartFromTemplate();
  int ReadText(CFile& file, EDesignForm form);
  // 1, leaving the note of the skipped lines (code 0) as the last error, or none.
  int ReportSkippedLines();
  int ReadBinary(CFile& file);
  // The writers, with the values the file carries in place of the design's own.
  int WriteUDF30(CArchive& ar, CWrittenValues& values);
  int WriteUDX(CXmlArchive& ar, CWrittenValues& values);
  void WriteCustomCores(CWrittenValues& values);
  // The XML design file read from parser events; written into `file`.
  int ReadUDXFile(CFile& file);
  int WriteUDXFile(CFile& file, CWrittenValues& values);
  int WriteIDsMap();

  CTrfDB m_CustomTrfDB;
  EPackageType m_ePackage = ePackageYF;
  int m_bSIUnits = 0;
  std::map<std::string, CUDFRecord*> m_byName;
  std::map<uint32_t, std::unique_ptr<CUDFRecord>> m_records;
  // The records in ID order, for GetRecord's positions; emptied by every change to
  // m_records and rebuilt on the next call, so that a walk by position stays linear.
  std::vector<CUDFRecord*> m_byPosition;
  // Each ID under its name without regard to case (user_rec_db.cpp).
  struct FoldedNames;
  qordata::CImplPtr<FoldedNames> m_foldedNames;
  // Whether no two names are equal without regard to case: 1 or 0, -1 when not
  // known since the indexes last changed.
  mutable int m_nNamesDistinct = -1;
  EInvtType m_eINVType = eInvtUniversal;
  EOptimType m_eOptType = eOptimNone;
  EFamilyType m_eFamily = eFamilyJaxKQ130;
  ETopology m_eTopology = eFlyback;
  ECoreRegionType m_eCoreRegion = eRegionAmericas;
  int m_nJAXID = -1;
  int m_nTransID = -1;
  int m_bDirty = 0;
  int m_nSkippedLines = 0;
};
QORDATA_TYPED_OVERLOADS_END
