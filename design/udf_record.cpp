/*
 * CUDFRecord holds one design variable: its ID, name, description, type, US format, limits,
 * default and value (each with a text form), and output, auxiliary and user-set flags. It converts
 * to and from a fixed 108-column text line and a binary archive block. InitConversion picks the SI
 * converters and SI format from the ID, and it runs again whenever parsing or loading changes the
 * ID. Values are stored in US units; the owner's IsSIUnits decides whether the *Units accessors
 * and GetFormattedString convert, so a record with no owner always works in US units.
 */
#include "design/udf_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "design/design_vars.h"
#include "design/user_rec_db.h"
#include "framework/accessors.h"
#include "framework/archive_version.h"
#include "framework/column_codec.h"
#include "framework/formatting.h"
#include "framework/formatting_helpers.h"
#include "framework/tolerance.h"
#include "platform/archive.h"
#include "platform/locale.h"
#include "platform/string_format.h"

namespace {
// A variable's line in the text form; its last column holds the user-set flag.
constexpr size_t kLineLength = 108;

double GaussToMilliTesla(double x) { return x * 0.1; }
double MilliTeslaToGauss(double x) { return x * 10; }
// Its own inverse: circular mils per ampere <-> amperes per square millimetre.
double CmilsPerAmpToAmpsPerMm2(double x) { return 10000 / (x * 5.1); }
// AWG to millimetres and back are exact inverses: 0.11980926 and 8.5836910 are the reciprocals of
// 8.3466 and 0.1165.
double AwgToMillimetres(double x) { return 8.3466 * std::exp(-0.1165 * x); }
double MillimetresToAwg(double x) { return -std::log(x * 0.11980926365226559) * 8.583690987124463; }

// atoi of `text` from `first`, held within +-kDigitLimit: a format taken from a
// file may carry any number, and the digit counts are subtracted from each other.
constexpr long kDigitLimit = 1000000;
// Example: for format "%6.2f" with first 1, strtol reads "6.2f" and returns 6. For "%g" it reads
// no digits and returns 0.
int LeadingNumber(const CString& text, int first) {
  const long n = std::strtol(text.Mid(first), nullptr, 10);
  return static_cast<int>(n > kDigitLimit ? kDigitLimit : (n < -kDigitLimit ? -kDigitLimit : n));
}

// At least `least` and at most `most` decimals, cut (not rounded) at the most. The
// text is for display, so it carries the decimal separator of the locale in force.
CString Trimmed(double v, int least, int most) {
  // Trace for text "3.14159" with separator ".", least 1 and most 2: point is 1 and decimals is 2.
  // Five decimals exceed 2, so Left(4) keeps "3.14".
  CString text;
  GetFormattedDouble(v, text, least);
  const CString separator = qordata::LocaleDecimalPoint();
  const int point = text.Find(separator);
  const int decimals = point + separator.GetLength();
  if (point >= 0 && text.GetLength() - decimals > most) text = text.Left(decimals + most);
  return text;
}
}  // namespace

// Placeholder variable: ID 999 with value text "999" and "%g" formats; the remaining fields keep
// their declared defaults.
CUDFRecord::CUDFRecord() {
  m_nID = 999;
  m_strName = "NewVar";
  m_strDescription = "New UDF variable";
  m_strValueText = "999";
  m_strFormatUS = "%g";
  m_strFormatSI = "%g";
}

CUDFRecord::CUDFRecord(unsigned long id, const char* name, const char* description, UDF_TYPE type,
                       const char* format, double min, double max, double def, double value, int isOutput) {
  m_nID = static_cast<uint32_t>(id);
  m_strName = name;
  m_strDescription = description;
  m_eType = type;
  m_strFormatUS = format;
  m_dMin = min;
  m_dMax = max;
  m_dDefault = def;
  m_dValue = value;
  m_bIsOutput = isOutput;
  if (type != UDF_TEXT) {
    // Text variables keep the default and value text that UDRecordType starts with; the numbers
    // are formatted only for the other types.
    m_strDefaultText = PrintWithFormat(m_strFormatUS, def);
    m_strValueText = PrintWithFormat(m_strFormatUS, value);
  }
  InitConversion();
}

// Copies the template's record for `id` when GetUdfDB has one. Otherwise it keeps the placeholder
// fields under the new ID and marks itself invalid.
CUDFRecord::CUDFRecord(unsigned long id) : CUDFRecord() {
  CUserRecDB* design = GetUdfDB();
  CUDFRecord* source = design ? design->Find(static_cast<int>(id)) : nullptr;
  if (source == nullptr) {
    m_nID = static_cast<uint32_t>(id);
    m_bValid = false;
    return;
  }
  CopyData(*source);
}

