// Typed variables: the live value of one design variable, bound to its definition
// (var_def.h) and through it to its unit and the unit's SI partner (uom.h).
//
// Five kinds: scalar integer, floating-point and text variables
// (`CQorVarBase<int,int,0>`, `<double,double,1>`, `<CString,const char*,2>`) and per-output
// lists of integers or floating-point values (`CQorVarList<int>`, `<double>`). Every
// reader takes an SI flag, which converts the value into the SI partner unit when
// the variable has a unit, and an index, which only the lists use.
//
// Binding. A variable made from an ID or a definition, or registered under an ID,
// looks the definition up in GetVarFactory(). When there is none (an ID outside the
// table, a null definition) the variable stays unbound: IsBound() is false,
// GetVarDef() null, Register returns 0 and files nothing, the accessors give 0, an
// empty string or a type of -1 (no EVarType), and the XML form writes nothing.
// Values can still be set and read.
//
// Nothing here reports an error: reads outside a list or of a value type that a
// kind does not hold give 0, 0.0 or an empty string.
#pragma once

#include <type_traits>

#include "platform/arrays.h"
#include "platform/cstring.h"
#include "platform/export.h"
#include "variables/serial.h"
#include "variables/var_def.h"

class CQorUom;
class CQorVarHolder;
class CUDFRecord;
class CUserRecDB;

class QORDATA_API CQorVar : public ISerial {
 public:
  // Element name "QorVar", unbound until Init or Register.
  CQorVar();
  // Element name "Var", bound to the registry's definition of `id`.
  explicit CQorVar(int id);
  // Element name "Var", bound to `def` (a definition of the registry, or null).
  explicit CQorVar(const CQorVarDef* def);
  CQorVar(const CQorVar&) = default;
  CQorVar& operator=(const CQorVar&) = default;
  ~CQorVar() override;

  // Binds to `def` (null unbinds): looks its unit and the unit's SI partner up in
  // GetUomFactory() and clears the frozen flag. The value is left alone.
  void Init(const CQorVarDef* def);
  bool IsBound() const { return m_pDef != nullptr; }
  const CQorVarDef* GetVarDef() const { return m_pDef; }

  // Storing: the values "ID", "Name" and "Type" ("Int", "Number", "Text" or
  // "Enum"; none for another type) inside the archive's open element. Loading:
  // nothing. An unbound variable writes nothing.
  void Serialize(CXmlArchive& ar) override;
  // Nothing: only scalars have a binary form.
  void Serialize(CArchive& ar) override;

  // Binds to the registry's definition of `id` and files the variable in
  // `holder` (which may be null). Scalars also reset their value to zero. 1 when
  // filed; 0 (nothing filed) when the ID has no definition or there is no holder.
  virtual int Register(int id, CQorVarHolder* holder);
  // Files the variable in `holder` under its ID. 1 when filed; 0 for a null holder
  // or an unbound variable.
  virtual int Register(CQorVarHolder* holder);

  // The value as shown: "%d" for an integer, fixed point with the definition's
  // places for a floating-point value, a text as it is.
  virtual CString GetFormattedValue(bool si, int index) const = 0;
  // The number of elements of a list; 0 for a scalar.
  virtual int GetListSize() const;
  virtual int GetValueInt(bool si, int index) const;
  virtual double GetValueDouble(bool si, int index) const;
  virtual CString GetValueString(bool si, int index) const;

  // The definition's fields; neutral values when unbound.
  int GetID() const;
  CString GetName() const;
  CString GetDescr() const;
  EVarType GetType() const;
  int GetPlaces() const;
  double GetDefault() const;
  double GetMin() const;
  double GetMax() const;
  bool IsList() const;
  bool IsInt() const { return GetType() == eVarInt; }
  bool IsNumber() const { return GetType() == eVarNumber; }
  bool IsText() const { return GetType() == eVarText; }

  // A mark for the host; nothing in the module reads it.
  bool IsFrozen() const { return m_bFrozen; }
  void SetFrozen(bool frozen) { m_bFrozen = frozen; }

  // The ID (description) of the SI unit when `si` is set and there is one, else of
  // the unit, else "".
  CString GetUomID(bool si) const;
  CString GetUomDescr(bool si) const;

  // A new variable holding the current value of `record` in `db`, not filed in any
  // holder; the caller owns it. Int and Number scalars and lists, Text scalars; a
  // list holds one element per enabled output of `db`, in output order, disabled
  // outputs left out. Null when an argument is null, the record's ID has no
  // definition, or the definition is an Enum, a Text list or of another type.
  static CQorVar* CreateVarFromUDF(const CUserRecDB* db, const CUDFRecord* record);

 protected:
  // A value converted into the SI unit when `si` is set and there is a unit. The
  // integer conversion truncates toward zero.
  int Convert(int value, bool si) const { return si ? ToSIUnits(value) : value; }
  double Convert(double value, bool si) const { return si ? ToSIUnits(value) : value; }

