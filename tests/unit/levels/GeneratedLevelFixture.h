#pragma once
// A clean process for tests that load the level files levelgen writes: an
// empty sprite pool and camera, no world hooks, no navigation grid, no cached
// XML, and the grid and XML cleared again afterwards.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "world/Hooks.h"
#include "world/NavGrid.h"

template <class Base = ::testing::Test>
class GeneratedLevelFixture : public Base {
protected:
    void SetUp() override {
        initSpritePool();
        resetCamera();
        worldHooks().reset();
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
    }
    void TearDown() override {
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
    }
};
