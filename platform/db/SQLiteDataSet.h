// The embedded database: a connection to an SQLite file and a query dataset over it.
//
// TSQLiteQuery runs a SELECT and holds every record in memory from Open on. When the SELECT
// reads one table and that table's rowid or primary key can be found, Edit, Insert, Append,
// Delete and Post write back with parameterised UPDATE, INSERT and DELETE statements (values
// are never spliced into SQL text); otherwise the dataset is read-only. Columns computed by
// expressions are read-only fields.
//
// Field types come from the columns' declared types: INTEGER ftInteger, SMALLINT ftSmallint,
// BIGINT ftLargeint, REAL/FLOAT/DOUBLE/NUMERIC ftFloat, CURRENCY/MONEY/DECIMAL ftCurrency,
// BOOLEAN ftBoolean, DATE ftDate, TIME ftTime, DATETIME/TIMESTAMP ftDateTime, VARCHAR(n)
// ftString, CHAR(n) ftFixedChar, TEXT/NVARCHAR(n) ftWideString, MEMO/CLOB ftMemo, BLOB
// ftBlob, GRAPHIC/IMAGE/PICTURE ftGraphic; undeclared columns take the kind of their first
// value. Dates and times are stored as ISO text ("2024-03-01", "13:45:00",
// "2024-03-01 13:45:00.250"); stored numbers are read as Unix times (integers) or Julian days
// (reals). A stored value a column's type cannot read is kept and shown as it is, and is
// written back only when changed.
//
// Every engine error becomes EDatabaseError with the engine's message.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "DataSet.h"
#include "../rtl/StringList.h"

struct sqlite3;

namespace tarvex {

class TSQLiteQuery;

// A statement parameter. DataType ftUnknown binds by the value's kind (narrow text as text);
// ftBlob and ftGraphic bind bytes, ftDate, ftTime and ftDateTime ISO text.
class TParam : public TObject {
public:
    explicit TParam(const WideString& AName = WideString()) : FName(AName) {}
    const WideString& GetName() const { return FName; }
    const Variant& GetValue() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    TFieldType GetDataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    bool GetIsNull() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }
    void Clear() { FValue = Null(); }

private:
    WideString FName;
    Variant FValue = Null();
    TFieldType FDataType = ftUnknown;
};

// Parameters in the order they appear: ":name" once per name, "?" once per occurrence.
class TParams : public TObject {
public:
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TParam* GetItem(int Index) const;   // EListError out of range
    TParam* operator[](int Index) const { return GetItem(Index); }
    TParam* FindParam(const WideString& Name) const;   // case-insensitive
    TParam* ParamByName(const WideString& Name) const;   // EDatabaseError when missing
    TParam* CreateParam(TFieldType DataType, const WideString& Name);
    void Clear() { FItems.clear(); }
    // Rebuilds the list from SQL text, keeping the values of names still present.
    void ParseSQL(const WideString& SQL);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

class TSQLiteDatabase : public TComponent {
public:
    explicit TSQLiteDatabase(TComponent* AOwner);
    // Closes its datasets and the connection.
    ~TSQLiteDatabase() override;

    // A file path (created when missing) or ":memory:".
    const WideString& GetFileName() const { return FFileName; }
    void SetFileName(const WideString& Value);
    bool GetConnected() const { return FHandle != nullptr; }
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    // Closes the datasets that use the connection first.
    void Close() { SetConnected(false); }

    // Runs every statement of SQL; each binds Params by position (1-based parameter
    // numbers). Answers the rows changed by the last statement.
    int ExecSQL(const WideString& SQL, std::initializer_list<Variant> Params = {});
    // Binds Params by name (":name") and, for "?", in order.
    int ExecSQL(const WideString& SQL, const TParams* Params);
    void StartTransaction();
    void Commit();
    void Rollback();
    bool GetInTransaction() const;
    Int64 GetLastInsertRowId() const;
    // The engine's connection, for this layer's own statements.
    sqlite3* GetHandle() const { return FHandle; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TSQLiteQuery;
    void CheckConnected();
    std::vector<TSQLiteQuery*> FDataSets;
    sqlite3* FHandle = nullptr;
    WideString FFileName;
};

class TSQLiteQuery : public TDataSet {
public:
    explicit TSQLiteQuery(TComponent* AOwner);
    ~TSQLiteQuery() override;

    TSQLiteDatabase* GetDatabase() const { return FDatabase; }
    void SetDatabase(TSQLiteDatabase* Value);
    // The statement; changing it closes the dataset and re-reads the parameters.
    TStrings* GetSQL() const;
    void SetSQL(TStrings* Value);
    TParams* GetParams() const { return FParams.get(); }
    TParam* ParamByName(const WideString& Name) const { return FParams->ParamByName(Name); }
    // Never writes back, even when it could.
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Reads forward only: no Prior, Last, bookmarks or editing.
    bool GetUniDirectional() const { return IsUnidirectional(); }
    void SetUniDirectional(bool Value);
    // Runs the statement without a result set (DDL and DML), with the parameters.
    void ExecSQL();
    int GetRowsAffected() const { return FRowsAffected; }
    // The table written back to; empty when the dataset is read-only.
    WideString GetTableName() const;

    bool GetCanModify() const override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    void SetRecNo(int Value) override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;
    int CompareBookmarks(const TBookmark& A, const TBookmark& B) const override;
    void InternalPost() override;

protected:
    std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
    TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override;
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalSetToRecord(TRecordBuffer* Buffer) override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    TBookmark GetBookmarkData(const TRecordBuffer* Buffer) const override;
    void SetBookmarkData(TRecordBuffer* Buffer, const TBookmark& Bookmark) override;
    void InternalInitRecord(TRecordBuffer* Buffer) override;
    void InternalEdit() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    bool GetFieldData(const TField* Field, const TRecordBuffer* Buffer, Variant& Value) const override;
    void SetFieldData(const TField* Field, TRecordBuffer* Buffer, const Variant& Value) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TData;
    friend class TSQLiteDatabase;
    void SQLChanging(TObject* Sender);
    void SQLChanged(TObject* Sender);
    WideString SQLText() const;
    void Analyse(bool Fetch);

    std::unique_ptr<TStringList> FSQL;
    std::unique_ptr<TParams> FParams;
    std::unique_ptr<TData> FData;
    TSQLiteDatabase* FDatabase = nullptr;
    int FRowsAffected = 0;
    bool FReadOnly = false;
};

}  // namespace tarvex
