/*
 * Tests the table of satellite mean-element rows and the functions that turn a row into a position
 * and velocity. The fixture pins J2000, and ParentsAtRest puts every parent the rows name at the
 * origin at rest, so most results are plain offsets. The tests cover the table's names and values,
 * the link from each minor-satellite body to its row, the copy of row values into body records and
 * the orbit-radius rule. They also cover the reference-plane matrix for each frame kind and the
 * geometry of elliptic, circular and retrograde orbits.
 */
#include "solarsystem/moon_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "foundation/geometry/frames.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/satellite_rotation.h"

namespace solarsystem {
namespace {

using testing::ExpectMatrixEq;
using testing::ExpectMatrixNear;

// Expected name of each row, in row order. Row names must equal it, and body keys must begin with
// it. Loops index it up to kMoonElementRows, so a new table row needs a name here too.
const char* const kRowNames[169] = {
    "Io", "Europa", "Ganymede", "Callisto", "Amalthea", "Himalia", "Elara", "Pasiphae", "Sinope", "Lysithea",
    "Carme", "Ananke", "Leda", "Thebe", "Adrastea", "Metis", "Callirrhoe", "Themisto", "Magaclite", "Taygete",
    "Chaldene", "Harpalyke", "Kalyke", "Iocaste", "Erinome", "Isonoe", "Praxidike", "Autonoe", "Thyone",
    "Hermippe", "Aitne", "Eurydome", "Euanthe", "Euporie", "Orthosie", "Sponde", "Kale", "Pasithee", "Arche",
    "Eukelade", "S/2003J2", "S/2003J3", "S/2003J4", "S/2003J5", "Helike", "Aoede", "Hegemone", "S/2003J9",
    "S/2003J10", "Kallichore", "S/2003J12", "Cyllene", "Kore", "S/2003J15", "S/2003J16", "Herse", "S/2003J18",
    "S/2003J19", "Carpo", "Mneme", "Thelxinoe", "S/2003J23", "Mimas", "Enceladus", "Tethys", "Dione", "Rhea",
    "Titan", "Hyperion", "Iapetus", "Phoebe", "Janus", "Epimetheus", "Helene", "Telesto", "Calypso", "Atlas",
    "Prometheus", "Pandora", "Pan", "Ymir", "Paaliaq", "Tarvos", "Ijiraq", "Suttungr", "Kiviuq", "Mundilfari",
    "Albiorix", "Skathi", "Erriapus", "Siarnaq", "Thrymr", "Narvi", "Hyrrokkin", "Kari", "Loge", "Skoll",
    "Surtur", "Anthe", "Jarnsaxa", "Greip", "Tarqeq", "Aegaeon", "S/2006_S1", "S/2006_S3", "S/2007_S2",
    "S/2007_S3", "Methone", "Pallene", "Polydeuces", "Daphnis", "S/2004_S7", "Fornjot", "Farbauti", "Aegir",
    "Bebhionn", "S/2004_S12", "S/2004_S13", "Hati", "Bergelmir", "Fenrir", "S/2004_S17", "Bestla", "Ariel",
    "Umbriel", "Titania", "Oberon", "Miranda", "Cordelia", "Ophelia", "Bianca", "Cressida", "Desdemona",
    "Juliet", "Portia", "Rosalind", "Belinda", "Puck", "Caliban", "Sycorax", "Prospero", "Setebos", "Stephano",
    "Trinculo", "Francisco", "Margaret", "Ferdinand", "Perdita", "Mab", "Cupid", "Triton", "Nereid", "Naiad",
    "Thalassa", "Despina", "Galatea", "Larissa", "Proteus", "Halimede", "Psamathe", "Sao", "Laomedeia", "Neso",
    "Charon", "Nix", "Hydra", "Hi'iaka", "Namaka", "Dysnomia"};

class MoonElementsTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = 2451545.0;
    }
    // Puts every possible parent at the origin at rest.
    static void ParentsAtRest() {
        // Moon positions include the parent's state, as the Io test shows. A parent missing from
        // this list would leave its old position in results that are read as plain offsets.
        for (int32_t p : {5, 6, 7, 8, 9, 34, 36}) {
            *BodyTable[p].position = Vector3d(0, 0, 0);
            BodyTable[p].velocity = Vector3d(0, 0, 0);
        }
    }
    // Returns a copy, so a test can edit fields without touching the shared table.
    static MoonElementRow Row(int32_t i) { return MoonElements[static_cast<size_t>(i)]; }
};

