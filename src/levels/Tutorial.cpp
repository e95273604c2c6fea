/*
 * Runs a scripted lesson as a step machine whose state sits in one static TutorialState. On each
 * frame updateTutorial moves the arrow and the panel, asks runStepRule whether the current step is
 * over and, if so, calls enterTutorialStep for the next, which swaps the text, spawns targets and
 * locks or unlocks skills. A step is therefore split over two switches, its entry actions in one
 * and its end test in the other, and they must be changed together. startTutorial has to come
 * first because it takes the sprites and sets step 0; endTutorial gives them back. Sprite and hero
 * pointers may be null and are checked before use.
 */
#include "levels/Tutorial.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/TalentProfile.h"
#include "engine/InputState.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/TessarandelBar.h"
#include "levels/ScriptKit.h"
#include "net/PlayerSlots.h"
#include "platform/keys.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Seconds a SPACE step must have been polled before a press counts, so the press that closed one
// text cannot close the next as well.
constexpr float kSpaceWait = 0.5f;
// One way of the swing lasts 0.8 s, which at 50 units per second moves the arrow 40 units before
// it turns.
constexpr float kBobHalfSwing = 0.8f;
constexpr float kBobSpeed = 50.0f;
// The panel grows from 0.1 at 4.0 per second: the full width of 0.8 takes about 0.175 s, the full
// height of 0.6 about 0.125 s.
constexpr float kBoxFullX = 0.8f, kBoxFullY = 0.6f, kBoxGrowth = 4.0f, kBoxEntryScale = 0.1f;
constexpr uint32_t kBarDimmed = 0x333333u, kBarPlain = 0xFFFFFFu;
constexpr int kTextFont = 5;
constexpr float kTextLeft = 162.0f, kTextAbove = 40.0f;
// While the bar is talked about the arrow hangs over it, pointing down.
constexpr float kBarArrowX = 32.0f, kBarArrowY = -140.0f;

// Gives tutorialStepText something lasting to return a reference to when the step number is out of
// range.
const std::string kNoText;

// Index = step number; steps 4, 17 and 21 show no text of their own.
const std::array<std::string, kTutorialLastStep + 1> kTexts = {
    "",
    "Welcome to Tessarandel!\n\nIn this tutorial, you will learn the basics.\n\nUse @0xFFFFC028@<RIGHT CLICK>@/@ "
    "to move.",
    "Hold @0xFFFFC028@<RIGHT CLICK>@/@ to move in a direction.\n\nYou can @0xFF00FF00@proceed downwards.@/@",
    "Hold @0xFFFFC028@<LEFT CLICK>@/@ to attack the crate.",
    "",
    "This is your @0xFF00FF00@TESSARANDEL@/@ bar.\n\n@0xFFFFFF00@<Press SPACE to continue>@/@",
    "Casting any skill will give either \n@0xFF909090@BLACK@/@ or @0xFFE5E5E5@WHITE@/@ essence.\n\n"
    "@0xFFFFFF00@<Press SPACE to continue>@/@",
    "You got the '@0xFFFFC028@Massive Stomp@/@' ability!\n\nPress @0xFFFFC028@<W>@/@ to cast it.",
    "Notice the @0xFF00FF00@TESSARANDEL BAR@/@ moved!\nThat skill generated @0xFF909090@BLACK@/@ essence.\n\n"
    "@0xFFFFFF00@<Press SPACE to continue>@/@",
    "You got the '@0xFFFFC028@Knight Dash@/@' ability!\n\nUse @0xFFFFC028@<E>@/@ to aim and \n"
    "@0xFFFFC028@<LEFT CLICK>@/@ to cast it.",
    "Notice the @0xFF00FF00@TESSARANDEL BAR@/@ moved again!\nThat skill generated @0xFFE5E5E5@WHITE@/@ "
    "essence.\n\n@0xFFFFFF00@<Press SPACE to continue>@/@",
    "Here is a @0xFF00FF00@Target Board@/@. \nIt has @0xFF909090@BLACK AURA@/@. \nTry to attack it with "
    "@0xFFFFC028@<LEFT CLICK>@/@.",
    "You CANNOT HURT it because your \n@0xFF00FF00@TESSARANDEL BAR@/@ is the @0xFF00FF00@WRONG COLOR@/@.\n\n"
    "@0xFFFFFF00@<Press SPACE to continue>@/@",
    "Cast your '@0xFFFFC028@Massive Stomp@/@' \nto gain @0xFF909090@BLACK ESSENCE@/@ to change the bar \nto "
    "@0xFF909090@BLACK TESSARANDEL@/@, the same COLOR \nas the @0xFF00FF00@Target Board@/@.",
    "Splendid! Here is another @0xFF00FF00@Target Board@/@ \nwith @0xFFE5E5E5@WHITE AURA.@/@\nTry to destroy it "
    "now.\n\nHint: Take note of your TESSARANDEL BAR. \nYou need to change it to "
    "@0xFFE5E5E5@WHITE TESSARANDEL@/@.",
    "Nice Work!\n\nThe @0xFF00FF00@Path@/@ is now open!\n",
    "This is a dangerous area with @0xFF00FF00@Slimes@/@. \nTO ARMS!",
    "",
    "There is a @0xFF00FF00@Health Potion@/@ on the ground!\n\n@0xFFFFC028@<LEFT CLICK>@/@ it to pick up!",
    "You have a @0xFF00FF00@Potion@/@ in @0xFF00FF00@Inventory@/@.\n\nPress @0xFFFFC028@<1>@/@ to consume it to "
    "heal some HP!",
    "Now, proceed onward and prepare to fight!\n\nRemember, each skill grants either @0xFFE5E5E5@WHITE@/@ \nor "
    "@0xFF909090@BLACK@/@ Essence!",
    "",
    "Congratulations!\nEnter the @0xFF00FF00@Portal@/@ below to complete the tutorial!",
};
// Replaces the text of step 13 once W is pressed. The b texts are swapped in by runStepRule in the
// middle of a step, so they have no index in the table.
const std::string kText13b =
    "Now that your TESSARANDEL is in the same COLOR \nas the @0xFF00FF00@Target Board@/@, you can damage it!";
