/*
 * Shows a set of named variables as an ImGui settings panel and writes edits straight back into
 * the memory they point at. Variables and buttons are registered first and can be changed later
 * through define text; frame() then lays out the panel and draw() renders that same frame. Input
 * arrives between frames through the shell's event filter, which fills ImGui's input state and
 * answers true when the panel takes the event from the game. Since the ImGui context is global,
 * the entry points that call ImGui select their own context first.
 */
#include "editor/TweakBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/ShellState.h"
#include "platform/Graphics.h"
#include "platform/keys.h"

namespace {

// Bound for key codes used as an index into io.KeysDown; handleEvent drops codes outside 0 to 511
// instead of writing past the array.
constexpr int kKeysDownCount = 512;
// The buttons in the order of io.MouseDown.
constexpr unsigned kMouseBits[3] = {plat::MouseLeft, plat::MouseRight, plat::MouseMiddle};

// ImGui asks for keys by its own slots, so each slot is given the platform code that handleEvent
// uses as its index in KeysDown. The letters serve text field shortcuts such as copy and paste.
// Return fills both the Enter and keypad Enter slots.
void mapKeys(ImGuiIO& io) {
    namespace vk = plat::vk;
    io.KeyMap[ImGuiKey_Tab] = vk::Tab;
    io.KeyMap[ImGuiKey_LeftArrow] = vk::Left;
    io.KeyMap[ImGuiKey_RightArrow] = vk::Right;
    io.KeyMap[ImGuiKey_UpArrow] = vk::Up;
    io.KeyMap[ImGuiKey_DownArrow] = vk::Down;
    io.KeyMap[ImGuiKey_PageUp] = vk::PageUp;
    io.KeyMap[ImGuiKey_PageDown] = vk::PageDown;
    io.KeyMap[ImGuiKey_Home] = vk::Home;
    io.KeyMap[ImGuiKey_End] = vk::End;
    io.KeyMap[ImGuiKey_Insert] = vk::Insert;
    io.KeyMap[ImGuiKey_Delete] = vk::Delete;
    io.KeyMap[ImGuiKey_Backspace] = vk::Back;
    io.KeyMap[ImGuiKey_Space] = vk::Space;
    io.KeyMap[ImGuiKey_Enter] = vk::Return;
    io.KeyMap[ImGuiKey_Escape] = vk::Escape;
    io.KeyMap[ImGuiKey_KeyPadEnter] = vk::Return;
    io.KeyMap[ImGuiKey_A] = vk::letter('A');
    io.KeyMap[ImGuiKey_C] = vk::letter('C');
    io.KeyMap[ImGuiKey_V] = vk::letter('V');
    io.KeyMap[ImGuiKey_X] = vk::letter('X');
    io.KeyMap[ImGuiKey_Y] = vk::letter('Y');
    io.KeyMap[ImGuiKey_Z] = vk::letter('Z');
}

// Applies the variable's own limits first and the limits of T last, because casting an out of
// range double is undefined. For a uint32_t with a max of -1, an edit to 5 becomes -1 and then 0.
// If min exceeds max, max wins.
template <class T>
T clampTo(double v, const TweakVar& var, double lo, double hi) {
    if (var.min) v = std::max(v, *var.min);
    if (var.max) v = std::min(v, *var.max);
    return static_cast<T>(std::clamp(v, lo, hi));
}

// A value that matches no item is shown as "?" and stays unchanged until the user picks an item.
const char* enumText(const TweakVar& v, int value) {
    for (const TweakEnumItem& item : v.enumItems)
        if (item.value == value) return item.text.c_str();
    return "?";
}

}  // namespace