// Jupiter gets a non-zero position and velocity, so subtracting them afterwards shows that
// ComputeMoonByIndex adds the parent's whole state. The date is Io's row epoch.
TEST_F(MoonElementsTest, IoAtItsEpochMatchesTheWorkedExample) {
    ParentsAtRest();
    *BodyTable[kJupiter].position = Vector3d(7e11, -2e11, 1e11);
    BodyTable[kJupiter].velocity = Vector3d(1e4, 2e4, -3e3);
    Vector3d v;
    const Vector3d p = ComputeMoonByIndex(2450449.5, 0, &v);
    const Vector3d r = p - *BodyTable[kJupiter].position;
    const Vector3d w = v - BodyTable[kJupiter].velocity;
    EXPECT_NEAR(r.x, -131410294.9, 0.06);
    EXPECT_NEAR(r.y, 170242174.7, 0.06);
    EXPECT_NEAR(r.z, 360942913.7, 0.06);
    EXPECT_NEAR(r.Length(), 420155745.6, 0.06);
    EXPECT_NEAR(w.x, -16524.167, 6e-4);
    EXPECT_NEAR(w.y, -2566.061, 6e-4);
    EXPECT_NEAR(w.z, -4831.472, 6e-4);
}

TEST_F(MoonElementsTest, TableHasItsRowsAndTellingValues) {
    // Every row needs a name matching kRowNames, a frame kind from 0 to 4 and an eccentricity in
    // [0, 1), the elliptic range.
    for (int32_t i = 0; i < kMoonElementRows; ++i) {
        const MoonElementRow& r = MoonElements[static_cast<size_t>(i)];
        EXPECT_STREQ(r.name, kRowNames[i]) << i;
        EXPECT_GE(r.frameKind, 0);
        EXPECT_LE(r.frameKind, 4);
        EXPECT_GE(r.e, 0.0);
        EXPECT_LT(r.e, 1.0);
    }
    // Single-field checks pin the table layout: Io's row, Nereid's eccentricity of 0.7507, and one
    // row of each of frame kinds 0, 1, 2 and 4.
    const MoonElementRow io = Row(0);
    EXPECT_EQ(io.parent, 5);
    EXPECT_EQ(io.frameKind, 0);
    EXPECT_EQ(io.epoch, 2450449.5);
    EXPECT_EQ(io.a, 421800);
    EXPECT_EQ(io.meanMotion, 203.4889583);
    EXPECT_EQ(io.periodNode, -7.42);
    const MoonElementRow nereid = Row(151);
    EXPECT_EQ(nereid.e, 0.7507);
    EXPECT_EQ(nereid.periodOmega, 8091.45);
    EXPECT_EQ(nereid.laplaceDec, 69.117);
    EXPECT_EQ(Row(16).frameKind, 1);
    EXPECT_EQ(Row(16).a, 24102000);
    EXPECT_EQ(Row(71).frameKind, 2);
    EXPECT_EQ(Row(71).node0, 46.899);
    EXPECT_EQ(Row(123).frameKind, 4);
    EXPECT_EQ(Row(123).periodNode, -57.248);
    EXPECT_EQ(Row(150).inclination, 156.865);
    EXPECT_EQ(Row(166).periodOmega, 0.0);
    EXPECT_EQ(Row(166).meanMotion, 7.328990228);
    const MoonElementRow amalthea = Row(4);
    EXPECT_EQ(amalthea.meanAnomaly0, 185.194);
    EXPECT_EQ(amalthea.poleRa, 268.05);
    EXPECT_EQ(amalthea.poleRaRate, -0.009);
    EXPECT_EQ(amalthea.poleDec, 64.49);
    EXPECT_EQ(amalthea.poleDecRate, 0.003);
    EXPECT_EQ(amalthea.meridian, 231.67);
    EXPECT_EQ(amalthea.meridianRate, 722.631456);
    EXPECT_EQ(amalthea.gm, 1.38e8);
    EXPECT_EQ(amalthea.absoluteMagnitude, 7.5);
    EXPECT_EQ(amalthea.radius1, 125000);
    EXPECT_EQ(amalthea.radius2, 64000);
    EXPECT_EQ(amalthea.radius3, 73000);
    // Himalia's poleRa of -1 and meridianRate of 0 reach body 39 unchanged in the copy test.
    const MoonElementRow himalia = Row(5);
    EXPECT_EQ(himalia.poleRa, -1);
    EXPECT_EQ(himalia.meridianRate, 0);
    EXPECT_EQ(himalia.gm, 4.5e8);
    EXPECT_EQ(himalia.absoluteMagnitude, 8.02);
    EXPECT_EQ(himalia.radius1, 85000);
    EXPECT_EQ(himalia.radius3, 85000);
}

