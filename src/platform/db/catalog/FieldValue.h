// Field values in their stored text form, as built-in rows carry them and as
// the structure update moves them between layouts:
//
//   type        form                               empty
//   C, M        the text (UTF-8), trailing blanks  ""
//               not significant
//   N, F        plain decimal: "-12.5", "3554.93"  ""
//   D           YYYYMMDD                           ""
//   L           "T" or "F"                         ""
//
// A value converts to another field only when nothing of it is lost: a text
// must fit the new width, a number its digits and decimals.
#pragma once

#include "platform/db/FieldDef.h"
#include "platform/runtime/Status.h"

#include <string>
#include <string_view>

namespace zv {

// OK when `value` is a valid stored form for `field` and fits it.
Status checkFieldValue(const FieldDef &field, std::string_view value);

// `value`, held in field `from`, in the stored form of field `to`. Fails with
// InvalidArgument (naming the field) when the value cannot be carried over
// whole: text that does not fit or is no number or date, digits or decimals
// that would be cut, a logical into a number and the like. Empty stays empty.
Result<std::string> convertFieldValue(const FieldDef &from, const FieldDef &to, std::string_view value);

// Whether every value of type `from` converts to type `to` whatever it holds
// (widths aside); the structure update still checks each value.
bool typesConvertible(FieldType from, FieldType to);

} // namespace zv
