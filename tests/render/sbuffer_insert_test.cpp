#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/raster.h"
#include "render/sbuffer.h"
#include "render/sbuffer_testing.h"
#include "tests/render/sbuffer_fixtures.h"

namespace {

class Row_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Span_Pool_Init(), 1);
        ASSERT_EQ(Span_Pool_Alloc_Chain(20, &line), 1);
    }
    void TearDown() override { Span_Pool_Free(); }
    Span_Line line{};
};

struct Line_Def {
    int xs, xe;
    float z0, dz;
    int tag;
};

// Lines of slope 1/64 through 1/z = 1 at x = c (all values exact in single precision).
constexpr float S = 1.0f / 64;
constexpr float Rising(double c) {
    return (float)(1.0 - c * S);
} // in front right of c
constexpr float Falling(double c) {
    return (float)(1.0 + c * S);
} // in front left of c

struct Insert_Case {
    const char* name;
    std::vector<Line_Def> row;
    Line_Def n;
    std::vector<Piece> want;
    // The most spares the insertion holds at one time beyond the row's live spans: the
    // pieces it places, less X's node where it frees one, counted step by step.
    int spares;
};

// X = [40, 80) at constant 1/z 1 (tag 1); N has tag 2.
const Line_Def X{40, 80, 1.0f, 0.0f, 1};