// The event filter captures this, so the bar has to stay at one address while it is installed.
// Constructing a bar also replaces whatever filter was set before.
TweakBar::TweakBar(std::string name, std::unique_ptr<plat::PanelRenderer> renderer)
    : name_(std::move(name)), renderer_(std::move(renderer)) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel writes no file
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(plat::kBackBufferWidth), static_cast<float>(plat::kBackBufferHeight));
    mapKeys(io);
    // The font atlas is built here so the panel runs without a renderer too.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // A renderer that fails to start is dropped; later code tests the pointer, so the panel still
    // takes input and builds frames but draws nothing.
    if (renderer_ && !renderer_->init()) renderer_.reset();
    shellState().eventFilter = [this](const plat::Event& e) { return handleEvent(e); };
}

// The filter goes first so that no event reaches a bar being torn down. An open frame is then
// ended, and the renderer shuts down while the ImGui context still exists.
TweakBar::~TweakBar() {
    shellState().eventFilter = nullptr;
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame();
    if (renderer_) renderer_->shutdown();
    ImGui::DestroyContext(context_);
}

TweakVar* TweakBar::find(const std::string& name) {
    for (TweakVar& v : vars_)
        if (v.name == name) return &v;
    return nullptr;
}

const TweakVar* TweakBar::var(const std::string& name) const {
    for (const TweakVar& v : vars_)
        if (v.name == name) return &v;
    return nullptr;
}

// Only options present in the text are changed, so a limit once set can be replaced here but not
// removed. Unknown options are printed and make the result false, yet the understood ones still
// take effect.
bool TweakBar::apply(TweakVar& v, const TweakOptions& o) {
    if (o.group) v.group = *o.group;
    if (o.label) v.label = *o.label;
    if (o.enumItems) v.enumItems = *o.enumItems;
    if (o.min) v.min = o.min;
    if (o.max) v.max = o.max;
    if (o.step) v.step = *o.step;
    if (o.visible) v.visible = *o.visible;
    if (o.readOnly) v.readOnly = *o.readOnly;
    for (const std::string& p : o.problems)
        std::printf("Editor panel: option '%s' of %s not understood\n", p.c_str(), v.name.c_str());
    return o.problems.empty();
}

// The data pointer is kept, not copied: it must match the type exactly, as buildVar casts it
// unchecked, and must outlive its entry. An empty or duplicate name, or null data for anything but
// a button, adds nothing. False can also mean that the variable was added but part of its
// definition was not understood.
bool TweakBar::add(const std::string& name, TweakType type, void* data, bool readOnly,
                   std::string_view definition, std::function<void()> callback) {
    if (name.empty() || find(name) || (type != TweakType::Button && !data)) return false;
    TweakVar v;
    v.name = name;
    v.type = type;
    v.data = data;
    v.readOnly = readOnly;
    v.label = name;
    v.step = type == TweakType::Float ? 0.01 : 1.0;
    v.callback = std::move(callback);
    // The definition is applied after the defaults, so it can override the label, the step and
    // even the readOnly argument.
    bool understood = apply(v, parseTweakOptions(definition));
    vars_.push_back(std::move(v));
    return understood;
}

bool TweakBar::addVarRW(const std::string& name, TweakType type, void* data, std::string_view definition) {
    return add(name, type, data, false, definition, {});
}

bool TweakBar::addVarRO(const std::string& name, TweakType type, void* data, std::string_view definition) {
    return add(name, type, data, true, definition, {});
}

bool TweakBar::addButton(const std::string& name, std::function<void()> callback, std::string_view definition) {
    return add(name, TweakType::Button, nullptr, false, definition, std::move(callback));
}

// Erasing moves the entries behind it, so a TweakVar pointer obtained earlier must not be used
// after a removal; the same holds after an add.
bool TweakBar::removeVar(const std::string& name) {
    auto it = std::find_if(vars_.begin(), vars_.end(), [&](const TweakVar& v) { return v.name == name; });
    if (it == vars_.end()) return false;
    vars_.erase(it);
    return true;
}