const std::string kText16b =
    "This is a dangerous area with @0xFF00FF00@Slimes@/@. \nTO ARMS!\nReminder: You need to be in "
    "@0xFF909090@BLACK TESSARANDEL@/@ \nto damage the @0xFF909090@BLACK@/@ Slime!";
const std::string kText17b =
    "This is a dangerous area with @0xFF00FF00@Slimes@/@. \nTO ARMS!\nReminder: You need to be in "
    "@0xFFE5E5E5@WHITE TESSARANDEL@/@ \nto damage the @0xFFE5E5E5@WHITE@/@ Slime!";

// BySpace is kept apart from Yes because updateTutorial goes straight on from step 6 to 7 only
// when SPACE ended it.
enum class StepEnd { No, Yes, BySpace };

Human* hero() { return gameWorld().localHero; }

void show(AnimatedSprite* s, bool on) {
    if (s) s->active = on;
}

void placeAt(AnimatedSprite* s, float x, float y) {
    if (!s) return;
    s->x = x;
    s->y = y;
}

void setText(int step) { tutorialState().tutorialText = tutorialStepText(step); }

// Sprites are handed out hidden, and a step reveals them with show(). A null result is stored as
// it is, so the lesson runs on without that sprite.
AnimatedSprite* takeSprite(int texture, int frameWidth, int frameHeight, int frame, float scale, float x, float y,
                           uint8_t cameraFlags, int layer) {
    AnimatedSprite* s = acquireSprite(texture, frameWidth, frameHeight, frame, x, y, scale);
    if (!s) return nullptr;
    s->cameraFlags = cameraFlags;
    s->layer = layer;
    s->active = false;
    return s;
}

void releaseTutorialSprites() {
    TutorialState& t = tutorialState();
    // Walks over the addresses of the fields, so each one is nulled along with its release and a
    // second call finds nothing to do.
    for (AnimatedSprite** s : {&t.tutorialArrow, &t.tutorialBox, &t.barHighlight, &t.barPointer}) {
        if (*s) releaseSprite(*s);
        *s = nullptr;
    }
}

// The crate while it still stands in the level: the pointer is compared, never
// followed, until the level's list is seen to hold it.
Obstacle* liveCrate() {
    Obstacle* crate = tutorialState().tutorialCrate;
    const Environment* env = gameWorld().environment;
    if (!crate || !env) return nullptr;
    for (const auto& o : env->obstacles)
        if (o.get() == crate) return crate;
    return nullptr;
}

const Enemy* firstEnemyOfKind(int kind) {
    for (const auto& e : enemyList())
        if (e && e->kind == kind) return e.get();
    return nullptr;
}

