#pragma once
// A lobby on a running transport over the in-memory sockets, with the input
// and drawing of FakeFrontend.

#include <functional>
#include <memory>

#include "engine/Sprite.h"
#include "frontend/FrontendWiring.h"
#include "frontend/ScreenLobby.h"
#include "net/ChatConsole.h"
#include "unit/net/NetFixture.h"
#include "unit/net/test_chat_fakes.h"

class LobbyFixture : public NetTest {
protected:
    FakeFrontend fake;
    std::unique_ptr<ScreenLobby> lobby;

    void SetUp() override {
        NetTest::SetUp();
        initSpritePool();
        resetChatConsole();
        lobbyState().reset();
        fake.install();
        frontend::wireFrontendToRoomLayer();
        lobby = std::make_unique<ScreenLobby>();
    }
    void TearDown() override {
        lobby.reset();
        resetChatConsole();
        destroySpritePool();
        NetTest::TearDown();
    }
    void frame(float dt = 0.016f) {
        lobby->update(dt);
        fake.roll();
    }
    // `beforeRelease` runs just before the frame that sees the button let go.
    void click(UIButton& b, const std::function<void()>& beforeRelease = {}) {
        ASSERT_NE(b.sprite, nullptr);
        fake.mx = b.sprite->x;
        fake.my = b.sprite->y;
        frame();
        fake.down[1] = true;
        frame();
        frame();
        if (beforeRelease) beforeRelease();
        fake.down[1] = false;
        frame();
        fake.mx = fake.my = 1000;  // off every button
    }
};