// Text for another bar's name is refused without any change. With no variable named, the options
// move or size the panel itself; otherwise they go to an existing variable, and an unknown name
// gives false.
bool TweakBar::define(std::string_view text) {
    std::optional<TweakDefine> d = parseTweakDefine(text);
    if (!d || d->bar != name_) return false;
    if (d->variable.empty()) {
        if (d->options.position) {
            posX_ = d->options.position->first;
            posY_ = d->options.position->second;
            // Position and size are only stored here; the next frame() hands them to ImGui once,
            // after which the user can move the panel again.
            placeNext_ = true;
        }
        if (d->options.size) {
            width_ = std::max(1, d->options.size->first);
            height_ = std::max(1, d->options.size->second);
            placeNext_ = true;
        }
        return d->options.problems.empty();
    }
    TweakVar* v = find(d->variable);
    return v && apply(*v, d->options);
}

void TweakBar::buildVar(TweakVar& v) {
    // ImGui shows the part before ## and hashes the whole string as the widget's identity, so two
    // variables with the same label stay separate.
    std::string id = v.label + "##" + v.name;
    bool edited = false;
    switch (v.type) {
    case TweakType::Bool8: {
        auto* b = static_cast<bool*>(v.data);
        if (v.readOnly) ImGui::LabelText(id.c_str(), "%s", *b ? "ON" : "OFF");
        else ImGui::Checkbox(id.c_str(), b);
        break;
    }
    case TweakType::Int32: {
        auto* p = static_cast<int32_t*>(v.data);
        // The widget edits a copy, so the variable itself only ever receives the clamped result.
        int32_t value = *p;
        if (v.readOnly) {
            ImGui::LabelText(id.c_str(), "%d", value);
            break;
        }
        // Whole number types step by at least 1 and drop fractions: a step of 0.25 becomes 1 and
        // 2.7 becomes 2.
        int32_t step = static_cast<int32_t>(std::max(1.0, v.step));
        edited = ImGui::InputScalar(id.c_str(), ImGuiDataType_S32, &value, &step, nullptr, "%d");
        if (edited) *p = clampTo<int32_t>(value, v, INT32_MIN, INT32_MAX);
        break;
    }
    case TweakType::UInt32: {
        auto* p = static_cast<uint32_t*>(v.data);
        uint32_t value = *p;
        if (v.readOnly) {
            ImGui::LabelText(id.c_str(), "%u", value);
            break;
        }
        uint32_t step = static_cast<uint32_t>(std::max(1.0, v.step));
        edited = ImGui::InputScalar(id.c_str(), ImGuiDataType_U32, &value, &step, nullptr, "%u");
        if (edited) *p = clampTo<uint32_t>(value, v, 0.0, UINT32_MAX);
        break;
    }
    case TweakType::Float: {
        auto* p = static_cast<float*>(v.data);
        float value = *p;
        if (v.readOnly) {
            ImGui::LabelText(id.c_str(), "%.3f", value);
            break;
        }
        float step = static_cast<float>(v.step);
        edited = ImGui::InputScalar(id.c_str(), ImGuiDataType_Float, &value, &step, nullptr, "%.3f");
        // These bounds lie just inside the range of float, so the cast back from double cannot
        // overflow.
        if (edited) *p = clampTo<float>(value, v, -3.0e38, 3.0e38);
        break;
    }
    case TweakType::Enum: {
        auto* p = static_cast<int*>(v.data);
        if (v.readOnly) {
            ImGui::LabelText(id.c_str(), "%s", enumText(v, *p));
            break;
        }
        if (ImGui::BeginCombo(id.c_str(), enumText(v, *p))) {
            for (const TweakEnumItem& item : v.enumItems) {
                // The value is appended to the identity so that two items with the same text can
                // still be told apart.
                std::string itemId = item.text + "##" + std::to_string(item.value);
                if (ImGui::Selectable(itemId.c_str(), item.value == *p)) *p = item.value;
            }
            ImGui::EndCombo();
        }
        break;
    }
    case TweakType::Text:
        ImGui::LabelText(id.c_str(), "%s", static_cast<std::string*>(v.data)->c_str());
        break;
    case TweakType::Button:
        break;  // drawn by frame(), which runs the callback after the panel is built
    }
}

