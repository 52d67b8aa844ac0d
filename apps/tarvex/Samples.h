// The two sample sheets of the demo, built in code: an invoice form and a worksheet. The
// positions below are where the samples put their notable cells, for whoever checks them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grid/RyxGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace tarvex {
class TRyxPrint;
}

namespace tarvex::samples {

// The invoice: a gtInvoice sheet with a title, a diagonal header, item rows, a total and
// the total again in Chinese financial numerals.
namespace invoice {
constexpr Integer Rows = 16, Cols = 8;
constexpr Integer TitleRow = 0, LogoRow = 0, LogoCol = 0;
// The logo is an animated GIF: frames, and the delay of each in hundredths of a second
// (the picture's painter takes 12 ms for each).
constexpr int LogoFrames = 4, LogoDelay = 40;
constexpr Integer HeaderRow = 3, DiagonalCol = 0;
constexpr Integer FirstItemRow = 4, ItemCount = 5;
constexpr Integer QtyCol = 3, PriceCol = 4, AmountCol = 5, PaidCol = 6;
constexpr Integer TotalRow = FirstItemRow + ItemCount;   // 9
constexpr Integer WordsRow = TotalRow + 1;               // the total in Chinese numerals
constexpr Integer LedgerRow = WordsRow + 1;              // the total in a Chinese ledger
constexpr Integer RemarksRow = LedgerRow + 2;            // rich text remarks under the table
// A chart of the amounts on the row under the remarks, and the seller's seal, a picture
// object, beside the signatures.
constexpr Integer ChartRow = RemarksRow + 1, ChartCol = 1;
constexpr Integer SignRow = Rows - 1, SealCol = 5;
}  // namespace invoice

// The worksheet: a gtExcel sheet of monthly figures with a frozen title row and name column.
namespace worksheet {
constexpr Integer Rows = 30, Cols = 10;
constexpr Integer FixRows = 1, FixCols = 1;
constexpr Integer AmountCol = 1, QuantityCol = 2, DateCol = 3, ShareCol = 4;
// The region of each city: the column a person groups the rows by. The figures' columns
// sum up in the group footers.
constexpr Integer RegionCol = 9;
// The block that is selected when the sample is built, and the first body row its window
// shows: scrolled down a little, so the frozen title row stands over later rows.
constexpr TCellArea Selection{7, 1, 10, 4};
constexpr Integer TopRow = 5;
}  // namespace worksheet

// The ledger: the products of the sample database as rows between a title row and a footer
// row that totals their quantities; pictures of the photo field in the grid and in the BLOB
// viewer. The grid file keeps the layout; the records come from the database file kept
// beside it ("ledger.db", made by the sample-data routine).
namespace ledger {
constexpr Integer Cols = 6;
constexpr Integer CodeCol = 0, NameCol = 1, PriceCol = 2, QuantityCol = 3, NotesCol = 4, PhotoCol = 5;
constexpr int Products = 20;
// The first record row, where the demo puts the focus: on the photo, shown in the viewer.
constexpr Integer FirstRecordRow = 1;
}  // namespace ledger

// The samples built in code: their content, then where the demo puts the focus or the
// selection.
void BuildInvoice(TCustomRyxGrid* Grid);
void BuildWorksheet(TCustomRyxGrid* Grid);
void BuildLedger(TCustomRyxGrid* Grid);

// The amounts of the invoice's item rows, in row order, and their sum.
double InvoiceItemAmount(Integer Item);
double InvoiceTotal();

// A form with one sample grid filling its client area, sized to show the whole sheet (the
// worksheet: a window onto it, under a strip of buttons that group its rows by the current
// column, open and close the groups and end the grouping, and one that opens the sheet's
// print preview). The grid is loaded from the
// sample's kept file, or, with FromCode, built in code.
class TSampleForm : public TForm {
public:
    enum TSample { smInvoice, smWorksheet, smLedger };
    TSampleForm(TComponent* AOwner, TSample Sample, bool FromCode = false);
    ~TSampleForm() override;
    TRyxGrid* Grid = nullptr;
    // The ledger's records: a copy of the kept database in the temporary folder, so that
    // editing them leaves the kept file as it is.
    std::unique_ptr<TSQLiteDatabase> Database;
    std::unique_ptr<TSQLiteQuery> Query;
    std::unique_ptr<TDataSource> Source;
    enum TGroupCommand { gcGroup, gcExpandAll, gcCloseAll, gcCancel };
    // The worksheet's buttons, in the order of TGroupCommand, and what they do.
    std::vector<TButton*> GroupButtons;
    void RunGroupCommand(TGroupCommand Command);
    // The print: the invoice's made with it (a landscape page, kept in its file), the
    // worksheet's by the button's first press (its title row on every page,
    // "[PAGE#]/[TOTALPAGES]" above).
    TButton* PreviewButton = nullptr;
    TRyxPrint* Report = nullptr;
    static constexpr int GroupStripHeight = 34;

protected:
    void DoShow() override;
    void Resize() override;

private:
    // Sizes the client to Width x Height, and again when a window manager's frame, unknown
    // as it was sized, takes its room from the client once the window shows.
    void HoldClient(int Width, int Height);
    void BindLedger();
    void AddGroupButtons();
    void ShowTotalsLikeTheirColumns();
    // The invoice's remark says the amount due and its chart shows the items' amounts: both
    // follow the sheet's figures as they change.
    void FollowInvoiceFigures();
    WideString FDueShown;   // the amount due as the remark says it
    bool FFollowing = false;
    bool FScrollOnShow = false;
    // Grouping takes the filter buttons away from the titles; ending it brings them back.
    bool FFilterBeforeGroup = false;
    TPoint FClientHeld{0, 0};
    TRect FFrameHeld;   // the window manager's frame as the client was sized
    std::string FDatabaseCopy;
};

// The demo's windows as it opens them on a screen: the invoice at the top left, the worksheet
// and the ledger beside it; where the screen is too narrow for that, the invoice at the top
// right over the ledger and the worksheet at the left, whose captions, buttons and first
// columns stay in sight. The photo viewer of the ledger's focused record shows over the others
// at the bottom-right corner. All are shown, the invoice last, so that it is the active one.
// The application owns them; the invoice is its main form.
struct TDemoWindows {
    TSampleForm* Invoice = nullptr;
    TSampleForm* Worksheet = nullptr;
    TSampleForm* Ledger = nullptr;
};
TDemoWindows OpenDemoWindows();

// Shows the form, lets it paint, and writes what it shows to a PNG file.
bool RenderToPng(TCustomForm* Form, const std::string& Utf8FileName);
// The same at steps of the manual clock (which the caller has switched on): the first
// file at once, each next one StepMs later, when the animations have drawn their frames.
bool RenderStepsToPng(TCustomForm* Form, const std::vector<std::string>& Utf8FileNames, unsigned StepMs);

// The invoice and a long report printed as PDF files into Folder ("invoice.pdf", "report.pdf":
// title row on every page, "[PAGE#]/[TOTALPAGES]" in the page header), and the report's first
// two pages in the preview window as PNG files. Answers the files written.
std::vector<std::string> PrintSamples(const std::string& Folder);

// The samples' grid files ("invoice.tvd", "worksheet.tvd", "ledger.tvd") kept in the
// repository's samples folder; Folder empty: that folder.
std::string SampleFile(TSampleForm::TSample Sample, const std::string& Folder = std::string());
// The ledger's database file kept beside them ("ledger.db").
std::string LedgerDatabaseFile(const std::string& Folder = std::string());
// Builds the samples in code and saves them, with the ledger's database, into Folder
// (empty: the samples folder).
void SaveSamples(const std::string& Folder = std::string());

}  // namespace tarvex::samples
