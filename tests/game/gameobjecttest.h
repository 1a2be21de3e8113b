#pragma once
// Shared set-up of the tests of the game object on its own: a fresh game object
// per test, and for the whole suite a temporary data folder, never the user's own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/gameclass.h"

namespace zvtest {

class gameobjecttest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/zv-gameobject-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dataHome = folder;
        setenv("XDG_DATA_HOME", folder, 1);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(dataHome, ignored);
    }
    void SetUp() override { game = std::make_unique<gameclass>(); }

    static inline std::string dataHome;
    std::unique_ptr<gameclass> game;
};

}  // namespace zvtest
