// The magnetometer fit: grid cell ids and their neighbours near both ends
// of the index range, eviction when the grid is full, the sphere through
// four points and the sets that define none, the consensus boundary, too few
// cells for a fit, reproducible fits from a seed, and the ellipsoid refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "fusion/EllipsoidModel.h"
#include "fusion/Ransac.h"
#include "fusion/SphereModel.h"

using Vec = irr::core::vector3d<double>;

namespace {
unsigned int idOf(unsigned int x, unsigned int y, unsigned int z) { return (x << 20) | (y << 10) | z; }

// A point on the sphere at the given angles (degrees).
Vec onSphere(const Vec& centre, double radius, double azimuthDeg, double elevationDeg) {
    const double a = azimuthDeg * M_PI / 180.0, e = elevationDeg * M_PI / 180.0;
    return centre + Vec(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)) * radius;
}
} // namespace

TEST(Ransac, CellIds) {
    Ransac r(10.0, 100, 1);
    const double cell = r.getCellSize();
    EXPECT_NEAR(cell * std::sqrt(3.0), 10.0, 1e-12) << "a cell's diagonal is the resolution";
    const struct {
        Vec sample;
        unsigned int id;
        const char* what;
    } cases[] = {
        {Vec(0, 0, 0), idOf(1023, 1023, 1023), "around zero: index 1023"},
        {Vec(cell * 0.99, -cell * 0.99, 0), idOf(1023, 1023, 1023), "within one cell of zero either way"},
        {Vec(cell * 1.01, 0, 0), idOf(0, 1023, 1023), "one cell up: index 0"},
        {Vec(-cell * 1.01, 0, 0), idOf(1022, 1023, 1023), "one cell down: index 1022"},
        {Vec(0, cell * 2.5, -cell * 2.5), idOf(1023, 1, 1021), "y and z"},
        {Vec(0, 0, cell * 100.5), idOf(1023, 1023, 99), "far out"},
    };
    for (const auto& c : cases) EXPECT_EQ(r.calcId(c.sample), c.id) << c.what;
}

