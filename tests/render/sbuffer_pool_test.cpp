#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display/font.h"
#include "display/font_testing.h"
#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/sbuffer_testing.h"
#include "tests/render/render_fixtures.h"
#include "tests/render/sbuffer_fixtures.h"

namespace {

class Pool_Test : public ::testing::Test {
protected:
    void TearDown() override {
        Raster_Free();
        Span_Pool_Free();
        Span_Pool_Set_Grow_Limit(-1);
        Span_Pool_Set_Init_Failure(0);
    }
};

TEST_F(Pool_Test, ChainsGetAtLeastOneNode) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    const int counts[][2] = {{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {20, 20}};
    for (const auto& c : counts) {
        Span_Line line{};
        ASSERT_EQ(Span_Pool_Alloc_Chain(c[0], &line), 1);
        EXPECT_EQ(line.nNodes, c[1]);
        EXPECT_EQ(line.nUsed, 0);
        EXPECT_TRUE(Row_Valid(line));
    }
}

TEST_F(Pool_Test, StartUpSizes) {
    const struct {
        int height, last_block, block_size;
    } cases[] = {{1, 0, 1024}, {51, 0, 1024}, {52, 1, 256}, {480, 34, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " rows");
        ASSERT_EQ(Raster_Init(64, c.height, 0), 1);
        EXPECT_EQ(nSpanLastBlock, c.last_block);
        EXPECT_EQ(nSpanBlockSize, c.block_size);
        EXPECT_EQ(Span_Pool_Get_Status(), 0);
        EXPECT_EQ(Span_Pool_Size(), (1024 + 256 * c.last_block) * (int)sizeof(Span));
        EXPECT_EQ(Span_Pool_Nodes_Taken(), 20 * c.height);
        for (int y = 0; y < c.height; y++) {
            ASSERT_EQ(pSBuffer[y].nNodes, 20);
            ASSERT_EQ(pSBuffer[y].nUsed, 0);
            ASSERT_TRUE(Row_Valid(pSBuffer[y]));
        }
        Raster_Free();
    }
}

// A polygon fills neighbouring rows one after another: the same node of neighbouring rows
// lies next door in the pool.
TEST_F(Pool_Test, NeighbouringRowsGetNeighbouringNodes) {
    ASSERT_EQ(Raster_Init(64, 8, 0), 1);
    std::vector<const Span*> node(8);
    for (int y = 0; y < 8; y++) node[(size_t)y] = pSBuffer[y].pFirst;
    for (int k = 0; k < 20; k++) {
        SCOPED_TRACE(::testing::Message() << "node " << k);
        for (int y = 0; y + 1 < 8; y++) ASSERT_EQ(node[(size_t)y + 1], node[(size_t)y] + 1);
        for (const Span*& n : node) n = n->pNext;
    }
    Raster_Free();
}

TEST_F(Pool_Test, NodeOperationsKeepTheChain) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    // An empty chain (a row whose chain could not be made) takes nodes as well.
    Span_Line empty{};
    Span a = Depth_Span(0, 10, 1, 0, 1);
    Span* node = SBuffer_Append_Span(&empty, &a);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(empty.pFirst, node);
    EXPECT_EQ(empty.pLast, node);
    EXPECT_TRUE(Row_Valid(empty));