const Insert_Case kInsertCases[] = {
    {"empty row", {}, {10, 20, 1, 0, 2}, {{2, 10, 20}}, 1},
    {"gap left", {X}, {10, 40, 0.1f, 0, 2}, {{2, 10, 40}, {1, 40, 80}}, 1},
    {"gap right", {X}, {80, 100, 0.1f, 0, 2}, {{1, 40, 80}, {2, 80, 100}}, 1},
    {"split by nearer", {X}, {50, 70, 2, 0, 2}, {{1, 40, 50}, {2, 50, 70}, {1, 70, 80}}, 2},
    {"hidden inside", {X}, {50, 70, 0.5f, 0, 2}, {{1, 40, 80}}, 0},
    {"equal line inside keeps X", {X}, {50, 70, 1, 0, 2}, {{1, 40, 80}}, 0},
    {"replace", {X}, {20, 100, 2, 0, 2}, {{2, 20, 100}}, 0},
    {"behind, fills both sides",
     {X},
     {20, 100, 0.5f, 0, 2},
     {{2, 20, 40}, {1, 40, 80}, {2, 80, 100}},
     2},
    {"equal line over X keeps X",
     {X},
     {20, 100, 1, 0, 2},
     {{2, 20, 40}, {1, 40, 80}, {2, 80, 100}},
     2},
    {"crossing at 46, X in front left",
     {X},
     {20, 60, Rising(46), S, 2},
     {{2, 20, 40}, {1, 40, 46}, {2, 46, 60}, {1, 60, 80}},
     3},
    {"crossing at 45.25 cuts at 45",
     {X},
     {20, 60, Rising(45.25), S, 2},
     {{2, 20, 40}, {1, 40, 45}, {2, 45, 60}, {1, 60, 80}},
     3},
    {"crossing at 45.5 cuts at 46",
     {X},
     {20, 60, Rising(45.5), S, 2},
     {{2, 20, 40}, {1, 40, 46}, {2, 46, 60}, {1, 60, 80}},
     3},
    {"crossing at 45.75 cuts at 46",
     {X},
     {20, 60, Rising(45.75), S, 2},
     {{2, 20, 40}, {1, 40, 46}, {2, 46, 60}, {1, 60, 80}},
     3},
    {"crossing at 46, N in front left",
     {X},
     {20, 60, Falling(46), -S, 2},
     {{2, 20, 46}, {1, 46, 80}},
     1},
    {"crossing at 66, N in front left",
     {X},
     {60, 100, Falling(66), -S, 2},
     {{1, 40, 60}, {2, 60, 66}, {1, 66, 80}, {2, 80, 100}},
     3},
    {"crossing at 66, X in front left",
     {X},
     {60, 100, Rising(66), S, 2},
     {{1, 40, 66}, {2, 66, 100}},
     1},
    {"crossing at the overlap's start goes by the midpoint",
     {X},
     {20, 60, Rising(40), S, 2},
     {{2, 20, 60}, {1, 60, 80}},
     1},
    {"one-pixel overlap decided at its right edge",
     {X},
     {20, 41, Falling(40.5), -S, 2},
     {{2, 20, 40}, {1, 40, 80}},
     1},
    // The right edge, not the pixel's centre: there the two are level and X would win.
    {"one-pixel overlap crossing at its centre, N in front right",
     {X},
     {20, 41, Rising(40.5), S, 2},
     {{2, 20, 41}, {1, 41, 80}},
     1},
    {"inside X, crossing, N in front left",
     {X},
     {50, 70, Falling(60), -S, 2},
     {{1, 40, 50}, {2, 50, 60}, {1, 60, 80}},
     2},
    {"inside X, crossing, X in front left",
     {X},
     {50, 70, Rising(60), S, 2},
     {{1, 40, 60}, {2, 60, 70}, {1, 70, 80}},
     2},
    {"same start, shorter, crossing",
     {X},
     {40, 60, Falling(50), -S, 2},
     {{2, 40, 50}, {1, 50, 80}},
     1},
    {"same start, shorter, X in front left",
     {X},
     {40, 60, Rising(50), S, 2},
     {{1, 40, 50}, {2, 50, 60}, {1, 60, 80}},
     2},
    {"same start, shorter, nearer", {X}, {40, 60, 2, 0, 2}, {{2, 40, 60}, {1, 60, 80}}, 1},
    {"same start, shorter, behind", {X}, {40, 60, 0.5f, 0, 2}, {{1, 40, 80}}, 0},
    {"same start, longer, nearer", {X}, {40, 90, 2, 0, 2}, {{2, 40, 90}}, 0},
    {"same start, longer, behind", {X}, {40, 90, 0.5f, 0, 2}, {{1, 40, 80}, {2, 80, 90}}, 1},
    {"same start, longer, crossing N left",
     {X},
     {40, 90, Falling(50), -S, 2},
     {{2, 40, 50}, {1, 50, 80}, {2, 80, 90}},
     2},
    {"same start, longer, crossing X left",
     {X},
     {40, 90, Rising(50), S, 2},
     {{1, 40, 50}, {2, 50, 90}},
     1},
    {"same end, nearer", {X}, {60, 80, 2, 0, 2}, {{1, 40, 60}, {2, 60, 80}}, 1},
    {"same end, behind", {X}, {60, 80, 0.5f, 0, 2}, {{1, 40, 80}}, 0},
    {"from inside X past its end, behind",
     {X},
     {60, 100, 0.5f, 0, 2},
     {{1, 40, 80}, {2, 80, 100}},
     1},
    {"same end, crossing N left",
     {X},
     {60, 80, Falling(70), -S, 2},
     {{1, 40, 60}, {2, 60, 70}, {1, 70, 80}},
     2},
    {"same end, crossing X left", {X}, {60, 80, Rising(70), S, 2}, {{1, 40, 70}, {2, 70, 80}}, 1},
    {"same end from the left, nearer", {X}, {20, 80, 2, 0, 2}, {{2, 20, 80}}, 0},
    {"same end from the left, behind", {X}, {20, 80, 0.5f, 0, 2}, {{2, 20, 40}, {1, 40, 80}}, 1},
    {"same end from the left, crossing N left",
     {X},
     {20, 80, Falling(60), -S, 2},
     {{2, 20, 60}, {1, 60, 80}},
     1},
    {"same end from the left, crossing X left",
     {X},
     {20, 80, Rising(60), S, 2},
     {{2, 20, 40}, {1, 40, 60}, {2, 60, 80}},
     2},
    {"same range, nearer", {X}, {40, 80, 2, 0, 2}, {{2, 40, 80}}, 0},
    {"same range, equal", {X}, {40, 80, 1, 0, 2}, {{1, 40, 80}}, 0},
    {"same range, crossing N left",
     {X},
     {40, 80, Falling(60), -S, 2},
     {{2, 40, 60}, {1, 60, 80}},
     1},
    {"same range, crossing X left", {X}, {40, 80, Rising(60), S, 2}, {{1, 40, 60}, {2, 60, 80}}, 1},
    {"over X, crossing N left",
     {X},
     {20, 100, Falling(60), -S, 2},
     {{2, 20, 60}, {1, 60, 80}, {2, 80, 100}},
     2},
    {"over X, crossing X left",
     {X},
     {20, 100, Rising(60), S, 2},
     {{2, 20, 40}, {1, 40, 60}, {2, 60, 100}},
     2},
    {"over two spans, nearer",
     {{10, 30, 1, 0, 1}, {40, 60, 1, 0, 3}},
     {0, 100, 2, 0, 2},
     {{2, 0, 100}},
     0},
    {"over two spans, behind",
     {{10, 30, 1, 0, 1}, {40, 60, 1, 0, 3}},
     {0, 100, 0.5f, 0, 2},
     {{2, 0, 10}, {1, 10, 30}, {2, 30, 40}, {3, 40, 60}, {2, 60, 100}},
     3},
    {"between and touching two spans",
     {{10, 30, 1, 0, 1}, {40, 60, 1, 0, 3}},
     {30, 40, 0.5f, 0, 2},
     {{1, 10, 30}, {2, 30, 40}, {3, 40, 60}},
     1},
    {"ends in the second span",
     {{10, 30, 1, 0, 1}, {40, 60, 1, 0, 3}},
     {20, 50, 2, 0, 2},
     {{1, 10, 20}, {2, 20, 50}, {3, 50, 60}},
     1},
};