CUDFRecord::CUDFRecord(const CUDFRecord& other) : IQorAbstractRecord(other), UDRecordType(other) {
  // The owner is not copied, so a copy reports US units until it is placed in a design.
  m_pOwner = nullptr;
  m_bValid = other.m_bValid;
}

CUDFRecord::CUDFRecord(CUDFRecord&& other) : IQorAbstractRecord(other), UDRecordType(std::move(other)) {
  m_pOwner = nullptr;
  m_bValid = other.m_bValid;
}

// Assignment goes through CopyData, so it takes only the UDRecordType part and the valid flag, and
// self-assignment changes nothing.
CUDFRecord& CUDFRecord::operator=(const CUDFRecord& other) {
  CopyData(other);
  return *this;
}

void CUDFRecord::CopyData(const CUDFRecord& other) {
  if (this == &other) return;
  UDRecordType::operator=(other);
  m_bValid = other.m_bValid;
}

int CUDFRecord::IsSIUnits() const { return m_pOwner ? m_pOwner->IsSIUnits() : 0; }

void CUDFRecord::InitConversion() {
  m_pToSI = m_pFromSI = nullptr;
  // ID 0 gets no converters and its SI format is left as it was. Every other ID sets its SI format
  // here: either a fixed one with converters, or the US format.
  switch (m_nID) {
    case 0:
      return;
    case DesignVar::BM:
    case DesignVar::BP:
    case DesignVar::BAC:
      m_pToSI = GaussToMilliTesla;
      m_pFromSI = MilliTeslaToGauss;
      m_strFormatSI = "%6.0f";
      return;
    case DesignVar::CMA:
      m_pToSI = m_pFromSI = CmilsPerAmpToAmpsPerMm2;
      m_strFormatSI = "%6.2f";
      return;
    default:
      if (m_nID >= DesignVar::AWG && m_nID <= DesignVar::AWGS6) {
        m_pToSI = AwgToMillimetres;
        m_pFromSI = MillimetresToAwg;
        m_strFormatSI = "%6.4f";
      } else {
        m_strFormatSI = m_strFormatUS;
      }
  }
}

// Converts only when the owner reports SI units and this ID has a converter; all other values come
// back as stored.
double CUDFRecord::GetValueUnits() const { return IsSIUnits() && m_pToSI ? m_pToSI(m_dValue) : m_dValue; }
double CUDFRecord::GetMinValueUnits() const { return IsSIUnits() && m_pToSI ? m_pToSI(m_dMin) : m_dMin; }
double CUDFRecord::GetMaxValueUnits() const { return IsSIUnits() && m_pToSI ? m_pToSI(m_dMax) : m_dMax; }

int CUDFRecord::SetValueUnits(double v, int force) {
  // Converts an SI input back to US before storing, so m_dValue stays in US units.
  if (IsSIUnits() && m_pFromSI) v = m_pFromSI(v);
  return SetValue(v, force);
}

int CUDFRecord::SetValue(double v, int force) {
  // A user-set value is refused unless forced; both this and a change below kDoublePrecision
  // return 0 and change nothing.
  if (!force && m_bUserSet) return 0;
  // A "nan" read from a file would otherwise compare equal to nothing and refuse
  // every later value.
  const bool replacesNaN = std::isnan(m_dValue) && !std::isnan(v);
  // A NaN v makes the comparison false, so it is refused. The text keeps four decimals, so
  // 12.34567 becomes "12.3457".
  if (!replacesNaN && !(std::fabs(v - m_dValue) >= qordata::kDoublePrecision)) return 0;
  m_dValue = v;
  m_strValueText = PrintNumber("%.4f", v);
  return 1;
}

int CUDFRecord::SetDefaultValue(double v) {
  // Compared at four decimals, so 1.00001 against 1.0 gives "1.0000" both times and returns 0.
  CString oldText = PrintNumber("%.4f", m_dDefault), newText = PrintNumber("%.4f", v);
  if (oldText == newText) return 0;
  m_dDefault = v;
  m_strDefaultText = newText;
  return 1;
}

int CUDFRecord::SetUserSet(int userSet) {
  int previous = m_bUserSet;
  m_bUserSet = userSet;
  return previous;
}

// Returns 0 when it had to clamp the value and 1 when the value was in range. A NaN value fails
// both tests and is left as it is.
int CUDFRecord::CheckLimits() {
  if (m_dValue < m_dMin) {
    m_dValue = m_dMin;
    return 0;
  }
  if (m_dValue > m_dMax) {
    m_dValue = m_dMax;
    return 0;
  }
  return 1;
}

// Unlike CheckLimits, this returns 1 when it clamped.
int CUDFRecord::CheckMinLimit() {
  if (!(m_dValue < m_dMin)) return 0;
  m_dValue = m_dMin;
  return 1;
}

