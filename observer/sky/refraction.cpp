#include "observer/sky/refraction.h"

#include <cmath>
#include <new>
#include <numbers>

#include "foundation/common/exit_program.h"
#include "foundation/text/message_box.h"
#include "observer/location/site_values.h"

namespace observer {

RefractionTableSet RefractionTables;
int32_t RefractionOn;

namespace {

constexpr double kStandardPressureOverTemperature = 3.579505300353357;  // 1013 / (273 + 10)
constexpr double kArcMinute = 0.0002908882086657216;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

void Allocate(std::vector<double>& table, const char* message) {
    try {
        table.resize(kRefractionTableSize);
    } catch (const std::bad_alloc&) {
        foundation::ShowMessage(message);
        foundation::ExitProgram(1);
    }
}

double Lookup(const std::vector<double>& table, double h) {
    if (std::isnan(h)) return h;
    if (table.empty()) BuildRefractionTables();
    const double u = (h + std::numbers::pi / 2) * kDegreesPerRadian * 60.0;
    double v;
    if (u >= 10800.0) {
        v = table[10800];
    } else if (u <= -1.0) {
        v = table[0];
    } else {
        // Truncation toward zero: (-1, 0) interpolates from entry 0 as the table's rule has it.
        const int32_t k = static_cast<int32_t>(u);
        const double t = u - k;
        v = table[k] + (table[k + 1] - table[k]) * t;
    }
    return h + v * SitePressure / ((273.0 + AirTemperature) * kStandardPressureOverTemperature);
}

}  // namespace

void SetRefractionStartValues() {
    RefractionOn = 1;
    RefractionTables.trueToApparent.clear();
    RefractionTables.apparentToTrue.clear();
}

double StandardRefraction(double h) {
    double r;
    if (h >= 0.33161255787892263) {
        r = 7.888888e-5 / std::tan(h);
    } else {
        const double a = h * kDegreesPerRadian;
        r = (0.1594 + 0.0196 * a + 0.00002 * a * a) / (1.0 + 0.505 * a + 0.0845 * a * a) * kRadiansPerDegree;
    }
    return kStandardPressureOverTemperature * r;
}

void BuildRefractionTables() {
    Allocate(RefractionTables.trueToApparent, "Memoria insufficiente (rifrazione 1)");
    Allocate(RefractionTables.apparentToTrue, "Memoria insufficiente (rifrazione 2)");
    for (int32_t i = 0; i < kRefractionTableSize; ++i) {
        const double h = (i - 5400) * kArcMinute;
        // Both formulas take the apparent (observed) altitude, so this direction is direct.
        RefractionTables.apparentToTrue[i] = -StandardRefraction(h);
        // The apparent altitude a whose true altitude is h: a = h + R0(a) by fixed-point
        // iteration (|dR0/da| stays well below 1). The cap only guards against a formula change
        // that would stop it converging.
        double a = h;
        for (int32_t step = 0; step < 200; ++step) {
            const double e = a - StandardRefraction(a) - h;
            a -= e;
            if (std::fabs(e) < 1e-6) break;
        }
        RefractionTables.trueToApparent[i] = a - h;
    }
}

double TrueToApparentAltitude(double h) { return Lookup(RefractionTables.trueToApparent, h); }

double ApparentToTrueAltitude(double h) { return Lookup(RefractionTables.apparentToTrue, h); }

}  // namespace observer