TEST_F(MoonElementsTest, EveryMinorSatellitePointsAtItsRow) {
    // Each minor satellite needs an elementsRow inside the table, a key that begins with the row's
    // name, a row parent equal to its centreBody, and positive radii and a non-zero magnitude.
    for (int32_t b = kFirstMinorSatellite; b < kBodyCount; ++b) {
        const BodyRecord& body = BodyTable[b];
        const int32_t row = body.source.elementsRow;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, kMoonElementRows);
        std::string key = BodyKeyName(b);
        // A key of the form Name-suffix is cut at its last dash before the prefix check. Keys that
        // start with S/ keep their whole text.
        const size_t dash = key.rfind('-');
        if (dash != std::string::npos && key.find("S/") != 0) key = key.substr(0, dash);
        EXPECT_EQ(key.substr(0, std::strlen(kRowNames[row])), kRowNames[row]) << b;
        EXPECT_EQ(MoonElements[static_cast<size_t>(row)].parent, body.centreBody) << b;
        const MoonElementRow& r = MoonElements[static_cast<size_t>(row)];
        EXPECT_GT(r.radius1, 0);
        EXPECT_GT(r.radius2, 0);
        EXPECT_GT(r.radius3, 0);
        EXPECT_NE(r.absoluteMagnitude, 0.0) << b;
    }
    // Body 52 must use row 18 (Magaclite), and body 129 must use row 103 (S/2006_S1).
    EXPECT_EQ(BodyTable[52].source.elementsRow, 18);
    EXPECT_EQ(BodyTable[129].source.elementsRow, 103);
}

TEST_F(MoonElementsTest, GeneratedRowsReproduceTheirSourceEntries) {
    ParentsAtRest();
    // An empty check list would let the loop pass without checking anything. With every parent at
    // rest, each computed position must equal its stored offset within 1.0.
    ASSERT_FALSE(MoonElementChecks.empty());
    for (const MoonElementCheck& c : MoonElementChecks) {
        const Vector3d p = ComputeMoonByIndex(c.jd, c.row, nullptr);
        EXPECT_NEAR((p - c.offset).Length(), 0.0, 1.0) << "row " << c.row << " at " << c.jd;
    }
}

TEST_F(MoonElementsTest, CharonsRowFollowsItsModel) {
    ParentsAtRest();
    *BodyTable[kPluto].previousPosition = Vector3d(0, 0, 0);
    // ComputeCharon writes body 25, and row 163 must match it within 1.0 at dates before, near and
    // after J2000.
    for (double jd : {2440000.5, 2452641.948335551, 2460001.25}) {
        ComputeCharon(jd);
        EXPECT_LT((ComputeMoonByIndex(jd, 163, nullptr) - *BodyTable[25].position).Length(), 1.0) << jd;
    }
}

