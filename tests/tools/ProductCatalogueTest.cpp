/*
 * Checks the list of products the tools offer and the search through it by typed name. One test
 * walks the section table and the catalogue side by side, row for row. The others hand names to
 * findProduct and look at the variant of the product it returns, or expect a null pointer when the
 * name fits none.
 */
#include "tools/catalogue/ProductCatalogue.h"

#include "processor/interface/SectionRegistry.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
std::string lowerCase (std::string text)
{
    // std::tolower accepts only EOF or a value that fits an unsigned char. A plain char may be
    // negative, hence the cast.
    for (auto& c : text)
        c = (char) std::tolower ((unsigned char) c);
    return text;
}

// Every section row is a product under its own name and row, in row order, and the full chain
// comes last: the tools and scripts loop over exactly this.
TEST (ProductCatalogue, FollowsTheSectionRegistryThenTheFullChain)
{
    const auto& products = productCatalogue();
    // An ASSERT, since the loop below indexes products by section row and would run past the end
    // of a shorter list.
    ASSERT_EQ (products.size(), sectionTable.size() + 1);

    for (size_t row = 0; row < sectionTable.size(); ++row)
    {
        EXPECT_EQ (products[row].title, sectionTable[row].displayName);
        EXPECT_EQ (products[row].name, lowerCase (sectionTable[row].displayName));
        EXPECT_EQ (products[row].variantIndex, variantOf (sectionTable[row].id));
    }

    EXPECT_EQ (products.back().name, "master");
    EXPECT_EQ (products.back().title, "Hexley Master");
    EXPECT_EQ (products.back().variantIndex, fullChainVariant);
}

struct LookUp
{
    const char* typed;
    int variantIndex;   // of the product found
};

class ProductLookUp : public testing::TestWithParam<LookUp>
{
};

TEST_P (ProductLookUp, FindsTheProductInAnyLetterCase)
{
    // Ends the test on a null pointer, before the next check dereferences it.
    const auto* product = findProduct (GetParam().typed);
    ASSERT_NE (product, nullptr) << GetParam().typed;
    EXPECT_EQ (product->variantIndex, GetParam().variantIndex);
}

INSTANTIATE_TEST_SUITE_P (Names, ProductLookUp,
                          testing::Values (LookUp { "tape", productVariants::tape },
                                           LookUp { "TAPE", productVariants::tape },
                                           LookUp { "Density", productVariants::density },
                                           LookUp { "master", productVariants::master },
                                           LookUp { "mAsTeR", productVariants::master }));

TEST (ProductCatalogue, FindsNothingForWhatNamesNoProduct)
{
    // Only a whole name matches: a blank at either end, a prefix such as "tap" or a longer word
    // such as "tapes" misses. A title is no name either.
    for (const char* typed :
         { "", "reverb", "tape ", " tape", "tap", "tapes", "hexley master", "Hexley Master", "0", "-1" })
        EXPECT_EQ (findProduct (typed), nullptr) << '"' << typed << '"';
}
}   // namespace