  // "%d" / fixed point with the places (format built with "%%.%df") of the
  // converted value, for display (the decimal separator of the locale in force);
  // a text as it is.
  CString FormatValue(int value, bool si) const;
  CString FormatValue(double value, bool si) const;
  CString FormatValue(const CString& value, bool si) const;
  CString ToString(int value, bool si) const { return FormatValue(value, si); }
  CString ToString(double value, bool si) const { return FormatValue(value, si); }
  CString ToString(const CString& value, bool si) const { return FormatValue(value, si); }
  // The converted value; a double is rounded to the places by TrimDouble; a text
  // is never parsed (0.0).
  double ToDouble(int value, bool si) const;
  double ToDouble(double value, bool si) const;
  double ToDouble(const CString& value, bool si) const;
  // The converted value; a double truncated toward zero (saturating); a text 0.
  int ToInt(int value, bool si) const;
  int ToInt(double value, bool si) const;
  int ToInt(const CString& value, bool si) const;
  // ConvertToSI of the unit, or the value when there is no unit.
  int ToSIUnits(int value) const;
  double ToSIUnits(double value) const;
  // Equality: exact for integers, a difference below CQorConst::DOUBLE_PRECISION
  // for doubles, byte for byte for texts.
  bool EqualValues(int a, int b) const;
  bool EqualValues(double a, double b) const;
  bool EqualValues(const CString& a, const CString& b) const;
  // `source` stored in the type of `target`: truncated toward zero (saturating),
  // as it is, or formatted like FormatValue without SI but always with a point.
  void CopyTo(double source, int& target) const;
  void CopyTo(double source, double& target) const;
  void CopyTo(double source, CString& target) const;

 private:
  const CQorVarDef* m_pDef = nullptr;
  const CQorUom* m_pUom = nullptr;
  const CQorUom* m_pUomSI = nullptr;
  bool m_bFrozen = false;
};

// A scalar variable: T is the stored type, ARG the type a value is passed in,
// TYPE the EVarType of the kind.
template <typename T, typename ARG, int TYPE>
class QORDATA_API CQorVarBase : public CQorVar {
  static_assert((TYPE == eVarInt && std::is_same<T, int>::value) ||
                    (TYPE == eVarNumber && std::is_same<T, double>::value) ||
                    (TYPE == eVarText && std::is_same<T, CString>::value),
                "the scalar kinds are int (0), double (1) and CString (2)");

 public:
  CQorVarBase() : m_Value() {}
  explicit CQorVarBase(int id) : CQorVar(id), m_Value() {}
  explicit CQorVarBase(const CQorVarDef* def) : CQorVar(def), m_Value() {}

  T GetValue() const { return m_Value; }
  void SetValue(ARG value) { m_Value = T(value); }

  // Storing: a "VAR" element with "ID", "Name", "Type" and "VALUE" (a double
  // written with "%f"). Loading, inside the variable's "VAR" element: "VALUE" read
  // into the value; CQorException from the archive when it is missing. An
  // unbound variable writes nothing.
  void Serialize(CXmlArchive& ar) override;
  // Storing only: the value as a 4-byte integer, an 8-byte double or a
  // length-prefixed string.
  void Serialize(CArchive& ar) override;

  using CQorVar::Register;
  int Register(int id, CQorVarHolder* holder) override;

  CString GetFormattedValue(bool si, int) const override { return FormatValue(m_Value, si); }
  int GetValueInt(bool si, int) const override { return ToInt(m_Value, si); }
  double GetValueDouble(bool si, int) const override { return ToDouble(m_Value, si); }
  CString GetValueString(bool si, int) const override { return ToString(m_Value, si); }

 private:
  T m_Value;
};

// A per-output list: one element per enabled output, indexed 0 .. GetListSize()-1.
template <typename T>
class QORDATA_API CQorVarList : public CQorVar {
  static_assert(std::is_same<T, int>::value || std::is_same<T, double>::value, "lists hold int or double");

 public:
  CQorVarList() = default;
  explicit CQorVarList(int id) : CQorVar(id) {}
  explicit CQorVarList(const CQorVarDef* def) : CQorVar(def) {}

  CGrowableArray<T>& GetArray() { return m_Values; }
  const CGrowableArray<T>& GetArray() const { return m_Values; }

  int GetListSize() const override { return m_Values.GetSize(); }
  // The element at `index`, read like a scalar of its type; "", 0 or 0.0 when
  // `index` is outside the list.
  CString GetFormattedValue(bool si, int index) const override;
  int GetValueInt(bool si, int index) const override;
  double GetValueDouble(bool si, int index) const override;
  CString GetValueString(bool si, int index) const override;

 private:
  bool InRange(int index) const { return index >= 0 && index < m_Values.GetSize(); }

  CGrowableArray<T> m_Values;
};

extern template class CQorVarBase<int, int, 0>;
extern template class CQorVarBase<double, double, 1>;
extern template class CQorVarBase<CString, const char*, 2>;
extern template class CQorVarList<int>;
extern template class CQorVarList<double>;
