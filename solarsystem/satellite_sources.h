#pragma once
// Hooks the satellite theories, rotation models and mean elements into the body computation,
// and the start-up step of the satellite data.

namespace solarsystem {

// Assigns the satellite entries of TheBodySources (the other entries stay as they are).
void RegisterSatelliteTheories();

// The program data start-up: copies the mean-element rows into bodies 38 to 186 and loads the
// Saturn series (a failure is logged and the mean elements stand in). Once, before the first
// frame.
void LoadSatelliteData();

}  // namespace solarsystem
