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

// The ordinals are stored and compared by callers (text types are 1, 16, 18, 23 and 24).
enum TFieldType : uint8_t {
    ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
    ftFloat = 6, ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11,
    ftBytes = 12, ftVarBytes = 13, ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17,
    ftFmtMemo = 18, ftTypedBinary = 21, ftCursor = 22, ftFixedChar = 23,
    ftWideString = 24, ftLargeint = 25
};
using TBlobType = TFieldType;   // ftBlob .. ftTypedBinary

enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState : uint8_t {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent : uint8_t {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TDataAction : uint8_t { daFail, daAbort, daRetry };

enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption, uint8_t>;

enum TResyncModeItem : uint8_t { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem, uint8_t>;

enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

// A bookmark is a value: empty means none. FreeBookmark only empties it.
using TBookmark = std::string;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, WideString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const WideString& Text)>;
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

inline bool IsEditState(TDataSetState S) { return S == dsEdit || S == dsInsert; }

// Raises EDatabaseError; with a component, its name prefixes the message ("Query1: ...").
[[noreturn]] void DatabaseError(const WideString& Message, const TObject* Component = nullptr);

// The name of a field type as the text of an empty or filled BLOB shows it ("Memo").
WideString FieldTypeName(TFieldType DataType);

}  // namespace tarvex
