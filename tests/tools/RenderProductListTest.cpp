/*
 * Runs the render program with --list-products and checks what it prints. The plain list is
 * compared whole with the product catalogue, so a new product needs no change here; the verbose
 * list is checked by two of its lines.
 */
#include "tests/tools/RenderProcess.h"
#include "tools/catalogue/ProductCatalogue.h"

#include <gtest/gtest.h>

namespace
{
// The scripts loop over this output, so it is nothing but the names, one a line.
TEST (RenderProductList, IsEveryProductNameOneALine)
{
    std::string expected;
    for (const auto& product : productCatalogue())
        expected += product.name + "\n";

    const auto result = runRenderProgram ({ "--list-products" });
    EXPECT_EQ (result.exitCode, 0) << result.standardError;
    EXPECT_EQ (result.standardOutput, expected);
}

TEST (RenderProductList, VerboseGivesEachNameItsTitle)
{
    const auto result = runRenderProgram ({ "--list-products", "--verbose" });
    EXPECT_EQ (result.exitCode, 0) << result.standardError;
    // The spaces count: the name is padded to ten characters, "tape" with six and "master" with
    // four.
    EXPECT_NE (result.standardOutput.find ("tape      Tape\n"), std::string::npos) << result.standardOutput;
    EXPECT_NE (result.standardOutput.find ("master    Hexley Master\n"), std::string::npos) << result.standardOutput;
}
}   // namespace
