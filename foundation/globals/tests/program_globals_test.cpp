/*
 * Checks that InitProgramGlobals gives each program-wide global the start value recorded in the
 * kStartValues table. It also checks that a second call restores those values after a test has
 * changed many of them. Further tests cover the fixture base that restores the values around each
 * test, the environment installed by the shared test main, and that the call writes no files and
 * prints nothing. They also check that no toolkit library is loaded and that
 * InitProgramGlobalsOrExit exits with code 1 on bad_alloc. Each global is checked only through the
 * kStartValues rows that ExpectStartValues walks.
 */
#include "foundation/globals/program_globals.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogues/sector_database.h"
#include "foundation/common/custom_colours.h"
#include "foundation/controls/help.h"
#include "foundation/controls/message_filter_hook.h"
#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/geometry/frames.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/language_choice.h"
#include "foundation/text/surface_features.h"
#include "foundation/text/translation.h"
#include "foundation/units/cache_budgets.h"
#include "foundation/units/locale_texts.h"
#include "foundation/units/unit_sets.h"
#include "observer/horizon/horizon_points.h"
#include "observer/horizon/landscape.h"
#include "observer/location/location_list.h"
#include "observer/location/site_values.h"
#include "observer/projection/pointing.h"
#include "observer/projection/polygon_clip.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"
#include "observer/sky/refraction.h"
#include "observer/time/calendar.h"
#include "observer/time/date_format.h"
#include "observer/time/deltat_tables.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"
#include "platform/testing/temp_folder.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/dwarf_planet_series.h"
#include "solarsystem/saturn_satellites.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

// Compares every element exactly with IdentityMatrix, so a matrix that is only close to the
// identity after arithmetic does not count.
bool IsIdentity(const Matrix3& m) {
    return std::equal(std::begin(m.m), std::end(m.m), std::begin(IdentityMatrix.m));
}

// Exact comparison; -0.0 also compares equal to 0.0, so a negative zero still counts as zero.
bool IsZero(const Matrix3& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](double v) { return v == 0.0; });
}

