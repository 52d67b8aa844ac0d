// The database layer's shared vocabulary: field types with their stored ordinals, dataset
// states, the data events a dataset sends to its data sources and links, bookmarks and the
// event signatures.
#pragma once

#include <functional>
#include <string>

#include "../rtl/Exceptions.h"
#include "../rtl/Types.h"

namespace tarvex {

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFields;

/// The type of a field or parameter. The ordinals are stored and compared (text types are
/// 1, 16, 18, 23 and 24).
enum TFieldType : uint8_t {
    ftUnknown = 0,      ///< none or not known: a parameter binds by its value's kind
    ftString = 1,       ///< text of a given length (VARCHAR(n))
    ftSmallint = 2,     ///< 16-bit integer
    ftInteger = 3,      ///< 32-bit integer
    ftWord = 4,         ///< 16-bit unsigned integer
    ftBoolean = 5,      ///< true or false
    ftFloat = 6,        ///< floating-point number
    ftCurrency = 7,     ///< money amount (Currency)
    ftBCD = 8,          ///< packed decimal number
    ftDate = 9,         ///< date
    ftTime = 10,        ///< time of day
    ftDateTime = 11,    ///< date and time
    ftBytes = 12,       ///< bytes of a fixed length
    ftVarBytes = 13,    ///< bytes of a varying length
    ftAutoInc = 14,     ///< integer the database numbers itself
    ftBlob = 15,        ///< binary data
    ftMemo = 16,        ///< long text
    ftGraphic = 17,     ///< a picture
    ftFmtMemo = 18,     ///< formatted long text
    ftTypedBinary = 21, ///< binary data of a typed kind
    ftCursor = 22,      ///< a cursor (not stored)
    ftFixedChar = 23,   ///< text of a fixed length (CHAR(n))
    ftWideString = 24,  ///< Unicode text (TEXT, NVARCHAR(n))
    ftLargeint = 25     ///< 64-bit integer
};
/// The kind of a BLOB field: ftBlob to ftTypedBinary.
using TBlobType = TFieldType;

/// Where a field's value comes from.
enum TFieldKind : uint8_t {
    fkData,          ///< a column of the record source
    fkCalculated,    ///< computed by OnCalcFields
    fkLookup,        ///< looked up in another dataset
    fkInternalCalc,  ///< computed and kept with the record
    fkAggregate      ///< a summary over records
};

/// What a dataset is doing (TDataSet::GetState()).
enum TDataSetState : uint8_t {
    dsInactive,     ///< closed
    dsBrowse,       ///< open, moving among the records
    dsEdit,         ///< editing the current record
    dsInsert,       ///< inserting a new record
    dsSetKey,       ///< entering search keys
    dsCalcFields,   ///< computing calculated fields (inside OnCalcFields)
    dsFilter,       ///< reading a record to test it (inside a search)
    dsNewValue,     ///< reading new values of a pending update
    dsOldValue,     ///< reading old values of a pending update
    dsCurValue,     ///< reading the values in the database
    dsBlockRead,    ///< reading many records without telling the controls
    dsInternalCalc, ///< computing internally calculated fields
    dsOpening       ///< opening
};

/// \cond INTERNAL
// What a dataset tells its data sources and links.
enum TDataEvent : uint8_t {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};
/// \endcond

/// What an error event (OnPostError, OnEditError, OnDeleteError) decides.
enum TDataAction : uint8_t {
    daFail,   ///< the error is raised (the default)
    daAbort,  ///< the operation stops silently (EAbort)
    daRetry   ///< the operation is tried again
};

/// How TDataSet::Locate() compares texts.
enum TLocateOption : uint8_t {
    loCaseInsensitive,  ///< upper and lower case match
    loPartialKey        ///< a text field matches when it begins with the value
};
/// A set of TLocateOption.
using TLocateOptions = TSet<TLocateOption, uint8_t>;

/// How TDataSet::Resync() refills the records.
enum TResyncModeItem : uint8_t {
    rmExact,   ///< the current record must still exist
    rmCenter   ///< the current record goes in the middle of the records shown
};
/// A set of TResyncModeItem.
using TResyncMode = TSet<TResyncModeItem, uint8_t>;

/// \cond INTERNAL
// How a concrete dataset reads records and marks its record slots.
enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
/// \endcond

/// A record's bookmark (TDataSet::GetBookmark()): a value, empty for none.
using TBookmark = std::string;

/// A dataset event: DataSet is the dataset.
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
/// A dataset operation failed with E: set Action to retry it or to stop silently.
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
/// A field event: Sender is the field.
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
/// A field's text is asked for: set Text (DisplayText: for showing, else for editing).
using TFieldGetTextEvent = std::function<void(TField* Sender, WideString& Text, bool DisplayText)>;
/// A field is given Text: the handler sets the field's value from it.
using TFieldSetTextEvent = std::function<void(TField* Sender, const WideString& Text)>;
/// A data source's data changed: Field is the field that changed, null for the whole record.
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

/// Whether a state is editing or inserting.
inline bool IsEditState(TDataSetState S) { return S == dsEdit || S == dsInsert; }

/// Raises EDatabaseError with Message; with a component, its name prefixes the message
/// ("Query1: ...").
[[noreturn]] void DatabaseError(const WideString& Message, const TObject* Component = nullptr);

/// The name of a field type as the text of an empty or filled BLOB shows it ("Memo").
WideString FieldTypeName(TFieldType DataType);

}  // namespace tarvex
