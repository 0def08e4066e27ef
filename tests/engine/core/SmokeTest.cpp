/*
 * Runs one frame of an empty scene without the fixture and checks the frame count.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

TEST(Engine, RunsAnEmptySceneFrame) {
    eng::Engine e;
    e.newScene("empty");
    e.frame(1.0f / 60);
    EXPECT_EQ(e.time().frameCount, 1u);
}
