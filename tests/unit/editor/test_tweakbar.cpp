// The editor panel adapter, headless: its option strings, the order it lays
// entries out in, and input that reaches it through the window event filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "editor/TweakBar.h"
#include "engine/ShellState.h"
#include "platform/keys.h"
#include "platform/null/NullPanelRenderer.h"

namespace {

TEST(TweakDefine, ParsesTheOptionStringsCallersWrite) {
    struct Case {
        const char* text;
        const char* group;
        const char* label;
        double min, max, step;  // NaN: not given
    };
    // NaN marks an option that must be absent, which 0 could not do because min=0 is a real value
    // in the table.
    const double none = std::nan("");
    const Case cases[] = {
        {"group='Config' label='Current Obj' ", "Config", "Current Obj", none, none, none},
        {"group='Options' label='Overlap '", "Options", "Overlap ", none, none, none},  // spaces kept
        {" min=0 max=42", nullptr, nullptr, 0, 42, none},
        {" step=0.01 min=0.1f max=2.000000", nullptr, nullptr, 0.1, 2, 0.01},
        {"label=\"double\" min=-3", nullptr, "double", -3, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TweakOptions o = parseTweakOptions(c.text);
        EXPECT_TRUE(o.problems.empty());
        EXPECT_EQ(o.group.value_or("<none>"), c.group ? c.group : "<none>");
        EXPECT_EQ(o.label.value_or("<none>"), c.label ? c.label : "<none>");
        auto same = [](std::optional<double> got, double want) {
            // NaN compares unequal even to itself, hence isnan. The tolerance is tight enough to
            // tell 0.1 read as a double from the float 0.1f, which is about 1.5e-9 away.
            return std::isnan(want) ? !got.has_value() : got.has_value() && std::abs(*got - want) < 1e-9;
        };
        EXPECT_TRUE(same(o.min, c.min));
        EXPECT_TRUE(same(o.max, c.max));
        EXPECT_TRUE(same(o.step, c.step));
    }
}

TEST(TweakDefine, EnumsTargetsAndBadOptions) {
    auto items = parseTweakEnum("0 {SelectMode}, 1 {BuildMode}, 2 {DeleteMode}");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[2].value, 2);
    EXPECT_EQ((*items)[2].text, "DeleteMode");
    // One bad item, a missing comma or an empty string fails the whole list; no partial result
    // comes back.
    EXPECT_FALSE(parseTweakEnum("0 {A}, x {B}"));
    EXPECT_FALSE(parseTweakEnum("0 {A} 1 {B}"));
    EXPECT_FALSE(parseTweakEnum(""));

    // A definition names a bar, or a bar and a variable split by a slash, followed by options.
    // Without a slash the variable stays empty; a slash with no name after it is refused.
    auto bar = parseTweakDefine(" LevelEditor position='0 0' ");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->bar, "LevelEditor");
    EXPECT_TRUE(bar->variable.empty());
    EXPECT_EQ(bar->options.position, std::make_pair(0, 0));
    auto var = parseTweakDefine("LevelEditor/TrapID visible=false");
    ASSERT_TRUE(var);
    EXPECT_EQ(var->variable, "TrapID");
    EXPECT_EQ(var->options.visible, false);
    EXPECT_FALSE(parseTweakDefine("   "));
    EXPECT_FALSE(parseTweakDefine("LevelEditor/ min=1"));

    // Bad options are reported in problems rather than by a failed return: unparsable values, an
    // open quote, a size with one number, an unknown name and a name without a value.
    for (const char* bad : {"min=abc", "visible=maybe", "label='open", "size='10'", "colour=red", "min"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseTweakOptions(bad).problems.empty());
    }
}