// World y grows upwards: step 2 says to go downwards and waits for y below -700. The arrow thus
// stands 80 units under the enemy, turned by kPi to point up at it.
void pointArrowAt(const Enemy* e) {
    if (e) placeAt(tutorialState().tutorialArrow, e->getX(), e->getY() - 80.0f);
}

void followBoard() { pointArrowAt(firstEnemyOfKind(EnemyTargetBoard)); }

void tintBar(uint32_t tint) {
    BarState& bar = barState();
    if (bar.balanceBar) bar.balanceBar->colour = tint;
    if (bar.balanceMarker) bar.balanceMarker->colour = tint;
}

// Borrows the arrow's clock, which runs from 0.8 down to 0: the bar is dimmed for the first half
// of each swing and plain for the second.
void blink() { tintBar(tutorialState().arrowBobTimer > 0.4f ? kBarDimmed : kBarPlain); }

// The timer advances only while a SPACE step polls it, and an accepted press clears it. That
// clearing is what stops step 6 from ending on the press that ended step 5, although both are
// tested in one call.
bool spaceTaken(float dt) {
    TutorialState& t = tutorialState();
    t.spaceWaitTimer += dt;
    if (t.spaceWaitTimer > kSpaceWait && isKeyTriggered(plat::vk::Space)) {
        t.spaceWaitTimer = 0.0f;
        return true;
    }
    return false;
}

// A blinking press-SPACE step; `orElse` is a second way to end it.
StepEnd blinkingSpaceStep(float dt, bool orElse = false) {
    blink();
    StepEnd end = spaceTaken(dt) ? StepEnd::BySpace : (orElse ? StepEnd::Yes : StepEnd::No);
    // Whichever way the step ends, the tint is put back; otherwise the bar could stay dark for the
    // following steps.
    if (end != StepEnd::No) tintBar(kBarPlain);
    return end;
}

// A lone player has nobody to click the tombstone: a fall is undone at once.
void hpFloor(float floor) {
    Human* h = hero();
    if (!h || !(h->crippled || h->hp < floor)) return;
    // The revive comes before setHP so that the floor has the last word. With a floor of 500, a
    // hero at 320 is set to 500 and one standing at 700 is left alone.
    if (h->crippled) h->completeRevive();
    h->setHP(floor);
}

// Also true when the spawn gave no enemy, so a target that could not be made does not hold up the
// lesson.
bool noEnemyOfKind(int kind) { return firstEnemyOfKind(kind) == nullptr; }

ItemKind firstSlot() { return Self::Inventory::inventoryState().slots[0]; }

StepEnd yes(bool done) { return done ? StepEnd::Yes : StepEnd::No; }

// The step's every-frame rule and its end test.
StepEnd runStepRule(int step, float dt) {
    TutorialState& t = tutorialState();
    Human* h = hero();
    const float balance = barState().balanceValue;
    switch (step) {
    // Step 0 has no content; it makes the first update enter step 1.
    case 0: return StepEnd::Yes;
    case 1: return yes(h && h->state == HumanWalking);
    case 2: return yes(h && h->getY() < -700.0f);
    case 3: {
        Obstacle* crate = liveCrate();
        if (!crate) t.tutorialCrate = nullptr;
        // The step ends while the crate is still listed but already has a non-zero dyingKind. The
        // pointer is dropped at that moment, so nothing depends on the object after it leaves the
        // list.
        if (!crate || crate->dyingKind == 0) return StepEnd::No;
        t.tutorialCrate = nullptr;
        return StepEnd::Yes;
    }
    case 4: return yes(h && h->getX() > -512.0f);
    case 5:
    case 8:
    case 10: {
        StepEnd end = blinkingSpaceStep(dt);
        // Hits landed before the target board exists must not count towards the three that step 11
        // waits for.
        if (end != StepEnd::No && step == 10) t.tutorialHitCounter = 0;
        return end;
    }
    case 6: return blinkingSpaceStep(dt, balance < 45.0f);
    case 7: return yes(balance < 45.0f);
    case 9: return yes(balance > 55.0f);
    case 11:
        // Ends on the third hit. The board resists here, so hits are counted instead of waiting
        // for it to fall.
        if (t.tutorialHitCounter > 2) {
            t.tutorialHitCounter = 0;
            return StepEnd::Yes;
        }
        followBoard();
        return StepEnd::No;
    case 12: return spaceTaken(dt) ? StepEnd::BySpace : StepEnd::No;
    case 13:
        // The key press only changes the text; the step itself lasts until the board is gone.
        if (isKeyTriggered(plat::vk::letter('W'))) t.tutorialText = kText13b;
        return yes(noEnemyOfKind(EnemyTargetBoard));
    case 14: followBoard(); return yes(noEnemyOfKind(EnemyTargetBoard));
    case 15: return yes(h && h->getY() > -450.0f && h->getX() > 512.0f);
    case 16:
    case 17:
        hpFloor(500.0f);
        // Warns a player who has drifted far to the wrong side: above 65 is deep in white while
        // this slime is black, and below 25 is deep in black while the slime of step 17 is white.
        // The reminder stays up for the rest of the step.
        if (step == 16 && balance > 65.0f) t.tutorialText = kText16b;
        if (step == 17 && balance < 25.0f) t.tutorialText = kText17b;
        return yes(noEnemyOfKind(EnemySmallSlime));
    case 18:
        if (!h || firstSlot() != POTION) return StepEnd::No;
        // Puts the hero 300 below the maximum so the potion has something to heal. Step 19 then
        // wants both the slot empty and the hit points full again.
        h->setHP(h->maxHP - 300.0f);
        return StepEnd::Yes;
    case 19: return yes(h && firstSlot() == NONE && h->getHP() >= h->maxHP);
    case 20: return yes(h && h->getX() > 2100.0f);
    // Tests the whole enemy list and not one kind, so a survivor of any sort keeps step 22 from
    // starting.
    case 21: hpFloor(100.0f); return yes(enemyList().empty());
    default: return StepEnd::No;  // 22 waits for the portal
    }
}

