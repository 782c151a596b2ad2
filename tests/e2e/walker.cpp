/*
 * Steers the player along a list of cells, one frame at a time. Each frame it reads his position
 * and facing from the view matrix, then either turns him with mouse motion or holds the forward
 * key. While he walks, it picks the clock advance so that he does not pass the target cell's
 * centre. Walker's state lives in a shared_ptr captured by the returned step, so it survives
 * between frames. The route helpers turn route-search states into cell indices.
 */
#include "tests/e2e/walker.h"
#include "game/levels.h"
#include "world/maze.h"

#include <cmath>
#include <memory>

namespace {

// Turn per pixel of mouse motion; it converts a heading error into a pixel count.
constexpr double kRadiansPerPixel = 0.0034906587;
// Distance walked per millisecond of fake clock; it converts the remaining distance into a clock
// advance.
constexpr double kUnitsPerMs = 0.15;

struct Walker {
    std::vector<int> cells;
    // Starts at 1 because the first cell is where the player already stands.
    size_t next = 1;
    SDL_Scancode forward;
    bool holding = false;
    int still = 0; // frames without progress while holding the key
    float last_x = 0, last_z = 0;

    void Hold(bool down) {
        // Key events are sent only on a change of state, so holding never repeats key-down events.
        if (down == holding) return;
        Session_Key(forward, down);
        holding = down;
    }

    // One frame of steering; true once the last cell is reached.
    bool Step(Session& s) {
        // Releasing the key and restoring the 20 ms default leaves later steps with a still
        // player.
        if (next >= cells.size()) {
            Hold(false);
            s.advance_ms = 20;
            return true;
        }
        const Matrix& m = pPlayer->mView;
        const float x = m.m[12], z = m.m[14];
        const int w = pLevel->Width;
        // A cell index becomes a centre in a row-major grid: with w 10, cell 23 gives (300, 200).
        const double tx = (cells[next] % w) * 100.0, tz = (cells[next] / w) * 100.0;
        const double dx = tx - x, dz = tz - z, dist = std::hypot(dx, dz);
        // Within 2 units counts as arrived; the next cell is aimed at on the following frame.
        if (dist < 2.0) {
            next++;
            still = 0;
            return false;
        }
        // Forward is the third row of the view; a turn to the right adds to its angle.
        double err = std::atan2(dx, dz) - std::atan2(m.m[8], m.m[10]);
        while (err > M_PI) err -= 2 * M_PI;
        while (err < -M_PI) err += 2 * M_PI;
        // Far from the target a rough heading will do: collision slides along walls.
        const double tolerance = dist > 20 ? 0.05 : 0.2;
        if (std::fabs(err) > tolerance) {
            Hold(false);
            // An error of 0.1 rad gives 0.1 / 0.0034906587 ≈ 28.6, so 29 pixels.
            int px = (int)std::lround(err / kRadiansPerPixel);
            // At most 100 pixels per frame, so a large error is turned over several frames.
            px = px > 100 ? 100 : (px < -100 ? -100 : px);
            if (px == 0) px = err > 0 ? 1 : -1;
            Platform_Move_Mouse(px, 0);
            // Short frames while turning keep the fake clock from running far ahead.
            s.advance_ms = 10;
            return false;
        }
        // Less than 0.01 units of movement while holding the key counts as no progress; 121 such
        // frames in a row fail the script.
        if (holding && std::fabs(x - last_x) + std::fabs(z - last_z) < 0.01f) {
            if (++still > 120)
                s.Fail("the player is stuck on his way to cell " + std::to_string(cells[next]));
        } else {
            still = 0;
        }
        last_x = x;
        last_z = z;
        Hold(true);
        // Never beyond the centre: the last step of a cell is cut to what is left.
        const double ms = dist / kUnitsPerMs;
        // A distance of 6 gives 40 ms; a distance of 30 gives 200 ms, clamped to 100.
        s.advance_ms = ms > 100 ? 100 : (ms < 1 ? 1 : (uint32_t)ms);
        return false;
    }
};

std::vector<int> Cells_Of(const std::vector<Route_State>& route) {
    std::vector<int> cells;
    for (const Route_State& r : route) cells.push_back(r.cell);
    return cells;
}

} // namespace

Session_Step Walk_Route(Session& s, std::vector<int> cells, SDL_Scancode forward) {
    auto w = std::make_shared<Walker>();
    w->cells = std::move(cells);
    w->forward = forward;
    // s is captured by reference, so the Session must outlive the step.
    return [&s, w] { return w->Step(s); };
}

std::vector<int> Route_Of_Loaded_Level() {
    Route_Search search(pLevel, Route_Cells(pLevel, pWorld));
    return Cells_Of(search.Collect_Then_Exit());
}

std::vector<int> Route_To_Harm_Of_Loaded_Level() {
    const std::vector<Route_Cell> cells = Route_Cells(pLevel, pWorld);
    Route_Search search(pLevel, cells);
    const int w = pLevel->Width;
    int harm = -1;
    auto next_to_harm = [&](const Route_State& st) {
        // Neighbours above, right, below and left in the row-major grid.
        const int offsets[4] = {-w, 1, w, -1};
        for (int o : offsets) {
            const int n = st.cell + o;
            if (n >= 0 && n < pLevel->nSectors && cells[n].harmful) {
                harm = n;
                return true;
            }
        }
        return false;
    };
    std::vector<int> route = Cells_Of(search.Walk({search.Start()}, next_to_harm));
    // harm was set by the predicate on the state that ended the walk. Appending it makes the route
    // end on the harmful cell; an empty route stays empty.
    if (!route.empty()) route.push_back(harm);
    return route;
}
