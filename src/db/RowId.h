// Row identifiers: the column a connection names a row by, and the order in which its
// engine sorts the identifiers, known from their text.
#pragma once

#include <string>
#include <string_view>

// What the values of a row-identifier column are.
enum class TRowIdForm {
  None,         // rows have no identifier: they are found by their values
  Own,          // a column of the company's own: any text, in no known order
  WholeNumber,  // SQLite's rowid
  TupleId,      // PostgreSQL's ctid, "(block,offset)"
  OracleRowId,  // Oracle's 18-character extended ROWID
};

// How a connection identifies a row, as its driver answers.
struct TRowId {
  std::string Column;  // empty when Form is None
  TRowIdForm Form = TRowIdForm::None;

  // The engine's own identifier, whose values OrderKey orders as the engine does.
  bool IsEngineRowId() const noexcept;
  // A key whose byte order is the engine's order of identifiers of this form; empty
  // for a text that is not of the form, and for a form whose order is unknown.
  std::string OrderKey(std::string_view rowId) const;
};

// The key of TRowId::OrderKey for a form: a whole number (0 up to 2^63-1) by value;
// "(block,offset)" block first, then line pointer; OOOOOOFFFBBBBBBRRR by its base-64
// digits, field by field.
std::string RowIdOrderKey(TRowIdForm form, std::string_view rowId);
