/*
 * Checks the static contents of BodyTable and the helpers around it. These cover start values,
 * chosen physical, geometric and rotation values, index classifiers, shape-index and name lookups,
 * and the registration the observer reads through. Each record holds pointers to its own position,
 * earlier position and two orientation matrices, so a byte copy of a record reads the live values,
 * which the last tests rely on. Names come from string-table entries starting at BodyNameKeyBase.
 * Translations are looked up in foundation::TranslationMap, with a marked fallback when none is
 * found.
 */
#include "solarsystem/bodies/body_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>

#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/string_table.h"
#include "foundation/text/translation.h"
#include "observer/projection/pointing.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

class BodyTableTest : public testing::BodyTest {};

// Metres per astronomical unit, the unit the orbit radii are stored in.
constexpr double kAu = 149597870660.0;

TEST_F(BodyTableTest, StartValuesOfEveryRecord) {
    std::set<const void*> objects;
    std::set<int32_t> rows;
    // Every record must start with its own index, only the Sun shown, zero motion, identity
    // matrices (k % 4 == 0 picks entries 0, 4 and 8 of nine) and no series values.
    for (int32_t i = 0; i < kBodyCount; ++i) {
        SCOPED_TRACE(i);
        const BodyRecord& b = BodyTable[i];
        EXPECT_EQ(b.index, i);
        EXPECT_EQ(b.shown, i == 0 ? 1 : 0);
        EXPECT_EQ(b.magnitude, i == 0 ? -2678 : 0);
        EXPECT_EQ(*b.position, Vector3d(0, 0, 0));
        EXPECT_EQ(*b.previousPosition, Vector3d(0, 0, 0));
        EXPECT_EQ(b.velocity, Vector3d(0, 0, 0));
        for (const Matrix3* m : {b.orientation, b.previousOrientation}) {
            for (int k = 0; k < 9; ++k) EXPECT_EQ(m->m[k], k % 4 == 0 ? 1.0 : 0.0);
        }
        EXPECT_EQ(b.seriesLongitude, 0.0);
        EXPECT_EQ(b.seriesLatitude, 0.0);
        EXPECT_EQ(b.seriesDistance, 0.0);
        for (const void* p :
             {static_cast<const void*>(b.position), static_cast<const void*>(b.previousPosition),
              static_cast<const void*>(b.orientation), static_cast<const void*>(b.previousOrientation)}) {
            // Each pointer must be new to the set, so no two records or fields share storage; 187
            // records with four objects each give the 748 checked at the end.
            EXPECT_TRUE(objects.insert(p).second);
        }
        // Records 0 to 37 have an x radius ≥ z ≥ y, with y along the pole. All but 11 and 18 have
        // a shape model, and records 34 to 37 use models 40 to 43.
        if (i <= 37) {
            EXPECT_GE(b.radiusX, b.radiusZ);
            EXPECT_GE(b.radiusZ, b.radiusY);
            const bool no_model = i == 11 || i == 18;
            EXPECT_EQ(b.shapeIndex == -1, no_model);
            if (i >= 34) {
                EXPECT_EQ(b.shapeIndex, 40 + (i - 34));
            }
        } else {
            // Records from 38 on are satellites with no radius (−1) and default physical values.
            EXPECT_EQ(b.radiusX, -1.0);
            EXPECT_EQ(b.radiusY, -1.0);
            EXPECT_EQ(b.radiusZ, -1.0);
            EXPECT_EQ(b.orbitRadius, 0.0);
            EXPECT_EQ(b.systemPlanet, 0);
            EXPECT_EQ(b.molarMass, 1.0);
            EXPECT_EQ(b.shapeIndex, -1);
            EXPECT_EQ(b.absoluteMagnitude, 0.0);
            EXPECT_EQ(b.colourRed, 1000);
            EXPECT_EQ(b.colourBlue, 1000);
            EXPECT_EQ(b.gm, 0.0);
            EXPECT_EQ(b.meridianRate, 0.0);
            // Satellites map to element rows by a per-system offset and to a centre body by index
            // range, e.g. record 96 gives row 70 around body 6 and record 184 gives row 166 around
            // body 34. The set check makes each row used only once.
            const int32_t offset = i <= 95 ? 34 : i <= 148 ? 26 : i <= 170 ? 21 : i <= 181 ? 19 : 18;
            const int32_t centre = i <= 95    ? 5
                                   : i <= 148 ? 6
                                   : i <= 170 ? 7
                                   : i <= 181 ? 8
                                   : i <= 183 ? 9
                                   : i <= 185 ? 34
                                              : 36;
            EXPECT_EQ(b.source.elementsRow, i - offset);
            EXPECT_EQ(b.centreBody, centre);
            EXPECT_TRUE(rows.insert(b.source.elementsRow).second);
        }
    }
    EXPECT_EQ(objects.size(), 748u);
}

