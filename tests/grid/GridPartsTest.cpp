// The parts of the grid's work that the libraries above it give: a grid made without them
// says which one it lacks.
#include "grid/GridFixture.h"

#include "grid/GridParts.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;
using namespace tarvex::test;

// Each part's maker taken away in turn: a grid asked for that part's work names what it lacks.
TEST_F(GridTest, ABareGridNamesThePartItLacks) {
    TGridPartMakers& makers = GridPartMakers();
    const TGridPartMakers installed = makers;
    // Installed as the program started.
    ASSERT_TRUE(installed.Exchange && installed.Operations && installed.Objects);
    struct Case {
        const char* Part;
        void (*Remove)(TGridPartMakers&);
        void (*Ask)(TCustomRyxGrid&);
    } cases[] = {
        {"exchange part", [](TGridPartMakers& M) { M.Exchange = nullptr; },
         [](TCustomRyxGrid& G) { G.CopyToClipBoard(); }},
        {"placed objects", [](TGridPartMakers& M) { M.Objects = nullptr; },
         [](TCustomRyxGrid& G) { G.GetOleObjectCount(); }},
        {"sorting", [](TGridPartMakers& M) { M.Operations = nullptr; },
         [](TCustomRyxGrid& G) { G.Sort(0, true); }},
    };
    for (const Case& c : cases) {
        c.Remove(makers);
        auto* bare = new TCustomRyxGrid(Form);
        bare->SetParent(Form);
        std::string message;
        try {
            c.Ask(*bare);
        } catch (const Exception& e) {
            message = e.what();
        }
        // Freeing a grid clears its objects: the makers are back before the form frees it.
        makers = installed;
        EXPECT_NE(message.find(c.Part), std::string::npos) << c.Part << ": " << message;
    }
    EXPECT_TRUE(Grid->Sort(0, true));
}
