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
