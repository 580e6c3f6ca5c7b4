#include <cstring>

#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"

namespace solarsystem {
namespace {

// The constants of bodies 0 to 37, never changed after start-up. The Earth and the Moon are
// oriented by their own models, not from the rotation elements here; the prime-meridian angles
// carry 90 degrees more than the rotation models of the IAU/IAG working group on cartographic
// coordinates and rotational elements, so that the body-fixed x axis points to the prime
// meridian (see body_orientation.h).
// WGS 84 ellipsoid.
constexpr double kEarthPolarRadius = 6378137.0 * (1.0 - 1.0 / 298.257223563);

// Identity and geometry.
struct Geometry {
    int32_t centreBody, systemPlanet;
    double radiusX, radiusY, radiusZ;  // m
    double orbitRadius;                // m
    int32_t shapeIndex;
};
// Brightness, colour, atmosphere and gravitational parameter.
struct Physical {
    double absoluteMagnitude;
    int32_t colourRed, colourGreen, colourBlue;
    double surfacePressure, molarMass, surfaceTemperature, gm;
};
// Rotation elements: degrees, degrees per Julian century, degrees per day.
struct Rotation {
    double poleRa, poleRaRate, poleDec, poleDecRate, meridian, meridianRate;
};

// clang-format off
constexpr Geometry kGeometry[38] = {
    {0, 0, 696000000.0, 696000000.0, 696000000.0, 0.0, 0},  // 0 Sun
    {0, 0, 2439000.0, 2439000.0, 2439000.0, 0.3 * kAstronomicalUnit, 1},  // 1 Mercury
    {0, 0, 6051000.0, 6051000.0, 6051000.0, 0.7 * kAstronomicalUnit, 2},  // 2 Venus
    {0, 0, 6378137.0, kEarthPolarRadius, 6378137.0, 1 * kAstronomicalUnit, 3},  // 3 Earth
    {0, 0, 3393000.0, 3375000.0, 3393000.0, 1.5 * kAstronomicalUnit, 4},  // 4 Mars
    {0, 0, 71492000.0, 66852000.0, 71492000.0, 5.2 * kAstronomicalUnit, 5},  // 5 Jupiter
    {0, 0, 60268000.0, 54362000.0, 60268000.0, 9.5 * kAstronomicalUnit, 6},  // 6 Saturn
    {0, 0, 25559000.0, 24974000.0, 25559000.0, 19.2 * kAstronomicalUnit, 7},  // 7 Uranus
    {0, 0, 24764000.0, 24343000.0, 24764000.0, 30 * kAstronomicalUnit, 8},  // 8 Neptune
    {0, 0, 1195000.0, 1195000.0, 1195000.0, 40 * kAstronomicalUnit, 9},  // 9 Pluto
    {11, 3, 1737400.0, 1737400.0, 1737400.0, 380000000.0, 10},  // 10 Moon
    {0, 0, 0.0, 0.0, 0.0, 0.0, -1},  // 11 Earth-Moon barycentre
    {6, 6, 209100.0, 191400.0, 196200.0, 180000000.0, 12},  // 12 Mimas
    {6, 6, 256300.0, 244600.0, 247300.0, 230000000.0, 13},  // 13 Enceladus
    {6, 6, 535600.0, 525800.0, 528200.0, 290000000.0, 14},  // 14 Tethys
    {6, 6, 560000.0, 560000.0, 560000.0, 370000000.0, 15},  // 15 Dione
    {6, 6, 764000.0, 764000.0, 764000.0, 520000000.0, 16},  // 16 Rhea
    {6, 6, 2575000.0, 2575000.0, 2575000.0, 1200000000.0, 17},  // 17 Titan
    {6, 6, 180000.0, 112500.0, 140000.0, 1450000000.0, -1},  // 18 Hyperion
    {6, 6, 718000.0, 718000.0, 718000.0, 3500000000.0, 18},  // 19 Iapetus
    {7, 7, 240400.0, 232900.0, 234200.0, 120000000.0, 19},  // 20 Miranda
    {7, 7, 581100.0, 577700.0, 577900.0, 190000000.0, 20},  // 21 Ariel
    {7, 7, 584700.0, 584700.0, 584700.0, 260000000.0, 21},  // 22 Umbriel
    {7, 7, 788900.0, 788900.0, 788900.0, 430000000.0, 22},  // 23 Titania
    {7, 7, 761400.0, 761400.0, 761400.0, 580000000.0, 23},  // 24 Oberon
    {9, 9, 593000.0, 593000.0, 593000.0, 19000000.0, 24},  // 25 Charon
    {5, 5, 1830000.0, 1815300.0, 1818700.0, 430000000.0, 25},  // 26 Io
    {5, 5, 1565000.0, 1565000.0, 1565000.0, 680000000.0, 26},  // 27 Europa
    {5, 5, 2634000.0, 2634000.0, 2634000.0, 1100000000.0, 27},  // 28 Ganymede
    {5, 5, 2403000.0, 2403000.0, 2403000.0, 1900000000.0, 28},  // 29 Callisto
    {4, 4, 13400.0, 9200.0, 11200.0, 10000000.0, 29},  // 30 Phobos
    {4, 4, 7500.0, 5200.0, 6100.0, 25000000.0, 30},  // 31 Deimos
    {8, 8, 1352600.0, 1352600.0, 1352600.0, 380000000.0, 31},  // 32 Triton
    {8, 8, 170000.0, 170000.0, 170000.0, 10000000000.0, 32},  // 33 Nereid
    {0, 0, 980000.0, 498000.0, 759000.0, 53 * kAstronomicalUnit, 40},  // 34 Haumea
    {0, 0, 750000.0, 750000.0, 750000.0, 55 * kAstronomicalUnit, 41},  // 35 Makemake
    {0, 0, 1300000.0, 1300000.0, 1300000.0, 100 * kAstronomicalUnit, 42},  // 36 Eris
    {0, 0, 487300.0, 454700.0, 487300.0, 3 * kAstronomicalUnit, 43},  // 37 Ceres
};

constexpr Physical kPhysical[38] = {
    {-26.78, 1060, 1060, 880, 0.0, 1.0, 5500.0, 1.3271244e20},  // 0 Sun
    {-0.42, 1050, 1000, 950, 0.0, 1.0, 0.0, 2.203208e13},  // 1 Mercury
    {-4.4, 1050, 1050, 900, 90000.0, 0.0434, 450.0, 3.248586e14},  // 2 Venus
    {-3.86, 650, 1050, 1300, 1013.0, 0.0288, 25.0, 3.9860044e14},  // 3 Earth
    {-1.52, 1500, 1100, 400, 8.0, 0.044, -40.0, 4.2828314e13},  // 4 Mars
    {-9.4, 1300, 1150, 550, 1000.0, 0.0023, -120.0, 1.26686537e17},  // 5 Jupiter
    {-8.88, 1300, 1300, 400, 1000.0, 0.00203, -140.0, 3.79312e16},  // 6 Saturn
    {-7.19, 400, 1450, 1150, 1000.0, 0.0026, -200.0, 5.7939393e15},  // 7 Uranus
    {-6.87, 400, 1150, 1450, 1000.0, 0.0026, -200.0, 6.835107e15},  // 8 Neptune
    {-1.0, 1000, 1000, 1000, 0.0, 0.025, -230.0, 9.815e11},  // 9 Pluto
    {-0.2, 1000, 1000, 1000, 0.0, 1.0, 0.0, 4.9027989e12},  // 10 Moon
    {0.0, 0, 0, 0, 0.0, 1.0, 0.0, 3.82e14},  // 11 Earth-Moon barycentre
    {3.35, 1000, 1000, 1000, 0.0, 1.0, 0.0, 3.04e9},  // 12 Mimas
    {2.15, 1000, 1000, 1000, 0.0, 1.0, 0.0, 4.9e9},  // 13 Enceladus
    {0.75, 1000, 1000, 1000, 0.0, 1.0, 0.0, 4.5e10},  // 14 Tethys
    {0.85, 1000, 1000, 1000, 0.0, 1.0, 0.0, 7e10},  // 15 Dione
    {0.15, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.54e11},  // 16 Rhea
    {-1.25, 1000, 1000, 1000, 1600.0, 0.028, -179.0, 8.9782e12},  // 17 Titan
    {4.65, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.1e9},  // 18 Hyperion
    {1.5, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.06e11},  // 19 Iapetus
    {3.78, 1000, 1000, 1000, 0.0, 1.0, 0.0, 4.4e9},  // 20 Miranda
    {1.68, 1000, 1000, 1000, 0.0, 1.0, 0.0, 9.03e10},  // 21 Ariel
    {2.58, 1000, 1000, 1000, 0.0, 1.0, 0.0, 7.82e10},  // 22 Umbriel
    {1.18, 1000, 1000, 1000, 0.0, 1.0, 0.0, 2.353e11},  // 23 Titania
    {1.48, 1000, 1000, 1000, 0.0, 1.0, 0.0, 2.011e11},  // 24 Oberon
    {0.89, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.29e11},  // 25 Charon
    {-1.5, 1000, 1000, 1000, 0.0, 1.0, 0.0, 5.96e12},  // 26 Io
    {-1.41, 1000, 1000, 1000, 0.0, 1.0, 0.0, 3.2e12},  // 27 Europa
    {-2.09, 1000, 1000, 1000, 0.0, 1.0, 0.0, 9.89e12},  // 28 Ganymede
    {-1.05, 1000, 1000, 1000, 0.0, 1.0, 0.0, 7.179289e12},  // 29 Callisto
    {12.1, 1000, 1000, 1000, 0.0, 1.0, 0.0, 8.47e5},  // 30 Phobos
    {13.2, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.2e5},  // 31 Deimos
    {-1.01, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.4276e12},  // 32 Triton
    {3.99, 1000, 1000, 1000, 0.0, 1.0, 0.0, 2.06e9},  // 33 Nereid
    {0.18, 1000, 1000, 1000, 0.0, 1.0, 0.0, 2.672e11},  // 34 Haumea
    {-0.45, 1000, 1000, 1000, 0.0, 1.0, 0.0, 2.668e11},  // 35 Makemake
    {-1.12, 1000, 1000, 1000, 0.0, 1.0, 0.0, 1.114e12},  // 36 Eris
    {3.36, 1000, 1000, 1000, 0.0, 1.0, 0.0, 6.28981e10},  // 37 Ceres
};

constexpr Rotation kRotation[38] = {
    {286.13, 0.0, 63.87, 0.0, 174.1, 14.1844},  // 0 Sun
    {281.01, -0.033, 61.45, -0.005, 419.68, 6.1385025},  // 1 Mercury
    {272.76, 0.0, 67.16, 0.0, 250.2, -1.4813688},  // 2 Venus
    {0.0, -0.641, 90.0, -0.557, 190.16, 360.9856235},  // 3 Earth
    {317.681, -0.108, 52.886, -0.061, 266.901, 350.891983},  // 4 Mars
    {268.05, -0.009, 64.49, 0.003, 133.3, 870.27},  // 5 Jupiter
    {40.589, -0.036, 83.537, -0.004, 128.9, 810.7939024},  // 6 Saturn
    {257.311, 0.0, -15.175, 0.0, 293.81, -501.1600928},  // 7 Uranus
    {299.36, 0.0, 43.46, 0.0, 343.18, 536.3128492},  // 8 Neptune
    {313.02, 0.0, 9.09, 0.0, 326.77, -56.3623195},  // 9 Pluto
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},  // 10 Moon
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},  // 11 Earth-Moon barycentre
    {40.66, -0.036, 83.52, -0.004, 427.46, 381.994555},  // 12 Mimas
    {40.66, -0.036, 83.52, -0.004, 92.82, 262.7318996},  // 13 Enceladus
    {40.66, -0.036, 83.52, -0.004, 100.45, 190.6979085},  // 14 Tethys
    {40.66, -0.036, 83.52, -0.004, 447.0, 131.5349316},  // 15 Dione
    {40.38, -0.036, 83.55, -0.004, 235.16 + 90.0, 79.6900478},  // 16 Rhea
    {36.41, -0.036, 83.94, -0.004, 279.64, 22.5769768},  // 17 Titan
    {0.0, 0.0, 90.0, 0.0, 0.0, 0.0},  // 18 Hyperion
    {318.16, -3.949, 75.03, -1.143, 440.2, 4.5379572},  // 19 Iapetus
    {257.43, 0.0, -15.08, 0.0, 120.7, 254.6906892},  // 20 Miranda
    {257.43, 0.0, -15.1, 0.0, 246.22, -142.8356681},  // 21 Ariel
    {257.43, 0.0, -15.1, 0.0, 198.05, -86.8688923},  // 22 Umbriel
    {257.43, 0.0, -15.1, 0.0, 167.74, -41.3514316},  // 23 Titania
    {257.43, 0.0, -15.1, 0.0, 96.77, -26.7394932},  // 24 Oberon
    {313.02, 0.0, 9.09, 0.0, 146.77, -56.3623195},  // 25 Charon
    {268.05, -0.009, 64.5, 0.003, 290.39, 203.4889538},  // 26 Io
    {268.08, -0.009, 64.51, 0.003, 125.67, 101.3747235},  // 27 Europa
    {268.2, -0.009, 64.57, 0.003, 134.04, 50.3176081},  // 28 Ganymede
    {268.72, -0.009, 64.83, 0.003, 349.73, 21.5710715},  // 29 Callisto
    {317.68, -0.108, 52.9, -0.061, 125.06, 1128.844585},  // 30 Phobos
    {316.65, -0.108, 53.52, -0.061, 169.41, 285.161897},  // 31 Deimos
    {299.36, 0.0, 41.17, 0.0, 386.53, -61.2572637},  // 32 Triton
    {270.203984, 0.0, 69.1543762, 0.0, 523.491401, 0.99962408},  // 33 Nereid
    {0.0, 0.0, 90.0, 0.0, 0.0, 2206.693637},  // 34 Haumea
    {0.0, 0.0, 90.0, 0.0, 0.0, 1111.82602},  // 35 Makemake
    {0.0, 0.0, 90.0, 0.0, 0.0, 1080.0},  // 36 Eris
    {291.0, 0.0, 59.0, 0.0, 0.0, 952.1532},  // 37 Ceres
};
// clang-format on