int CUDFRecord::CheckMaxLimit() {
  if (!(m_dValue > m_dMax)) return 0;
  m_dValue = m_dMax;
  return 1;
}

CString CUDFRecord::PrintWithFormat(const CString& format, double v) const {
  return qordata::PrintNumberWithFormat(format, v);
}

int CUDFRecord::CompareValue(double v) const {
  return PrintWithFormat(m_strFormatUS, m_dValue) != PrintWithFormat(m_strFormatUS, v) ? 1 : 0;
}

CString CUDFRecord::UnitFormat() const { return IsSIUnits() ? m_strFormatSI : m_strFormatUS; }

CString CUDFRecord::GetFormat(int plain) const {
  if (plain && m_eType == UDF_FLOAT) return "%f";
  return UnitFormat();
}

// Example: "%6.2f" gives "0.00", or "0.##" with optional digits. A format with no '.' gives "0.".
// The digit count is held between 0 and 64.
CString CUDFRecord::GetFormatVB(int optionalDigits) const {
  if (m_eType == UDF_INTEGER) return "0";
  if (m_eType == UDF_TEXT) return "";
  const int digits = GetFractionalDigitCount();
  return CString("0.") + CString(optionalDigits ? '#' : '0', digits < 0 ? 0 : (digits > 64 ? 64 : digits));
}

int CUDFRecord::GetFractionalDigitCount() const {
  CString format = UnitFormat();
  int point = format.Find('.');
  return point < 0 ? 0 : LeadingNumber(format, point + 1);
}

// Width minus decimals: "%6.2f" gives 6 - 2 = 4.
int CUDFRecord::GetDecimalDigitCount() const { return LeadingNumber(UnitFormat(), 1) - GetFractionalDigitCount(); }

CString CUDFRecord::GetFormattedString(double v, int mode) const {
  // Converts to SI first where that applies. Mode -1, unknown modes and text variables under mode
  // 101 return the stored value text and ignore v.
  if (IsSIUnits() && m_pToSI) v = m_pToSI(v);
  switch (mode) {
    case -1:
      return m_strValueText;
    case 0:
      return qordata::FormatString("%lld", qordata::TruncateToInteger(v));
    case 1:
    case 21:
      return qordata::FormatString("%#.1f", v);
    case 2:
    case 3:
    case 4:
      // Modes 2 to 4 keep at least one and at most `mode` decimals; modes 11 to 14 keep at least
      // none and at most mode - 10.
      return Trimmed(v, 1, mode);
    case 11:
    case 12:
    case 13:
    case 14:
      return Trimmed(v, 0, mode - 10);
    case 22:
      return qordata::FormatString("%#.2f", v);
    case 23:
      return qordata::FormatString("%#.3f", v);
    case 24:
      return qordata::FormatString("%#.4f", v);
    case 101:
      if (m_eType == UDF_INTEGER) return qordata::FormatString("%lld", qordata::TruncateToInteger(v));
      if (m_eType == UDF_FLOAT)
        return qordata::FormatString("%.*f", std::min(std::max(GetFractionalDigitCount(), 0), 64), v);
      return m_strValueText;
    case 102:
      return qordata::FormatString("%g", v);
    default:
      return m_strValueText;
  }
}

char CUDFRecord::GetCharVType(UDF_TYPE type) {
  if (type == UDF_INTEGER) return 'I';
  if (type == UDF_FLOAT) return 'F';
  return 'T';
}

UDF_TYPE CUDFRecord::GetVType(char c) {
  if (c == 'F') return UDF_FLOAT;
  if (c == 'I') return UDF_INTEGER;
  return UDF_TEXT;
}

// Null or empty input returns 0 and leaves the record unchanged; with `deciphered` set, the line
// is decrypted before its columns are read.
int CUDFRecord::ParseLine(const char* raw, int deciphered) {
  if (raw == nullptr || *raw == '\0') return 0;
  CString line(raw);
  if (deciphered) DecryptString(line);
  ParseColumns(line);
  return 1;
}

