/*
 * Checks the live side of the particle module: creating systems from a loaded template, bursting
 * particles on a fake clock, moving, shrinking and killing them, deleting systems, and drawing
 * them through a camera. Each test loads templates through the Particles_Test fixture and creates
 * a system with the System helper. It then drives time with Step, which moves the fake clock
 * before updating, so every update sees an exact elapsed time. SetUp pins the clock at 1000 and
 * seeds the library generator, so a test can replay the draws made at birth by reseeding and
 * calling std::rand in the same order. TearDown restores the global time scale and frees the
 * raster before it clears the fake clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/clock_testing.h"
#include "particles_fixtures.h"
#include "render/raster.h"
#include "render/sbuffer.h"

namespace {

// Fixture that adds a fixed clock, a fixed random seed and a unit placement matrix to the template
// loader, with helpers to create, count and step one system.
class Live_Test : public Particles_Test {
protected:
    void SetUp() override {
        // Creation records this clock value as the last burst (checked as 1000 below), so every
        // interval is measured from here.
        Clock_Set_Fake(1000);
        // A fixed seed makes any draws that a test does not replay itself repeat from run to run.
        std::srand(7);
        Matrix_Identity(&identity);
    }
    void TearDown() override {
        // The base TearDown frees templates and live systems first, while the fake clock is still
        // set.
        Particles_Test::TearDown();
        fParticleTimeScale = 1.0f; // a failed check must not slow the tests after it
        // Called in every test, including those that never call Raster_Init.
        Raster_Free();
        Clock_Clear_Fake();
    }
    // One template of Id 1, then a system of it at the placement.
    int System(const Particles_Ini_Emitter& e, const Matrix& m, float gx = 0, float gy = 1,
               float gz = 0) {
        // Returns -2 so that a failed load is told apart from the -1 that Particles_Create_System
        // returns; the load must read exactly one template.
        if (Load({e}) != 1) return -2;
        // Gravity defaults to (0, 1, 0). The handle returned is the system's index in
        // pLiveSystems, 0 for the first.
        return Particles_Create_System(1, &m, gx, gy, gz);
    }
    int Alive(int h) const {
        int n = 0;
        // Counts the live flags over Particle_Buffer slots; with a buffer of 0 or less the loop
        // does not run.
        for (int i = 0; i < pLiveSystems[h].Particle_Buffer; i++)
            n += pLiveSystems[h].pParticles[i].bAlive;
        return n;
    }
    void Step(int h, int ms) {
        // The clock moves first, so the update measures exactly ms since the one before; an ms of
        // 0 updates at the same time again.
        Clock_Advance_Fake(ms);
        Particles_Update_System(h);
    }

    Matrix identity;
};

TEST_F(Live_Test, CreationCopiesTheTemplateAndThePlacement) {
    Particles_Ini_Emitter e;
    e.Set("Angle_Min", "90");
    e.Set("Angle_Dta", "45");
    e.Set("Allow_Gravity", "0.5");
    Matrix m;
    // Entries 1 to 16 are all distinct, so any row copied into the wrong axis shows up in the
    // checks below.
    for (int i = 0; i < 16; i++) m.m[i] = (float)(i + 1);
    // Allow_Gravity 0.5 scales the gravity passed in: (2, -4, 6) is stored as (1, -2, 3).
    ASSERT_EQ(System(e, m, 2, -4, 6), 0);
    const Particle_System& s = pLiveSystems[0];
    EXPECT_EQ(s.Id, 0);
    EXPECT_EQ(s.Name, Emitter[0].Name); // shared, not copied
    EXPECT_EQ(s.Material.pTexture, Emitter[0].Material.pTexture);
    // The template keeps degrees and the system holds radians, converted at 0.017453292 per
    // degree.
    EXPECT_EQ(s.Angle_Min, 90.0f * 0.017453292f);
    EXPECT_EQ(s.Angle_Dta, 45.0f * 0.017453292f);
    EXPECT_EQ(s.fGravity[0], 1.0f);
    EXPECT_EQ(s.fGravity[1], -2.0f);
    EXPECT_EQ(s.fGravity[2], 3.0f);
    for (int k = 0; k < 3; k++) {
        // Rows 0, 4 and 8 of the matrix become the system's x, y and z axes.
        EXPECT_EQ(s.fAxisX[k], m.m[k]);
        EXPECT_EQ(s.fAxisY[k], m.m[4 + k]);
        EXPECT_EQ(s.fAxisZ[k], m.m[8 + k]);
    }
    // The last burst starts at creation time, and no particle is born before an update.
    EXPECT_EQ(s.nLastBurst, 1000);
    EXPECT_EQ(Alive(0), 0);
    // A second system of the same template takes the next handle. An Id with no template returns
    // -1 and adds nothing, so the count stays 2.
    EXPECT_EQ(Particles_Create_System(1, &m, 0, 0, 0), 1);
    EXPECT_EQ(Particles_Create_System(2, &m, 0, 0, 0), -1);
    EXPECT_EQ(nLiveSystems, 2);
}

TEST_F(Live_Test, BirthDrawsNineRandomsInOrder) {
    Particles_Ini_Emitter e;
    e.Set("Size_Min", "4");
    e.Set("Size_Dta", "2");
    e.Set("Life_Min", "500");
    e.Set("Life_Dta", "1000");
    e.Set("Spread_Min", "-1");
    e.Set("Spread_Dta", "2");
    e.Set("Angle_Min", "10");
    e.Set("Angle_Dta", "30");
    e.Set("Vel_Min", "0.1");
    e.Set("Vel_Dta", "0.2");
    e.Set("Accel_Min", "0.001");
    e.Set("Accel_Dta", "0.002");
    e.Set("Allow_Gravity", "1");
    e.Set("Quantum", "1");
    Matrix m = identity;
    m.m[12] = 10;
    m.m[13] = 20;
    m.m[14] = 30;
    const int h = System(e, m, 0, 0.5f, 0);
    ASSERT_EQ(h, 0);
    // Reseeding to 99 on both sides lets the test take the same nine draws the birth will take, in
    // the same order.
    std::srand(99);
    std::vector<float> r;
    // Each draw is rand() % 1000 scaled by 0.001, the same formula Particles_Random is checked
    // against further down.
    for (int i = 0; i < 9; i++) r.push_back((float)(std::rand() % 1000) * 0.001f);
    std::srand(99);
    // One particle is born in this update. Its nine draws go in order to size, life, three spread
    // offsets, the turn around the axis, the cone angle, speed and acceleration.
    Step(h, 100);
    ASSERT_EQ(Alive(h), 1);
    const Particle& p = pLiveSystems[h].pParticles[0];
    // Each value is Min + draw x Dta. For example, a draw of 0.5 gives size 0.5 x 2 + 4 = 5 and
    // life (int)(0.5 x 1000 + 500) = 1000.
    const float size = r[0] * 2.0f + 4.0f;
    const int life = (int)(r[1] * 1000.0f + 500.0f);
    EXPECT_EQ(p.fSize, size);
    EXPECT_EQ(p.nLife, life);
    // The rate is negative and removes the whole birth size over 70 percent of the life.
    EXPECT_FLOAT_EQ(p.fSizeRate, (float)-(size / (life * 0.7)));
    // Each offset maps its draw onto Spread_Min + Spread_Dta x r, here -1 to 1, around the
    // placement's translation (10, 20, 30).
    for (int k = 0; k < 3; k++) EXPECT_EQ(p.fPos[k], m.m[12 + k] + (r[2 + k] * 2.0f - 1.0f));
    // phi turns once around the y axis; theta is the angle from y, between Angle_Min and Angle_Min
    // + Angle_Dta in radians.
    const float phi = r[5] * 6.2831855f;
    const float theta = r[6] * 30.0f * 0.017453292f + 10.0f * 0.017453292f;
    // Identity axes: x, y, z of the world.
    const float d[3] = {std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi)};
    const float speed = r[7] * 0.2f + 0.1f;
    const float a = r[8] * 0.002f + 0.001f;
    const float g[3] = {0.0f, 0.5f, 0.0f};
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(p.fVel[k], speed * d[k], 1e-6);
        // The acceleration points along the same direction, scaled by the speed times the
        // acceleration draw. Gravity (0, 0.5, 0) is added in full because Allow_Gravity is 1.
        EXPECT_NEAR(p.fAccel[k], a * speed * d[k] + g[k], 1e-6);
    }
    // Both stamps are the clock at the update, 1000 + 100.
    EXPECT_EQ(p.nBirth, 1100);
    EXPECT_EQ(p.nLastTime, 1100);
}

TEST_F(Live_Test, BurstsFollowTheIntervalQuantumAndBuffer) {
    // Each case lists the gaps between updates and the live count expected after each update.
    const struct {
        const char* what;
        const char *buffer, *quantum, *interval;
        std::vector<int> steps, alive;
    } cases[] = {
        {"first burst after the interval", "32", "4", "100", {99, 1, 50, 50}, {0, 4, 4, 8}},
        {"quantum 0", "32", "0", "100", {100, 100}, {0, 0}},
        {"buffer 5, quantum 8", "5", "8", "100", {100, 100, 100}, {5, 5, 5}},
        {"buffer 0", "0", "8", "10", {10, 10}, {0, 0}},
        {"buffer -3", "-3", "8", "10", {10, 10}, {0, 0}},
        {"interval 0: every update", "32", "2", "0", {0, 1, 1}, {2, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clock_Set_Fake(1000);
        Particles_Ini_Emitter e;
        e.Set("Particle_Buffer", c.buffer);
        e.Set("Quantum", c.quantum);
        e.Set("Interval", c.interval);
        e.Set("Life_Min", "100000");
        const int h = System(e, identity);
        ASSERT_EQ(h, 0);
        // Mirrors the burst rule: a burst is due once at least Interval has passed since the last
        // one. The first case bursts at 1100 and 1200 but not at 1099 or 1150.
        int now = 1000, last_burst = 1000;
        for (size_t i = 0; i < c.steps.size(); i++) {
            Step(h, c.steps[i]);
            now += c.steps[i];
            if (now - last_burst >= atoi(c.interval)) last_burst = now;
            const Particle_System& s = pLiveSystems[h];
            // Even when nothing can be born, nLastBurst still moves on at each due interval, and
            // nLastUpdate follows every update.
            EXPECT_EQ(s.Particle_Buffer > 0 ? Alive(h) : 0, c.alive[i]) << i;
            EXPECT_EQ(s.nLastBurst, last_burst) << i;
            EXPECT_EQ(s.nLastUpdate, now) << i;
        }
        // A buffer of 0 or less allocates no slots, and the search for a free slot returns null.
        if (pLiveSystems[h].Particle_Buffer <= 0) {
            EXPECT_EQ(pLiveSystems[h].pParticles, nullptr);
            EXPECT_EQ(Particles_Find_Free(&pLiveSystems[h]), nullptr);
        }
        // Frees the systems so the next case gets handle 0 again; System loads the templates anew.
        Particles_Free();
    }
}

// One burst fills the free slots from the lowest up, past the live ones between them.
TEST_F(Live_Test, ABurstFillsTheLowestFreeSlots) {
    Particles_Ini_Emitter e;
    e.Set("Particle_Buffer", "6");
    e.Set("Quantum", "3");
    e.Set("Interval", "10");
    const int h = System(e, identity);
    // Two bursts of 3, at 1010 and 1020, fill all six slots.
    Step(h, 10);
    Step(h, 10);
    ASSERT_EQ(Alive(h), 6);
    Particle* slots = pLiveSystems[h].pParticles;
    // Killing slots 1, 3 and 4 leaves gaps between the live particles at 0, 2 and 5.
    for (int i : {1, 3, 4}) slots[i].bAlive = 0;
    Step(h, 10);
    // The third burst of 3 fills exactly the three gaps, so every slot is live again.
    for (int i = 0; i < 6; i++) EXPECT_EQ(slots[i].bAlive, 1) << i;
}

TEST_F(Live_Test, ABufferAboveTheLimitMakesNoSystem) {
    Particles_Ini_Emitter e;
    // One slot over PARTICLE_BUFFER_MAX makes creation return -1 with no system added, while
    // exactly the limit is accepted.
    e.Particle_Buffer = std::to_string(PARTICLE_BUFFER_MAX + 1);
    EXPECT_EQ(System(e, identity), -1);
    EXPECT_EQ(nLiveSystems, 0);
    Particles_Free();
    e.Particle_Buffer = std::to_string(PARTICLE_BUFFER_MAX);
    EXPECT_EQ(System(e, identity), 0);
}

TEST_F(Live_Test, FreedSlotsAreReusedLowestFirst) {
    Particles_Ini_Emitter e;
    e.Set("Particle_Buffer", "3");
    e.Set("Quantum", "1");
    e.Set("Interval", "10");
    const int h = System(e, identity);
    // Three bursts of one each fill slots 0, 1 and 2.
    for (int i = 0; i < 3; i++) Step(h, 10);
    ASSERT_EQ(Alive(h), 3);
    Particle* slots = pLiveSystems[h].pParticles;
    slots[1].bAlive = 0;
    slots[2].bAlive = 0;
    // With slots 1 and 2 both free, the search returns the lower one.
    EXPECT_EQ(Particles_Find_Free(&pLiveSystems[h]), &slots[1]);
    Step(h, 10);
    EXPECT_EQ(slots[1].bAlive, 1);
    // The single birth takes slot 1 and leaves slot 2 free.
    EXPECT_EQ(slots[2].bAlive, 0);
}

TEST_F(Live_Test, ZeroLifeIsRemovedBeforeItMoves) {
    Particles_Ini_Emitter e;
    e.Set("Life_Min", "0");
    e.Set("Vel_Min", "1");
    e.Set("Quantum", "2");
    e.Set("Interval", "1000");
    const int h = System(e, identity);
    // Both particles are born at 2000 with life 0 and speed 1.
    Step(h, 1000);
    ASSERT_EQ(Alive(h), 2);
    Step(h, 10);
    // At the next update each particle is past its life and is removed before it moves, so slot 0
    // keeps its birth position at the origin.
    EXPECT_EQ(Alive(h), 0);
    for (int k = 0; k < 3; k++) EXPECT_EQ(pLiveSystems[h].pParticles[0].fPos[k], 0.0f);
}

// The cone opens around the placement's y axis, and the speed does not follow the length
// of the placement's axes.
TEST_F(Live_Test, TheConeOpensAroundThePlacementsYAxis) {
    Matrix turned = identity;
    // The turned placement has a unit y axis that points away from the world's y, so only the
    // placement's own axis can give the expected projections.
    Matrix_Rotate_Z(&turned, 0.5f);
    Matrix_Rotate_X(&turned, 0.3f);
    Matrix doubled = identity, quartered = identity;
    // Scaling the diagonal gives axes of length 2 or 0.25 that keep the world's directions.
    for (int k : {0, 5, 10}) {
        doubled.m[k] = 2.0f;
        quartered.m[k] = 0.25f;
    }
    const struct {
        const char* what;
        const Matrix* place;
        const char* angle;
        float along; // the velocity's part along the unit y axis
    } cases[] = {
        {"turned, straight along y", &turned, "0", 2.0f},
        {"turned, square to y", &turned, "90", 0.0f},
        {"axes twice as long", &doubled, "45", 2.0f * std::cos(45.0f * 0.017453292f)},
        {"axes a quarter as long", &quartered, "45", 2.0f * std::cos(45.0f * 0.017453292f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 4 of the placement is its y axis; dividing by its length gives the velocity's part
        // along the unit axis.
        const float* y = &c.place->m[4];
        const float y_length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
        Particles_Ini_Emitter e;
        e.Set("Angle_Min", c.angle);
        e.Set("Vel_Min", "2");
        e.Set("Quantum", "8");
        // Interval 0 lets an update at creation time burst all 8 particles at once.
        e.Set("Interval", "0");
        const int h = System(e, *c.place);
        Step(h, 0);
        ASSERT_EQ(Alive(h), 8);
        for (int i = 0; i < 8; i++) {
            const float* v = pLiveSystems[h].pParticles[i].fVel;
            const float along = (v[0] * y[0] + v[1] * y[1] + v[2] * y[2]) / y_length;
            // Every velocity has length 2 whatever the axis lengths are, and its part along y is 2
            // cos(angle): 2 at 0 degrees and 0 at 90.
            EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 2.0f, 1e-5) << i;
            EXPECT_NEAR(along, c.along, 1e-5) << i;
        }
        Particles_Free();
    }
}

TEST_F(Live_Test, LivesAreHeldToTheIntRange) {
    const struct {
        const char *min, *dta;
        int life;
    } cases[] = {
        {"2147483647", "0", INT32_MAX}, // 2^31 as a float: just past the range
        {"2147483647", "2147483647", INT32_MAX},
        {"2147483520", "0", 2147483520}, // the largest float below 2^31
        {"-2147483648", "0", INT32_MIN},
    };
    // A float sum at or past 2^31 comes out as INT32_MAX instead of overflowing the conversion.
    // -2^31 is exact in float and passes through unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.dta);
        Particles_Ini_Emitter e;
        e.Set("Life_Min", c.min);
        e.Set("Life_Dta", c.dta);
        e.Set("Quantum", "1");
        e.Set("Interval", "0");
        const int h = System(e, identity);
        Step(h, 0);
        EXPECT_EQ(pLiveSystems[h].pParticles[0].nLife, c.life);
        Particles_Free();
    }
}

// A time scale of s divides the lives by its integer value and slows the motion by s.
TEST_F(Live_Test, TheTimeScaleShortensLivesAndSlowsMotion) {
    const struct {
        float scale;
        int life;
        float moved; // in a step of 100 at a speed of 1
    } cases[] = {
        {1.0f, 1000, 100.0f}, {2.0f, 500, 50.0f}, {3.5f, 333, 100.0f / 3.5f}, {0.5f, 1000, 200.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Particles_Ini_Emitter e;
        e.Set("Vel_Min", "1");
        e.Set("Quantum", "1");
        e.Set("Interval", "100000");
        ASSERT_EQ(Load({e}), 1);
        // The scale is set after loading, because loading resets it to 1, as the end of the loop
        // checks.
        fParticleTimeScale = c.scale;
        const int h = Particles_Create_System(1, &identity, 0, 1, 0);
        // The one burst comes once the interval of 100000 has passed.
        Step(h, 100000);
        ASSERT_EQ(Alive(h), 1);
        const Particle& p = pLiveSystems[h].pParticles[0];
        EXPECT_EQ(p.nLife, c.life);
        Step(h, 100);
        EXPECT_FLOAT_EQ(p.fPos[1], c.moved);
        // Every start-up begins at the real pace again.
        ASSERT_EQ(Load({e}), 1);
        EXPECT_EQ(fParticleTimeScale, 1.0f);
    }
}

TEST_F(Live_Test, MotionUsesTheVelocityFromBeforeTheStep) {
    const struct {
        const char *accel, *gravity;
        float gy;
    } cases[] = {{"0", "0", 1.0f}, {"0", "0", 50.0f}, {"0", "1", 0.001f}, {"0.01", "0", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.accel) + " " + c.gravity);
        Particles_Ini_Emitter e;
        e.Set("Vel_Min", "0.5");
        e.Set("Accel_Min", c.accel);
        e.Set("Allow_Gravity", c.gravity);
        e.Set("Quantum", "1");
        e.Set("Interval", "100000");
        e.Set("Life_Min", "100000");
        const int h = System(e, identity, 0, c.gy, 0);
        // An update at creation time bursts nothing, because the interval has not passed.
        Particles_Update_System(h); // nothing yet: the interval has not passed
        Step(h, 100000 - 1);
        // The burst needs the whole interval: 99999 is one short, and the next millisecond reaches
        // it.
        Step(h, 1);
        ASSERT_EQ(Alive(h), 1);
        const Particle& p = pLiveSystems[h].pParticles[0];
        // Acceleration is Accel_Min times the speed 0.5, plus Allow_Gravity times gravity y; with
        // Accel_Min 0.01 that gives 0.005.
        const float accel = atof(c.accel) * 0.5f + atof(c.gravity) * c.gy;
        EXPECT_EQ(p.fAccel[1], accel);
        float pos = 0.0f, vel = 0.5f;
        // Position advances with the velocity held before the step, and only then does the
        // velocity take the acceleration. For example, the first step of 10 moves 10 x 0.5 = 5.
        // Exact float equality holds only in this order.
        for (int dt : {10, 20, 30}) {
            Step(h, dt);
            pos += (float)dt * vel;
            vel += (float)dt * accel;
            EXPECT_EQ(p.fPos[1], pos);
            EXPECT_EQ(p.fVel[1], vel);
        }
        Particles_Free();
    }
}

TEST_F(Live_Test, SizeShrinksFromThreeTenthsOfLifeToNothing) {
    Particles_Ini_Emitter e;
    e.Set("Size_Min", "7");
    e.Set("Life_Min", "1000");
    e.Set("Quantum", "1");
    e.Set("Interval", "100000");
    const int h = System(e, identity);
    // The clock goes straight to the end of the interval, so the one birth is at 101000 with age
    // 0.
    Clock_Set_Fake(1000 + 100000);
    Particles_Update_System(h);
    const Particle& p = pLiveSystems[h].pParticles[0];
    ASSERT_EQ(p.bAlive, 1);
    // At age 290, before three tenths of the life of 1000, the size is still whole.
    Step(h, 290);
    EXPECT_EQ(p.fSize, 7.0f);
    // Seventy steps of 10 at the rate 7 / (1000 x 0.7) = 0.01 per millisecond take away the whole
    // 7 while the particle is still live at age 990.
    for (int i = 0; i < 70; i++) Step(h, 10); // ages 300 to 990
    EXPECT_EQ(p.bAlive, 1);
    EXPECT_NEAR(p.fSize, 0.0f, 1e-4);
    Step(h, 10);
    // At age 1000 the life is spent and the particle dies.
    EXPECT_EQ(p.bAlive, 0);
}

TEST_F(Live_Test, ParticlesAgeByTheClockNotByUpdates) {
    Particles_Ini_Emitter e;
    e.Set("Life_Min", "100");
    e.Set("Life_Dta", "1000");
    e.Set("Vel_Min", "1");
    e.Set("Quantum", "16");
    e.Set("Interval", "100000");
    const int h = System(e, identity);
    Step(h, 100000);
    ASSERT_EQ(Alive(h), 16);
    // One update of 600 ages every particle by 600. Only lives above 600 survive, and each
    // survivor has moved 600 at speed 1, in whatever direction its cone gave.
    Step(h, 600);
    for (int i = 0; i < 16; i++) {
        const Particle& p = pLiveSystems[h].pParticles[i];
        EXPECT_EQ(p.bAlive, p.nLife > 600 ? 1 : 0) << i;
        if (p.bAlive) {
            EXPECT_NEAR(std::hypot(p.fPos[0], p.fPos[1], p.fPos[2]), 600.0, 1e-2);
        }
    }
}

TEST_F(Live_Test, DeletionMovesTheLastSystemIntoTheFreedSlot) {
    ASSERT_EQ(Load({Particles_Ini_Emitter{}}), 1);
    for (int i = 0; i < 5; i++) ASSERT_EQ(Particles_Create_System(1, &identity, 0, 1, 0), i);
    // The argument is matched against the systems' Ids. The first match is overwritten by the last
    // system, and the new count is returned: deleting Id 2 of five puts Id 4 at index 2 and
    // returns 4.
    EXPECT_EQ(Particles_Delete_System(2), 4);
    EXPECT_EQ(pLiveSystems[2].Id, 4);
    EXPECT_EQ(Particles_Delete_System(3), 3);
    EXPECT_EQ(Particles_Delete_System(4), 2);
    EXPECT_EQ(pLiveSystems[0].Id, 0);
    EXPECT_EQ(pLiveSystems[1].Id, 1);
    // Unknown Ids, including negative ones, change nothing and return the current count.
    EXPECT_EQ(Particles_Delete_System(7), 2);
    EXPECT_EQ(Particles_Delete_System(-1), 2);
    EXPECT_EQ(Particles_Delete_System(1), 1);
    EXPECT_EQ(Particles_Delete_System(0), 0);
    // Removing the last system frees the table, and deleting from an empty table returns 0.
    EXPECT_EQ(pLiveSystems, nullptr);
    EXPECT_EQ(Particles_Delete_System(0), 0);

    for (int i = 0; i < 3; i++) ASSERT_EQ(Particles_Create_System(1, &identity, 0, 1, 0), i);
    // Deleting Id 0 of three moves Id 2 into index 0.
    EXPECT_EQ(Particles_Delete_System(0), 2);
    EXPECT_EQ(pLiveSystems[0].Id, 2);
    // Handle 2 no longer reaches its system by index; a new system repeats the Id.
    Clock_Advance_Fake(1000);
    // Update and draw take an index, not an Id. Index 2 is past the two-entry table, so nothing
    // changes: nLastUpdate stays 0 and drawing returns 0.
    Particles_Update_System(2);
    EXPECT_EQ(pLiveSystems[0].nLastUpdate, 0);
    std::vector<uint32_t> frame(64 * 48);
    EXPECT_EQ(Particles_Draw_System(2, frame.data(), &identity), 0);
    // The new system's Id is its index, 2, which repeats the Id of the system now at index 0.
    EXPECT_EQ(Particles_Create_System(1, &identity, 0, 1, 0), 2);
    EXPECT_EQ(Particles_Delete_System(2), 2); // the first with that Id: the moved one
    EXPECT_EQ(pLiveSystems[0].Id, 2);
    EXPECT_EQ(pLiveSystems[1].Id, 1);
}

TEST_F(Live_Test, HandlesOutsideTheTableDoNothing) {
    ASSERT_EQ(Load({Particles_Ini_Emitter{}}), 1);
    std::vector<uint32_t> frame(64 * 48);
    // With no system yet, drawing handle 0 returns 0 and updating it does nothing.
    EXPECT_EQ(Particles_Draw_System(0, frame.data(), &identity), 0);
    Particles_Update_System(0);
    ASSERT_EQ(Particles_Create_System(1, &identity, 0, 1, 0), 0);
    // Negative handles and those at or past the count are ignored by update and draw alike.
    for (int h : {-1, 1, 6, -100000}) {
        Particles_Update_System(h);
        EXPECT_EQ(Particles_Draw_System(h, frame.data(), &identity), 0) << h;
    }
    // A handle inside the table draws and returns 1.
    EXPECT_EQ(Particles_Draw_System(0, frame.data(), &identity), 1);
    EXPECT_EQ(Particles_Find_Free(nullptr), nullptr);
}

TEST_F(Live_Test, RandomIsTheLibrarysGeneratorModulo1000) {
    std::srand(3);
    std::vector<int> want;
    for (int i = 0; i < 50; i++) want.push_back(std::rand() % 1000);
    std::srand(3);
    for (int i = 0; i < 50; i++) {
        const float r = Particles_Random();
        // Every value is rand() % 1000 times 0.001, so it lies in [0, 0.999] in steps of 0.001.
        EXPECT_EQ(r, (float)want[i] * 0.001f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 0.999f);
    }
}

// One particle at a time that stays where it is born, size 20, for as long as a test runs.
Particles_Ini_Emitter Still_Sprite() {
    Particles_Ini_Emitter e;
    e.Set("Vel_Min", "0");
    e.Set("Size_Min", "20");
    e.Set("Quantum", "1");
    e.Set("Interval", "0");
    e.Set("Life_Min", "100000");
    return e;
}

TEST_F(Live_Test, ParticlesAreDrawnThroughTheInverseCamera) {
    ASSERT_EQ(Raster_Init(64, 48, 0), 1);
    const Particles_Ini_Emitter e = Still_Sprite();
    // The system stands 50 in front of a camera that is moved and turned.
    Matrix camera = identity;
    Matrix_Rotate_Y(&camera, 0.7f);
    Matrix_Translate(&camera, 100, -20, 300);
    Matrix place = identity;
    // The translation is the camera's position plus 50 along the camera's z row, so the particle
    // sits on the view axis whatever the camera's turn.
    for (int k = 0; k < 3; k++) place.m[12 + k] = camera.m[12 + k] + 50.0f * camera.m[8 + k];
    const int h = System(e, place);
    Particles_Update_System(h);
    ASSERT_EQ(Alive(h), 1);
    std::vector<uint32_t> frame(64 * 48, 0);
    SBuffer_Clear();
    EXPECT_EQ(Particles_Draw_System(h, frame.data(), &camera), 1);
    // fProjection x 20 / 50 = 7.9 pixels around the centre (32, 24).
    int count = 0, sx = 0, sy = 0;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            if (frame[y * 64 + x]) {
                count++;
                sx += x;
                sy += y;
            }
    ASSERT_GT(count, 0);
    EXPECT_LE(count, 64);
    // The lit pixels centre on the middle of the 64 by 48 frame, between columns 31 and 32 and
    // rows 23 and 24.
    EXPECT_NEAR((double)sx / count, 31.5, 1.0);
    EXPECT_NEAR((double)sy / count, 23.5, 1.0);
    // Behind the camera nothing is drawn.
    pLiveSystems[h].pParticles[0].fPos[0] -= 100.0f * camera.m[8];
    pLiveSystems[h].pParticles[0].fPos[1] -= 100.0f * camera.m[9];
    pLiveSystems[h].pParticles[0].fPos[2] -= 100.0f * camera.m[10];
    frame.assign(64 * 48, 0);
    EXPECT_EQ(Particles_Draw_System(h, frame.data(), &camera), 1);
    // Drawing still reports 1, but no pixel is lit.
    for (uint32_t p : frame) ASSERT_EQ(p, 0u);
}

// One particle 50 in front of the origin, drawn by cameras and at sizes of the table.
TEST_F(Live_Test, TheSpriteTakesThePresentSizeAndASingularCameraSeesNothing) {
    ASSERT_EQ(Raster_Init(64, 48, 0), 1);
    const Particles_Ini_Emitter e = Still_Sprite();
    Matrix place = identity;
    place.m[14] = 50.0f;
    const int h = System(e, place);
    Particles_Update_System(h);
    ASSERT_EQ(Alive(h), 1);
    Matrix zero;
    // An all-zero camera and one with no depth axis are both singular. Drawing through either
    // still returns 1 but lights nothing.
    std::memset(&zero, 0, sizeof zero);
    Matrix flat = identity; // no depth axis
    flat.m[10] = 0.0f;
    // The bounds on lit pixels follow the size squared: about 8 pixels across at size 20 lights at
    // most 64, size 10 at most 15, and size 40 needs more than 64.
    const struct {
        const char* what;
        const Matrix* camera;
        float size;
        int min, max; // pixels lit
    } cases[] = {
        {"size 20", &identity, 20.0f, 16, 64},        {"shrunk to 10", &identity, 10.0f, 4, 15},
        {"shrunk to nothing", &identity, 0.0f, 0, 0}, {"grown to 40", &identity, 40.0f, 65, 256},
        {"zero camera", &zero, 20.0f, 0, 0},          {"flat camera", &flat, 20.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the present fSize changes between cases, so the sprite drawn follows it and not the
        // birth size.
        pLiveSystems[h].pParticles[0].fSize = c.size;
        std::vector<uint32_t> frame(64 * 48, 0);
        SBuffer_Clear();
        EXPECT_EQ(Particles_Draw_System(h, frame.data(), c.camera), 1);
        int count = 0;
        for (uint32_t p : frame) count += p != 0;
        EXPECT_GE(count, c.min);
        EXPECT_LE(count, c.max);
    }
}

} // namespace