    Span_Line line{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(3, &line), 1);
    Span* n1 = SBuffer_Append_Span(&line, &a);
    EXPECT_EQ(n1, line.pFirst); // the first spare, filled in place
    Span b = Depth_Span(20, 30, 1, 0, 2);
    Span* n2 = SBuffer_Insert_After(&line, n1, &b);
    Span c = Depth_Span(-10, -5, 1, 0, 3);
    Span* n0 = SBuffer_Insert_Before(&line, n1, &c);
    EXPECT_EQ(line.pFirst, n0);
    EXPECT_EQ(line.nNodes, 3);
    EXPECT_EQ(line.pLast, n2);
    EXPECT_EQ(Show(Live(line)), Show({{3, -10, -5}, {1, 0, 10}, {2, 20, 30}}));
    // Without a spare a pool node is linked in; the caller's links stay untouched.
    Span d = Depth_Span(40, 50, 1, 0, 4);
    d.pPrev = d.pNext = &a;
    Span* n3 = SBuffer_Insert_After(&line, n2, &d);
    EXPECT_EQ(line.pLast, n3);
    EXPECT_EQ(line.nNodes, 4);
    EXPECT_EQ(d.pPrev, &a);
    EXPECT_TRUE(Row_Valid(line));
    // Removing the chain's last node only lowers the count.
    SBuffer_Remove_Span(&line, n3);
    EXPECT_EQ(line.pLast, n3);
    EXPECT_EQ(line.nUsed, 3);
    // Removing the first live node makes its successor the first and itself the last.
    SBuffer_Remove_Span(&line, n0);
    EXPECT_EQ(line.pFirst, n1);
    EXPECT_EQ(line.pLast, n0);
    EXPECT_EQ(Show(Live(line)), Show({{1, 0, 10}, {2, 20, 30}}));
    EXPECT_TRUE(Row_Valid(line));
}

// After a reset the nodes are handed out again from the first node of the first block,
// all of that block's and then the next one's, without growing the pool.
TEST_F(Pool_Test, AResetPoolHandsItsNodesOutAgain) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    const int kTaken = nSpanFirstBlockSize + 76;
    Span_Line first{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(kTaken, &first), 1);
    ASSERT_EQ(nSpanLastBlock, 1);
    Span_Pool_Reset();
    Span_Line again{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(kTaken, &again), 1);
    const Span* node = again.pFirst;
    for (int i = 0; i < kTaken; i++, node = node->pNext) {
        const int block = i < nSpanFirstBlockSize ? 0 : 1;
        ASSERT_EQ(node, &pSpanBlocks[block][i - block * nSpanFirstBlockSize]) << i;
    }
    EXPECT_EQ(nSpanLastBlock, 1);
    EXPECT_TRUE(Row_Valid(again));
    // Past the end of the last block the pool grows again.
    Span_Line more{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(nSpanGrowBlockSize, &more), 1);
    EXPECT_EQ(nSpanLastBlock, 2);
    EXPECT_TRUE(Row_Valid(more));
}

// An append fills the spare right after the last live span, whatever the row holds.
TEST_F(Pool_Test, AppendGoesAfterTheLastLiveSpan) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    Span_Line line{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(4, &line), 1);
    Span a = Depth_Span(0, 10, 1, 0, 1), b = Depth_Span(20, 30, 1, 0, 2);
    Span c = Depth_Span(40, 50, 1, 0, 3), d = Depth_Span(60, 70, 1, 0, 4);
    SBuffer_Append_Span(&line, &a);
    SBuffer_Append_Span(&line, &b);
    SBuffer_Append_Span(&line, &c);
    EXPECT_EQ(Show(Live(line)), Show({{1, 0, 10}, {2, 20, 30}, {3, 40, 50}}));
    // The removed node goes behind the spare left; the next append still lands last.
    SBuffer_Remove_Span(&line, line.pFirst);
    SBuffer_Append_Span(&line, &d);
    EXPECT_EQ(Show(Live(line)), Show({{2, 20, 30}, {3, 40, 50}, {4, 60, 70}}));
    EXPECT_EQ(line.nNodes, 4);
    EXPECT_TRUE(Row_Valid(line));
}

// A frame's worth of spans in every row: several rows need more than their 20 nodes.
void Draw_Frame(int height) {
    SBuffer_Clear();
    for (int y = 0; y < height; y++) {
        const int count = y % 4 == 0 ? 45 : 8;
        for (int i = 0; i < count; i++) {
            Span s = Depth_Span(i * 7, i * 7 + 5, 1.0f + (float)(i % 3), 0, i);
            SBuffer_Add_Span(&s, &pSBuffer[y]);
        }
    }
}