TEST_F(BodyTableTest, SpotValuesOfTheThreeTables) {
    const BodyRecord& bary = BodyTable[11];
    // The barycentre has no size, colour, shape or series, only a gravitational parameter.
    EXPECT_EQ(bary.radiusX, 0.0);
    EXPECT_EQ(bary.radiusY, 0.0);
    EXPECT_EQ(bary.radiusZ, 0.0);
    EXPECT_EQ(bary.colourRed + bary.colourGreen + bary.colourBlue, 0);
    EXPECT_EQ(bary.shapeIndex, -1);
    EXPECT_EQ(bary.source.series, nullptr);
    EXPECT_EQ(bary.gm, 3.82e14);

    EXPECT_EQ(BodyTable[3].radiusY, 6356752.314245179);
    // Earth's polar radius is the equatorial radius times one minus the flattening, matched
    // exactly.
    EXPECT_EQ(BodyTable[3].radiusY, 6378137.0 * (1.0 - 1.0 / 298.257223563));
    const double multiples[] = {0.3, 0.7, 1, 1.5, 5.2, 9.5, 19.2, 30, 40};
    // Orbit radii of bodies 1 to 9 are the listed multiples of kAu.
    for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(BodyTable[i].orbitRadius, multiples[i - 1] * kAu) << i;
    EXPECT_EQ(BodyTable[34].orbitRadius, 53 * kAu);
    EXPECT_EQ(BodyTable[36].orbitRadius, 100 * kAu);
    // Body 16's stored meridian has 90° added to its base value.
    EXPECT_EQ(BodyTable[16].meridian, 235.16 + 90.0);

    struct Geometry {
        int32_t i, centre, system;
        double rx, ry, rz, orbit;
        int32_t shape;
    };
    // Each entry gives index, centre body, system planet, three radii, orbit radius and shape
    // index.
    for (const Geometry& g : {Geometry{0, 0, 0, 696000000, 696000000, 696000000, 0, 0},
                              Geometry{5, 0, 0, 71492000, 66852000, 71492000, 5.2 * kAu, 5},
                              Geometry{10, 11, 3, 1737400, 1737400, 1737400, 380000000, 10},
                              Geometry{19, 6, 6, 718000, 718000, 718000, 3500000000, 18},
                              Geometry{25, 9, 9, 593000, 593000, 593000, 19000000, 24},
                              Geometry{30, 4, 4, 13400, 9200, 11200, 10000000, 29},
                              Geometry{33, 8, 8, 170000, 170000, 170000, 10000000000, 32},
                              Geometry{34, 0, 0, 980000, 498000, 759000, 53 * kAu, 40},
                              Geometry{37, 0, 0, 487300, 454700, 487300, 3 * kAu, 43}}) {
        SCOPED_TRACE(g.i);
        const BodyRecord& b = BodyTable[g.i];
        EXPECT_EQ(b.centreBody, g.centre);
        EXPECT_EQ(b.systemPlanet, g.system);
        EXPECT_EQ(b.radiusX, g.rx);
        EXPECT_EQ(b.radiusY, g.ry);
        EXPECT_EQ(b.radiusZ, g.rz);
        EXPECT_EQ(b.orbitRadius, g.orbit);
        EXPECT_EQ(b.shapeIndex, g.shape);
    }

    struct Physical {
        int32_t i;
        double absolute;
        int32_t r, g, b;
        double pressure, molar, temperature, gm;
    };
    // Absolute magnitude, colour weights, pressure, molar mass, temperature and GM for a sample;
    // the smaller bodies carry defaults 1000, 1 and 0.
    for (const Physical& p : {Physical{0, -26.78, 1060, 1060, 880, 0, 1, 5500, 1.3271244e20},
                              Physical{2, -4.4, 1050, 1050, 900, 90000, 0.0434, 450, 3.248586e14},
                              Physical{3, -3.86, 650, 1050, 1300, 1013, 0.0288, 25, 3.9860044e14},
                              Physical{4, -1.52, 1500, 1100, 400, 8, 0.044, -40, 4.2828314e13},
                              Physical{9, -1, 1000, 1000, 1000, 0, 0.025, -230, 9.815e11},
                              Physical{17, -1.25, 1000, 1000, 1000, 1600, 0.028, -179, 8.9782e12},
                              Physical{29, -1.05, 1000, 1000, 1000, 0, 1, 0, 7.179289e12},
                              Physical{31, 13.2, 1000, 1000, 1000, 0, 1, 0, 1.2e5},
                              Physical{37, 3.36, 1000, 1000, 1000, 0, 1, 0, 6.28981e10}}) {
        SCOPED_TRACE(p.i);
        const BodyRecord& b = BodyTable[p.i];
        EXPECT_EQ(b.absoluteMagnitude, p.absolute);
        EXPECT_EQ(b.colourRed, p.r);
        EXPECT_EQ(b.colourGreen, p.g);
        EXPECT_EQ(b.colourBlue, p.b);
        EXPECT_EQ(b.surfacePressure, p.pressure);
        EXPECT_EQ(b.molarMass, p.molar);
        EXPECT_EQ(b.surfaceTemperature, p.temperature);
        EXPECT_EQ(b.gm, p.gm);
    }

    struct Rotation {
        int32_t i;
        double ra, ra_rate, dec, dec_rate, w, w_rate;
    };
    // Rotation elements in degrees and degrees per day as stored; body 10's are all zero.
    for (const Rotation& r :
         {Rotation{0, 286.13, 0, 63.87, 0, 174.1, 14.1844},
          Rotation{1, 281.01, -0.033, 61.45, -0.005, 419.68, 6.1385025},
          Rotation{3, 0, -0.641, 90, -0.557, 190.16, 360.9856235},
          Rotation{7, 257.311, 0, -15.175, 0, 293.81, -501.1600928}, Rotation{10, 0, 0, 0, 0, 0, 0},
          Rotation{19, 318.16, -3.949, 75.03, -1.143, 440.2, 4.5379572},
          Rotation{33, 270.203984, 0, 69.1543762, 0, 523.491401, 0.99962408},
          Rotation{34, 0, 0, 90, 0, 0, 2206.693637}, Rotation{37, 291, 0, 59, 0, 0, 952.1532}}) {
        SCOPED_TRACE(r.i);
        const BodyRecord& b = BodyTable[r.i];
        EXPECT_EQ(b.poleRa, r.ra);
        EXPECT_EQ(b.poleRaRate, r.ra_rate);
        EXPECT_EQ(b.poleDec, r.dec);
        EXPECT_EQ(b.poleDecRate, r.dec_rate);
        EXPECT_EQ(b.meridian, r.w);
        EXPECT_EQ(b.meridianRate, r.w_rate);
    }
}

