/*
 * Holds the wording of the database layer's messages, one function per text. Each call builds a
 * new WideString from a literal, so there is no shared state and no order of calls to keep. Texts
 * with %s are patterns that Format fills from left to right; the others are complete as they
 * stand.
 */
#include "DBConsts.h"

namespace tarvex {

WideString SFieldNotFound() { return u"Field '%s' not found"; }
WideString SDataSetClosed() { return u"Cannot perform this operation on a closed dataset"; }
WideString SDataSetOpen() { return u"Cannot perform this operation on an open dataset"; }
WideString SDataSetEmpty() { return u"Cannot perform this operation on an empty dataset"; }
WideString SDataSetReadOnly() { return u"Cannot modify a read-only dataset"; }
WideString SNotEditing() { return u"Dataset not in edit or insert mode"; }
WideString SFieldReadOnly() { return u"Field '%s' cannot be modified"; }
WideString SFieldRequired() { return u"Field '%s' must have a value"; }
// The arguments go in as value, field, minimum, maximum, as text because each placeholder is %s:
// 70000, Qty, 0 and 65535 give "70000 is not a valid value for field 'Qty'. The allowed range is 0
// to 65535".
WideString SFieldRangeError() { return u"%s is not a valid value for field '%s'. The allowed range is %s to %s"; }
WideString SInvalidIntegerValue() { return u"'%s' is not a valid integer value for field '%s'"; }
WideString SInvalidFloatValue() { return u"'%s' is not a valid floating point value for field '%s'"; }
WideString SInvalidBoolValue() { return u"'%s' is not a valid boolean value for field '%s'"; }
WideString SInvalidDateValue() { return u"'%s' is not a valid date and time for field '%s'"; }
// The field comes first here and in SFieldAccessError(), while the invalid-value messages above
// take the text first; swapped arguments would still format, but read wrongly.
WideString SFieldTypeMismatch() { return u"Field '%s' is not of the expected type %s"; }
WideString SFieldAccessError() { return u"Field '%s' cannot hold a value of type %s"; }
WideString SRecordNotFound() { return u"Record not found"; }
WideString SRecordChanged() { return u"Record not found or changed by another user"; }
WideString SBookmarkInvalid() { return u"Bookmark not found for the dataset"; }
WideString SNotUnidirectional() { return u"Operation not allowed on a unidirectional dataset"; }
WideString SLookupInfoError() { return u"Lookup information for field '%s' is incomplete"; }
WideString SLookupValueNotFound() { return u"Value '%s' not found in the lookup list of field '%s'"; }
WideString SDuplicateFieldName() { return u"Duplicate field name '%s'"; }
WideString SNoDataSet() { return u"Field '%s' has no dataset"; }
WideString SNoDatabase() { return u"No database assigned"; }
WideString SNoSQL() { return u"No SQL statement available"; }
WideString SNoResultSet() { return u"The SQL statement returns no result set"; }
WideString SParamNotFound() { return u"Parameter '%s' not found"; }
WideString SDatabaseOpenError() { return u"Cannot open database %s: %s"; }

}  // namespace tarvex