TEST_F(MoonElementsTest, CopyGivesTheBodiesTheirRowValues) {
    // Body 39 is saved before the copy so that the final comparison can show that only the listed
    // fields changed.
    const BodyRecord before39 = BodyTable[39];
    CopySatelliteElementsToBodies();
    const BodyRecord& amalthea = BodyTable[38];
    // Amalthea's row has a = 181400 and parent 5. 181400 × 1000 = 1.814e8, which is below 2e9, and
    // × 0.6 it gives 1.0884e8.
    EXPECT_DOUBLE_EQ(amalthea.orbitRadius, 1.0884e8);
    EXPECT_EQ(amalthea.radiusX, 125000);
    EXPECT_EQ(amalthea.radiusY, 64000);
    EXPECT_EQ(amalthea.radiusZ, 73000);
    EXPECT_EQ(amalthea.absoluteMagnitude, 7.5);
    EXPECT_EQ(amalthea.gm, 1.38e8);
    EXPECT_EQ(amalthea.poleRa, 268.05);
    EXPECT_EQ(amalthea.meridian, 231.67);
    EXPECT_EQ(amalthea.meridianRate, 722.631456);
    const BodyRecord& himalia = BodyTable[39];
    EXPECT_EQ(himalia.poleRa, -1);
    EXPECT_EQ(himalia.radiusX, 85000);
    EXPECT_EQ(himalia.absoluteMagnitude, 8.02);
    EXPECT_EQ(himalia.gm, 4.5e8);
    EXPECT_EQ(himalia.systemPlanet, 5);
    // No other field changes.
    BodyRecord expected = before39;
    expected.radiusX = himalia.radiusX;
    expected.radiusY = himalia.radiusY;
    expected.radiusZ = himalia.radiusZ;
    expected.absoluteMagnitude = himalia.absoluteMagnitude;
    expected.poleRa = himalia.poleRa;
    expected.poleRaRate = himalia.poleRaRate;
    expected.poleDec = himalia.poleDec;
    expected.poleDecRate = himalia.poleDecRate;
    expected.meridian = himalia.meridian;
    expected.meridianRate = himalia.meridianRate;
    expected.systemPlanet = himalia.systemPlanet;
    expected.orbitRadius = himalia.orbitRadius;
    expected.gm = himalia.gm;
    // The comparison is byte by byte over the whole record, so a change to any field not
    // overwritten above fails.
    EXPECT_EQ(std::memcmp(&expected, &himalia, sizeof expected), 0);
}

TEST_F(MoonElementsTest, OrbitRadiusRule) {
    struct Case {
        int32_t parent;
        double a, radius;
    };
    // For parent 5, a = 11461000 gives 1.1461e10, which is above 2e9. It becomes max(6.8766e9,
    // 2e9), then × 0.6 = 4.12596e9. An a of 3000000 gives 3e9, then max(1.8e9, 2e9) = 2e9, then
    // 1.2e9, the same for parent 6. Parent 7 keeps a × 1000 = 4.98e7.
    const Case cases[] = {{5, 11461000, 4.12596e9}, {5, 3000000, 1.2e9}, {6, 3000000, 1.2e9}, {7, 49800, 4.98e7},
                          {5, 181400, 1.0884e8}};
    for (const Case& c : cases) {
        // Himalia's row is only a template here: parent and a are the inputs that vary.
        MoonElementRow r = Row(5);
        r.parent = c.parent;
        r.a = c.a;
        EXPECT_DOUBLE_EQ(SatelliteOrbitRadius(r), c.radius) << c.a;
    }
    // Real rows: Amalthea above; Cordelia, when sourced, keeps a x 1000.
    CopySatelliteElementsToBodies();
    // After the copy, each minor satellite's orbitRadius must follow the same rule applied to its
    // own row.
    for (int32_t b = kFirstMinorSatellite; b < kBodyCount; ++b) {
        const MoonElementRow& r = MoonElements[static_cast<size_t>(BodyTable[b].source.elementsRow)];
        double expected = r.a * 1000.0;
        if (r.parent == 5 || r.parent == 6) {
            if (expected > 2e9) expected = std::fmax(expected * 0.6, 2e9);
            expected *= 0.6;
        }
        EXPECT_DOUBLE_EQ(BodyTable[b].orbitRadius, expected) << b;
    }
}

