// One design variable: a numbered, named quantity with limits, default, value,
// display formats and flags, read and written as one line of the user data file,
// one block of the binary design format and one element of the XML design file.
//
// Values are stored in US units; a few variables (flux densities, current
// capacity, wire gauges) are shown in SI units through a conversion fixed by ID.
// Every unit-dependent operation of a record without an owning design works in US
// units.
#pragma once

#include <cstdint>

#include "framework/abstract_db.h"
#include "framework/typed_overloads.h"
#include "platform/cstring.h"
#include "platform/export.h"

class CArchive;
class CUserRecDB;
class CXmlArchive;

enum UDF_TYPE : int { UDF_INTEGER = 0, UDF_FLOAT = 1, UDF_TEXT = 2 };

typedef double (*UDFConversion)(double);

// The data of a design variable and its plain accessors.
class QORDATA_API UDRecordType {
 public:
  UDRecordType() = default;
  UDRecordType(const UDRecordType&) = default;
  UDRecordType(UDRecordType&&) = default;
  UDRecordType& operator=(const UDRecordType&) = default;
  UDRecordType& operator=(UDRecordType&&) = default;
  virtual ~UDRecordType() = default;

  virtual double GetValue() const { return m_dValue; }
  virtual CString GetStringValue() const { return m_strValueText; }
  virtual int SetStringValue(CString text) {
    m_strValueText = text;
    return 1;
  }
  virtual double GetDefaultValue() const { return m_dDefault; }
  virtual double GetMinValue() const { return m_dMin; }
  virtual void SetMinValue(double v) { m_dMin = v; }
  virtual double GetMaxValue() const { return m_dMax; }
  virtual void SetMaxValue(double v) { m_dMax = v; }
  virtual unsigned long GetID() const { return m_nID; }
  virtual void SetID(unsigned long id) { m_nID = static_cast<uint32_t>(id); }
  // Raw stores, without the frozen-flag rule.
  virtual int SetValue(double v) {
    m_dValue = v;
    return 1;
  }
  virtual int SetDefaultValue(double v) {
    m_dDefault = v;
    return 1;
  }
  virtual CString GetFormatUS() const { return m_strFormatUS; }
  virtual void SetFormatUS(CString format) { m_strFormatUS = format; }
  virtual CString GetFormatSI() const { return m_strFormatSI; }
  virtual void SetFormatSI(CString format) { m_strFormatSI = format; }
  virtual CString GetName() const { return m_strName; }

  UDF_TYPE m_eType = UDF_INTEGER;
  CString m_strName;
  CString m_strDefaultText;
  CString m_strDescription;
  int m_bIsOutput = 0;
  int m_bAuxFlag = 0;
  UDFConversion m_pToSI = nullptr;
  UDFConversion m_pFromSI = nullptr;
  uint32_t m_nID = 0;
  double m_dMin = 0;
  double m_dMax = 0;
  double m_dDefault = 0;
  double m_dValue = 0;
  CString m_strValueText;
  int m_bUserSet = 0;
  CString m_strFormatUS;
  CString m_strFormatSI;
};

QORDATA_TYPED_OVERLOADS_BEGIN
class QORDATA_API CUDFRecord : public UDRecordType, public virtual IQorAbstractRecord {
 public:
  // ID 999, "NewVar", "New UDF variable", integer, all numbers 0, ValueText "999".
  CUDFRecord();
  // DefaultText and ValueText are the default and value printed with the format
  // (empty for the text kind, whose format cannot print a number).
  CUDFRecord(unsigned long id, const char* name, const char* description, UDF_TYPE type, const char* format,
             double min, double max, double def, double value, int isOutput);
  // A copy of the default design's record with that ID, without an owner. An ID the
  // default design lacks (or no default design) gives a record with that ID and
  // the default constructor's content, for which IsValid() is false.
  explicit CUDFRecord(unsigned long id);
  // Copies (or takes) every field except the owner.
  CUDFRecord(const CUDFRecord& other);
  CUDFRecord(CUDFRecord&& other);
  CUDFRecord& operator=(const CUDFRecord& other);
  ~CUDFRecord() override = default;
  QOR_DECLARE_RUNTIME_CLASS(CUDFRecord)

  void CopyData(const CUDFRecord& other);
  // False only for a record made from an ID the default design lacks.
  bool IsValid() const { return m_bValid; }

  double GetMinValue() const override { return m_dMin; }
  double GetMaxValue() const override { return m_dMax; }
  using UDRecordType::SetDefaultValue;
  using UDRecordType::SetValue;

  virtual double GetValueUnits() const;
  virtual int SetValueUnits(double v, int force);
  virtual double GetMinValueUnits() const;
  virtual double GetMaxValueUnits() const;
  virtual void BinarySerialize(CArchive& ar);
  // One "Record" element of the XML design file. Storing writes ID, Name, Type,
  // Value (as the kind prints it) and Frozen; loading (inside the entered element)
  // reads them back, a number's text becoming its ValueText as well, and rebuilds
  // the unit conversion; every other field stays as it was. An empty Type counts
  // as floating. Missing children raise CQorException through the archive. True.
  virtual bool Serialize(CXmlArchive& ar);

  int ParseLine(const char* line, int deciphered) override;
  // ParseLine's reading of a line that is not empty and already deciphered, in
  // place: the columns are cut from `line` as it stands.
  void ParseColumns(const CString& line);
  int MakeLine(CString& line, int encipher) override;

  // The frozen-flag rule: a frozen record takes a value only when forced; a change
  // below the equality tolerance (CQorConst::DOUBLE_PRECISION) is no change. 1 when the value changed.
  int SetValue(double v, int force);
  int SetDefaultValue(double v) override;
  int SetAsDefault(int force) { return SetValue(m_dDefault, force); }
  bool IsDefault() const { return m_dDefault == m_dValue; }
  int SetUserSet(int userSet);
  int GetUserSet() const { return m_bUserSet; }
  int CheckLimits();
  int CheckMinLimit();
  int CheckMaxLimit();
  int CompareValue(double v) const;

  CString GetFormat(int plain) const;
  CString GetFormatVB(int optionalDigits) const;
  int GetFractionalDigitCount() const;
  int GetDecimalDigitCount() const;
  CString GetFormattedString(int mode) const { return GetFormattedString(m_dValue, mode); }
  CString GetFormattedString(double v, int mode) const;

  char GetCharVType() const { return GetCharVType(m_eType); }
  static char GetCharVType(UDF_TYPE type);
  static UDF_TYPE GetVType(char c);

  int IsSIUnits() const;
  void SetUDF(CUserRecDB* owner) { m_pOwner = owner; }
  CUserRecDB* GetUDF() const { return m_pOwner; }
  void InitConversion();

  // Prints a value with one of this record's formats: truncated to an integer for
  // a format ending in 'd', as a double otherwise; nothing for a text format. A
  // format that is not a single plain numeric conversion prints with "%g".
  CString PrintWithFormat(const CString& format, double v) const;

 private:
  CString UnitFormat() const;
  CUserRecDB* m_pOwner = nullptr;
  bool m_bValid = true;
};
QORDATA_TYPED_OVERLOADS_END
