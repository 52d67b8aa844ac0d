// The embedded database: a connection to an SQLite file and a query dataset over it.
//
// TSQLiteQuery runs a SELECT and holds every record in memory from Open on. When the SELECT
// reads one table and that table's rowid or primary key can be found, Edit, Insert, Append,
// Delete and Post write back with parameterised UPDATE, INSERT and DELETE statements (values
// are never spliced into SQL text); otherwise the dataset is read-only. Columns computed by
// expressions are read-only fields.
//
// Field types come from the columns' declared types: INTEGER ftInteger, SMALLINT ftSmallint,
// BIGINT ftLargeint, REAL/FLOAT/DOUBLE/NUMERIC ftFloat, CURRENCY/MONEY/DECIMAL ftCurrency
// (ftFloat when declared with more than four decimals, as DECIMAL(18,6)), BOOLEAN ftBoolean,
// DATE ftDate, TIME ftTime, DATETIME/TIMESTAMP ftDateTime, VARCHAR(n) ftString, CHAR(n)
// ftFixedChar, TEXT/NVARCHAR(n) ftWideString, MEMO/CLOB ftMemo, BLOB ftBlob,
// GRAPHIC/IMAGE/PICTURE ftGraphic; other declared types by the engine's affinity rules (a
// name holding INT ftInteger, CHAR/CLOB/TEXT ftWideString, BLOB ftBlob, anything else
// ftFloat); undeclared columns take the kind of their first value. Dates and times are stored as ISO text ("2024-03-01", "13:45:00",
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

/// A parameter of an SQL statement (":name", "@name", "$name" or "?"), bound when the
/// statement runs. DataType ftUnknown binds by the value's kind; ftBlob and ftGraphic bind
/// bytes, ftDate, ftTime and ftDateTime ISO text ("2024-03-01 13:45:00").
class TParam : public TObject {
public:
    /// Makes a parameter named AName (empty for a "?" parameter), its value Null.
    explicit TParam(const WideString& AName = WideString()) : FName(AName) {}
    /// The name without its ":"; empty for a "?" parameter.
    const WideString& GetName() const { return FName; }
    /// The value bound; Null binds SQL NULL.
    const Variant& GetValue() const { return FValue; }
    /// Sets the value bound (see GetValue()).
    void SetValue(const Variant& Value) { FValue = Value; }
    /// How the value is bound (ftUnknown: by its kind).
    TFieldType GetDataType() const { return FDataType; }
    /// Sets how the value is bound (see GetDataType()).
    void SetDataType(TFieldType Value) { FDataType = Value; }
    /// The value is Null or empty.
    bool GetIsNull() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }
    /// Sets the value to Null.
    void Clear() { FValue = Null(); }

private:
    WideString FName;
    Variant FValue = Null();
    TFieldType FDataType = ftUnknown;
};

/// The parameters of a statement, in the order they appear: a name once however often it
/// appears, each "?" on its own.
class TParams : public TObject {
public:
    /// The number of parameters.
    int GetCount() const { return static_cast<int>(FItems.size()); }
    /// The parameter at Index, 0-based. \throws EListError for an index out of range.
    TParam* GetItem(int Index) const;
    /// The parameter at Index, 0-based: GetItem().
    TParam* operator[](int Index) const { return GetItem(Index); }
    /// The parameter of that name (case-insensitive); null when there is none.
    TParam* FindParam(const WideString& Name) const;
    /// The parameter of that name (case-insensitive).
    /// \throws EDatabaseError when there is none.
    TParam* ParamByName(const WideString& Name) const;
    /// Adds a parameter at the end. \return the parameter, which the list owns.
    TParam* CreateParam(TFieldType DataType, const WideString& Name);
    /// Removes every parameter.
    void Clear() { FItems.clear(); }
    /// Rebuilds the list from the parameters of SQL text (those inside quotes and comments are
    /// no parameters), keeping the values of names still present.
    void ParseSQL(const WideString& SQL);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

/// A connection to an SQLite database file: the queries that read it (TSQLiteQuery) name it,
/// and it runs statements of its own. Every error of the engine raises EDatabaseError with the
/// engine's message.
class TSQLiteDatabase : public TComponent {
public:
    /// Makes a closed connection owned by AOwner.
    explicit TSQLiteDatabase(TComponent* AOwner);
    /// Closes its queries and the connection.
    ~TSQLiteDatabase() override;

    /// The database file: a path, or ":memory:" for a database in memory only.
    const WideString& GetFileName() const { return FFileName; }
    /// Sets the database file (see GetFileName()); an open connection is closed first.
    void SetFileName(const WideString& Value);
    /// The connection is open.
    bool GetConnected() const { return FHandle != nullptr; }
    /// Opens (true) or closes (false) the connection; a file that does not exist is made.
    /// Closing closes the queries that use it first.
    /// \throws EDatabaseError naming the file and the reason when it cannot be opened, or
    /// when no file name is set.
    void SetConnected(bool Value);
    /// Opens the connection: SetConnected(true).
    void Open() { SetConnected(true); }
    /// Closes the queries that use the connection, then the connection.
    void Close() { SetConnected(false); }