// Callers pass 0 to 3. Index 1 is the skill on W and 2 the one on E, as the texts of steps 7 and 9
// show.
void setSkillLock(int key, bool locked) {
    if (Human* h = hero()) h->skillLocked[static_cast<size_t>(key)] = locked;
}

// A spawned enemy with its hit points set; null when none was made.
Enemy* spawnWithHP(int kind, int affinity, float x, float y, float hp) {
    Enemy* e = spawnEnemy(kind, affinity, x, y);
    if (!e) return nullptr;
    // The maximum is written first, so setHP works against the new limit.
    e->maxHP = hp;
    e->setHP(hp);
    return e;
}

// Moves the arrow from world to screen coordinates. Step 11 has to switch the camera flag back
// before the arrow can mark a board in the level.
void arrowOverBar() {
    AnimatedSprite* arrow = tutorialState().tutorialArrow;
    if (!arrow) return;
    arrow->cameraFlags = CameraScreen;
    arrow->x = kBarArrowX;
    arrow->y = kBarArrowY;
    arrow->angle = 0.0f;
    arrow->active = true;
}

}  // namespace

TutorialState& tutorialState() {
    static TutorialState state;
    return state;
}

bool tutorialActive() { return tutorialState().tutorialActive; }

const std::string& tutorialStepText(int step) {
    return step >= 0 && step <= kTutorialLastStep ? kTexts[static_cast<size_t>(step)] : kNoText;
}
const std::string& tutorialText13b() { return kText13b; }
const std::string& tutorialText16b() { return kText16b; }
const std::string& tutorialText17b() { return kText17b; }

void countTutorialHit() { ++tutorialState().tutorialHitCounter; }

void startTutorial() {
    const int local = roomState().localSlot;
    if (TalentProfile* p = talentProfileOf(0, local == 0, local)) {
        p->levels[0] = 1;  // Hook
        p->levels[3] = 1;  // Protect
    }
    TutorialState& t = tutorialState();
    t.tutorialHitCounter = 0;
    // Step 0 puts off the entry actions of step 1 until the first update, as they use the hero and
    // the environment.
    t.tutorialStep = 0;
    t.tutorialCrate = nullptr;
    // A tutorial that was never ended gives its sprites back first.
    releaseTutorialSprites();
    t.tutorialBox = takeSprite(28, 512, 256, 1, 0.2f, 0.0f, 0.0f, CameraScreen, 117);
    t.tutorialArrow = takeSprite(19, 64, 64, 4, 1.6f, 0.0f, 0.0f, CameraWorld, 115);
    t.barHighlight = takeSprite(24, 512, 128, 1, 1.0f, 32.0f, -206.0f, CameraScreen, 115);
    t.barPointer = takeSprite(24, 64, 128, 16, 1.0f, -180.0f, -160.0f, CameraScreen, 115);
    t.tutorialText.clear();
    t.tutorialActive = true;
    t.spaceWaitTimer = 0.0f;
}