void Build_Row(const std::vector<Line_Def>& row, Span_Line& line) {
    for (const Line_Def& d : row) {
        Span s = Depth_Span(d.xs, d.xe, d.z0, d.dz, d.tag);
        SBuffer_Add_Span(&s, &line);
    }
}

// Inserts the case's N into the row built in line and checks the pieces.
void Check_Insertion(const Insert_Case& c, Span_Line& line) {
    Span n = Depth_Span(c.n.xs, c.n.xe, c.n.z0, c.n.dz, c.n.tag);
    SBuffer_Add_Span(&n, &line);
    EXPECT_TRUE(Row_Valid(line));
    EXPECT_EQ(Show(Live(line)), Show(c.want));
    // Every piece is a whole copy of its span.
    const Span* s = line.pFirst;
    for (int i = 0; i < line.nUsed; i++, s = s->pNext) ASSERT_EQ(s->fUZ0, (float)s->nMipLevel);
}

TEST_F(Row_Test, InsertionExamples) {
    for (const Insert_Case& c : kInsertCases) {
        SCOPED_TRACE(c.name);
        line.nUsed = 0;
        Build_Row(c.row, line);
        Check_Insertion(c, line);
        EXPECT_EQ(line.nNodes, 20);
    }
}

// A row grown one node at a time holds no spare: every piece an insertion places must
// come from the pool, each case reserving its own. The check before the insertion counts
// the case's spares and the live spans it adds, and the row ends holding just the nodes
// those need: a count of kNodes that is off shows in the case that reads it.
TEST(Row_Without_Spares, InsertionExamples) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    for (const Insert_Case& c : kInsertCases) {
        SCOPED_TRACE(c.name);
        Span_Line line{};
        ASSERT_EQ(Span_Pool_Alloc_Chain(1, &line), 1);
        Build_Row(c.row, line);
        if (!c.row.empty()) {
            ASSERT_EQ(line.nUsed, line.nNodes);
        }
        const int used = line.nUsed, nodes = line.nNodes;
        Span n = Depth_Span(c.n.xs, c.n.xe, c.n.z0, c.n.dz, c.n.tag);
        const Insertion_Nodes counted = SBuffer_Count_Nodes(&n, &line);
        EXPECT_EQ(counted.spares, c.spares) << "spares";
        EXPECT_EQ(counted.gained, (int)c.want.size() - used) << "live spans added";
        // With counts too low the insertion would place a piece without a spare.
        if (counted.spares != c.spares || counted.gained != (int)c.want.size() - used) continue;
        Check_Insertion(c, line);
        EXPECT_EQ(line.nNodes, std::max(nodes, used + c.spares)) << "nodes";
    }
    Span_Pool_Free();
}

struct Query_Case {
    const char* name;
    std::vector<Line_Def> row;
    Line_Def t;
    int visible, count, moved_start;
};

