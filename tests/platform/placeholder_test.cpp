/*
 * Checks that slot 5, unfilled here, reads as an empty string, not null.
 */
#include <gtest/gtest.h>

#include "cities/city_table.h"

TEST(CityTable, CountryOfAnUnfilledSlotIsEmpty) { EXPECT_STREQ(city_country(5), ""); }