// Builds one panel frame from the input gathered since the last call and leaves it open for
// draw(). Button callbacks run at the very end, inside the open ImGui frame but outside the
// panel's window.
void TweakBar::frame(float dt) {
    ImGui::SetCurrentContext(context_);
    if (frameOpen_) ImGui::EndFrame();  // a frame that was never drawn
    ImGuiIO& io = ImGui::GetIO();
    // ImGui needs a positive time step, so a dt of zero or less counts as one sixtieth of a
    // second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    io.DisplaySize = ImVec2(static_cast<float>(plat::kBackBufferWidth), static_cast<float>(plat::kBackBufferHeight));
    if (renderer_) renderer_->newFrame();
    ImGui::NewFrame();
    frameOpen_ = true;
    // A press let go before this frame began has now been seen down: the
    // release follows in the next frame, so that a quick click still counts.
    for (int i = 0; i < 3; ++i)
        if (releaseAfterFrame_ & kMouseBits[i]) io.MouseDown[i] = false;
    // Both masks start empty for the next interval; a button still held stays down in io.MouseDown
    // and its later release is applied at once.
    releaseAfterFrame_ = pressedSinceFrame_ = 0;

    if (placeNext_) {
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(posX_), static_cast<float>(posY_)), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), static_cast<float>(height_)), ImGuiCond_Always);
        placeNext_ = false;
    }
    // Callbacks are copied here and run after the loops, so a callback may add or remove variables
    // without breaking the references and pointers into vars_ used below.
    std::vector<std::function<void()>> pressed;
    if (ImGui::Begin(name_.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        // A negative width leaves that many pixels free at the right edge, here for the labels.
        ImGui::PushItemWidth(-130.0f);
        // Tab cycles the editor's modes; as a tab stop a field would start
        // text editing and take every key after it, F6 and F7 too.
        ImGui::PushAllowKeyboardFocus(false);
        auto build = [&](TweakVar& v) {
            if (v.type == TweakType::Button) {
                std::string id = v.label + "##" + v.name;
                if (ImGui::Button(id.c_str()) && v.callback) pressed.push_back(v.callback);
            } else {
                buildVar(v);
            }
            ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            v.left = a.x, v.top = a.y, v.right = b.x, v.bottom = b.y;
        };
        // Cleared before building so that a variable that is hidden or in a closed group keeps an
        // empty rectangle, not its old one.
        for (TweakVar& v : vars_) v.left = v.top = v.right = v.bottom = 0;
        std::vector<std::string> groupsDone;
        for (size_t i = 0; i < vars_.size(); ++i) {
            TweakVar& v = vars_[i];
            if (v.group.empty()) {
                if (v.visible) build(v);
                continue;
            }
            // A group is drawn whole where its first member stands. With A in G, B ungrouped and C
            // in G, the order shown is A, C, B, and C is skipped when the outer loop reaches it.
            if (std::find(groupsDone.begin(), groupsDone.end(), v.group) != groupsDone.end()) continue;
            groupsDone.push_back(v.group);
            std::vector<TweakVar*> members;
            for (size_t j = i; j < vars_.size(); ++j) {
                if (vars_[j].group != v.group) continue;
                if (vars_[j].visible) members.push_back(&vars_[j]);
            }
            if (members.empty()) continue;  // a group with nothing shown is hidden too
            if (ImGui::TreeNodeEx(v.group.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (TweakVar* m : members) build(*m);
                ImGui::TreePop();
            }
        }
        ImGui::PopAllowKeyboardFocus();
        ImGui::PopItemWidth();
    }
    // ImGui requires End for every Begin, even when Begin returned false for a collapsed panel.
    ImGui::End();
    for (auto& callback : pressed) callback();
}

// Each frame is rendered at most once: a second call without a new frame() returns at once.
void TweakBar::draw() {
    if (!frameOpen_) return;
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    frameOpen_ = false;
    if (renderer_) renderer_->render(ImGui::GetDrawData());
}

// Tests the current window rectangles directly, without waiting for ImGui's hover state. An open
// combo list is a window of its own and counts as panel, while tooltips do not.
bool TweakBar::pointOverPanel(float x, float y) const {
    ImGuiContext& g = *context_;
    for (ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_Tooltip)) continue;
        if (w->OuterRectClipped.Contains(ImVec2(x, y))) return true;
    }
    return false;
}

