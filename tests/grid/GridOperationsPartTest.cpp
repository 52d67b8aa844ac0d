// The grid's sorting, filtering, moving and finding come from a part made by the maker the
// published grid installs; a grid without that maker says what it was asked for.
#include "grid/GridFixture.h"

#include "grid/GridParts.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridTest, ABareGridAskedToSortSaysWhatIsMissing) {
    TGridPartMakers& makers = GridPartMakers();
    const auto installed = makers.Operations;
    ASSERT_NE(installed, nullptr);   // the fixture's grid installed it
    makers.Operations = nullptr;
    {
        TCustomRyxGrid bare(Form);
        try {
            bare.Sort(0, true);
            ADD_FAILURE() << "a bare grid sorted without its part";
        } catch (const Exception& E) {
            EXPECT_NE(E.GetMessage().find(u"sorting"), WideString::npos);
        }
    }
    makers.Operations = installed;
    EXPECT_TRUE(Grid->Sort(0, true));
}