TEST(BodyClassifiers, TruthTables) {
    struct Case {
        bool (*f)(int32_t);
        const char* name;
        int32_t i;
        bool expected;
    };
    // Cases sit on both sides of each range boundary, plus −1 outside the table.
    const Case cases[] = {
        {IsSatelliteBody, "IsSatelliteBody", 10, true},
        {IsSatelliteBody, "IsSatelliteBody", 11, false},
        {IsSatelliteBody, "IsSatelliteBody", 33, true},
        {IsSatelliteBody, "IsSatelliteBody", 34, false},
        {IsSatelliteBody, "IsSatelliteBody", 37, false},
        {IsSatelliteBody, "IsSatelliteBody", 38, true},
        {IsSatelliteBody, "IsSatelliteBody", 186, true},
        {IsSatelliteBody, "IsSatelliteBody", -1, false},
        {HasSatellites, "HasSatellites", 2, false},
        {HasSatellites, "HasSatellites", 3, true},
        {HasSatellites, "HasSatellites", 9, true},
        {HasSatellites, "HasSatellites", 34, true},
        {HasSatellites, "HasSatellites", 35, false},
        {HasSatellites, "HasSatellites", 36, true},
        {HasSatellites, "HasSatellites", 37, false},
        {IsMajorPlanet, "IsMajorPlanet", 0, false},
        {IsMajorPlanet, "IsMajorPlanet", 1, true},
        {IsMajorPlanet, "IsMajorPlanet", 8, true},
        {IsMajorPlanet, "IsMajorPlanet", 9, false},
        {IsDwarfPlanet, "IsDwarfPlanet", 9, true},
        {IsDwarfPlanet, "IsDwarfPlanet", 33, false},
        {IsDwarfPlanet, "IsDwarfPlanet", 34, true},
        {IsDwarfPlanet, "IsDwarfPlanet", 37, true},
        {IsDwarfPlanet, "IsDwarfPlanet", 38, false},
        {IsMinorSatelliteBody, "IsMinorSatelliteBody", 37, false},
        {IsMinorSatelliteBody, "IsMinorSatelliteBody", 38, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(c.i), c.expected) << c.name << "(" << c.i << ")";
}

TEST_F(BodyTableTest, AccessOutsideTheTableIsAProgrammingError) {
    // Indexing outside 0 to kBodyCount − 1 fails an assertion naming kBodyCount in debug builds.
    EXPECT_DEBUG_DEATH((void)BodyTable[187].index, "kBodyCount");
    EXPECT_DEBUG_DEATH((void)BodyTable[-1].index, "kBodyCount");
}

TEST_F(BodyTableTest, ShapeIndexInsideAndOutsideTheTable) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},   {11, -1}, {18, -1}, {19, 18},
                                                 {34, 40}, {-1, -1}, {187, -1}};
    // Unlike indexing, BodyShapeIndex answers −1 for indices outside the table.
    for (auto [i, shape] : cases) EXPECT_EQ(BodyShapeIndex(i), shape) << i;
}

