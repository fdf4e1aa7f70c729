// Reading a partner record's columns into the form's fields and back, and
// the three ways the editor compares a field with its column: trimmed texts
// (names, address, tax office), right-trimmed texts (the bank account), and
// plain (everything else; a stored text's trailing blanks never count).
#pragma once

#include "platform/runtime/MonthName.h"
#include "platform/runtime/Value.h"

#include <string>
#include <string_view>

namespace zv {

class Field;
class Table;

// A month mask (one character a month, "T" for a chosen one) with no month chosen.
inline const std::string kNoMonths(12, ' ');

// "NAUDZ" 7 "E" -> "NAUDZ07E".
std::string monthColumn(std::string_view family, int month, std::string_view suffix = {});

// A column of the current record: texts without their trailing blanks,
// numbers, dates and logicals as stored (a missing column reads as NIL).
Value column(const Table &rec, std::string_view name);
std::string columnText(const Table &rec, std::string_view name);
bool columnLogical(const Table &rec, std::string_view name);
Decimal columnNumber(const Table &rec, std::string_view name);

// The field's value as the save writes it: text, number, date, logical, a
// drop-down's code (or position when its items carry none), a month mask.
Value fieldValue(const Field *field);
// Sets a field from a value without running its change callback.
void setFieldValue(Field *field, const Value &value);

// Plain comparison: true when they differ.
bool differs(const Value &a, const Value &b);
// Both sides trimmed of blanks at both ends, then compared exactly.
bool trimmedDiffers(std::string_view a, std::string_view b);

// Writes a value into a column of the current record; a refused write is a
// RuntimeError, so that the save never reports success over lost data.
void put(Table &rec, std::string_view name, const Value &value);

} // namespace zv
