// The parts of the grid's work that the libraries above it give: a grid made without them
// says which one it lacks.
#include "grid/GridFixture.h"

#include "grid/GridParts.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridTest, BareGridNamesTheMissingExchangePart) {
    TGridPartMakers& makers = GridPartMakers();
    const auto kept = makers.Exchange;
    makers.Exchange = nullptr;
    auto* bare = new TCustomRyxGrid(Form);
    bare->SetParent(Form);
    std::string message;
    try {
        bare->CopyToClipBoard();
    } catch (const Exception& e) {
        message = e.what();
    }
    makers.Exchange = kept;
    EXPECT_NE(message.find("exchange part"), std::string::npos) << message;
}

TEST_F(GridTest, BareGridNamesTheMissingObjectsPart) {
    TGridPartMakers& makers = GridPartMakers();
    const auto kept = makers.Objects;
    makers.Objects = nullptr;
    auto* bare = new TCustomRyxGrid(Form);
    bare->SetParent(Form);
    std::string message;
    try {
        bare->GetOleObjectCount();
    } catch (const Exception& e) {
        message = e.what();
    }
    // Freeing the grid clears its objects: the maker is back before the form goes.
    makers.Objects = kept;
    EXPECT_NE(message.find("placed objects"), std::string::npos) << message;
}