TEST(Ransac, NeighbourIdsWrapWithinTheirTenBits) {
    Ransac r(10.0, 100, 1);
    const struct {
        unsigned int x, y, z;
        std::vector<unsigned int> xs; // the x indices of the neighbours, in order
    } cases[] = {
        {500, 500, 500, {498, 499, 500, 501, 502}},
        {1023, 0, 1, {1021, 1022, 1023, 0, 1}},  // around zero: 1023 and 0 are neighbours
        {0, 1023, 1022, {1022, 1023, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        const unsigned int id = idOf(c.x, c.y, c.z);
        r.calcNeighborGridIds(id);
        const unsigned int* n = r.getNeighbourIds();
        std::set<unsigned int> distinct(n, n + 124);
        EXPECT_EQ(distinct.size(), 124u);
        EXPECT_EQ(distinct.count(id), 0u) << "the cell itself is not its neighbour";
        for (int i = 0; i < 124; ++i) {
            EXPECT_LE(n[i], 0x3FFFFFFFu) << "no index spills into the next one";
            const unsigned int nx = n[i] >> 20, ny = (n[i] >> 10) & 0x3FF, nz = n[i] & 0x3FF;
            auto near = [](unsigned int a, unsigned int b) { return std::min((a - b) & 0x3FF, (b - a) & 0x3FF) <= 2; };
            EXPECT_TRUE(near(nx, c.x) && near(ny, c.y) && near(nz, c.z)) << i;
        }
        EXPECT_EQ(n[0], idOf(c.xs[0], (c.y - 2) & 0x3FF, (c.z - 2) & 0x3FF)) << "x outermost, then y, then z";
        EXPECT_EQ(n[123], idOf(c.xs[4], (c.y + 2) & 0x3FF, (c.z + 2) & 0x3FF));
        EXPECT_EQ(n[1], idOf(c.xs[0], (c.y - 2) & 0x3FF, (c.z - 1) & 0x3FF));
        EXPECT_EQ(n[62], idOf(c.xs[2], c.y, (c.z + 1) & 0x3FF)) << "the cell itself skipped";
    }
    // Around zero the grid's neighbours are the space's: a sample just above
    // zero and one just below lie in neighbouring cells.
    r.calcNeighborGridIds(r.calcId(Vec(0.1, 0.1, 0.1)));
    const unsigned int* n = r.getNeighbourIds();
    EXPECT_NE(std::find(n, n + 124, r.calcId(Vec(-6, 6, -6))), n + 124);
}

TEST(Ransac, SameCellReplacesAndBecomesTheNewest) {
    Ransac r(10.0, 100, 1);
    r.addSample(Vec(1, 1, 1));
    r.addSample(Vec(50, 0, 0));
    r.addSample(Vec(2, 2, 2));
    EXPECT_EQ(r.getCellCount(), 2u);
    EXPECT_EQ(r.getAgeList().back(), r.calcId(Vec(1, 1, 1)));
    EXPECT_EQ(r.getMeasurements(), (std::vector<Vec>{Vec(50, 0, 0), Vec(2, 2, 2)})) << "ascending cell ids";
}

TEST(Ransac, EvictsTheNearestWithinTheResolutionElseTheOldest) {
    // 100 samples in a row along x, one per 12 units: no two within 10.
    auto full = [] {
        Ransac r(10.0, 100, 1);
        for (int i = 0; i < 100; ++i) r.addSample(Vec(100.0 + 12.0 * i, 0.5, 0.5));
        return r;
    };
    const struct {
        Vec sample;
        Vec evicted;
        const char* what;
    } cases[] = {
        {Vec(100.0 + 12.0 * 50, 0.5, 6.0), Vec(100.0 + 12.0 * 50, 0.5, 0.5), "a neighbour 5.5 away"},
        {Vec(100.0 + 12.0 * 50 + 4.0, 0.5, 6.0), Vec(100.0 + 12.0 * 50, 0.5, 0.5), "the nearer of two within 10"},
        {Vec(100.0 + 12.0 * 50, 0.5, 12.0), Vec(100.0, 0.5, 0.5), "none within 10: the oldest"},
        {Vec(-500, -500, -500), Vec(100.0, 0.5, 0.5), "far from all: the oldest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ransac r = full();
        ASSERT_EQ(r.getCellCount(), 100u);
        ASSERT_NE(r.calcId(c.sample), r.calcId(c.evicted));
        r.addSample(c.sample);
        EXPECT_EQ(r.getCellCount(), 100u);
        const std::vector<Vec> kept = r.getMeasurements();
        EXPECT_EQ(kept.size(), 100u);
        EXPECT_EQ(std::count(kept.begin(), kept.end(), c.evicted), 0);
        EXPECT_EQ(std::count(kept.begin(), kept.end(), c.sample), 1);
    }
}

TEST(Ransac, IgnoresSamplesThatAreNotFinite) {
    Ransac r(10.0, 100, 1);
    r.addSample(Vec(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    r.addSample(Vec(0, std::numeric_limits<double>::infinity(), 0));
    EXPECT_EQ(r.getCellCount(), 0u);
    EXPECT_TRUE(r.getMeasurements().empty());
}

TEST(SphereModel, FourPointsAndTheSetsThatDefineNoSphere) {
    const Vec c(3, -2, 5);
    const struct {
        std::vector<Vec> points;
        bool fits;
        Vec centre;
        double radius;
        const char* what;
    } cases[] = {
        {{onSphere(c, 40, 0, 0), onSphere(c, 40, 100, 20), onSphere(c, 40, 200, -30), onSphere(c, 40, 300, 60)},
         true, c, 40, "four points on a sphere"},
        {{onSphere(Vec(), 40, 0, 0), onSphere(Vec(), 40, 90, 0), onSphere(Vec(), 40, 180, 0), onSphere(Vec(), 40, 45, 50)},
         true, Vec(), 40, "a circle whose centre is the origin is a valid set"},
        {{onSphere(c, 40, 0, 0), onSphere(c, 40, 0, 0), onSphere(c, 40, 200, -30), onSphere(c, 40, 300, 60)},
         false, Vec(), 0, "the first two coincide"},
        {{Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2), Vec(5, -3, 4)}, false, Vec(), 0, "three on one line"},
        {{onSphere(c, 40, 0, 0), onSphere(c, 40, 80, 0), onSphere(c, 40, 170, 0), onSphere(c, 40, 260, 0)}, false,
         Vec(), 0, "four on one plane (a level turn's circle)"},
        {{Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 10, 0), Vec(10, 10, 0)}, false, Vec(), 0, "a square"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SphereModel m;
        std::vector<Vec> points = k.points;
        testing::internal::CaptureStdout();
        EXPECT_EQ(m.calculateParameters(&points), k.fits);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.empty(), k.fits) << said;
        EXPECT_NEAR((m.getCentre() - k.centre).getLength(), 0.0, 1e-9);
        EXPECT_NEAR(m.getRadius(), k.radius, 1e-9);
        EXPECT_TRUE(std::isfinite(m.getCentre().X) && std::isfinite(m.getCentre().Y) && std::isfinite(m.getCentre().Z));
    }
    // A failed fit leaves the previous sphere.
    SphereModel m;
    std::vector<Vec> good = {onSphere(c, 40, 0, 0), onSphere(c, 40, 100, 20), onSphere(c, 40, 200, -30),
                             onSphere(c, 40, 300, 60)};
    ASSERT_TRUE(m.calculateParameters(&good));
    std::vector<Vec> flat = {Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 10, 0), Vec(10, 10, 0)};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m.calculateParameters(&flat));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("No sphere through points on one plane", 0), 0u);
    EXPECT_NEAR((m.getCentre() - c).getLength(), 0.0, 1e-9);
    EXPECT_NEAR(m.getRadius(), 40.0, 1e-9);
}