// Minor satellites: the centre body and the first body of each range, with the offset from the
// body index to its row of mean elements.
struct MinorRange {
    int32_t first, last, centreBody, rowOffset;
};
constexpr MinorRange kMinorRanges[] = {
    {38, 95, 5, 34},   {96, 148, 6, 26},   {149, 170, 7, 21},  {171, 181, 8, 19},
    {182, 183, 9, 18}, {184, 185, 34, 18}, {186, 186, 36, 18},
};

BodyRecord CommonStartValues(int32_t i) {
    BodyRecord r;
    std::memset(&r, 0, sizeof r);  // the padding too, so that byte copies compare equal
    r.index = i;
    r.source.series = nullptr;
    r.position = &BodyTableStorage.positions[static_cast<size_t>(i)];
    r.previousPosition = &BodyTableStorage.previousPositions[static_cast<size_t>(i)];
    r.orientation = &BodyTableStorage.orientations[static_cast<size_t>(i)];
    r.previousOrientation = &BodyTableStorage.previousOrientations[static_cast<size_t>(i)];
    *r.position = Vector3d(0.0, 0.0, 0.0);
    *r.previousPosition = Vector3d(0.0, 0.0, 0.0);
    r.velocity = Vector3d(0.0, 0.0, 0.0);
    *r.orientation = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    *r.previousOrientation = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    r.magnitude = 0;
    r.shown = 0;
    return r;
}