TEST_F(Pool_Test, ASteadyFrameTakesNoNewNodes) {
    ASSERT_EQ(Raster_Init(320, 40, 0), 1);
    Draw_Frame(40);
    const int taken = Span_Pool_Nodes_Taken(), size = Span_Pool_Size();
    EXPECT_GT(taken, 20 * 40);
    std::vector<std::vector<Piece>> first;
    for (int y = 0; y < 40; y++) first.push_back(Live(pSBuffer[y]));
    SBuffer_Clear();
    for (int y = 0; y < 40; y++) {
        EXPECT_EQ(pSBuffer[y].nUsed, 0);
        EXPECT_EQ(pSBuffer[y].nNodes, y % 4 == 0 ? 45 : 20);
    }
    Draw_Frame(40);
    EXPECT_EQ(Span_Pool_Nodes_Taken(), taken);
    EXPECT_EQ(Span_Pool_Size(), size);
    for (int y = 0; y < 40; y++) EXPECT_EQ(Live(pSBuffer[y]), first[(size_t)y]);
}

TEST_F(Pool_Test, CappedPoolKeepsEveryRowValid) {
    Span_Pool_Set_Grow_Limit(0);
    ASSERT_EQ(Raster_Init(640, 50, 0), 1); // 1000 of the 1024 nodes
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(0, 600), len(1, 60);
    std::uniform_real_distribution<float> z(0.5f, 2.0f), dz(-0.01f, 0.01f);
    for (int i = 0; i < 20000; i++) {
        const int y = (int)(rng() % 50);
        const int xs = x(rng);
        Span s = Depth_Span(xs, xs + len(rng), z(rng), dz(rng), i);
        const std::vector<Piece> before = Live(pSBuffer[y]);
        SBuffer_Add_Span(&s, &pSBuffer[y]);
        // Whatever the pool, no pixel loses its span: an insertion is whole or nothing.
        std::vector<char> covered(700, 0);
        for (const Piece& p : Live(pSBuffer[y]))
            for (int px = p.xs; px < p.xe; px++) covered[(size_t)px] = 1;
        for (const Piece& p : before)
            for (int px = p.xs; px < p.xe; px++)
                ASSERT_TRUE(covered[(size_t)px]) << "hole at " << px << " in row " << y;
    }
    EXPECT_EQ(Span_Pool_Get_Status(), -1);
    EXPECT_EQ(nSpanLastBlock, 0);
    for (int y = 0; y < 50; y++) ASSERT_TRUE(Row_Valid(pSBuffer[y])) << "row " << y;
    // A later growth that succeeds clears the status.
    Span_Pool_Set_Grow_Limit(-1);
    for (int i = 0; i < 400; i++) {
        Span s = Depth_Span(i * 3, i * 3 + 2, 1, 0, i);
        SBuffer_Add_Span(&s, &pSBuffer[0]);
    }
    EXPECT_EQ(Span_Pool_Get_Status(), 0);
    EXPECT_GT(nSpanLastBlock, 0);
    EXPECT_TRUE(Row_Valid(pSBuffer[0]));
}

TEST_F(Pool_Test, FailedGrowthLeavesThePoolAsItWas) {
    Span_Pool_Set_Grow_Limit(0);
    ASSERT_EQ(Span_Pool_Init(), 1);
    Span_Line line{};
    EXPECT_EQ(Span_Pool_Alloc_Chain(1100, &line), 0);
    EXPECT_EQ(line.nNodes, 1024);
    EXPECT_EQ(line.nUsed, 0);
    EXPECT_TRUE(Row_Valid(line));
    EXPECT_EQ(nSpanNext, 1024);
    EXPECT_EQ(nSpanBlock, 0);
    EXPECT_EQ(Span_Pool_Get_Status(), -1);
    // The row's spares still serve: the pool is not touched for them.
    for (int i = 0; i < 1024; i++) {
        Span s = Depth_Span(i * 2, i * 2 + 1, 1, 0, i);
        SBuffer_Add_Span(&s, &line);
    }
    EXPECT_EQ(line.nUsed, 1024);
    Span s = Depth_Span(5000, 5001, 1, 0, 0);
    EXPECT_EQ(SBuffer_Append_Span(&line, &s), nullptr);
    SBuffer_Add_Span(&s, &line);
    EXPECT_EQ(line.nUsed, 1024);
    EXPECT_TRUE(Row_Valid(line));
}