void updateTutorial(float dt) {
    TutorialState& t = tutorialState();
    t.arrowBobTimer -= dt;
    // The swing goes into offsetY and not y, so placing the arrow anew does not disturb it.
    if (t.tutorialArrow) t.tutorialArrow->offsetY += (t.arrowBobUp ? kBobSpeed : -kBobSpeed) * dt;
    if (t.arrowBobTimer <= 0.0f) {
        t.arrowBobUp = !t.arrowBobUp;
        t.arrowBobTimer = kBobHalfSwing;
    }
    if (AnimatedSprite* box = t.tutorialBox) {
        // The growth is added before the limit is looked at, so one frame may overshoot: 0.79 plus
        // 4.0 x 0.016 gives 0.854, and the next frame sets 0.8.
        box->scaleX = box->scaleX < kBoxFullX ? box->scaleX + kBoxGrowth * dt : kBoxFullX;
        box->scaleY = box->scaleY < kBoxFullY ? box->scaleY + kBoxGrowth * dt : kBoxFullY;
    }

    // Step 5 hands on to 6 in the same call, and 6 ended by SPACE to 7;
    // every other change of step ends the call.
    for (int step = t.tutorialStep; step < kTutorialLastStep;) {
        const StepEnd end = runStepRule(step, dt);
        if (end == StepEnd::No) return;
        enterTutorialStep(step + 1);
        // Returning here leaves the new step's rule to the next frame, after its entry actions
        // have been drawn once.
        if (step != 5 && !(step == 6 && end == StepEnd::BySpace)) return;
        ++step;
    }
}

