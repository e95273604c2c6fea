/*
 * Runs the platform layer against the real system: the single-instance guard, the message box
 * fallback, the clock and the icon reader. The guard tests fork real processes and watch them
 * through pipes, because what a child inherits cannot be seen inside one process. The icon tests
 * build a small file in memory, then change one header field or the length at a time, so that each
 * rejection has a single cause.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/IconFile.h"
#include "platform/sdl/SdlSystem.h"

namespace {

// A name of this test run only, so that a running game is never disturbed.
std::string guardName() { return "TsTestGuard-" + std::to_string(getpid()); }

}  // namespace

TEST(InstanceGuard, OneHolderAtATimeAndFreeAgainAfterRelease) {
    plat::SdlSystem first, second;
    // Starting at -1 proves that a successful acquire writes 0 itself.
    int error = -1;
    ASSERT_EQ(first.acquireInstanceGuard(guardName(), 100, error), plat::GuardResult::Acquired);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(second.acquireInstanceGuard(guardName(), 30, error), plat::GuardResult::Held);
    EXPECT_EQ(plat::SdlSystem().acquireInstanceGuard(guardName() + "-other", 0, error),
              plat::GuardResult::Acquired);
    first.releaseInstanceGuard();
    EXPECT_EQ(second.acquireInstanceGuard(guardName(), 0, error), plat::GuardResult::Acquired);
    // A name of 200 characters gives Failed with a nonzero error, which keeps a guard that could
    // not be made apart from one that is Held.
    EXPECT_EQ(plat::SdlSystem().acquireInstanceGuard(std::string(200, 'x'), 0, error),
              plat::GuardResult::Failed);
    EXPECT_NE(error, 0);
}

TEST(InstanceGuard, ABoxWithoutADisplayNeverBlocksAndEchoesToStderr) {
    // Without these two variables SDL finds no X11 or Wayland display. They stay unset for the
    // tests that run later in this process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    plat::SdlSystem().messageBox("Error", "Tessarandel is already running!");
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // further text may follow.
    EXPECT_EQ(err.rfind("Error: Tessarandel is already running!\n", 0), 0u) << err;
    EXPECT_NE(err.find("The message box could not be shown: "), std::string::npos) << "and why not";
}

// SDL shows its boxes from a forked child: such a child must not keep the
// guard, nor live on once the game is gone.
TEST(InstanceGuard, AForkedChildNeitherKeepsTheGuardNorOutlivesTheGame) {
    int error = 0;
    {
        plat::SdlSystem holder;
        ASSERT_EQ(holder.acquireInstanceGuard(guardName(), 100, error), plat::GuardResult::Acquired);
        // The fork copies the holder's open descriptors into the child, so the release below must
        // free the guard even while those copies exist.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, which runs neither destructors nor the rest of the test
        // run.
        if (child == 0) {
            ::sleep(30);
            ::_exit(0);
        }
        holder.releaseInstanceGuard();
        EXPECT_EQ(plat::SdlSystem().acquireInstanceGuard(guardName(), 100, error), plat::GuardResult::Acquired)
            << "the child still holds the guard";
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // A game (here a child of the test) that holds the guard starts a box
    // process and is killed; the box process must end with it. It holds the
    // write end of `alive`, so the read end sees EOF once it is gone.
    int alive[2], pidPipe[2];
    ASSERT_EQ(::pipe(alive), 0);
    ASSERT_EQ(::pipe(pidPipe), 0);
    pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        plat::SdlSystem system;
        // If the game exits here, its pipe ends close and the parent's read returns 0 instead of
        // waiting forever.
        if (system.acquireInstanceGuard(guardName() + "-game", 100, error) != plat::GuardResult::Acquired) ::_exit(2);
        // The game then kills itself with SIGKILL, so no destructor or exit handler of its own can
        // end the box process.
        pid_t box = ::fork();
        if (box == 0) {
            ::sleep(30);
            ::_exit(0);
        }
        (void)!::write(pidPipe[1], &box, sizeof box);
        ::raise(SIGKILL);
    }
    ::close(alive[1]);
    ::close(pidPipe[1]);
    pid_t box = 0;
    // The parent has closed its own write ends by now; otherwise neither pipe could ever reach
    // EOF.
    ASSERT_EQ(::read(pidPipe[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    ::waitpid(game, nullptr, 0);
    pollfd p{alive[0], POLLIN, 0};
    // Ten seconds is well short of the child's 30-second sleep, so a box process that merely ran
    // to its end cannot pass.
    int ready = ::poll(&p, 1, 10000);
    char c;
    EXPECT_TRUE(ready == 1 && ::read(alive[0], &c, 1) == 0) << "the box process outlived the game";
    ::kill(box, SIGKILL);
    ::close(alive[0]);
    ::close(pidPipe[0]);
}

TEST(SystemClock, CounterMovesForward) {
    plat::SdlSystem system;
    EXPECT_GT(system.performanceFrequency(), 0u);
    uint64_t a = system.performanceCounter();
    // Two readings may fall on the same tick, so equal values are accepted.
    EXPECT_GE(system.performanceCounter(), a);
}

namespace {

// Icon fields are little-endian: 60000 (0xEA60) is stored as 0x60, 0xEA. The caller must have
// sized the vector, as nothing here grows it.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 255;
    b[at + 1] = (v >> 8) & 255;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 255;
}

// One 32-bit bitmap entry of size n: bottom-up BGRA, then the AND mask.
std::vector<uint8_t> bitmapIcon(int n) {
    // The mask holds one bit a pixel and its rows are padded to 32 bits, so this formula fits only
    // sizes that are multiples of 32. For n = 32 it gives 4096 colour bytes and 128 mask bytes.
    size_t pixels = static_cast<size_t>(n) * n * 4, mask = static_cast<size_t>(n) * n / 8;
    std::vector<uint8_t> f(6 + 16 + 40 + pixels + mask, 0);
    put16(f, 2, 1);
    put16(f, 4, 1);
    f[6] = f[7] = static_cast<uint8_t>(n);
    put32(f, 6 + 8, static_cast<uint32_t>(40 + pixels + mask));
    // The image data starts right behind the 6-byte header and the single 16-byte directory entry.
    put32(f, 6 + 12, 22);
    put32(f, 22, 40);
    put32(f, 26, n);
    // The bitmap header counts the colour rows and the mask rows together, hence twice the height.
    put32(f, 30, 2 * n);
    put16(f, 34, 1);
    put16(f, 36, 32);
    // The bottom-left pixel blue, the top-left one half-transparent red.
    size_t bottomLeft = 62, topLeft = 62 + static_cast<size_t>(n - 1) * n * 4;
    // Pixels begin at 22 + 40 = 62, and the top row is stored last, at 62 + 31 * 32 * 4 = 4030 for
    // n = 32.
    f[bottomLeft + 0] = 255, f[bottomLeft + 3] = 255;
    f[topLeft + 2] = 255, f[topLeft + 3] = 128;
    return f;
}

}  // namespace

TEST(IconFile, ReadsABitmapEntryTopRowFirst) {
    auto icon = plat::decodeIcon(bitmapIcon(32), 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    ASSERT_EQ(icon->rgba.size(), 32u * 32 * 4);
    // The stored B, G, R, A bytes come out as R, G, B, A, and the row stored last comes out first.
    EXPECT_EQ(std::vector<uint8_t>(icon->rgba.begin(), icon->rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 128}));
    size_t last = 31u * 32 * 4;
    EXPECT_EQ(std::vector<uint8_t>(icon->rgba.begin() + last, icon->rgba.begin() + last + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(IconFile, RejectsDamagedFiles) {
    auto truncated = bitmapIcon(32);
    // Cutting 200 bytes removes more than the 128-byte mask, so colour data is missing too.
    truncated.resize(truncated.size() - 200);
    auto hugeOffset = bitmapIcon(32);
    // In 32 bits this offset plus the entry size of 4264 wraps round to 4248, which would look as
    // if it lay inside the 4286-byte file.
    put32(hugeOffset, 6 + 12, 0xFFFFFFF0u);
    auto hugeSize = bitmapIcon(32);
    put32(hugeSize, 6 + 8, 0xFFFFFFF0u);
    auto wideBitmap = bitmapIcon(32);
    // A width of 100000 over 32 rows claims 12.8 million bytes of pixels.
    put32(wideBitmap, 26, 100000);
    auto paletted = bitmapIcon(32);
    put16(paletted, 36, 8);
    auto manyEntries = bitmapIcon(32);
    // 60000 entries would need a directory of 960000 bytes.
    put16(manyEntries, 4, 60000);
    auto notAnIcon = bitmapIcon(32);
    put16(notAnIcon, 2, 2);
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {0, 0, 1}, truncated, hugeOffset, hugeSize, wideBitmap, paletted, manyEntries, notAnIcon,
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(plat::decodeIcon(cases[i], 32)) << i;
    EXPECT_FALSE(plat::loadIconFile("no/such/logo.ico", 32));
}

TEST(IconFile, HandsOverAPngEntryAsStored) {
    std::vector<uint8_t> f(6 + 16 + 12, 0);
    put16(f, 2, 1);
    put16(f, 4, 1);
    f[6] = f[7] = 32;
    put32(f, 6 + 8, 12);
    put32(f, 6 + 12, 22);
    // Only the 8-byte signature is genuine; the four bytes after it are no PNG chunk, so the test
    // passes only if the entry is handed on without being decoded.
    const uint8_t png[12] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4};
    std::copy(png, png + 12, f.begin() + 22);
    auto icon = plat::decodeIcon(f, 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->png, std::vector<uint8_t>(png, png + 12));
    EXPECT_TRUE(icon->rgba.empty());
}
