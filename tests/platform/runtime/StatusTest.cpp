#include "platform/runtime/Status.h"

#include <gtest/gtest.h>

using zv::Result;
using zv::Status;

TEST(Status, OkAndFailuresCarryTheirKindAndMessage)
{
    EXPECT_TRUE(Status::ok().isOk());
    Status s = Status::corruption("KONTROLA.DBF: header too short");
    EXPECT_FALSE(s.isOk());
    EXPECT_EQ(s.kind(), Status::Kind::Corruption);
    EXPECT_EQ(s.toString(), "Corruption: KONTROLA.DBF: header too short");
}

TEST(Result, HoldsValueOrStatus)
{
    Result<int> good = 42;
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 42);
    Result<int> bad = Status::notFound("no such table");
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.status().kind(), Status::Kind::NotFound);
}
