// Checks shared by the writer's tests.
#pragma once

#include "PngReadBack.h"
#include "Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace imaging_test {

// The file was read completely, without a libpng error or warning.
inline void ExpectCleanRead(const PngReadBack& png) {
    EXPECT_TRUE(png.ok) << png.error;
    EXPECT_THAT(png.warnings, ::testing::IsEmpty());
}

// A refusal: exactly one message with this text, in the writer's kind of
// box, and nothing left in the folder.
inline void ExpectRefusal(BOOL result, const Sandbox& box, const std::string& text) {
    EXPECT_EQ(result, FALSE);
    ASSERT_EQ(box.Messages().size(), 1u);
    const auto& message = box.Messages().front();
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(message.caption, "Brelm file processor");
    EXPECT_EQ(message.type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(message.owner, nullptr);
    EXPECT_THAT(box.Entries(), ::testing::IsEmpty());
}

}  // namespace imaging_test