const Query_Case kQueryCases[] = {
    {"empty row", {}, {50, 70, 0.5f, 0, 9}, 1, 20, 50},
    {"hidden", {X}, {50, 70, 0.5f, 0, 9}, 0, 0, 50},
    {"equal is hidden", {X}, {50, 70, 1, 0, 9}, 0, 0, 50},
    {"sticks out right", {X}, {50, 100, 0.5f, 0, 9}, 1, 20, 80},
    {"hidden by two spans", {X, {80, 100, 1, 0, 3}}, {40, 100, 0.5f, 0, 9}, 0, 0, 80},
    {"in front", {X}, {50, 70, 2, 0, 9}, 1, 20, 50},
    {"crossing, X in front left", {X}, {50, 100, Rising(60), S, 9}, 1, 40, 60},
    {"crossing, T in front left", {X}, {50, 100, Falling(60), -S, 9}, 1, 30, 50},
    // Ending inside X, T keeps its start: only a test span going on past X moves.
    {"crossing inside X, X in front left", {X}, {50, 70, Rising(60), S, 9}, 1, 10, 50},
    {"crossing up to X's end, X in front left", {X}, {50, 80, Rising(60), S, 9}, 1, 20, 50},
    {"starts in a gap", {X}, {30, 70, 0.5f, 0, 9}, 1, 10, 30},
};

TEST_F(Row_Test, VisibilityQueries) {
    for (const Query_Case& c : kQueryCases) {
        SCOPED_TRACE(c.name);
        line.nUsed = 0;
        for (const Line_Def& d : c.row) {
            Span s = Depth_Span(d.xs, d.xe, d.z0, d.dz, d.tag);
            SBuffer_Add_Span(&s, &line);
        }
        const std::vector<Piece> before = Live(line);
        Span t = Depth_Span(c.t.xs, c.t.xe, c.t.z0, c.t.dz, 9);
        EXPECT_EQ(SBuffer_Is_Visible(&t, &line), c.visible);
        EXPECT_EQ(t.nXStart, c.moved_start);
        Span u = Depth_Span(c.t.xs, c.t.xe, c.t.z0, c.t.dz, 9);
        EXPECT_EQ(SBuffer_Count_Visible(&u, &line), c.count);
        EXPECT_EQ(u.nXStart, c.moved_start);
        EXPECT_EQ(Live(line), before);
    }
}

TEST_F(Row_Test, ExactTiesKeepTheFirstSpan) {
    Span a = Depth_Span(10, 50, 0.75f, 0.01f, 1);
    SBuffer_Add_Span(&a, &line);
    Span b = Depth_Span(10, 50, 0.75f, 0.01f, 2);
    SBuffer_Add_Span(&b, &line);
    EXPECT_EQ(Show(Live(line)), Show({{1, 10, 50}}));
    Span c = Depth_Span(0, 60, 0.75f, 0.01f, 3);
    SBuffer_Add_Span(&c, &line);
    EXPECT_EQ(Show(Live(line)), Show({{3, 0, 10}, {1, 10, 50}, {3, 50, 60}}));
}

// Random rows against a brute-force resolver: the owner of every pixel is the span
// with the largest 1/z at the pixel's centre, except where two candidates cross within
// half a pixel of it.
struct Random_Span {
    int xs, xe;
    double z0, dz;
};

std::vector<Random_Span> Random_Spans(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> start(0, 199), len(1, 90), kind(0, 5);
    std::uniform_real_distribution<float> z(0.5f, 2.0f), dz(-0.02f, 0.02f);
    std::vector<Random_Span> spans;
    for (int i = 0; i < count; i++) {
        Random_Span s;
        s.xs = start(rng);
        s.xe = std::min(s.xs + len(rng), 240);
        const int k = kind(rng);
        if (k == 0 && !spans.empty()) { // a copy of an earlier line
            const Random_Span& o = spans[(size_t)(rng() % spans.size())];
            s.z0 = o.z0, s.dz = o.dz;
        } else {
            s.z0 = z(rng);
            s.dz = k == 1 ? 0.0 : (double)dz(rng);
        }
        spans.push_back(s);
    }
    return spans;
}

constexpr int kWidth = 240;

// Owner tag per pixel (-1 where none) of a row.
std::vector<int> Owners(const Span_Line& line) {
    std::vector<int> owner(kWidth, -1);
    for (const Piece& p : Live(line))
        for (int x = p.xs; x < p.xe; x++) owner[(size_t)x] = p.tag;
    return owner;
}

struct Oracle {
    std::vector<Random_Span> spans; // in insertion order
    double At(size_t i, double x) const { return spans[i].z0 + x * spans[i].dz; }
    int Best(int x) const {
        int best = -1;
        for (size_t i = 0; i < spans.size(); i++) {
            if (x < spans[i].xs || x >= spans[i].xe) continue;
            if (best < 0 || At(i, x + 0.5) > At((size_t)best, x + 0.5)) best = (int)i;
        }
        return best;
    }
    // Some two spans over x cross within half a pixel of its centre.
    bool Excused(int x) const {
        for (size_t i = 0; i < spans.size(); i++) {
            if (x < spans[i].xs || x >= spans[i].xe) continue;
            for (size_t j = i + 1; j < spans.size(); j++) {
                if (x < spans[j].xs || x >= spans[j].xe) continue;
                const double dd = spans[i].dz - spans[j].dz;
                if (dd == 0) continue;
                const double c = (spans[j].z0 - spans[i].z0) / dd;
                if (std::fabs(c - (x + 0.5)) <= 0.5 + 1e-9) return true;
            }
        }
        return false;
    }
};