// Builds a panel at 0,0 of 320 by 420 on a renderer that needs no window. Tests feed it events
// through the shell's event filter, as the game would, and call frame() to let it process them.
struct PanelFixture : ::testing::Test {
    void SetUp() override {
        // Must come before the bar is built, because the bar's event filter is kept in this state.
        resetShellState();
        auto r = std::make_unique<plat::NullPanelRenderer>();
        // Taken before the pointer is moved into the bar, to read the render count later.
        renderer = r.get();
        bar = std::make_unique<TweakBar>("LevelEditor", std::move(r));
        bar->define(" LevelEditor position='0 0' ");
        bar->define(" LevelEditor size='320 420' ");
    }
    void TearDown() override { bar.reset(); }
    void frame() {
        bar->frame(1.0f / 60.0f);
        bar->draw();
    }
    plat::Event mouse(plat::EventType type, float x, float y, unsigned buttons) {
        plat::Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        return e;
    }
    // Left-clicks the middle-left of an entry: press in one frame, release in
    // the next; quick: both between two frames, as in a slow frame.
    void click(const std::string& name, bool quick = false) {
        const TweakVar* v = bar->var(name);
        ASSERT_TRUE(v);
        // The bounds come from the last drawn frame, so a test must call frame() after adding an
        // entry and before clicking it. An entry not drawn has bottom 0.
        ASSERT_GT(v->bottom, v->top) << name << " was not drawn";
        float x = v->left + 6, y = (v->top + v->bottom) / 2;
        shellState().eventFilter(mouse(plat::EventType::MouseMove, x, y, 0));
        EXPECT_TRUE(shellState().eventFilter(mouse(plat::EventType::MouseButtonDown, x, y, plat::MouseLeft)));
        if (!quick) frame();
        shellState().eventFilter(mouse(plat::EventType::MouseButtonUp, x, y, 0));
        frame();
        // With both events queued before one frame, the first frame sees the press and the release
        // is held for the next, so a second frame is needed to finish the click.
        if (quick) frame();
    }
    plat::NullPanelRenderer* renderer = nullptr;
    std::unique_ptr<TweakBar> bar;
};

// A group is placed where its first member was added and later members join it there: D moves up
// to A, ahead of B. Entries without a group are not gathered; they keep their own places among the
// groups.
TEST_F(PanelFixture, GroupsKeepFirstUseOrderAndAReaddedButtonGoesLast) {
    bool a = false, b = false, c = false, d = false;
    int mode = 0;
    bar->addVarRW("A", TweakType::Bool8, &a, "group='One'");
    bar->addVarRW("B", TweakType::Bool8, &b, "");
    bar->addVarRW("C", TweakType::Bool8, &c, "group='Two'");
    bar->addVarRW("D", TweakType::Bool8, &d, "group='One'");
    bar->addButton("Go", [] {}, " label='Go' ");
    bar->addVarRW("Mode", TweakType::Enum, &mode, "enum='0 {X}, 1 {Y}'");
    frame();
    auto top = [&](const char* n) { return bar->var(n)->top; };
    EXPECT_LT(top("A"), top("D"));
    EXPECT_LT(top("D"), top("B"));
    EXPECT_LT(top("B"), top("C"));
    EXPECT_LT(top("C"), top("Go"));
    EXPECT_LT(top("Go"), top("Mode"));

    EXPECT_TRUE(bar->removeVar("Go"));
    EXPECT_FALSE(bar->removeVar("Go"));
    bar->addButton("Go", [] {}, " label='Go' ");
    // Removing and adding again gives a new entry at the end instead of restoring the old place,
    // so Go now comes after Mode.
    EXPECT_EQ(bar->vars().back().name, "Go");
    frame();
    EXPECT_LT(top("Mode"), top("Go"));

    // Hiding every member hides the group.
    bar->define("LevelEditor/C visible=false");
    frame();
    EXPECT_EQ(bar->var("C")->bottom, 0.0f);
    // One render for each of the three frame() calls, including the one with C hidden.
    EXPECT_EQ(renderer->renders, 3);
}

