#include "foundation/globals/program_globals.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "catalogues/catalogue_access.h"
#include "catalogues/sector_database.h"
#include "foundation/common/custom_colours.h"
#include "foundation/controls/gui_base_start_values.h"
#include "foundation/files/data_files.h"
#include "foundation/geometry/frames.h"
#include "foundation/text/surface_features.h"
#include "foundation/text/translation.h"
#include "foundation/units/locale_texts.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/horizon/horizon_points.h"
#include "observer/location/location_list.h"
#include "observer/location/site_values.h"
#include "observer/projection/pointing.h"
#include "observer/projection/polygon_clip.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/refraction.h"
#include "observer/time/calendar.h"
#include "observer/time/deltat_tables.h"
#include "observer/time/local_time.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/dwarf_planet_series.h"
#include "solarsystem/ephemeris_sources.h"
#include "solarsystem/planet_series.h"
#include "solarsystem/satellite_sources.h"
#include "solarsystem/saturn_satellites.h"

namespace foundation {

// The steps run in this order; a step that is not built yet is a comment naming its globals and
// their start values. The area that builds them replaces the comment with its call and adds its
// rows to foundation/globals/tests/program_globals_test.cpp.
void InitProgramGlobals() {
    // 1. Asteroid and comet load filters: AsteroidFilter, CometFilter (192 bytes each: filter and
    //    criteria off, ranges open), the minor-body lists come at step 18.

    // 2. Frame matrices: J2000FrameMatrix, ViewOrientationMatrix identity; the degree tables 361
    //    zeros (TelescopeTiltAxis too, see step 7).
    ResetFrameGlobals();
    //    Chart state: ViewState, ReferenceViewState (zeroed); FieldOfViewLevels (341 zeros);
    //    ConstellationLineBuffer (32,768 bytes), ConstellationNameBuffer (10,240 bytes);
    //    ChartPalette, NightPalette (256 colours each); AnimationStepText,
    //    AnimationIntervalText "1 s"; PendingJulianDay 0.0; GalaxyTexture,
    //    PlanetaryNebulaTexture, NebulaTexture (empty quads); SunSpotBands (20 keys -1.0 + 0.1 i);
    //    The time state (0.0), the calendar reform, the time scales and the built-in time tables.
    observer::InitTimeGlobals();
    //    Local time: ObserverTimeZone (zeroed), TimeZoneIndex 26, UseSystemTimeZone 1,
    //    DaylightSavingInForce 0, DateFormat 0.
    observer::InitLocalTimeGlobals();
    //    Observer geometry: ViewState zeroed, EquatorOfDateMatrix and HorizontalFrameMatrix zero,
    //    AberrationVector zero; ProjectionState (kind 2, automatic choice on, the rest 0);
    //    RefractionOn 1, refraction tables not built.
    observer::SetViewFrameStartValues();
    observer::SetProjectionStartValues();
    observer::SetRefractionStartValues();

    // 3. Callout style and presentation globals: CalloutStyle and CurrentCalloutFont (Times New
    //    Roman, height 26, width 10, weight 700), CalloutPictureInfo (44 bytes), the movie
    //    dialog's "1 s", "1 s", "15 s", the pause text "15 s", the presentation lists (empty).

    // 4. Locale number-format defaults, unit texts, unit sets, cache budgets.
    SetUnitsStartValues();

    // 5. Custom colours: 16 x 0x00FFFFFF.
    SetCustomColourStartValues();

    // 6. Field-of-view lists (empty).

    // 7. Telescope tilt axis (0, 0.1, -1): set with the frame matrices at step 2.

    // 8. Saturn theory constants: SaturnMoonMeanMotions, SaturnMoonMasses, SaturnGravityFactor
    //    (0.011283022536754997); the series not yet read.
    solarsystem::SetSaturnTheoryStartValues();

    // 9. LastFolder "saved"; LastSituationFileName (512 bytes, empty), NoSituationFileYet true.

    // 10. Catalogue objects: CatalogueTable (deep-sky slots 14-30 first, then star slots 0-11;
    //     12, 13 and 31 null).

    // 11. LockedObject (empty Object), CentringMode 2, SearchFileMissing 0, RedrawPending 0, no
    //     body table or catalogues registered; the settings-table extension is a constant table.
    observer::SetPointingStartValues();

    // 12. Sector tables: SectorTable (6,820 records), NearSectorMarks (6,821 int32), the size
    //     order and the external-star buffer (empty); the name maps, the load list and the work
    //     arrays (empty).
    catalogues::InitSectorDatabaseGlobals();
    catalogues::RegisterCatalogueAccess();

    // 13. Symbol font: made by the first window that uses it, once the toolkit runs.

    // 14. Grid tables: AltAzGridPoints (8,281), ApparentAltAzGridPoints (16,471) zero;
    //     HorizonProfile (1,024 points); the text-mask cache (maps empty).
    //     HorizonPoints (empty), ShowHorizonLine 0, HorizonFlags 0, LandscapeFileName "".
    observer::SetHorizonStartValues();

    // 15. Polygon clipping buffers (4,096 vertices, pointers, bytes, five int32 lists, the
    //     229,376-byte filler block); no raster or canvas target, vector output off.
    observer::SetClippingStartValues();

    // 16. Status-bar fields: the fourteen StatusFields, gadget maps empty.

    // 17. CurrentLocation (empty name, 0.0, 0.0, 0.0), CurrentLocationName "", LocationList
    //     (empty), CurrentLocationIndex 0. Site values: the default place (0.7935963627450106,
    //     -0.16056544304666723, 128 m), HomeBody 3, AbsoluteSite 0, ObserverMode 0, SiteChanged 0,
    //     SeaLevelPressure 1013, AirTemperature 10, SitePressure 1013, PressureRatio 0.
    observer::SetLocationStartValues();
    observer::SetSiteStartValues();
    //    CompactDialogs 1.
    observer::SetDialogStartValues();

    // 18. Minor-body lists (empty).

    // 19. Body-table companions: MoonGeocentricState zero, BarycentreDayValue and MoonDayValue
    //     -1e100, the three Jupiter matrices zero; then BodyTable (registered with the sky code).
    solarsystem::SetBodyPositionStartValues();
    //     The series scratch (zero, MeanArguments day -1e30) and the ephemeris sources, whose
    //     planet tables InitBodyTable then puts into the records; the satellite theories.
    solarsystem::SetPlanetSeriesStartValues();
    solarsystem::RegisterEphemerisSources();
    solarsystem::RegisterSatelliteTheories();
    solarsystem::InitBodyTable();

    // 20. Chart window mouse state: PickCandidates (16 empty Objects), ObjectUnderCursor (empty),
    //     the command-handler pair (1, 1), the rest zero; GlobalMouseLayer (no layer); the
    //     toolbar drop-down menu is made with the main frame.

    // 21. Raster buffers: ClearRowBuffer (32,768 bytes).

    // 22. Translation map, and the rest of the Foundation: the language file, help and menu hook
    //     flags, data folders, search on CD, the open
    //     results logged, the start-up log (closed), surface-feature lists (empty).
    SetTranslationStartValues();
    InitGuiBaseStartValues();
    InitDataFileGlobals();
    FreeSurfaceNames();

    // 23. Dwarf-planet series: CeresSeries, ErisSeries, HaumeaSeries, MakemakeSeries (t0
    //     442682.5, 10 days, N 262144), in that order.
    solarsystem::InitDwarfPlanetSeries();

    // 24. Image collection (empty).
}

void InitProgramGlobalsOrExit(void (*init)()) {
    try {
        init();
    } catch (const std::bad_alloc&) {
        std::fputs("Norvane: not enough memory to start.\n", stderr);
        std::exit(1);
    } catch (const fit::bad_data& e) {
        // Only a defect of the shipped series streams can get here.
        std::fprintf(stderr, "Norvane: damaged built-in data: %s\n", e.what());
        std::exit(1);
    }
}

}  // namespace foundation
