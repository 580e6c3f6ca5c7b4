// Placeholder until datagen/libration writes the fitted table: the polynomial term only.

#include "solarsystem/generated/series_tables.h"

namespace solarsystem {

// Each variable row holds four coefficients, matching the 4 given beside it in LibrationSeries.
// Changing a row's length means changing that count too.
constexpr int8_t kLibrationArguments[] = {0, 3, -1};
constexpr int32_t kLibrationVariable1[] = {-70994, 19085, 8056, -98734};
constexpr int32_t kLibrationVariable2[] = {-6861, 448, 12886, 55536304};
constexpr int32_t kLibrationVariable3[] = {106363, 43164, 3905, 640120};

constexpr PlanetSeriesTable LibrationSeries{
    19,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    3,
    kLibrationArguments,
    {{{nullptr, kLibrationVariable1, 4}, {nullptr, kLibrationVariable2, 4}, {nullptr, kLibrationVariable3, 4}}},
    0.0,
    3652500.0,
    0.0001,
};
// The static_assert turns a table that FitsMultipleAngleRows rejects into a compile error.
static_assert(FitsMultipleAngleRows(LibrationSeries));

}  // namespace solarsystem