    /// Runs every statement of SQL (separated by ";"), opening the connection when closed.
    /// Each statement binds Params by position: "?" or "?N" takes the Nth value (1-based).
    /// \return the rows changed by the last statement.
    /// \throws EDatabaseError for a statement the engine refuses or a value missing.
    int ExecSQL(const WideString& SQL, std::initializer_list<Variant> Params = {});
    /// As ExecSQL(SQL, {...}), binding Params by name (":name") and, for "?", in order.
    int ExecSQL(const WideString& SQL, const TParams* Params);
    /// Begins a transaction. \throws EDatabaseError when one is open already.
    void StartTransaction();
    /// Commits the open transaction. \throws EDatabaseError when none is open.
    void Commit();
    /// Rolls the open transaction back. \throws EDatabaseError when none is open.
    void Rollback();
    /// A transaction is open.
    bool GetInTransaction() const;
    /// The rowid of the last row inserted on this connection; 0 when none was or it is closed.
    Int64 GetLastInsertRowId() const;
    /// \cond INTERNAL
    // The engine's connection, for this layer's own statements.
    sqlite3* GetHandle() const { return FHandle; }
    /// \endcond

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TSQLiteQuery;
    void CheckConnected();
    std::vector<TSQLiteQuery*> FDataSets;
    sqlite3* FHandle = nullptr;
    WideString FFileName;
};

/// The SQLite dataset: runs a SELECT over a TSQLiteDatabase and holds every record in memory
/// from Open() on. Edits of a SELECT from one table whose rowid or primary key it can find are
/// written back as they are posted, with UPDATE, INSERT and DELETE statements whose values are
/// bound, never spliced into the SQL; other queries, and columns computed by expressions, are
/// read-only.
///
/// Field types come from the columns' declared types: INTEGER ftInteger, SMALLINT ftSmallint,
/// BIGINT ftLargeint, REAL/FLOAT/DOUBLE/NUMERIC ftFloat, CURRENCY/MONEY/DECIMAL ftCurrency
/// (ftFloat when declared with more than four decimals, as DECIMAL(18,6)), BOOLEAN ftBoolean,
/// DATE ftDate, TIME ftTime, DATETIME/TIMESTAMP ftDateTime, VARCHAR(n) ftString, CHAR(n)
/// ftFixedChar, TEXT/NVARCHAR(n) ftWideString, MEMO/CLOB ftMemo, BLOB ftBlob,
/// GRAPHIC/IMAGE/PICTURE ftGraphic; other declared types by the engine's affinity rules (a name
/// holding INT ftInteger, CHAR/CLOB/TEXT ftWideString, BLOB ftBlob, anything else ftFloat);
/// undeclared columns take the kind of their first value.
/// Dates and times are stored as ISO text ("2024-03-01", "13:45:00", "2024-03-01
/// 13:45:00.250"); stored numbers are read as Unix times (integers) or Julian days (reals). A
/// stored value a column's type cannot read is shown as it is, and written back only when
/// changed. Every engine error raises EDatabaseError with the engine's message.
class TSQLiteQuery : public TDataSet {
public:
    /// Makes a closed query owned by AOwner.
    explicit TSQLiteQuery(TComponent* AOwner);
    /// Closes the query.
    ~TSQLiteQuery() override;

    /// The connection the query runs on.
    TSQLiteDatabase* GetDatabase() const { return FDatabase; }
    /// Sets the connection (null closes the query and detaches it).
    /// \throws EDatabaseError when the query is open.
    void SetDatabase(TSQLiteDatabase* Value);
    /// The statement's lines, the query's own: changing them closes the query and reads the
    /// parameters again.
    TStrings* GetSQL() const;
    /// Copies the statement's lines from Value (see GetSQL()).
    void SetSQL(TStrings* Value);
    /// The statement's parameters, set before Open() or ExecSQL().
    TParams* GetParams() const { return FParams.get(); }
    /// The parameter of that name. \throws EDatabaseError when the statement has none.
    TParam* ParamByName(const WideString& Name) const { return FParams->ParamByName(Name); }
    /// Never writes back, even when it could (false).
    bool GetReadOnly() const { return FReadOnly; }
    /// Sets whether the query never writes back. \throws EDatabaseError when open.
    void SetReadOnly(bool Value);
    /// Reads forward only: no Prior(), Last(), bookmarks or editing (false).
    bool GetUniDirectional() const { return IsUnidirectional(); }
    /// Sets whether the query reads forward only. \throws EDatabaseError when open.
    void SetUniDirectional(bool Value);
    /// Runs the statement without a result set (CREATE, INSERT, UPDATE, DELETE, ...) with the
    /// parameters; GetRowsAffected() then answers the rows it changed.
    /// \throws EDatabaseError without a database or a statement, or from the engine.
    void ExecSQL();
    /// The rows the last ExecSQL() changed.
    int GetRowsAffected() const { return FRowsAffected; }
    /// The table edits are written back to; empty when the query cannot write back (read-only,
    /// unidirectional, or no single table with a key) or is closed.
    WideString GetTableName() const;

    /// Edits can be written back: the query is open, neither read-only nor unidirectional, and
    /// its SELECT reads one table whose rows it can find again.
    bool GetCanModify() const override;
    /// The number of records read; 0 while closed.
    int GetRecordCount() const override;
    int GetRecNo() const override;
    /// Moves to the record of that number, 1-based, kept within 1 to GetRecordCount(); an
    /// edit in progress is ended first.
    void SetRecNo(int Value) override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;
    int CompareBookmarks(const TBookmark& A, const TBookmark& B) const override;
    /// \cond INTERNAL
    void InternalPost() override;
    /// \endcond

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