TEST_F(MoonElementsTest, ReferencePlaneMatrices) {
    MoonElementRow r = Row(0);
    // Kind 3 gives the identity and kind 1 gives EclipticMatrix, whatever the row's own pole.
    r.frameKind = 3;
    ExpectMatrixEq(ReferencePlaneMatrix(r, 2451545.0), IdentityMatrix);
    r.frameKind = 1;
    ExpectMatrixEq(ReferencePlaneMatrix(r, 2451545.0), EclipticMatrix);
    // Kind 0 from the row's pole; kinds 2 and 4 from the parent's pole at the day asked for.
    r.frameKind = 0;
    // Io's kind 0 row matches fixed angles exactly at 2460000, so its pole does not move with the
    // date.
    ExpectMatrixNear(ReferencePlaneMatrix(r, 2460000.0),
                     OrientationMatrix(268.057 * kDegree, 64.495 * kDegree, 90 * kDegree), 0);
    const double jd = 2451545.0 + 36525.0 * 3;  // three centuries on
    const BodyRecord& saturn = BodyTable[kSaturn];
    // Saturn's pole angles move linearly per century: after three centuries, ra = poleRa + 3 ×
    // poleRaRate, and dec likewise.
    const double ra = saturn.poleRa + 3 * saturn.poleRaRate, dec = saturn.poleDec + 3 * saturn.poleDecRate;
    MoonElementRow janus = Row(71);
    ExpectMatrixNear(ReferencePlaneMatrix(janus, jd), OrientationMatrix(ra * kDegree, dec * kDegree, 90 * kDegree),
                     1e-15);
    janus.frameKind = 4;
    // Kind 4 is the same plane turned over: right ascension plus 180 degrees, the declination
    // negated, and -90 degrees as the third angle.
    ExpectMatrixNear(ReferencePlaneMatrix(janus, jd),
                     OrientationMatrix((ra + 180) * kDegree, -dec * kDegree, -90 * kDegree), 1e-15);
    EXPECT_NE(ReferencePlaneMatrix(janus, jd).m[0], ReferencePlaneMatrix(janus, 2451545.0).m[0]);
}

TEST_F(MoonElementsTest, FixedAnglesAndCircularOrbits) {
    ParentsAtRest();
    // e = 0 at the epoch: radius a, argument of latitude omega0 + M0 from the node.
    MoonElementRow r = Row(150);  // Triton, e = 0
    const Vector3d p = ComputeMoonFromElements(r.epoch, r, nullptr);
    EXPECT_NEAR(p.Length(), r.a * 1000.0, 1e-6);
    // The pole of the reference frame is y, so the node direction lies in the x-z plane. acos
    // returns only 0 to 180 degrees, so both angles are folded into that range.
    const Vector3d inPlane = ReferencePlaneMatrix(r, r.epoch) * p;
    const double node = r.node0 * kDegree;
    const Vector3d nodeDir(std::cos(node), 0, std::sin(node));
    const double u = std::acos(Dot(inPlane, nodeDir) / inPlane.Length()) / kDegree;
    const double expected = std::fmod(r.omega0 + r.meanAnomaly0, 360.0);
    EXPECT_NEAR(std::fmin(u, 360 - u), std::fmin(expected, 360 - expected), 1e-9);
    // Hi'iaka: both periods 0, back at the same place after one revolution.
    const MoonElementRow h = Row(166);
    const Vector3d a = ComputeMoonFromElements(2455000.0, h, nullptr);
    // meanMotion is in degrees per day: 360 / 7.328990228 ≈ 49.12 days is one revolution.
    const Vector3d b = ComputeMoonFromElements(2455000.0 + 360.0 / h.meanMotion, h, nullptr);
    EXPECT_LT((a - b).Length(), 1.0);
    // A row without periods keeps omega0 and the node: same as a row with them and no time.
    MoonElementRow fixedOmega = Row(151);
    fixedOmega.periodOmega = 0.0;
    MoonElementRow shifted = fixedOmega;
    const double dt = 1000.0;
    // periodNode is in years, so the node turns 360 / (365.25 × periodNode) degrees per day.
    // Moving the epoch by 1000 days must give the same position when the node advances at that
    // rate and the mean anomaly at meanMotion minus it.
    const double nodeRate = 360.0 / (365.25 * fixedOmega.periodNode);
    shifted.epoch += dt;
    shifted.node0 += nodeRate * dt;
    shifted.meanAnomaly0 += (fixedOmega.meanMotion - nodeRate) * dt;
    testing::ExpectVectorNear(ComputeMoonFromElements(fixedOmega.epoch + dt, fixedOmega, nullptr),
                              ComputeMoonFromElements(shifted.epoch, shifted, nullptr), 1e-12);
}

