#pragma once

// The game headless against a live server of its own, in a scratch data
// folder per test: runs frames until something holds, and knows when the
// main screen has settled.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "server/ServerHarness.h"
#include "ui/Navigation.h"

namespace morvessa {

class ServerInAppTest : public ::testing::Test {
protected:
    explicit ServerInAppTest(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("morvessa-" + folder_ + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    engine::Engine& eng() { return app->engine(); }
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng().RunFrame();
        }
        return done();
    }
    bool OnTheMainScreen() {
        NavigationController* nav = NavigationController::instance;
        return scene().name() == "main" && nav && !nav->fading();
    }

    server::testing::LiveServer server;
    std::filesystem::path root;
    AppOptions options;
    std::unique_ptr<GameApp> app;

private:
    std::string folder_;
};

}  // namespace morvessa