TEST_F(Pool_Test, FailedRasterInitLeavesNothingToDraw) {
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which);
        if (which == 0) Span_Pool_Set_Init_Failure(1);
        if (which == 1) Span_Pool_Set_Grow_Limit(0); // 52 rows need a growth
        EXPECT_EQ(Raster_Init(64, 52, 3), 0);
        EXPECT_EQ(bRasterReady, 0);
        std::vector<uint32_t> frame(64 * 52, 7);
        SBuffer_Clear();
        EXPECT_EQ(SBuffer_Flush(frame.data()), 0);
        EXPECT_EQ(frame, std::vector<uint32_t>(64 * 52, 7));
        Raster_Free();
        Raster_Free();
        Span_Pool_Set_Init_Failure(0);
        Span_Pool_Set_Grow_Limit(-1);
    }
    EXPECT_EQ(Raster_Init(64, 52, 3), 1);
    EXPECT_EQ(bRasterReady, 1);
}

TEST_F(Pool_Test, FlushDrawsEveryLiveSpanLeftToRight) {
    ASSERT_EQ(Raster_Init(32, 4, 0), 1);
    Test_Texture tex(4, 4, 1, 16);
    tex.Fill(0xFFFFFF);
    std::vector<uint32_t> frame(32 * 4, 1);
    EXPECT_EQ(SBuffer_Flush(frame.data()), 0); // empty rows
    EXPECT_EQ(frame, std::vector<uint32_t>(32 * 4, 1));

    Span a = Flat_Span(&tex.material, 2, 6, 0, 1, 0, 0, 255);
    SBuffer_Add_Span(&a, &pSBuffer[1]);
    Span b = Flat_Span(&tex.material, 10, 12, 0, 1, 0, 0, 128);
    SBuffer_Add_Span(&b, &pSBuffer[3]);
    EXPECT_EQ(SBuffer_Flush(frame.data()), 2);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++) {
            uint32_t want = 1;
            if (y == 1 && x >= 2 && x < 6) want = 0xEEEEEE;
            if (y == 3 && x >= 10 && x < 12) want = 0x777777;
            ASSERT_EQ(frame[(size_t)(y * 32 + x)], want) << x << "," << y;
        }
    // The lists stay for the sprites.
    EXPECT_EQ(pSBuffer[1].nUsed, 1);
}

// Play hands the flush an uncleared frame: zeroing what no span covers on the way must
// give the bytes of a cleared frame flushed, whatever the rows hold.
TEST_F(Pool_Test, ZeroingTheGapsGivesTheBytesOfAClearedFrame) {
    constexpr int W = 32, H = 7;
    ASSERT_EQ(Raster_Init(W, H, 0), 1);
    Test_Texture tex(4, 4, 1, 16);
    tex.Fill(0xFFFFFF);
    struct Piece {
        int y, xs, xe, light;
    };
    const Piece pieces[] = {{1, 2, 6, 255},  {1, 10, 12, 128}, // gaps before, between, after
                            {2, -5, 3, 200}, {2, 28, 40, 90},  // past both edges
                            {3, 0, 32, 255},                   // the whole row
                            {4, 31, 32, 60}, {5, 0, 1, 70},
                            {5, 16, 17, 80}}; // single pixels; row 0 empty
    for (const Piece& p : pieces) {
        Span s = Flat_Span(&tex.material, p.xs, p.xe, 0, 1, 0, 0, p.light);
        SBuffer_Add_Span(&s, &pSBuffer[p.y]);
    }
    // In row 4 a span the drawer cannot draw, its material without a texture: its pixels
    // are those of a cleared frame.
    Material bare{};
    Span undrawn = Flat_Span(&bare, 10, 20, 0, 1, 0, 0, 255);
    SBuffer_Add_Span(&undrawn, &pSBuffer[4]);
    // Row 6 holds an overlap (as a failed growth can leave), reported and drawn whole.
    Span a = Flat_Span(&tex.material, 4, 12, 0, 1, 0, 0, 255);
    Span b = Flat_Span(&tex.material, 8, 20, 0, 1, 0, 0, 128);
    SBuffer_Insert_After(&pSBuffer[6], SBuffer_Append_Span(&pSBuffer[6], &a), &b);
    std::vector<uint32_t> cleared(W * H, 0), dirty(W * H, 0xDEADBEEF);
    const int drawn = SBuffer_Flush(cleared.data());
    EXPECT_EQ(SBuffer_Flush_Zero_Gaps(dirty.data()), drawn);
    EXPECT_EQ(dirty, cleared);
    EXPECT_NE(cleared, std::vector<uint32_t>(W * H, 0));
}