// Performs the entry actions and then records the step. Steps without a setText keep the text
// before them: in step 21 that of step 20 stays on the panel.
void enterTutorialStep(int n) {
    TutorialState& t = tutorialState();
    AnimatedSprite* box = t.tutorialBox;
    AnimatedSprite* arrow = t.tutorialArrow;
    // Shrinking the panel at each entry makes it grow again, and drawTutorialText holds the new
    // text back until it nearly has.
    if (box) box->scaleX = box->scaleY = kBoxEntryScale;
    Human* h = hero();
    Environment* env = gameWorld().environment;
    switch (n) {
    case 1: {
        for (int key = 0; key < 4; ++key) setSkillLock(key, true);
        auto& inv = Self::Inventory::inventoryState();
        // Step 18 waits for a potion in slot 0, so leftovers must go. The icon's frame number is
        // the item kind, hence NONE there too.
        for (int i = 0; i < 2; ++i) {
            inv.slots[i] = NONE;
            if (inv.icons[i] && inv.icons[i]->sprite) inv.icons[i]->sprite->frame = NONE;
        }
        if (h) placeAt(arrow, h->getX(), h->getY() + 150.0f);
        show(arrow, true);
        placeAt(box, -260.0f, 280.0f);
        show(box, true);
        // The environment's list owns the crate; this is only a pointer for comparing. It is
        // cleared first so that it stays null when there is no environment.
        t.tutorialCrate = nullptr;
        if (env)
            t.tutorialCrate = env->addObstacle(4, 128, 128, 23, 128.0f, 128.0f, -608.0f, -896.0f, 0.0f, 0.0f, 1.0f,
                                               0, 1.0f, 0);
        setText(1);
        break;
    }
    case 2:
        show(arrow, false);
        setText(2);
        break;
    case 3:
        // 84 units below the crate at y -896, turned to point up.
        placeAt(arrow, -608.0f, -980.0f);
        if (arrow) arrow->angle = kPi;
        show(arrow, true);
        show(box, true);
        setText(3);
        break;
    case 4:
        show(arrow, false);
        show(box, false);
        break;
    case 5:
        placeAt(box, -280.0f, -18.0f);
        show(box, true);
        // Both walls stand at x -640, behind a hero who has just passed -512 to end step 4.
        addScriptWall(env, -640.0f, -944.0f);
        addScriptWall(env, -640.0f, -880.0f);
        setText(5);
        show(t.barPointer, true);
        break;
    case 6:
        show(t.barPointer, false);
        show(t.barHighlight, true);
        setText(6);
        break;
    case 7:
        setText(7);
        setSkillLock(1, false);
        break;
    case 8:
    case 10:
        setText(n);
        arrowOverBar();
        break;
    case 9:
        // Starts from the middle, between the limits of 45 and 55, so what it takes to pass step 9
        // does not depend on how far step 7 moved the bar.
        setBalance(50.0f);
        show(arrow, false);
        setText(9);
        // Just the skill being taught can be cast, so the bar cannot be moved by the other one.
        setSkillLock(1, true);
        setSkillLock(2, false);
        break;
    case 11:
        // Leaves the bar on the white side of 50 while the board is black, the mismatch that step
        // 12 explains.
        setBalance(55.0f);
        setSkillLock(2, true);
        show(t.barHighlight, false);
        if (arrow) {
            arrow->angle = kPi;
            arrow->active = true;
            arrow->cameraFlags = CameraWorld;
        }
        setText(11);
        pointArrowAt(spawnEnemy(EnemyTargetBoard, AffinityBlack, 96.0f, -896.0f));
        break;
    case 12:
        show(arrow, false);
        setText(12);
        break;
    case 13:
        // The skill on E stays locked, so the player cannot push the bar away from the black that
        // this board needs.
        setSkillLock(1, false);
        setText(13);
        break;
    case 14:
        show(arrow, true);
        setSkillLock(2, false);
        // The reverse case: the bar starts on the black side, the board is white and both skills
        // are open, so the player has to choose.
        setBalance(40.0f);
        setText(14);
        pointArrowAt(spawnEnemy(EnemyTargetBoard, AffinityWhite, 160.0f, -896.0f));
        break;
    case 15:
        setText(15);
        openPassage(env, 128.0f, 320.0f, -544.0f, -544.0f);
        show(arrow, false);
        break;
    case 16:
        // On the white side against a black slime, yet under 65, so the reminder does not appear
        // at once.
        setBalance(60.0f);
        // Fills the gap opened in step 15, x 128 to 320 at y -544, once the hero is through.
        for (float x : {128.0f, 224.0f, 320.0f}) addScriptWall(env, x, -544.0f);
        spawnWithHP(EnemySmallSlime, AffinityBlack, 1344.0f, -320.0f, 400.0f);
        setText(16);
        break;
    case 17:
        // Shows the text of step 16 again, since index 17 is empty, and so also removes a reminder
        // left from that step.
        setText(16);
        // This drop supplies the potion that step 18 waits for.
        if (Enemy* e = spawnWithHP(EnemySmallSlime, AffinityWhite, 1344.0f, -320.0f, 400.0f)) e->dropItem = POTION;
        break;
    case 18:
        show(box, true);
        setText(18);
        break;
    case 19: setText(19); break;
    case 20:
        setText(20);
        openPassage(env, 1664.0f, 1664.0f, -448.0f, -256.0f);
        break;
    case 21: {
        // Closes the gap of step 20, y -448 to -256, with three walls 96 units apart; the hero is
        // past x 2100 by then.
        for (float y : {-256.0f, -352.0f, -448.0f}) addScriptWall(env, 1664.0f, y);
        const struct {
            int affinity;
            float x, y;
        } slimes[] = {{AffinityBlack, 2582.0f, -288.0f}, {AffinityWhite, 2532.0f, -328.0f},
                      {AffinityWhite, 2532.0f, -288.0f}};
        for (const auto& s : slimes) {
            Enemy* e = spawnWithHP(EnemySlime, s.affinity, s.x, s.y, 420.0f);
            if (!e) continue;
            // Halved at the base, so the stat pass keeps it halved.
            e->baseDamage *= 0.5f;
            e->recomputeStats();
        }
        break;
    }
    case 22:
        show(box, true);
        openPassage(env, 2592.0f, 2784.0f, -704.0f, -704.0f);
        setText(22);
        spawnItem({2368.0f, -1312.0f}, LevelEndPickupLarge, true);
        break;
    default: break;
    }
    t.tutorialStep = n;
}

void drawTutorialText() {
    const TutorialState& t = tutorialState();
    const AnimatedSprite* box = t.tutorialBox;
    // The full width is 0.8, so text appears about 0.16 s after a step begins and does not spill
    // over a panel still growing.
    if (!box || !box->active || box->scaleX < 0.75f || t.tutorialText.empty()) return;
    drawMarkupText(t.tutorialText, kTextFont, box->x - kTextLeft, box->y + kTextAbove, kTextFont);
}

void endTutorial() {
    releaseTutorialSprites();
    TutorialState& t = tutorialState();
    t.tutorialCrate = nullptr;
    t.tutorialStep = 0;
    t.tutorialActive = false;
    t.tutorialText.clear();
}