Span To_Span(const Random_Span& r, int tag) {
    return Depth_Span(r.xs, r.xe, (float)r.z0, (float)r.dz, tag);
}

TEST_F(Row_Test, RandomRowsResolveToTheNearestSpan) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; round++) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        std::vector<Random_Span> spans = Random_Spans(rng, 1 + round % 24);
        for (Random_Span& s : spans) s.z0 = (float)s.z0, s.dz = (float)s.dz;
        line.nUsed = 0;
        Oracle oracle;
        for (size_t i = 0; i < spans.size(); i++) {
            Span s = To_Span(spans[i], (int)i);
            SBuffer_Add_Span(&s, &line);
            oracle.spans.push_back(spans[i]);
            ASSERT_TRUE(Row_Valid(line)) << "after span " << i;
            const std::vector<int> owner = Owners(line);
            for (int x = 0; x < kWidth; x++) {
                const int best = oracle.Best(x);
                if ((best < 0) != (owner[(size_t)x] < 0))
                    FAIL() << "coverage differs at " << x << " after span " << i;
                if (best != owner[(size_t)x] && !oracle.Excused(x))
                    FAIL() << "pixel " << x << " owned by " << owner[(size_t)x] << ", nearest is "
                           << best << " after span " << i << ": " << Show(Live(line));
            }
        }
        // Another order of the same spans gives the same owners within the tolerance.
        std::vector<int> order(spans.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
        std::shuffle(order.begin(), order.end(), rng);
        const std::vector<int> first = Owners(line);
        line.nUsed = 0;
        for (int i : order) {
            Span s = To_Span(spans[(size_t)i], i);
            SBuffer_Add_Span(&s, &line);
        }
        ASSERT_TRUE(Row_Valid(line));
        const std::vector<int> second = Owners(line);
        for (int x = 0; x < kWidth; x++)
            if (first[(size_t)x] != second[(size_t)x] &&
                !(first[(size_t)x] >= 0 && second[(size_t)x] >= 0 &&
                  oracle.At((size_t)first[(size_t)x], x + 0.5) ==
                      oracle.At((size_t)second[(size_t)x], x + 0.5)) &&
                !oracle.Excused(x))
                FAIL() << "order changes pixel " << x;
    }
}

// The queries agree with each other and with what an insertion keeps; they leave the
// row alone.
TEST(Visibility_Property, QueriesAgreeWithInsertion) {
    ASSERT_EQ(Span_Pool_Init(), 1);
    Span_Line a{}, b{};
    ASSERT_EQ(Span_Pool_Alloc_Chain(20, &a), 1);
    ASSERT_EQ(Span_Pool_Alloc_Chain(20, &b), 1);
    std::mt19937 rng(99);
    for (int round = 0; round < 2000; round++) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        a.nUsed = b.nUsed = 0;
        const std::vector<Random_Span> spans = Random_Spans(rng, 1 + round % 12);
        for (size_t i = 0; i + 1 < spans.size(); i++) {
            Span s = To_Span(spans[i], (int)i);
            SBuffer_Add_Span(&s, &a);
            s = To_Span(spans[i], (int)i);
            SBuffer_Add_Span(&s, &b);
        }
        Random_Span tr = spans.back();
        if (round % 2) tr.dz = 0; // the sprites' constant depth
        const std::vector<Piece> before = Live(a);
        Span t = To_Span(tr, 99);
        const int visible = SBuffer_Is_Visible(&t, &a);
        t = To_Span(tr, 99);
        const int count = SBuffer_Count_Visible(&t, &a);
        ASSERT_EQ(Live(a), before);
        t = To_Span(tr, 99);
        SBuffer_Add_Span(&t, &b);
        int kept = 0;
        for (const Piece& p : Live(b))
            if (p.tag == 99) kept += p.xe - p.xs;
        ASSERT_EQ(visible, count > 0 ? 1 : 0);
        ASSERT_EQ(count, kept) << Show(before) << " + [" << tr.xs << "," << tr.xe << ")";
    }
    Span_Pool_Free();
}