TEST(SphereModel, ConsensusBandIsStrict) {
    SphereModel m;
    std::vector<Vec> points = {Vec(40, 0, 0), Vec(-40, 0, 0), Vec(0, 40, 0), Vec(0, 0, 40)};
    ASSERT_TRUE(m.calculateParameters(&points));
    ASSERT_EQ(m.getRadius(), 40.0);
    const struct {
        Vec p;
        bool inside;
    } cases[] = {{Vec(41, 0, 0), false}, {Vec(39, 0, 0), false}, {Vec(0, 40.999, 0), true}, {Vec(0, 0, -39.001), true}};
    for (const auto& c : cases) EXPECT_EQ(m.isInsideConsensusSet(c.p, 1.0), c.inside) << c.p.X << c.p.Y << c.p.Z;
}

TEST(Ransac, TooFewCellsForAFit) {
    Ransac r(10.0, 100, 1);
    for (const Vec& p : {Vec(40, 0, 0), Vec(0, 40, 0), Vec(0, 0, 40)}) r.addSample(p);
    SphereModel m;
    EXPECT_TRUE(r.detectModel(&m, 1.0, 100).empty());
    EXPECT_EQ(m.getRadius(), 0.0);
    EXPECT_EQ(m.getCentre(), Vec());
    EXPECT_TRUE(Ransac(10.0, 100, 1).getMeasurements().empty());
}