// The gaps of the last row are zeroed within the frame, and a span inside the one before
// it leaves that one's pixels drawn.
TEST_F(Pool_Test, ZeroingTheGapsKeepsToTheFrame) {
    constexpr int W = 16, H = 2, kGuard = 4;
    constexpr uint32_t kGuardWord = 0x5A5A5A5A;
    ASSERT_EQ(Raster_Init(W, H, 0), 1);
    Test_Texture tex(4, 4, 1, 16);
    tex.Fill(0xFFFFFF);
    struct Range {
        int xs, xe;
    };
    const struct {
        const char* name;
        std::vector<Range> spans; // appended in order to the last row
    } cases[] = {
        {"empty", {}},
        {"one pixel short of the right edge", {{0, W - 1}}},
        {"wholly right of the screen", {{W + 2, W + 6}}},
        {"past both edges", {{-3, W + 4}}},
        {"inside the span before", {{2, 14}, {4, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SBuffer_Clear();
        int light = 255;
        for (const Range& r : c.spans) {
            Span s = Flat_Span(&tex.material, r.xs, r.xe, 0, 1, 0, 0, (float)light);
            SBuffer_Append_Span(&pSBuffer[H - 1], &s);
            light -= 100;
        }
        std::vector<uint32_t> cleared(W * H + kGuard, 0), dirty(W * H + kGuard, 0xDEADBEEF);
        for (int i = 0; i < kGuard; i++) cleared[W * H + i] = dirty[W * H + i] = kGuardWord;
        SBuffer_Flush(cleared.data());
        SBuffer_Flush_Zero_Gaps(dirty.data());
        EXPECT_EQ(dirty, cleared);
        for (int i = 0; i < kGuard; i++) EXPECT_EQ(dirty[W * H + i], kGuardWord) << i;
    }
}

// With the pool short of nodes an insertion either places all its pieces or none: the
// new span is dropped whole and the row keeps its spans as they were.
TEST_F(Pool_Test, AShortageDropsTheNewSpanWhole) {
    Span_Pool_Set_Grow_Limit(0);
    ASSERT_EQ(Span_Pool_Init(), 1);
    Span_Line line{}, filler{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(2, &line), 1);
    ASSERT_EQ(Span_Pool_Alloc_Chain(1022, &filler), 1); // the pool is used up
    Span x1 = Depth_Span(10, 30, 1, 0, 1), x2 = Depth_Span(40, 60, 3, 0, 2);
    SBuffer_Add_Span(&x1, &line);
    SBuffer_Add_Span(&x2, &line);
    const std::vector<Piece> before = Live(line);
    // Cuts x1 at 25 where it crosses, then needs two nodes: none can be had.
    Span n = Depth_Span(20, 100, (float)(1 - 25.0 / 64), 1.0f / 64, 3);
    SBuffer_Add_Span(&n, &line);
    EXPECT_EQ(Live(line), before);
    EXPECT_EQ(Span_Pool_Get_Status(), -1);
    // Nearer than both: x2's node becomes a spare and takes the rest of the new span.
    Span m = Depth_Span(20, 100, 5, 0, 4);
    SBuffer_Add_Span(&m, &line);
    EXPECT_EQ(Show(Live(line)), Show({{1, 10, 20}, {4, 20, 100}}));
    EXPECT_TRUE(Row_Valid(line));
}

// The nodes an insertion needs are counted exactly: with that many left in the pool it
// succeeds as with a pool that can grow; with one fewer it changes nothing.
TEST_F(Pool_Test, InsertionsTakeExactlyTheNodesTheyNeed) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> start(0, 150), len(1, 60);
    std::uniform_real_distribution<float> z(0.5f, 2.0f), dz(-0.02f, 0.02f);
    int failures_seen = 0;
    for (int round = 0; round < 400; round++) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        std::vector<Span> spans;
        for (int i = 0, count = 1 + round % 10; i <= count; i++) {
            const int xs = start(rng);
            spans.push_back(Depth_Span(xs, xs + len(rng), z(rng), dz(rng), i));
        }
        auto build = [&](Span_Line& line) {
            line = Span_Line{};
            ASSERT_EQ(Span_Pool_Alloc_Chain(1, &line), 1);
            for (size_t i = 0; i + 1 < spans.size(); i++) {
                Span s = spans[i];
                SBuffer_Add_Span(&s, &line);
            }
        };
        // Free growth: how many pool nodes the last insertion takes, and its result.
        Span_Pool_Set_Grow_Limit(-1);
        ASSERT_EQ(Span_Pool_Init(), 1);
        Span_Line line;
        build(line);
        const int nodes = line.nNodes;
        Span last = spans.back();
        SBuffer_Add_Span(&last, &line);
        const int taken = line.nNodes - nodes;
        const std::vector<Piece> want = Live(line);
        Span_Pool_Free();
        for (int spare : {0, -1}) {
            if (taken + spare < 0) continue;
            Span_Pool_Set_Grow_Limit(0);
            ASSERT_EQ(Span_Pool_Init(), 1);
            build(line);
            const std::vector<Piece> before = Live(line);
            Span_Line filler{};
            const int left = 1024 - Span_Pool_Nodes_Taken() - (taken + spare);
            if (left > 0) {
                ASSERT_EQ(Span_Pool_Alloc_Chain(left, &filler), 1);
            }
            last = spans.back();
            SBuffer_Add_Span(&last, &line);
            ASSERT_TRUE(Row_Valid(line));
            if (spare == 0) {
                EXPECT_EQ(Live(line), want);
            } else {
                EXPECT_EQ(Live(line), before);
                failures_seen++;
            }
            Span_Pool_Free();
        }
    }
    EXPECT_GT(failures_seen, 50);
}

// A font whose every glyph pixel is white, so a text shows as white cells.
class Flush_Text_Test : public Pool_Test {
protected:
    static constexpr int W = 320, H = 64;
    void SetUp() override {
        Image* font = Image_Create(176, 78);
        ASSERT_NE(font, nullptr);
        for (int i = 0; i < 176 * 78; i++) font->pPixels[i] = 0xFFFFFF;
        Font_Install(font, W, H);
    }
    void TearDown() override {
        Font_Free();
        Pool_Test::TearDown();
    }
    // Whether a text of `chars` glyphs fills its cells at (50, y).
    bool Text_At(int y, int chars) const {
        for (int yy = y; yy < y + 13; yy++)
            for (int x = 50; x < 50 + 11 * chars; x++)
                if (frame[(size_t)(yy * W + x)] != 0xFFFFFF) return false;
        return true;
    }
    bool Clean(int y) const {
        for (int yy = y; yy < y + 13; yy++)
            for (int x = 0; x < W; x++)
                if (frame[(size_t)(yy * W + x)] != 0) return false;
        return true;
    }
    void Flush() {
        std::fill(frame.begin(), frame.end(), 0u);
        flushed = SBuffer_Flush(frame.data());
    }
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    int flushed = 0;
};

TEST_F(Flush_Text_Test, OverlappingSpansAreDrawnAndReported) {
    ASSERT_EQ(Raster_Init(W, H, 0), 1);
    Flush();
    EXPECT_EQ(flushed, 0);
    EXPECT_TRUE(Clean(20));
    EXPECT_TRUE(Clean(50));

    Test_Texture tex(4, 4, 1, 16);
    tex.Fill(0x808080);
    for (int y : {2, 5}) {
        Span a = Flat_Span(&tex.material, 10, 20, 0, 1, 0, 0, 255);
        Span b = Flat_Span(&tex.material, 15, 30, 0, 1, 0, 0, 128);
        Span* first = SBuffer_Append_Span(&pSBuffer[y], &a);
        SBuffer_Insert_After(&pSBuffer[y], first, &b);
    }
    Flush();
    EXPECT_EQ(flushed, 4);
    EXPECT_TRUE(Text_At(20, 20)) << "S-Buffer corrupted !";
    EXPECT_TRUE(Clean(50));
    const uint32_t full = Lit(0x787878, 255, 255, 255), half = Lit(0x787878, 128, 128, 128);
    for (int x = 10; x < 30; x++) EXPECT_EQ(frame[(size_t)(5 * W + x)], x < 15 ? full : half) << x;
}

// Spans that meet end to start are a sound row; one shared pixel is an overlap.
TEST_F(Flush_Text_Test, OnlyOverlapsAreReported) {
    ASSERT_EQ(Raster_Init(W, H, 0), 1);
    Test_Texture tex(4, 4, 1, 16);
    tex.Fill(0x808080);
    const struct {
        const char* name;
        int first_end; // of [10, first_end), followed by [20, 30)
        bool reported;
    } cases[] = {
        {"a gap between", 19, false}, {"touching", 20, false}, {"one pixel over", 21, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SBuffer_Clear();
        Span a = Flat_Span(&tex.material, 10, c.first_end, 0, 1, 0, 0, 255);
        Span b = Flat_Span(&tex.material, 20, 30, 0, 1, 0, 0, 128);
        SBuffer_Insert_After(&pSBuffer[2], SBuffer_Append_Span(&pSBuffer[2], &a), &b);
        Flush();
        EXPECT_EQ(flushed, 2);
        if (c.reported) {
            EXPECT_TRUE(Text_At(20, 20)) << "S-Buffer corrupted !";
        } else {
            EXPECT_TRUE(Clean(20));
        }
    }
}

TEST_F(Flush_Text_Test, ShortOfMemoryEveryFrameUntilAGrowthSucceeds) {
    Span_Pool_Set_Grow_Limit(0);
    EXPECT_EQ(Raster_Init(W, H, 0), 0); // 1280 nodes wanted: block 0 is not enough
    EXPECT_EQ(Span_Pool_Get_Status(), -1);
    EXPECT_EQ(bRasterReady, 0);
    Raster_Free();
    ASSERT_EQ(Raster_Init(W, 51, 0), 1); // fits block 0
    for (int i = 0; i < 40; i++) {
        Span s = Depth_Span(i * 5, i * 5 + 3, 1, 0, i);
        SBuffer_Add_Span(&s, &pSBuffer[0]);
    }
    EXPECT_EQ(pSBuffer[0].nUsed, 24); // 20 + the 4 nodes block 0 had left
    for (int frame_no = 0; frame_no < 2; frame_no++) {
        Flush();
        EXPECT_TRUE(Text_At(50, 18)) << "Insufficient RAM !";
        EXPECT_TRUE(Clean(20));
    }
    Span_Pool_Set_Grow_Limit(-1);
    Span s = Depth_Span(300, 310, 1, 0, 0);
    SBuffer_Add_Span(&s, &pSBuffer[0]);
    Flush();
    EXPECT_TRUE(Clean(50));
    for (int y = 0; y < 51; y++) ASSERT_TRUE(Row_Valid(pSBuffer[y]));
}

} // namespace