// The screen's rows remember where their last insertion landed and walk on from there;
// lines of their own walk from the first node. Spans interleaved over several rows, in
// batches as the scan converter hands them and one at a time, must leave every row of
// the screen as they leave a line of its own.
TEST(Row_Hints, ScreenRowsEndAsLinesOfTheirOwn) {
    constexpr int kRows = 6;
    ASSERT_EQ(Raster_Init(kWidth, kRows, 0), 1);
    Span_Line own[kRows] = {};
    for (Span_Line& l : own) ASSERT_EQ(Span_Pool_Alloc_Chain(20, &l), 1);
    std::mt19937 rng(4242);
    for (int round = 0; round < 400; round++) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        SBuffer_Clear();
        for (Span_Line& l : own) l.nUsed = 0;
        const std::vector<Random_Span> spans = Random_Spans(rng, 1 + round % 40);
        std::vector<Span> batch;
        std::vector<int> rows;
        auto flush = [&] {
            SBuffer_Add_Spans(batch.data(), rows.data(), (int)batch.size());
            batch.clear();
            rows.clear();
        };
        for (size_t i = 0; i < spans.size(); i++) {
            const int row = int(rng() % kRows);
            Span s = To_Span(spans[i], (int)i);
            SBuffer_Add_Span(&s, &own[row]);
            // A third of the spans go one at a time, the rest in batches of a few; a
            // batch's rows may repeat here, unlike a polygon's.
            if (rng() % 3 == 0) {
                flush();
                s = To_Span(spans[i], (int)i);
                SBuffer_Add_Span(&s, &pSBuffer[row]);
            } else {
                batch.push_back(To_Span(spans[i], (int)i));
                rows.push_back(row);
                if (rng() % 4 == 0) flush();
            }
        }
        flush();
        for (int r = 0; r < kRows; r++) {
            ASSERT_TRUE(Row_Valid(pSBuffer[r])) << "row " << r;
            ASSERT_EQ(Live(pSBuffer[r]), Live(own[r])) << "row " << r;
        }
    }
    Raster_Free();
}

// The node operations change a row behind the hints' back, and may leave it with as many
// live spans as the hint saw: the next insertion must not walk on from the old node.
struct Node_Edit {
    const char* name;
    void (*edit)(Span_Line& line);
};

Span* Live_Node(Span_Line& line, int index) {
    Span* s = line.pFirst;
    for (int i = 0; i < index; i++) s = s->pNext;
    return s;
}

const Node_Edit kNodeEdits[] = {
    {"remove the first, insert after the last",
     [](Span_Line& line) {
         SBuffer_Remove_Span(&line, line.pFirst);
         Span e = Depth_Span(60, 70, 1, 0, 4);
         SBuffer_Insert_After(&line, Live_Node(line, 1), &e);
     }},
    {"remove the first, append",
     [](Span_Line& line) {
         SBuffer_Remove_Span(&line, line.pFirst);
         Span e = Depth_Span(60, 70, 1, 0, 4);
         SBuffer_Append_Span(&line, &e);
     }},
};

TEST(Row_Hints, NodeOperationsDropThem) {
    ASSERT_EQ(Raster_Init(kWidth, 1, 0), 1);
    for (const Node_Edit& c : kNodeEdits) {
        SCOPED_TRACE(c.name);
        SBuffer_Clear();
        Span_Line own{};
        ASSERT_EQ(Span_Pool_Alloc_Chain(20, &own), 1);
        for (Span_Line* line : {&pSBuffer[0], &own}) {
            // The last span is appended: the hint is left at it, the third live span.
            for (int i = 0; i < 3; i++) {
                Span s = Depth_Span(i * 20, i * 20 + 10, 1, 0, i + 1);
                SBuffer_Add_Span(&s, line);
            }
            c.edit(*line);
            Span n = Depth_Span(45, 100, 2, 0, 5);
            SBuffer_Add_Span(&n, line);
        }
        EXPECT_TRUE(Row_Valid(pSBuffer[0]));
        EXPECT_EQ(Show(Live(pSBuffer[0])), Show({{2, 20, 30}, {3, 40, 45}, {5, 45, 100}}));
        EXPECT_EQ(Live(pSBuffer[0]), Live(own));
    }
    Raster_Free();
}

} // namespace