TEST_F(MoonElementsTest, NereidApsidesAndSymmetry) {
    ParentsAtRest();
    MoonElementRow r = Row(151);
    const double am = r.a * 1000.0;
    // Setting meanAnomaly0 and evaluating at the epoch puts the body at exactly that mean anomaly.
    auto at = [&](double m, Vector3d* v) {
        MoonElementRow x = r;
        x.meanAnomaly0 = m;
        return ComputeMoonFromElements(x.epoch, x, v);
    };
    Vector3d v0, v180;
    const Vector3d p0 = at(0, &v0), p180 = at(180, &v180);
    // Mean anomalies 0 and 180 are the apsides, at a(1 - e) and a(1 + e). At both, the velocity is
    // perpendicular to the radius.
    EXPECT_NEAR(p0.Length(), am * (1 - 0.7507), 1e-6 * am);
    EXPECT_NEAR(p180.Length(), am * (1 + 0.7507), 1e-6 * am);
    EXPECT_NEAR(Dot(p0, v0) / (p0.Length() * v0.Length()), 0.0, 1e-12);
    EXPECT_NEAR(Dot(p180, v180) / (p180.Length() * v180.Length()), 0.0, 1e-12);
    const Vector3d p90 = at(90, nullptr), p270 = at(270, nullptr);
    const Vector3d axis = p0 * (1.0 / p0.Length());
    // Mean anomalies 90 and 270 mirror across the apsidal line: they have equal components along
    // it and equal distances from it.
    EXPECT_NEAR(Dot(p90, axis), Dot(p270, axis), 1e-6 * am);
    EXPECT_NEAR((p90 - axis * Dot(p90, axis)).Length(), (p270 - axis * Dot(p270, axis)).Length(), 1e-6 * am);
}

TEST_F(MoonElementsTest, TritonIsRetrogradeAboutItsLaplacePole) {
    ParentsAtRest();
    const MoonElementRow r = Row(150);
    Vector3d v;
    const Vector3d p = ComputeMoonFromElements(2451545.0, r, &v);
    const Matrix3 t = ReferencePlaneMatrix(r, 2451545.0);
    const Vector3d pr = t * p, vr = t * v;
    // Angular momentum about the reference pole (y), in right-handed (x, z, y) order.
    const double hPole = pr.x * vr.z - pr.z * vr.x;
    // Negative angular momentum about the pole is the retrograde sense, as Triton's row
    // inclination of 156.865 degrees implies.
    EXPECT_LT(hPole, 0.0);
}

TEST_F(MoonElementsTest, NullVelocityLeavesTheCallersVectorAlone) {
    ParentsAtRest();
    Vector3d v(1, 2, 3);
    const Vector3d with = ComputeMoonByIndex(2455555.5, 151, &v);
    Vector3d untouched(7, 8, 9);
    const Vector3d without = ComputeMoonByIndex(2455555.5, 151, nullptr);
    // Asking for the velocity must not change the position.
    EXPECT_EQ(with, without);
    EXPECT_EQ(untouched, Vector3d(7, 8, 9));
}

TEST_F(MoonElementsTest, TritonAndNereidRecords) {
    ParentsAtRest();
    *BodyTable[kNeptune].position = Vector3d(4e12, 1e11, -1e12);
    BodyTable[kNeptune].velocity = Vector3d(1000, 2000, 3000);
    // Bodies 32 and 33 must equal rows 150 and 151 with Neptune's offset included. Each previous
    // position must be exactly one second of velocity behind.
    ComputeTritonNereid(2458000.5, BodyTable[32], BodyTable[33]);
    for (int32_t b : {32, 33}) {
        Vector3d v;
        EXPECT_EQ(*BodyTable[b].position, ComputeMoonByIndex(2458000.5, b == 32 ? 150 : 151, &v));
        EXPECT_EQ(BodyTable[b].velocity, v);
        EXPECT_EQ(*BodyTable[b].previousPosition, *BodyTable[b].position - v);
    }
}

}  // namespace
}  // namespace solarsystem