TEST(Ransac, FindsTheSphereAmongOutliersAndASeedReproducesTheFit) {
    const Vec c(8, -5, 12);
    auto filled = [&c](uint32_t seed) {
        Ransac r(10.0, 100, seed);
        for (int i = 0; i < 60; ++i) r.addSample(onSphere(c, 48, i * 37.0, -70.0 + (i * 23) % 140));
        for (int i = 0; i < 15; ++i) r.addSample(Vec(200.0 + 20 * i, -150.0, 90.0 - 15 * i)); // far off
        return r;
    };
    Ransac a = filled(7), b = filled(7);
    SphereModel ma, mb;
    const std::vector<Vec> setA = a.detectModel(&ma, 1.0, 100), setB = b.detectModel(&mb, 1.0, 100);
    ASSERT_EQ(setA.size(), 4u);
    EXPECT_EQ(setA, setB) << "the same seed, the same fit";
    EXPECT_EQ(ma.getCentre(), mb.getCentre());
    EXPECT_NEAR((ma.getCentre() - c).getLength(), 0.0, 1e-6);
    EXPECT_NEAR(ma.getRadius(), 48.0, 1e-6);
    for (const Vec& p : setA) EXPECT_TRUE(ma.isInsideConsensusSet(p, 1.0));
}

TEST(Ransac, NoSuccessfulDrawKeepsTheModel) {
    // Every sample on one plane: no draw defines a sphere.
    Ransac r(10.0, 100, 3);
    for (int i = 0; i < 20; ++i) r.addSample(onSphere(Vec(), 48, i * 18.0, 0.0));
    SphereModel m;
    testing::internal::CaptureStdout();
    const std::vector<Vec> set = r.detectModel(&m, 1.0, 20);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(set, std::vector<Vec>(4, Vec()));
    EXPECT_EQ(m.getRadius(), 0.0);
    EXPECT_EQ(m.getCentre(), Vec());
}

TEST(EllipsoidModel, MapsToTheUnitSphereAndRefinesASphereTowardTheEllipsoid) {
    const Vec centre(8, -5, 12), radii(52, 46, 48);
    std::vector<Vec> samples;
    for (int i = 0; i < 200; ++i) {
        const double a = i * 37.0 * M_PI / 180.0, e = (-80.0 + (i * 29) % 160) * M_PI / 180.0;
        samples.push_back(centre + Vec(radii.X * std::cos(e) * std::cos(a), radii.Y * std::sin(e),
                                       radii.Z * std::cos(e) * std::sin(a)));
    }
    // The sphere of the mean radius about a centre a little off.
    SphereModel sphere;
    const Vec guess = centre + Vec(1.5, -1.0, 0.5);
    std::vector<Vec> four = {onSphere(guess, 48, 0, 0), onSphere(guess, 48, 100, 20), onSphere(guess, 48, 200, -30),
                             onSphere(guess, 48, 300, 60)};
    ASSERT_TRUE(sphere.calculateParameters(&four));
    const EllipsoidModel none(sphere, samples, 0, 0.2);
    EXPECT_EQ(none.getCentre(), sphere.getCentre());
    EXPECT_EQ(none.getRadii(), Vec(sphere.getRadius(), sphere.getRadius(), sphere.getRadius()));
    EXPECT_EQ(none.evaluateCosts({}), 0.0);
    const Vec p = sphere.getCentre() + Vec(sphere.getRadius() * 2, 0, 0);
    EXPECT_NEAR(none.transformToUnitSphere(p).X, 2.0, 1e-12);
    EXPECT_NEAR(none.evaluateCosts({p, sphere.getCentre()}), (2.0 - 1.0) + (0.0 - 1.0), 1e-12) << "signed";

    const EllipsoidModel refined(sphere, samples, 2000, 0.2);
    auto squared = [&samples](const EllipsoidModel& m) {
        double sum = 0.0;
        for (const Vec& s : samples) sum += std::pow(m.transformToUnitSphere(s).getLength() - 1.0, 2);
        return sum;
    };
    EXPECT_LT(squared(refined), 0.25 * squared(none));
    EXPECT_LT((refined.getRadii() - radii).getLength(), 0.5 * (none.getRadii() - radii).getLength());
    EXPECT_LT((refined.getCentre() - centre).getLength(), 0.5 * (none.getCentre() - centre).getLength());
}