// True keeps the event for the panel, false lets the game have it as well. ImGui's input state is
// updated in either case.
bool TweakBar::handleEvent(const plat::Event& e) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    auto setMouse = [&] {
        io.MousePos = ImVec2(e.x, e.y);
        // The panel reads the buttons once a frame: a press and release
        // between two frames (a click in a slow frame) would never be seen.
        for (int i = 0; i < 3; ++i) {
            const unsigned bit = kMouseBits[i];
            if (e.buttons & bit) {
                if (!io.MouseDown[i]) pressedSinceFrame_ |= bit;
                // For press, release, press within one interval, the second press cancels the
                // pending release, so the button stays down after the frame.
                releaseAfterFrame_ &= ~bit;
                io.MouseDown[i] = true;
            } else if (pressedSinceFrame_ & bit) {
                releaseAfterFrame_ |= bit;
            } else {
                io.MouseDown[i] = false;
            }
        }
    };
    auto setModifiers = [&] {
        io.KeyCtrl = io.KeysDown[plat::vk::Control];
        io.KeyShift = io.KeysDown[plat::vk::Shift];
        io.KeyAlt = io.KeysDown[plat::vk::Alt];
    };
    switch (e.type) {
    case plat::EventType::MouseMove:
    case plat::EventType::MouseButtonDown:
    case plat::EventType::MouseButtonUp: {
        setMouse();
        // The old mask is needed to spot the first press. A second button pressed during a drag
        // finds it nonzero and so leaves the owner unchanged.
        const unsigned before = buttons_;
        buttons_ = e.buttons;
        // A press belongs to the panel when it begins over it (decided by the
        // point, not by last frame's hover) and stays its own until released.
        if (before == 0 && e.buttons != 0) pressTaken_ = pointOverPanel(e.x, e.y);
        if (e.buttons == 0) {
            pressTaken_ = false;
            // Releases always reach the game, so no button stays down there.
            if (e.type == plat::EventType::MouseButtonUp) return false;
            return pointOverPanel(e.x, e.y);
        }
        return pressTaken_;  // a drag begun in the world goes on over the panel
    }
    case plat::EventType::MouseWheel:
        // Wheel travel adds up until a frame consumes it: events of 120 and 240 before one frame
        // give 3.0.
        io.MouseWheel += static_cast<float>(e.wheel) / 120.0f;
        return pointOverPanel(io.MousePos.x, io.MousePos.y);
    case plat::EventType::KeyDown:
        if (e.key >= 0 && e.key < kKeysDownCount) io.KeysDown[e.key] = true;
        // Modifiers are read back from KeysDown, so this has to follow the key's own update.
        setModifiers();
        return io.WantCaptureKeyboard;
    case plat::EventType::KeyUp:
        if (e.key >= 0 && e.key < kKeysDownCount) io.KeysDown[e.key] = false;
        setModifiers();
        // Key releases always go on to the game, so a key pressed there before a field took the
        // keyboard does not stay down.
        return false;
    case plat::EventType::Text:
        io.AddInputCharactersUTF8(e.text.c_str());
        return io.WantCaptureKeyboard;
    case plat::EventType::Quit:
    case plat::EventType::FocusGained:
    case plat::EventType::FocusLost:
        return false;
    }
    return false;
}
