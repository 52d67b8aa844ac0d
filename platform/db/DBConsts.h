// Messages of the database layer. Placeholders follow Format.
#pragma once

#include "../rtl/Types.h"

namespace tarvex {

WideString SFieldNotFound();          // %s: the field name
WideString SDataSetClosed();
WideString SDataSetOpen();
WideString SDataSetEmpty();
WideString SDataSetReadOnly();
WideString SNotEditing();
WideString SFieldReadOnly();          // %s: the field's display name
WideString SFieldRequired();          // %s: the field's display name
WideString SFieldRangeError();        // %s, %s, %s, %s: value, field, minimum, maximum
WideString SInvalidIntegerValue();    // %s, %s: text, field
WideString SInvalidFloatValue();      // %s, %s: text, field
WideString SInvalidBoolValue();       // %s, %s: text, field
WideString SInvalidDateValue();       // %s, %s: text, field
WideString SFieldTypeMismatch();      // %s, %s: field, type
WideString SFieldAccessError();       // %s, %s: field, the value's kind
WideString SRecordNotFound();
WideString SRecordChanged();
WideString SBookmarkInvalid();
WideString SNotUnidirectional();
WideString SLookupInfoError();        // %s: the field's display name
WideString SLookupValueNotFound();    // %s, %s: value, field
WideString SDuplicateFieldName();     // %s: the field name
WideString SNoDataSet();              // %s: the field name
WideString SNoDatabase();
WideString SNoSQL();
WideString SNoResultSet();
WideString SParamNotFound();          // %s: the parameter name
WideString SDatabaseOpenError();      // %s, %s: file name, the engine's message

}  // namespace tarvex
