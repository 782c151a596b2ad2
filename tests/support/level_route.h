// Routes through a built level as a player walks them: read from the placed objects'
// own values, a breadth-first search over (cell, pickups taken, doors opened), where a
// locked door opens from its neighbour when a key of its kind is held (the key is used
// up), spikes and the exit (unless it is the goal) are walked round.
#pragma once

#include "models/model.h"
#include "world/maze.h"
#include "world/object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

// How the object logic treats a cell.
struct Route_Cell {
    bool wall = false;
    bool exit = false;
    bool harmful = false; // takes health every frame spent on it
    bool blocks = false;  // its current model blocks the way
    bool opens = false;   // a door that opens when the player comes near
    bool points = false;  // a pickup that gives points
    int lock = -1;        // key kind 0..2 it needs first, or -1
    int key = -1;         // key kind 0..2 it gives, or -1
};

inline std::vector<Route_Cell> Route_Cells(const Maze* maze, const Model* world) {
    std::vector<Route_Cell> cells(maze->nSectors);
    for (int i = 0; i < maze->nSectors; i++) {
        Route_Cell& c = cells[i];
        c.wall = maze->szCells[i] == '#';
        if (maze->pCellObject[i] < 0) continue;
        const Object& o = world->pObjects[maze->pCellObject[i]];
        if (o.Animation == ANIM_PICKED) continue;
        const int j = o.nToModel;
        c.blocks = o.Behaviour[o.nFromModel] == BEHAVIOUR_BLOCK_WAY;
        c.exit = o.Behaviour[j] == BEHAVIOUR_ENDLEVEL;
        c.harmful = o.Behaviour[j] != BEHAVIOUR_PICKUP && o.Healthpoints[j] < 0;
        if (o.Behaviour[j] == BEHAVIOUR_PICKUP) {
            c.key = o.Keypoints[j] == 4    ? 0
                    : o.Keypoints[j] == 8  ? 1
                    : o.Keypoints[j] == 16 ? 2
                                           : -1;
            c.points = o.Points[j] > 0;
        }
        c.lock = o.Animation == ANIM_KEY_1   ? 0
                 : o.Animation == ANIM_KEY_2 ? 1
                 : o.Animation == ANIM_KEY_3 ? 2
                                             : -1;
        // An on/off object opens when one of its models lets the player through.
        bool passable_model = false;
        for (int m = 0; m < o.Model_Num; m++)
            passable_model |= o.Behaviour[m] != BEHAVIOUR_BLOCK_WAY;
        c.opens = (o.Animation == ANIM_ON_OFF || c.lock >= 0) && passable_model;
    }
    return cells;
}

// Where a walk stands: its cell, the pickups taken and the doors opened (bit i for the
// i-th pickup or door cell in cell order).
struct Route_State {
    int cell;
    uint32_t taken = 0;
    uint32_t opened = 0;
    auto Key() const { return std::tie(cell, taken, opened); }
    bool operator<(const Route_State& o) const { return Key() < o.Key(); }
};

struct Route_Search {
    const Maze* maze;
    std::vector<Route_Cell> cells;
    std::vector<int> pickups, doors; // cell indices
    bool take_keys = true;

    Route_Search(const Maze* m, std::vector<Route_Cell> c) : maze(m), cells(std::move(c)) {
        for (int i = 0; i < maze->nSectors; i++) {
            if (cells[i].key >= 0 || cells[i].points) pickups.push_back(i);
            if (cells[i].opens) doors.push_back(i);
        }
    }

    int Start() const { return int(maze->Start_Y) * maze->Width + int(maze->Start_X); }

    int Held(const Route_State& s, int kind) const {
        int n = 0;
        for (size_t k = 0; k < pickups.size(); k++)
            n += (s.taken >> k & 1) && cells[pickups[k]].key == kind;
        for (size_t d = 0; d < doors.size(); d++)
            n -= (s.opened >> d & 1) && cells[doors[d]].lock == kind;
        return n;
    }

    // The shortest walk from `from` to a state the goal accepts, both ends included;
    // empty when there is none.
    std::vector<Route_State> Walk(Route_State from,
                                  const std::function<bool(const Route_State&)>& goal) const {
        std::map<Route_State, Route_State> parent{{from, from}};
        std::deque<Route_State> queue{from};
        while (!queue.empty()) {
            const Route_State s = queue.front();
            queue.pop_front();
            if (goal(s)) {
                std::vector<Route_State> walk{s};
                while (walk.back().Key() != from.Key()) walk.push_back(parent.at(walk.back()));
                return {walk.rbegin(), walk.rend()};
            }
            if (cells[s.cell].exit) continue; // stepping on it ends the level
            const int x = s.cell % maze->Width, y = s.cell / maze->Width;
            const int step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto& d : step) {
                const int nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= maze->Width || ny >= maze->Height) continue;
                const int n = ny * maze->Width + nx;
                const Route_Cell& c = cells[n];
                if (c.wall || c.harmful) continue;
                Route_State next{n, s.taken, s.opened};
                if (c.blocks) {
                    size_t door = 0;
                    while (door < doors.size() && doors[door] != n) door++;
                    if (door == doors.size()) continue; // blocks for good
                    if (!(s.opened >> door & 1)) {
                        if (c.lock >= 0 && Held(s, c.lock) <= 0) continue;
                        next.opened |= 1u << door;
                    }
                }
                for (size_t k = 0; k < pickups.size(); k++)
                    if (pickups[k] == n && (take_keys || cells[n].key < 0)) next.taken |= 1u << k;
                if (parent.emplace(next, s).second) queue.push_back(next);
            }
        }
        return {};
    }

    std::vector<Route_State> To_Exit(Route_State from) const {
        return Walk(from, [&](const Route_State& s) { return cells[s.cell].exit; });
    }

    // From the start to every pickup it can reach, nearest first, then to the exit.
    std::vector<Route_State> Collect_Then_Exit() const {
        std::vector<Route_State> route{{Start()}};
        for (;;) {
            const uint32_t had = route.back().taken;
            std::vector<Route_State> leg = Walk(route.back(), [&](const Route_State& s) {
                return (s.taken & ~had) != 0 && !To_Exit(s).empty();
            });
            if (leg.empty()) break;
            route.insert(route.end(), leg.begin() + 1, leg.end());
        }
        std::vector<Route_State> last = To_Exit(route.back());
        if (last.empty()) return {};
        route.insert(route.end(), last.begin() + 1, last.end());
        return route;
    }
};