class BodyNameTest : public BodyTableTest {
  protected:
    void SetUp() override {
        BodyTableTest::SetUp();
        // Only the Sun and Amalthea get translations, keyed by the string-table texts of bodies 0
        // and 38.
        foundation::TranslationMap = {{"42000$Sun", u"Sole (it)"}, {"43538$Amalthea", u"Amaltea"}};
        foundation::TranslationLoaded = true;
    }
};

TEST_F(BodyNameTest, DisplayNamesComeFromTheStringTable) {
    EXPECT_EQ(BodyName(0), "Sole (it)");
    EXPECT_EQ(BodyName(38), "Amaltea");
    // Out-of-range indices give an empty name, and a name with no translation comes back as
    // "$TNF$" followed by its key.
    EXPECT_EQ(BodyName(-1), "");
    EXPECT_EQ(BodyName(187), "");
    EXPECT_EQ(BodyName(3), "$TNF$42003$Earth");
}

TEST_F(BodyNameTest, StringTableHoldsTheNameKeyOfEveryBody) {
    // The spot entries imply BodyNameKeyBase is 3500: bodies 0 to 37 use 42000 + i, satellites
    // 43500 + i.
    const std::pair<int32_t, const char*> spots[] = {
        {3500, "42000$Sun"},       {3503, "42003$Earth"},     {3511, "42011$B"},
        {3537, "42037$Ceres"},     {3552, "43552$Magaclite"}, {3574, "43574$S/2003J2"},
        {3629, "43629$S/2006_S1"}, {3684, "43684$Hi'iaka"},   {3686, "43686$Dysnomia"}};
    for (auto [entry, key] : spots) EXPECT_STREQ(foundation::GetTableString(entry), key) << entry;
    // The rule for the satellites: 43500 + i, "$", the key name without its system suffix.
    for (int32_t i = 38; i < kBodyCount; ++i) {
        const std::string key(BodyKeyNames[i]);
        // E.g. record 186, key "Dysnomia_Eri", expects "43686$Dysnomia"; rfind takes the last
        // underscore, and a key without one keeps its whole text, since substr with npos copies
        // everything.
        const std::string expected = std::to_string(43500 + i) + "$" + key.substr(0, key.rfind('_'));
        EXPECT_EQ(foundation::GetTableString(BodyNameKeyBase + i), expected) << i;
    }
    for (int32_t i = 0; i < 38; ++i) {
        const std::string text = foundation::GetTableString(BodyNameKeyBase + i);
        EXPECT_EQ(text.rfind(std::to_string(42000 + i) + "$", 0), 0u) << text;
        // More than six characters means a name follows the number-and-dollar prefix.
        EXPECT_GT(text.size(), 6u) << i;
    }
}