BodyRecord MajorBody(int32_t i) {
    const Geometry& g = kGeometry[i];
    const Physical& p = kPhysical[i];
    const Rotation& v = kRotation[i];
    BodyRecord r = CommonStartValues(i);
    r.centreBody = g.centreBody;
    r.systemPlanet = g.systemPlanet;
    r.radiusX = g.radiusX;
    r.radiusY = g.radiusY;
    r.radiusZ = g.radiusZ;
    r.orbitRadius = g.orbitRadius;
    r.shapeIndex = g.shapeIndex;
    r.absoluteMagnitude = p.absoluteMagnitude;
    r.colourRed = p.colourRed;
    r.colourGreen = p.colourGreen;
    r.colourBlue = p.colourBlue;
    r.surfacePressure = p.surfacePressure;
    r.molarMass = p.molarMass;
    r.surfaceTemperature = p.surfaceTemperature;
    r.gm = p.gm;
    r.poleRa = v.poleRa;
    r.poleRaRate = v.poleRaRate;
    r.poleDec = v.poleDec;
    r.poleDecRate = v.poleDecRate;
    r.meridian = v.meridian;
    r.meridianRate = v.meridianRate;
    // The planets' series tables, once the planetary series has installed them; until then a
    // planet has no source and is not moved.
    if (i >= kMercury && i <= kPluto) r.source.series = InstalledPlanetSeries(i);
    return r;
}

// Placeholders until the satellites' mean elements are copied in at start-up.
BodyRecord MinorSatellite(int32_t i, const MinorRange& range) {
    BodyRecord r = CommonStartValues(i);
    r.centreBody = range.centreBody;
    r.source.elementsRow = i - range.rowOffset;
    r.radiusX = r.radiusY = r.radiusZ = -1.0;
    r.colourRed = r.colourGreen = r.colourBlue = 1000;
    r.molarMass = 1.0;
    r.shapeIndex = -1;
    return r;
}

}  // namespace

void InitBodyTable() {
    for (int32_t i = 0; i < 38; ++i) BodyTable[i] = MajorBody(i);
    for (const MinorRange& range : kMinorRanges) {
        for (int32_t i = range.first; i <= range.last; ++i) BodyTable[i] = MinorSatellite(i, range);
    }
    BodyTable[kSun].shown = 1;
    BodyTable[kSun].magnitude = -2678;
    RegisterBodyTableAccess();
}

}  // namespace solarsystem