// Snap goes true, false, true, false over three clicks, two of them quick, so a click that is lost
// or counted twice shows up as a wrong value at one of the checks.
TEST_F(PanelFixture, AClickThroughTheEventFilterChangesAValueAndPressesAButton) {
    bool snap = true;
    int presses = 0;
    bar->addVarRW("Snap?", TweakType::Bool8, &snap, "group='Options' label='Snap' ");
    bar->addButton("CreateTrigger", [&] { ++presses; }, " label='CreateTrigger' ");
    frame();
    click("Snap?");
    EXPECT_FALSE(snap);
    click("CreateTrigger");
    EXPECT_EQ(presses, 1);
    click("Snap?", true);
    EXPECT_TRUE(snap);
    click("CreateTrigger", true);
    EXPECT_EQ(presses, 2);
    // The release was held back one frame only: the next click counts as well.
    click("Snap?", true);
    EXPECT_FALSE(snap);

    // Outside the panel nothing is taken.
    EXPECT_FALSE(shellState().eventFilter(mouse(plat::EventType::MouseMove, 700, 500, 0)));
    EXPECT_FALSE(shellState().eventFilter(mouse(plat::EventType::MouseButtonDown, 700, 500, plat::MouseLeft)));
    EXPECT_FALSE(shellState().eventFilter(mouse(plat::EventType::MouseButtonUp, 700, 500, 0)));
    // A move onto the panel and a press in the same frame are taken at once.
    EXPECT_TRUE(shellState().eventFilter(mouse(plat::EventType::MouseButtonDown, 100, 100, plat::MouseLeft)));
    // Destroying the bar must also take its filter out of the shell state, or later events would
    // call into a dead object.
    bar.reset();
    EXPECT_FALSE(shellState().eventFilter);
}

TEST_F(PanelFixture, RangesClampWhatTheUserTypesNotWhatTheProgramWrites) {
    int32_t id = 0;
    bar->addVarRW("TypeID", TweakType::Int32, &id, "group='Config' label='Current Obj' ");
    EXPECT_TRUE(bar->define(" LevelEditor/TypeID  min=0 max=5"));
    // Above the max of 5 on purpose: drawing the entry must not clamp a value the program wrote
    // itself.
    id = 9;
    frame();
    frame();
    EXPECT_EQ(id, 9);

    // Typing into the field: the text edit takes the keys from the game.
    click("TypeID");
    plat::Event key;
    key.type = plat::EventType::KeyDown;
    key.key = plat::vk::digit(8);
    plat::Event text;
    text.type = plat::EventType::Text;
    text.text = "8";
    EXPECT_TRUE(shellState().eventFilter(key));
    shellState().eventFilter(text);
    frame();
    // The typed 8 is over the range and is stored as 5; the same limits that left 9 alone now
    // apply because the edit came from the user.
    EXPECT_EQ(id, 5);
}

// Tab is the editor's mode key: it must never put a field into text editing,
// or every key after it (F6 too) goes to the panel.
TEST_F(PanelFixture, TabLeavesTheKeysToTheGame) {
    int32_t power = 5;
    bar->addVarRW("SnapPower", TweakType::Int32, &power, "group='Options' label='SnapPower' ");
    frame();
    auto key = [](plat::EventType type, int code) {
        plat::Event e;
        e.type = type;
        e.key = code;
        return e;
    };
    // False means the key was not taken and goes on to the game.
    EXPECT_FALSE(shellState().eventFilter(key(plat::EventType::KeyDown, plat::vk::Tab)));
    // Frames run after the press and after the release, so the panel has had its chance to move
    // focus to SnapPower before F6 and the text are tried.
    frame();
    shellState().eventFilter(key(plat::EventType::KeyUp, plat::vk::Tab));
    frame();
    frame();
    EXPECT_FALSE(shellState().eventFilter(key(plat::EventType::KeyDown, plat::vk::function(6))));
    plat::Event text;
    text.type = plat::EventType::Text;
    text.text = "7";
    // With no field being edited the text is refused, and power must still be 5 after another
    // frame.
    EXPECT_FALSE(shellState().eventFilter(text));
    frame();
    EXPECT_EQ(power, 5);
}

}  // namespace
