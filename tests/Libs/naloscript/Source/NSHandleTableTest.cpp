// The handle table between host objects and script handles.
#include "NSHandleTable.h"

#include <gtest/gtest.h>

TEST(CNSHandleTable, MapsObjectsToStableNonZeroHandles)
{
    CNSHandleTable table;
    int a = 0;
    int b = 0;
    const NSHandle ha = table.Add(&a);
    const NSHandle hb = table.Add(&b);
    EXPECT_NE(ha, NSHandle{0});
    EXPECT_NE(ha, hb);
    EXPECT_EQ(table.Add(&a), ha);
    EXPECT_EQ(table.Get(ha), &a);
    EXPECT_EQ(table.Get(hb), &b);
    EXPECT_EQ(table.Add(nullptr), NSHandle{0});
    EXPECT_EQ(table.Get(NSHandle{0}), nullptr);
    EXPECT_EQ(table.Get(NSHandle{1000}), nullptr);
    EXPECT_EQ(table.Count(), 2);

    table.Remove(&a);
    EXPECT_EQ(table.Get(ha), nullptr);
    const NSHandle again = table.Add(&a);
    EXPECT_NE(again, ha);  // a stale handle never reaches a newer object
    EXPECT_EQ(table.Get(again), &a);
}