bool IsZero(const Vector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// Used for the 361-entry degree sine and cosine tables, which start all zero.
bool AllZero(const std::array<double, 361>& table) {
    return std::all_of(table.begin(), table.end(), [](double v) { return v == 0.0; });
}

// One row per global: its name and whether it holds its start value. Each area that gains
// globals adds its rows here.
struct StartValue {
    // Text printed when the row fails, naming the global and the value it should hold.
    std::string_view global;
    // A captureless lambda converted to a plain function pointer; it reads the global at the
    // moment it is called, not when the table is built.
    bool (*holds)();
};

// The rows are independent and checked in table order, so a global missing from this table is
// never checked by ExpectStartValues.
const StartValue kStartValues[] = {
    // Translation.
    {"TranslationLoaded false", [] { return !TranslationLoaded; }},
    {"TranslationMap empty", [] { return TranslationMap.empty(); }},
    {"CurrentLanguageFile empty", [] { return CurrentLanguageFile.empty(); }},
    {"HtmlHelpLoaded, HtmlHelpFailed false", [] { return !HtmlHelpLoaded && !HtmlHelpFailed; }},
    {"HookArmed false, HookTimer 0", [] { return !HookArmed && HookTimer == 0; }},
    // Data files and the start-up log.
    {"SearchOnCd true", [] { return SearchOnCd; }},
    {"DataFolders empty", [] { return DataFolders.base.empty() && DataFolders.alternatives.empty(); }},
    {"ResolveDataFileIndex -1", [] { return ResolveDataFileIndex == -1; }},
    {"LoggedOpenResults empty", [] { return LoggedOpenResults.empty(); }},
    {"StartupLog closed", [] { return !StartupLog; }},
    {"StartDebug false", [] { return !StartDebug; }},
    {"SurfaceFeatureTable empty",
     [] {
         // Every per-body feature list must be empty, not only the one the restore test fills.
         return std::all_of(SurfaceFeatureTable.begin(), SurfaceFeatureTable.end(),
                            [](const auto& list) { return list.empty(); });
     }},
    // Locale number format and unit texts.
    {"LocaleFormatLoaded false", [] { return !LocaleFormatLoaded; }},
    {"DecimalSeparator \".\"", [] { return DecimalSeparator == "."; }},
    {"DigitGrouping \"3;0\"", [] { return DigitGrouping == "3;0"; }},
    {"NanText \"Nan\"", [] { return NanText == "Nan"; }},
    {"NativeDigits ten empty",
     [] { return std::all_of(NativeDigits.begin(), NativeDigits.end(), [](auto& d) { return d.empty(); }); }},
    {"NegativeSign \"-\"", [] { return NegativeSign == "-"; }},
    {"NegativeInfinityText \"-Infinity\"", [] { return NegativeInfinityText == "-Infinity"; }},
    {"PositiveInfinityText \"Infinity\"", [] { return PositiveInfinityText == "Infinity"; }},
    {"PositiveSign \"+\"", [] { return PositiveSign == "+"; }},
    {"ThousandSeparator \" \"", [] { return ThousandSeparator == " "; }},
    {"ExponentMarker \"e\"", [] { return ExponentMarker == "e"; }},
    {"UnitTextsLoaded false", [] { return !UnitTextsLoaded; }},
    {"UnitTexts 24 empty",
     [] {
         // Both the first text and its alternatives must be empty in every entry.
         return std::all_of(UnitTexts.begin(), UnitTexts.end(),
                            [](auto& p) { return p.alternatives.empty() && p.first.empty(); });
     }},
    {"unit sets not built", [] { return !UnitSetsBuilt(); }},
    {"SkyImageBudget 0", [] { return SkyImageBudget == 0; }},
    {"TextureBudget 0", [] { return TextureBudget == 0; }},
    {"SectorCacheBudget 0", [] { return SectorCacheBudget == 0; }},
    // Frames.
    {"J2000FrameMatrix identity", [] { return IsIdentity(J2000FrameMatrix); }},
    {"ViewOrientationMatrix identity", [] { return IsIdentity(ViewOrientationMatrix); }},
    {"TelescopeTiltAxis (0, 0.1, -1)",
     [] { return TelescopeTiltAxis.x == 0.0 && TelescopeTiltAxis.y == 0.1 && TelescopeTiltAxis.z == -1.0; }},
    {"DegreeSineTable 361 zeros", [] { return AllZero(DegreeSineTable); }},
    {"DegreeCosineTable 361 zeros", [] { return AllZero(DegreeCosineTable); }},
    // Time.
    {"CurrentJd, DaysSinceJ2000, CenturiesSince1900 0.0",
     [] {
         // Exact equality; zero here means no date has been set yet.
         return observer::CurrentJd == 0.0 && observer::DaysSinceJ2000 == 0.0 &&
                observer::CenturiesSince1900 == 0.0;
     }},
    {"J2000Jd, B1950Jd, B1875Jd 0.0 until the time tables load",
     [] { return observer::J2000Jd == 0.0 && observer::B1950Jd == 0.0 && observer::B1875Jd == 0.0; }},
    {"GregorianSwitchDate 1582-10-15", [] { return observer::GregorianSwitchDate.julianDay == 2299160.5; }},
    {"UtcTable and DeltaTTable built in",
     [] {
         // Only the sizes are compared with the built-in tables, which is enough to see that the
         // restore test's clear() was undone.
         return observer::UtcTable.size() == observer::BuiltInUtcTable().size() &&
                observer::DeltaTTable.size() == observer::BuiltInDeltaTTable().size();
     }},
    // Local time.
    {"ObserverTimeZone zeroed",
     [] {
         const observer::TimeZoneRecord zero{};
         // Compares every byte against a value-initialised record, so the changed Bias and the
         // first StandardName character both make this row fail.
         return std::memcmp(&observer::ObserverTimeZone, &zero, sizeof zero) == 0;
     }},
    {"TimeZoneIndex 26", [] { return observer::TimeZoneIndex == 26; }},
    {"UseSystemTimeZone 1", [] { return observer::UseSystemTimeZone == 1; }},
    {"DaylightSavingInForce 0", [] { return observer::DaylightSavingInForce == 0; }},
    {"DateFormat 0", [] { return observer::DateFormat == 0; }},
    // Shell.
    {"CustomColours 16 x 0x00FFFFFF",
     [] {
         return std::all_of(CustomColours.begin(), CustomColours.end(),
                            [](uint32_t c) { return c == 0x00FFFFFFu; });
     }},
    // Observer geometry, pointing, clipping and site values.
    {"ViewState zeroed",
     [] {
         // All four vectors of the view state must be exactly zero.
         const auto& v = observer::ViewState;
         return IsZero(v.observer) && IsZero(v.right) && IsZero(v.up) && IsZero(v.forward);
     }},
    {"EquatorOfDateMatrix zero", [] { return IsZero(observer::EquatorOfDateMatrix); }},
    {"HorizontalFrameMatrix zero", [] { return IsZero(observer::HorizontalFrameMatrix); }},
    {"AberrationVector zero", [] { return IsZero(observer::AberrationVector); }},
    {"ProjectionKind 2", [] { return observer::ProjectionKind == 2; }},
    {"AutoProjection 1", [] { return observer::AutoProjection == 1; }},
    {"FieldExtent 0", [] { return observer::FieldExtent == 0.0; }},
    {"ConeLimit 0", [] { return observer::ConeLimit == 0.0; }},
    {"RefractionOn 1", [] { return observer::RefractionOn == 1; }},
    {"RefractionTables not built", [] { return observer::RefractionTables.trueToApparent.empty(); }},
    {"LockedObject empty", [] { return observer::LockedObject.ObjectKind == 255; }},
    {"CentringMode 2", [] { return observer::CentringMode == 2; }},
    {"SearchFileMissing 0", [] { return observer::SearchFileMissing == 0; }},
    {"RedrawPending 0", [] { return observer::RedrawPending == 0; }},
    {"clipping buffers 4096 each, filler block 229376 bytes",
     [] {
         const auto& b = observer::ClippingBuffers;
         // The filler block is checked in bytes, so the row holds for whatever size FillEdge has,
         // as long as the block totals 229376 bytes.
         return b.vertexPool.size() == 4096 && b.vertexCopy.size() == 4096 && b.edgeFlagCopy.size() == 4096 &&
                std::all_of(b.integerLists.begin(), b.integerLists.end(),
                            [](const auto& l) { return l.size() == 4096; }) &&
                b.fillerBlock.size() * sizeof(observer::FillEdge) == 229376;
     }},
    {"VectorOutputMode 0", [] { return observer::VectorOutputMode == 0; }},
    {"HomeBody 3", [] { return observer::HomeBody == 3; }},
    {"ObserverMode 0", [] { return observer::ObserverMode == 0; }},
    {"AirTemperature 10", [] { return observer::AirTemperature == 10.0; }},
    {"SitePressure 1013", [] { return observer::SitePressure == 1013.0; }},
    {"SiteLatitude 0.7935963627450106", [] { return observer::SiteLatitude == 0.7935963627450106; }},
    {"SiteLongitude -0.16056544304666723", [] { return observer::SiteLongitude == -0.16056544304666723; }},
    {"SiteHeight 128", [] { return observer::SiteHeight == 128.0; }},
    {"AbsoluteSite 0", [] { return observer::AbsoluteSite == 0; }},
    {"SiteChanged 0", [] { return observer::SiteChanged == 0; }},
    {"SeaLevelPressure 1013", [] { return observer::SeaLevelPressure == 1013.0; }},
    {"PressureRatio 0", [] { return observer::PressureRatio == 0.0; }},
    {"CurrentLocation default", [] { return observer::CurrentLocation == observer::Tsite(); }},
    {"CurrentLocationIndex 0", [] { return observer::CurrentLocationIndex == 0; }},
    {"CurrentLocationName empty", [] { return observer::CurrentLocationName.empty(); }},
    {"LocationList empty", [] { return observer::LocationList.empty(); }},
    // Sector database.
    {"SectorTable 6820 zeroed, no lists",
     [] {
         return std::all_of(
             catalogues::SectorTable.begin(), catalogues::SectorTable.end(), [](const auto& s) {
                 // Of the cumulative star counts, only element 19 is checked.
                 return s.level == 0 && s.starOffset == 0 && s.starDepth == 0 && s.deepSkyDepth == 0 &&
                        s.age == 0 && s.visible == 0 && !s.hasStars && !s.hasDeepSky && s.stars.empty() &&
                        s.deepSky.empty() && s.starCumulative[19] == 0;
             });
     }},
    {"NearSectorMarks 6821 zero",
     [] {
         // One mark more than the 6820 sectors; the restore test sets the last one, index 6820.
         return catalogues::NearSectorMarks.size() == 6821 &&
                std::all_of(catalogues::NearSectorMarks.begin(), catalogues::NearSectorMarks.end(),
                            [](int32_t m) { return m == 0; });
     }},
    {"sector counters 0, LoadingSector -1",
     [] {
         return catalogues::MaxSectorLevel == 0 && catalogues::VisibleSectorCount == 0 &&
                catalogues::LoadedSectorCount == 0 && catalogues::StarBytesLoaded == 0 &&
                catalogues::DeepSkyBytesLoaded == 0 && catalogues::LoadingSector == -1;
     }},
    {"DeepSkySizeOrder empty, DeepSkyNoMagnitudeOffset 0",
     [] {
         return std::all_of(catalogues::DeepSkySizeOrder.begin(), catalogues::DeepSkySizeOrder.end(),
                            [](const auto& l) { return l.empty(); }) &&
                std::all_of(catalogues::DeepSkyNoMagnitudeOffset.begin(),
                            catalogues::DeepSkyNoMagnitudeOffset.end(), [](int32_t o) { return o == 0; });
     }},
    {"ExternalStars empty, ExternalLoadedArea -1",
     [] {
         // Every loaded-area value must be -1.0, and the store must be empty with size and
         // capacity zero.
         return catalogues::ExternalStars.empty() && catalogues::ExternalStarsSize == 0 &&
                catalogues::ExternalStarsCapacity == 0 &&
                std::all_of(catalogues::ExternalLoadedArea.begin(), catalogues::ExternalLoadedArea.end(),
                            [](double v) { return v == -1.0; });
     }},
    {"StarLimitingMagnitude 700, DeepSkyLimitingMagnitude 750",
     [] { return catalogues::StarLimitingMagnitude == 700 && catalogues::DeepSkyLimitingMagnitude == 750; }},
    {"DeepSkyActive 1, DeepSkySymbols 1, UseExternalCatalogue 0",
     [] {
         return catalogues::DeepSkyActive == 1 && catalogues::DeepSkySymbols == 1 &&
                catalogues::UseExternalCatalogue == 0;
     }},
    {"CatalogueAccess registered: the sector database",
     [] { return observer::RegisteredCatalogues != nullptr; }},
    {"HorizonPoints empty", [] { return observer::HorizonPoints.empty(); }},
    {"ShowHorizonLine 0", [] { return observer::ShowHorizonLine == 0; }},
    {"HorizonFlags 0", [] { return observer::HorizonFlags == 0u; }},
    {"LandscapeFileName empty", [] { return observer::LandscapeFileName.empty(); }},
    // Body-table companions and the body table.
    {"MoonGeocentricState zero",
     [] {
         const auto& g = solarsystem::MoonGeocentricState;
         return IsZero(g.position) && IsZero(g.previousPosition) && IsZero(g.velocity);
     }},
    {"BarycentreDayValue, MoonDayValue -1e100",
     [] { return solarsystem::BarycentreDayValue == -1e100 && solarsystem::MoonDayValue == -1e100; }},
    {"Jupiter System I, II, III matrices zero",
     [] {
         return IsZero(solarsystem::JupiterSystemIMatrix) && IsZero(solarsystem::JupiterSystemIIMatrix) &&
                IsZero(solarsystem::JupiterSystemIIIMatrix);
     }},
    {"BodyTable: 187 records at their index, the Sun shown, positions zero, orientations identity",
     [] {
         // Each record must sit at its own index, only record 0 may be shown, and the positions
         // and orientations are read through their pointers.
         for (int32_t i = 0; i < solarsystem::kBodyCount; ++i) {
             const solarsystem::BodyRecord& b = solarsystem::BodyTable[i];
             if (b.index != i || b.shown != (i == 0 ? 1 : 0) || !IsZero(*b.position) ||
                 !IsZero(*b.previousPosition) || !IsZero(b.velocity) || !IsIdentity(*b.orientation) ||
                 !IsIdentity(*b.previousOrientation)) {
                 return false;
             }
         }
         // The magnitude is checked only for record 0.
         return solarsystem::BodyTable[0].magnitude == -2678;
     }},
    {"BodyTable registered with the sky code", [] { return observer::RegisteredBodyTable != nullptr; }},
    {"SaturnGravityFactor 0.011283022536754997",
     [] {
         // k is the Gaussian gravitational constant times 365.25; the global must equal both the
         // literal and k*k/3498.79 computed here, bit for bit.
         const double k = 0.01720209895 * 365.25;
         return solarsystem::SaturnGravityFactor == 0.011283022536754997 &&
                solarsystem::SaturnGravityFactor == k * k / 3498.79;
     }},
    {"SaturnMoonMeanMotions[0] 2435.1442964376256",
     [] { return solarsystem::SaturnMoonMeanMotions[0] == 2435.1442964376256; }},
    {"SaturnMoonMasses[5] 1/4225.86397789, [8] 1/0.0002858130953844",
     [] {
         // The masses are stored as reciprocals, so each row compares with 1.0 divided by the
         // listed value.
         return solarsystem::SaturnMoonMasses[5] == 1.0 / 4225.86397789 &&
                solarsystem::SaturnMoonMasses[8] == 1.0 / 0.0002858130953844;
     }},
    {"Saturn series not read", [] { return !solarsystem::SaturnMoonSeries.read; }},
    {"satellite theories registered",
     [] {
         // Both satellite callbacks must be set; the casts test for a non-empty callable.
         return static_cast<bool>(solarsystem::TheBodySources.computeSaturnMoons) &&
                static_cast<bool>(solarsystem::TheBodySources.computeMoonFromElements);
     }},
    // Dwarf-planet series.
    {"CeresSeries, ErisSeries, HaumeaSeries, MakemakeSeries: t0 442682.5, 10 days, N 262144",
     [] {
         // All four series must share origin, step and sample count, and each must have as many
         // powers as its largestCount.
         for (const solarsystem::PoissonSeriesSet* s :
              {&solarsystem::CeresSeries, &solarsystem::ErisSeries, &solarsystem::HaumeaSeries,
               &solarsystem::MakemakeSeries}) {
             if (s->origin != 442682.5 || s->step != 10.0 || s->sampleCount != 262144u ||
                 s->powers.size() != s->largestCount) {
                 return false;
             }
         }
         return true;
     }},
};

void ExpectStartValues() {
    // EXPECT rather than ASSERT, so a single run reports every row that fails, each tagged with
    // its text.
    for (const StartValue& row : kStartValues) EXPECT_TRUE(row.holds()) << row.global;
}

// Loads a small signed translation, as the language choice does.
void LoadTranslation(const testing_support::TempFolder& folder) {
    // The file lives in the caller's temporary folder, so it disappears with that folder.
    const std::string path = (folder.Path() / "test.trnmap").string();
    // A failing ASSERT here leaves only this helper; the calling test carries on with the
    // translation not loaded.
    ASSERT_TRUE(WriteTranslationFile(path, "Test", {{"TimeUnits1$", "s|1"}, {"40402$Error", "Fehler"}}));
    ASSERT_TRUE(LoadTranslationFile(path, true));
    // The flag is set by hand after a successful load, in the same way the language choice sets
    // it.
    TranslationLoaded = true;
}

TEST(ProgramGlobals, StartValues) {
    // A plain TEST has no fixture, so the start values are set here before being checked rather
    // than assumed.
    InitProgramGlobals();
    ExpectStartValues();
}

// Changes at least one global in each group of kStartValues, then checks that InitProgramGlobals
// undoes all of it, twice in a row.
TEST(ProgramGlobals, SecondCallRestoresEveryStartValue) {
    testing_support::TempFolder folder;
    InitProgramGlobals();
    LoadTranslation(folder);
    // Building the unit sets makes UnitSetsBuilt true, which the start-value row requires to be
    // false.
    InitUnitSets();
    ASSERT_TRUE(UnitSetsBuilt());
    UnitTexts[0] = {"deg|d", "deg"};
    UnitTextsLoaded = true;
    LocaleFormatLoaded = true;
    DecimalSeparator = ",";

    CurrentLanguageFile = "i18n\\norvane-de-DE.trnmap";
    HtmlHelpFailed = true;
    HookArmed = true;
    observer::CurrentJd = 2451545.0;
    observer::J2000Jd = 2451545.0;
    // Moves the switch date, so its julianDay no longer matches the row's value until
    // InitProgramGlobals restores it.
    observer::SetGregorianSwitchDate(1752, 9, 14);
    observer::UtcTable.clear();
    observer::ObserverTimeZone.Bias = -60;
    observer::ObserverTimeZone.StandardName[0] = u'C';
    observer::TimeZoneIndex = 3;
    observer::UseSystemTimeZone = 0;
    observer::DaylightSavingInForce = 1;
    observer::DateFormat = 2;
    // Points the data search into the temporary folder, so the failed open below touches only that
    // folder.
    DataFolders.base = folder.Path().string() + "/";
    DataFolders.alternatives = {"/media/cdrom/"};
    SearchOnCd = false;
    // The log must be open here so the start values can be seen to close it again.
    OpenStartupLog();
    ASSERT_TRUE(StartupLog);
    // The failed open must leave an entry in LoggedOpenResults, which InitProgramGlobals has to
    // empty again.
    EXPECT_FALSE(OpenDataFile("dati/missing.dat", "rb"));
    ASSERT_FALSE(LoggedOpenResults.empty());

    SurfaceFeatureTable[3].push_back(SurfaceFeature{});
    CustomColours[3] = 0x00123456;
    // Normalize rescales the axis from its start value (0, 0.1, -1), so the exact comparison in
    // that row fails until the axis is restored.
    ASSERT_TRUE(TelescopeTiltAxis.Normalize());
    J2000FrameMatrix = GalacticFrameMatrix;
    DegreeSineTable[90] = 1.0;
    SkyImageBudget = 1;

    observer::ProjectionKind = 0;
    observer::CentringMode = 3;
    observer::LockedObject.ObjectKind = 2;
    observer::SitePressure = 0.0;
    observer::SiteLatitude = 1.0;
    observer::SiteChanged = 1;
    observer::LocationList.emplace_back("x");
    observer::CurrentLocation = observer::Tsite("x");
    observer::CurrentLocationIndex = 2;
    observer::CurrentLocationName = "x";
    observer::HorizonPoints.push_back({1, 2});
    observer::HorizonFlags = 4;
    observer::LandscapeFileName = "x.png";
    // Fills trueToApparent, which the refraction row requires to be empty.
    observer::BuildRefractionTables();
    observer::EquatorOfDateMatrix = IdentityMatrix;
    solarsystem::BodyTable[3].shown = 1;
    solarsystem::BodyTable[0].magnitude = 5;
    *solarsystem::BodyTable[5].position = Vector3d(1, 2, 3);
    *solarsystem::BodyTable[5].orientation = GalacticFrameMatrix;
    solarsystem::MoonDayValue = 2451545.0;
    solarsystem::MoonGeocentricState.velocity = Vector3d(1, 0, 0);
    solarsystem::JupiterSystemIMatrix = IdentityMatrix;
    // Clears the registration, so the registration row passes only if InitProgramGlobals registers
    // the body table again.
    observer::SetBodyTableAccess(nullptr);
    observer::ViewState.forward = {0, 0, 1};
    catalogues::SectorTable[5].level = 1;
    catalogues::SectorTable[5].stars.resize(18);
    catalogues::SectorTable[5].hasStars = true;
    catalogues::NearSectorMarks[6820] = 1;
    catalogues::LoadedSectorCount = 1;
    catalogues::LoadingSector = 3;
    catalogues::DeepSkySizeOrder[2] = {0, -1};
    catalogues::ExternalStars.resize(18);
    catalogues::ExternalLoadedArea[0] = 1.0;
    catalogues::StarLimitingMagnitude = 1200;
    catalogues::UseExternalCatalogue = 1;

    // The second call then shows that restoring can be repeated and is not a one-time effect.
    InitProgramGlobals();
    ExpectStartValues();
    InitProgramGlobals();
    ExpectStartValues();
}

// Two tests of one fixture: what the first changes, the second does not see.
class ProgramGlobalsIsolation : public globals_testing::ProgramGlobalsTest {
  protected:
    // Each test gets its own fixture object and so its own temporary folder.
    testing_support::TempFolder folder_;
};

// gtest runs these two in declaration order unless shuffled; in either order, the fixture's SetUp
// and TearDown keep these changes from reaching the other test.
TEST_F(ProgramGlobalsIsolation, FirstTestChangesGlobals) {
    LoadTranslation(folder_);
    CustomColours[0] = 0;
    CustomColours[15] = 0x000000FF;
    EXPECT_TRUE(TranslationLoaded);
}

TEST_F(ProgramGlobalsIsolation, SecondTestStartsFromTheStartValues) {
    // This would fail if the first test's loaded translation or changed colours were still in
    // place.
    EXPECT_FALSE(TranslationLoaded);
    EXPECT_TRUE(TranslationMap.empty());
    std::array<uint32_t, kCustomColourCount> white;
    white.fill(0x00FFFFFF);
    EXPECT_EQ(CustomColours, white);
}

// Counts on the shared test main having installed ProgramGlobalsEnvironment; at least one SetUp
// must have run before any test.
TEST(ProgramGlobals, TheEnvironmentSetTheStartValues) { EXPECT_GE(globals_testing::EnvironmentSetUps, 1); }

// The names of the entries of `folder`, recursively.
std::vector<std::string> EntriesBelow(const fs::path& folder) {
    std::vector<std::string> names;
    // Recurses into every level, so a file created anywhere below the folder is listed.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    return names;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is copied into a string because setenv can invalidate the pointer getenv
    // returned; name_ keeps only the pointer, so the name must outlive the object.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // Restores the previous value, or removes the variable if it did not exist before.
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(ProgramGlobals, TouchesNoFolderAndPrintsNothing) {
    testing_support::TempFolder root;
    // Four folders serve as the home, configuration, data and program folders named by the
    // environment variables, and the fifth becomes the working directory.
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "NORVANE_HOME", "work"};
    std::vector<fs::path> folders;
    for (const char* name : names) folders.push_back(root.Path() / name);
    for (const fs::path& f : folders) fs::create_directories(f);
    ScopedEnv home("HOME", folders[0]), config("XDG_CONFIG_HOME", folders[1]),
        data("XDG_DATA_HOME", folders[2]), program("NORVANE_HOME", folders[3]);
    const fs::path previous_cwd = fs::current_path();
    // With the working directory changed, any relative path opened by the call would land in a
    // folder checked below.
    fs::current_path(folders[4]);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Only this call runs while stdout and stderr are captured.
    InitProgramGlobals();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::current_path(previous_cwd);

    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // Any file or folder created under any of the five folders fails the test, and the message
    // names that folder.
    for (const fs::path& f : folders) EXPECT_TRUE(EntriesBelow(f).empty()) << f;
}

TEST(ProgramGlobals, TestProgramLinksNoToolkit) {
    // On Linux this file lists every file mapped into the process, shared libraries included.
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps);
    const std::string text{std::istreambuf_iterator<char>(maps), {}};
    // Library names starting libwx_ or libgtk would mean a GUI toolkit was linked into the test
    // program.
    EXPECT_EQ(text.find("libwx_"), std::string::npos);
    EXPECT_EQ(text.find("libgtk"), std::string::npos);
}

TEST(ProgramGlobalsDeathTest, AllocationFailureEndsWithMessageAndCode1) {
    // EXPECT_EXIT runs the statement in a child process; the exit code must be 1, and the third
    // argument is a regular expression matched against the child's stderr.
    EXPECT_EXIT(InitProgramGlobalsOrExit([] { throw std::bad_alloc(); }), ::testing::ExitedWithCode(1),
                "not enough memory");
}

TEST(ProgramGlobals, GuardedStartSetsTheStartValues) {
    // Changes one colour first, so the check shows that the default argument really ran
    // InitProgramGlobals.
    CustomColours[5] = 0;
    InitProgramGlobalsOrExit();
    ExpectStartValues();
}

}  // namespace
}  // namespace foundation