void CUDFRecord::ParseColumns(const CString& line) {
  // Columns: 0-2 ID, 3-12 name, 13-37 description, 38 type letter, 39-42 width and digits, 43-52
  // min, 53-62 max, 63-83 default, 84-104 value, then the output, aux and user-set flags. A short
  // line leaves those flags off.
  m_nID = static_cast<uint32_t>(ReadIntColumn(line, 0, 3));
  m_strName = ReadTextColumn(line, 3, 10);
  m_strDescription = ReadTextColumn(line, 13, 25);
  const char type = line.GetLength() > 38 ? line[38] : '\0';
  CString digits = line.Mid(39, 4);
  digits = GetNumString(digits);
  switch (type) {
    case 'F':
      m_eType = UDF_FLOAT;
      // Example: type 'F' with digits "6.2" gives "%6.2f". An unknown letter gives a text variable
      // with plain "%s".
      m_strFormatUS = "%" + digits + "f";
      break;
    case 'I':
      m_eType = UDF_INTEGER;
      m_strFormatUS = "%" + digits + "d";
      break;
    case 'T':
      m_eType = UDF_TEXT;
      m_strFormatUS = "%" + digits + "s";
      break;
    default:
      m_eType = UDF_TEXT;
      m_strFormatUS = "%s";
  }
  m_dMin = ReadNumberColumn(line, 43, 10);
  m_dMax = ReadNumberColumn(line, 53, 10);
  m_strDefaultText = ReadTextColumn(line, 63, 21);
  m_dDefault = ReadNumber(m_strDefaultText);
  m_strValueText = ReadTextColumn(line, 84, 21);
  m_dValue = ReadNumber(m_strValueText);
  m_bIsOutput = line.GetLength() > 105 && line[105] == 'O';
  m_bAuxFlag = line.GetLength() > 106 && line[106] != ' ';
  m_bUserSet = line.GetLength() > 107 && line[107] != ' ';
  InitConversion();
}

int CUDFRecord::MakeLine(CString& line, int encipher) {
  using qordata::AppendStrValue;
  // Strips the '%' and the final conversion letter: "%6.2f" gives "6.2". A format without '%' is
  // written as "T".
  CString digits = m_strFormatUS.GetLength() > 0 && m_strFormatUS[0] == '%'
                       ? m_strFormatUS.Mid(1, m_strFormatUS.GetLength() - 2)
                       : CString("T");
  // Built in place: a writer passing the same string for every line allocates once.
  line.Empty();
  // The widths add up to 3+10+25+1+4+10+10+21+21+3 = 108, the full line length.
  line.str().reserve(kLineLength);
  AppendStrValue(line, static_cast<int>(m_nID), 3, 3);
  AppendStrValue(line, m_strName, 10);
  AppendStrValue(line, m_strDescription, 25);
  line += GetCharVType();
  AppendStrValue(line, digits, 4);
  AppendStrValue(line, m_dMin, 10, 0);
  AppendStrValue(line, m_dMax, 10, 0);
  if (m_eType == UDF_TEXT) {
    AppendStrValue(line, m_strDefaultText, 21);
    AppendStrValue(line, m_strValueText, 21);
  } else {
    AppendStrValue(line, m_dDefault, 21, 0);
    // The value is always written with four decimals and a forced point, so 1.23456 is written as
    // 1.2346.
    AppendStrValue(line, PrintNumber("%#.4f", m_dValue), 21);
  }
  line += m_bIsOutput ? 'O' : 'I';
  line += m_bAuxFlag ? 'F' : ' ';
  line += m_bUserSet ? '1' : ' ';
  if (encipher) EncryptString(line);
  return 1;
}

void CUDFRecord::BinarySerialize(CArchive& ar) {
  CArchiveVersionInfo mark(ar, this, 0);
  if (ar.IsStoring()) {
    mark.Mark();
    ar << m_nID << m_strName << m_strDescription << static_cast<int32_t>(m_eType) << m_strFormatUS << m_dMin << m_dMax
       << m_dDefault << m_strDefaultText << m_dValue << m_strValueText << static_cast<int32_t>(m_bIsOutput)
       << static_cast<uint32_t>(m_bAuxFlag) << static_cast<uint32_t>(m_bUserSet);
    return;
  }
  // A load without the record's mark returns at once and leaves every field as it was.
  if (!mark.IsMark()) return;
  // Read into a scratch copy so that a block cut short leaves this record whole.
  UDRecordType read = *this;
  int32_t type = 0, isOutput = 0;
  uint32_t auxFlag = 0, userSet = 0;
  ar >> read.m_nID >> read.m_strName >> read.m_strDescription >> type >> read.m_strFormatUS >> read.m_dMin >>
      read.m_dMax >> read.m_dDefault >> read.m_strDefaultText >> read.m_dValue >> read.m_strValueText >> isOutput >>
      auxFlag >> userSet;
  // Any stored type number other than integer or float is read as text.
  read.m_eType = static_cast<UDF_TYPE>(type == UDF_INTEGER || type == UDF_FLOAT ? type : UDF_TEXT);
  read.m_bIsOutput = isOutput;
  read.m_bAuxFlag = static_cast<int>(auxFlag);
  read.m_bUserSet = static_cast<int>(userSet);
  UDRecordType::operator=(std::move(read));
  // Rebuilds the converters and SI format for the ID that was just read.
  InitConversion();
}