TEST_F(BodyTableTest, KeyNames) {
    size_t longest = 0;
    for (std::string_view name : BodyKeyNames) longest = std::max(longest, name.size());
    // The longest key is 14 characters, so a 15-byte buffer holds any key with its terminator.
    EXPECT_EQ(longest, 14u);
    EXPECT_EQ(BodyKeyName(3), "Terra");
    EXPECT_EQ(BodyKeyName(186), "Dysnomia_Eri");
    EXPECT_EQ(BodyKeyName(187), "");
    EXPECT_EQ(BodyKeyName(-1), "");

    char buffer[15];
    std::memset(buffer, 'x', sizeof buffer);
    // CopyBodyKeyName goes by the record's index field, so a copy given an out-of-range index
    // writes an empty string.
    CopyBodyKeyName(buffer, BodyTable[3]);
    EXPECT_STREQ(buffer, "Terra");
    CopyBodyKeyName(buffer, BodyTable[83]);
    EXPECT_STREQ(buffer, "Kallichore_Jup");
    BodyRecord copy = BodyTable[186];
    for (int32_t bad : {187, -1}) {
        copy.index = bad;
        CopyBodyKeyName(buffer, copy);
        EXPECT_STREQ(buffer, "");
    }
}

TEST_F(BodyTableTest, KeyNameIsCutToASmallBuffer) {
    char guarded[8];
    std::memset(guarded, 'x', sizeof guarded);
    // A five-byte span holds four characters and the terminator; byte 5 must stay untouched.
    CopyBodyKeyName(std::span<char>(guarded, 5), BodyTable[83]);
    EXPECT_STREQ(guarded, "Kall");
    EXPECT_EQ(guarded[5], 'x');
    // A zero-length span writes nothing, leaving the earlier text.
    CopyBodyKeyName(std::span<char>(guarded, 0), BodyTable[83]);
    EXPECT_STREQ(guarded, "Kall");
}

TEST_F(BodyNameTest, ByteCopiesReadTheLiveValues) {
    // memcpy of a record is only defined for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<BodyRecord>);
    BodyRecord copy;
    // The copy keeps the original's pointers, so later writes through BodyTable[38] show through
    // it.
    std::memcpy(&copy, &BodyTable[38], sizeof copy);
    *BodyTable[38].position = Vector3d(1, 2, 3);
    BodyTable[38].orientation->m[1] = 0.5;
    EXPECT_EQ(*copy.position, Vector3d(1, 2, 3));
    EXPECT_EQ(copy.orientation->m[1], 0.5);
    char a[15], b[15];
    CopyBodyKeyName(a, copy);
    CopyBodyKeyName(b, BodyTable[38]);
    EXPECT_STREQ(a, b);
    // Names depend only on the index, so copy and original agree.
    EXPECT_EQ(ObjectBodyName(copy), ObjectBodyName(BodyTable[38]));
    EXPECT_EQ(ObjectBodyName(copy), "Amaltea");
}

TEST_F(BodyTableTest, TheObserverReadsThisTable) {
    // The observer reaches the table only through this registered interface, which must be set.
    const observer::BodyTableAccess* access = observer::RegisteredBodyTable;
    ASSERT_NE(access, nullptr);
    *BodyTable[5].position = Vector3d(7, 8, 9);
    BodyTable[26].shown = 1;
    EXPECT_EQ(access->Position(5), Vector3d(7, 8, 9));
    EXPECT_EQ(access->CentreBody(26), 5);
    // ShownOnItsOwn follows the shown flag, which is set for 26 and left clear for 27.
    EXPECT_TRUE(access->ShownOnItsOwn(26));
    EXPECT_FALSE(access->ShownOnItsOwn(27));
    // The same 870.27 used for Jupiter's system II meridian.
    EXPECT_EQ(access->RotationRate(5), 870.27);
    EXPECT_EQ(access->Orientation(5).m[0], 1.0);
}

// Centring the view on a body keeps a byte copy of its record that reads the live values.
TEST_F(BodyTableTest, CentredBodyKeepsAByteCopyOfItsRecord) {
    observer::CentringMode = 3;
    observer::ViewState.up = Vector3d(0, 1, 0);
    *BodyTable[5].position = Vector3d(1, 0, 0);
    // Centring on body 5 stores a byte copy of its record in LockedObject, whose size must match
    // BodyRecord.
    ASSERT_TRUE(observer::CentreViewOnBodyIndex(5));
    const observer::Object& locked = observer::LockedObject;
    EXPECT_EQ(locked.ObjectKind, observer::kBodyObject);
    BodyRecord copy;
    ASSERT_EQ(locked.record.size(), sizeof copy);
    std::memcpy(&copy, locked.record.data(), sizeof copy);
    EXPECT_EQ(copy.index, 5);
    *BodyTable[5].position = Vector3d(4, 5, 6);
    EXPECT_EQ(*copy.position, Vector3d(4, 5, 6));
    EXPECT_EQ(BodyKeyName(copy.index), "Giove");
}

}  // namespace
}  // namespace solarsystem
