#pragma once
// The editor's settings panel: one named bar of variables that point into
// the screen's fields, drawn with Dear ImGui. Variables keep the order they
// were added in; groups show as tree nodes in the order of their first use.
// Ranges clamp what the user types or steps, never what the program writes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/TweakDefine.h"
#include "platform/PanelRenderer.h"
#include "platform/Window.h"

struct ImGuiContext;

enum class TweakType { Bool8, Int32, UInt32, Float, Enum, Text, Button };

struct TweakVar {
    std::string name;
    TweakType type = TweakType::Int32;
    void* data = nullptr;  // bool, int32_t, uint32_t, float, int (enum) or std::string
    bool readOnly = false;
    std::string group;
    std::string label;  // the name unless a label was defined
    std::vector<TweakEnumItem> enumItems;
    std::optional<double> min, max;
    double step = 1.0;
    bool visible = true;
    std::function<void()> callback;  // buttons
    // Where the last frame drew the entry, in back-buffer pixels (0 x 0 when hidden).
    float left = 0, top = 0, right = 0, bottom = 0;
};

class TweakBar {
public:
    // Creates the panel library's context and puts the panel first in the
    // window event stream (shellState().eventFilter). One bar at a time.
    TweakBar(std::string name, std::unique_ptr<plat::PanelRenderer> renderer);
    ~TweakBar();
    TweakBar(const TweakBar&) = delete;
    TweakBar& operator=(const TweakBar&) = delete;

    const std::string& name() const { return name_; }

    // `definition` holds the variable's options ("group='Config' label='X' ").
    // False when the name is taken or the definition has options not understood
    // (the variable is added all the same).
    bool addVarRW(const std::string& name, TweakType type, void* data, std::string_view definition);
    bool addVarRO(const std::string& name, TweakType type, void* data, std::string_view definition);
    bool addButton(const std::string& name, std::function<void()> callback, std::string_view definition);
    bool removeVar(const std::string& name);
    // " Bar position='0 0' ", " Bar/var min=0 max=3", "Bar/var visible=false".
    bool define(std::string_view text);

    // Builds this frame's panel and hands it the input seen so far: runs once
    // a frame before the screen reads its fields (button callbacks run here).
    void frame(float dt);
    // Draws the frame built last (at the end of the screen's draw).
    void draw();

    // The filter of window events: feeds the panel and says whether the game
    // must not see the event.
    bool handleEvent(const plat::Event& event);

    const std::vector<TweakVar>& vars() const { return vars_; }
    const TweakVar* var(const std::string& name) const;
    int positionX() const { return posX_; }
    int positionY() const { return posY_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool add(const std::string& name, TweakType type, void* data, bool readOnly, std::string_view definition,
             std::function<void()> callback);
    bool apply(TweakVar& v, const TweakOptions& o);
    TweakVar* find(const std::string& name);
    void buildVar(TweakVar& v);
    bool pointOverPanel(float x, float y) const;

    std::string name_;
    std::unique_ptr<plat::PanelRenderer> renderer_;
    ImGuiContext* context_ = nullptr;
    std::vector<TweakVar> vars_;
    int posX_ = 16, posY_ = 16, width_ = 200, height_ = 320;
    bool placeNext_ = true;  // position or size defined since the last frame
    bool frameOpen_ = false;
    unsigned buttons_ = 0;     // mouse buttons down, as the last event said
    bool pressTaken_ = false;  // the press now held began over the panel
    unsigned pressedSinceFrame_ = 0;  // buttons pressed since the last frame began
    unsigned releaseAfterFrame_ = 0;  // of those, released before a frame saw them down
};
