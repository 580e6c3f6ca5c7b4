/*
 * Defines the single ChartInputs, all pointers null until bound.
 */
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {

ChartInputs TheChartInputs;

}  // namespace solarsystem
