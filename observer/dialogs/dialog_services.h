#pragma once
// What the observer's dialogs need of later subsystems, reached through slots their owners fill
// at start-up (tests fill them with recording fakes). An empty slot means the service does not
// exist yet: the dialogs then skip the step, or keep the control that needs it disabled.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "observer/horizon/horizon_points.h"

namespace observer {

// The air and shape of a body, from the solar-system body table.
struct BodySurface {
    // Metres: first equatorial and polar radius.
    double equatorialRadius = 0.0;
    double polarRadius = 0.0;
    // hPa; 0 without atmosphere.
    double surfacePressure = 0.0;
    // kg/mol of its air.
    double molarMass = 0.0;
    // Degrees Celsius.
    double surfaceTemperature = 0.0;
};

// A decoded PNG: 32-bit pixels (blue low byte, transparency top byte), rows from the top.
struct PngPicture {
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct ObserverDialogServices {
    // Night vision of the chart window: its flag and the switch.
    std::function<bool()> nightVisionOn;
    std::function<void(bool)> setNightVision;
    // The body table: surface data, all bodies computed at a TT Julian day.
    std::function<BodySurface(int32_t)> bodySurface;
    std::function<void(double)> computeAllBodies;
    // Renderer rebuilds after the refraction tables or the horizon changed.
    std::function<void()> buildAltAzGridTables;
    std::function<void(const std::vector<HorizonPoint>&)> buildHorizonProfile;
    std::function<void()> blendSkyPalettes;
    // Chart view state: orientation mode (1 horizon, 2 ICRS equator) and animation.
    std::function<int32_t()> chartOrientation;
    std::function<void(int32_t)> setChartOrientation;
    // True while an observer flight runs; stopFlight ends it and the animation.
    std::function<bool()> observerFlightActive;
    std::function<void()> stopObserverFlight;
    // The last folder of the file dialogs, from a chosen path.
    std::function<void(const std::string&)> setLastFolder;
    // Decodes a PNG file (plain UTF-8 path); nullopt-like empty result on failure.
    std::function<bool(const std::string&, PngPicture&)> loadPngFile;
    // The main window: invalidate without erasing and give it the focus.
    std::function<void()> refreshMainWindow;
};

// 1: the time, location and refraction dialogs open in their simplified forms (command 2125
// toggles it). Start value 1.
extern int32_t CompactDialogs;
inline int32_t& SimplifiedDialogs = CompactDialogs;
void SetDialogStartValues();

// The one set of slots, empty at start.
extern ObserverDialogServices DialogServices;

// Empties every slot.
void ResetDialogServices();

}  // namespace observer
