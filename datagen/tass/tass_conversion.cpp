/*
 * Reads the TASS 1.7 term table as text, checks its structure, turns it into the program's binary
 * series file and proves the file before anything is written. ConvertTassFile drives the path:
 * read the text, let ParseTassTable run each line through the TableParser state machine into a
 * TassTable, let ConvertTassTable check the frame and constants and lay out the bytes with Writer,
 * then let SelfCheck load those bytes with the program's own reader and compare them with
 * EvaluateTable. Only then are the bytes written. SelfCheck briefly swaps the program's global
 * SaturnMoonSeries and puts the old value back afterwards.
 */
#include "datagen/tass/tass_conversion.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/files/atomic_write.h"
#include "platform/files/whole_file.h"
#include "solarsystem/saturn_satellites.h"

namespace datagen::tass {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The table's times count from here: EvaluateTable uses t = jd - kEpoch in days.
constexpr double kEpoch = 2444240.0;                        // the table's T = 0
constexpr double kHyperionEpoch = 2451545.0;                // the program's t_H = 0
// Moves Hyperion's phases and mean longitude from the table's origin to the program's epoch; a
// term's phase grows by frequency × 7305.
constexpr double kHyperionShift = kHyperionEpoch - kEpoch;  // 7305 days
constexpr double kDaysPerYear = 365.25;
// Multi refuses any multiplier whose absolute value exceeds this.
constexpr int32_t kMultiplierLimit = 20;
constexpr int32_t kCountLimit = solarsystem::kSaturnSeriesCountLimit;

// The constants the program keeps for Hyperion instead of reading them.
constexpr double kHyperionP0 = -0.001574686065780747;
constexpr double kHyperionMotion = 0.2953088138695055;  // rad/day
constexpr double kHyperionLambda0 = 4.348683610500939;  // rad at Julian day 2451545
// c1 + 7305 n is near 2159 rad, where a float64 carries about 5e-13 rad.
constexpr double kHyperionLambdaTolerance = 1e-11;

// The program's mean motions N0 (rad/day), satellite order Mimas..Iapetus, Hyperion at 6.
constexpr double kProgramMeanMotions[8] = {6.667061728782, 4.585536751534, 3.328306445055,  2.295717646433,
                                           1.390853715957, 0.394042567691, 0.2953088138695, 0.07920197763193};

// Saturn's equator on the J2000 ecliptic as the program takes it (ascending node, inclination).
constexpr double kEquatorNode = 2.9588409729427188;
constexpr double kEquatorInclination = 0.4895857991354334;
// Allowed difference of each of the nine MATRIX values from the expected rotation.
constexpr double kMatrixTolerance = 1e-12;

// Index in the program's order; the table holds this satellite at 7.
constexpr size_t kHyperionIndex = 6;  // program order
// The table stores Iapetus at 6 and Hyperion at 7; the program the other way round.
constexpr size_t TableIndex(size_t program) { return program == 6 ? 7 : program == 7 ? 6 : program; }

// Splits on spaces, tabs and carriage returns; runs of separators give no empty fields, so " T  1
// 2\r" gives {"T", "1", "2"} and a blank line gives an empty vector.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole field must be consumed, so "1.5x" fails; "inf" and "nan" parse but are refused by the
// finiteness test.
bool ParseNumber(std::string_view s, double& out) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A leading '+' is refused, and values beyond int32_t fail through from_chars' out-of-range error.
bool ParseInt(std::string_view s, int32_t& out) {
    const char* end = s.data() + s.size();
    if (!s.empty() && s[0] == '+') return false;
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Walks the table line by line, keeping the open satellite, series and MULTI with the counts they
// still expect. Any mismatch sets Error() to the line number and reason and stops the parse.
class TableParser {
  public:
    explicit TableParser(TassTable& table) : table_(table) {}

    // The order of tests carries the nesting: T records go to Term before anything is closed, so a
    // MULTI's terms run on. Every other record first closes the MULTI, checking its count, and
    // MULTI continues the open series before the series is closed. Blank lines and '#' comments
    // close nothing.
    bool Line(size_t number, std::string_view text) {
        line_ = number;
        const std::vector<std::string_view> f = Fields(text);
        if (f.empty() || f[0][0] == '#') return true;
        if (ended_) return Fail("a record after END");
        const std::string_view word = f[0];
        if (word == "T") return Term(f);
        if (!CloseMulti()) return false;
        if (word == "MULTI") return Multi(f);
        if (!CloseSeries()) return false;
        if (word == "SERIES") return Series(f);
        if (word == "S0") return Constants(f);
        if (word == "SAT") return Satellite(f);
        if (word == "MATRIX") return Matrix(f);
        if (word == "END") return End(f);
        return Fail("unknown record " + Quote(word));
    }

    // The error for a missing END names the line after the last one read.
    bool Finish() {
        line_ += 1;
        if (!ended_) return Fail("the table ends without its END record");
        return true;
    }

    const std::string& Error() const { return error_; }

  private:
    bool Fail(const std::string& reason) {
        error_ = "line " + std::to_string(line_) + ": " + reason;
        return false;
    }

    // The keyword is counted in `fields`, so the message reports one value fewer.
    bool Arity(const std::vector<std::string_view>& f, size_t fields) {
        if (f.size() == fields) return true;
        return Fail(Quote(f[0]) + " record with " + std::to_string(f.size() - 1) + " values, expected " +
                    std::to_string(fields - 1));
    }

    bool Number(std::string_view s, double& out) {
        if (ParseNumber(s, out)) return true;
        return Fail(Quote(s) + " is not a finite number");
    }

    // Counts must lie in 0..kCountLimit, the limit the program's reader also keeps.
    bool Count(std::string_view s, int32_t& out) {
        if (!ParseInt(s, out)) return Fail(Quote(s) + " is not an integer");
        if (out < 0 || out > kCountLimit)
            return Fail("count " + std::string(s) + " outside 0.." + std::to_string(kCountLimit));
        return true;
    }

    // Yields nullptr after recording the error when no SAT is open; callers return false at once.
    TableSatellite* Current(std::string_view word) {
        if (satellite_ < 0) {
            Fail(Quote(word) + " record before any SAT record");
            return nullptr;
        }
        return &table_.satellites[static_cast<size_t>(satellite_)];
    }

    // One MATRIX per table with nine values; it closes any open series but not the open satellite.
    bool Matrix(const std::vector<std::string_view>& f) {
        if (!Arity(f, 10)) return false;
        if (table_.hasMatrix) return Fail("a second MATRIX record");
        for (size_t i = 0; i < 9; ++i)
            if (!Number(f[i + 1], table_.matrix[i])) return false;
        table_.hasMatrix = true;
        return true;
    }

    // Closes and checks the previous satellite before opening this one. The index is in table
    // order, with Hyperion at 7; the values are name, mu and mean motion n.
    bool Satellite(const std::vector<std::string_view>& f) {
        if (!Arity(f, 5)) return false;
        if (!CloseSatellite()) return false;
        int32_t index = 0;
        if (!ParseInt(f[1], index) || index < 0 || index > 7)
            return Fail("satellite index " + Quote(f[1]) + " outside 0..7");
        TableSatellite& s = table_.satellites[static_cast<size_t>(index)];
        if (s.present) return Fail("satellite " + std::to_string(index) + " given twice");
        s.present = true;
        s.name = std::string(f[2]);
        if (!Number(f[3], s.mu) || !Number(f[4], s.n)) return false;
        satellite_ = index;
        satelliteLine_ = line_;
        return true;
    }

    // The six constants that EvaluateTable starts from, in the order P, lambda, k, h, q, p.
    bool Constants(const std::vector<std::string_view>& f) {
        TableSatellite* s = Current(f[0]);
        if (!s || !Arity(f, 7)) return false;
        if (s->hasConstants) return Fail("a second S0 record for satellite " + std::to_string(satellite_));
        for (size_t i = 0; i < 6; ++i)
            if (!Number(f[i + 1], s->constants[i])) return false;
        s->hasConstants = true;
        return true;
    }

    // Kind 0..3 names the element the series feeds; the count is how many MULTI records must
    // follow before any other record.
    bool Series(const std::vector<std::string_view>& f) {
        TableSatellite* s = Current(f[0]);
        if (!s || !Arity(f, 3)) return false;
        int32_t kind = 0;
        if (!ParseInt(f[1], kind) || kind < 0 || kind > 3)
            return Fail("series " + Quote(f[1]) + " outside 0..3");
        if (s->hasSeries[static_cast<size_t>(kind)])
            return Fail("series " + std::to_string(kind) + " given twice");
        if (!Count(f[2], multisLeft_)) return false;
        s->hasSeries[static_cast<size_t>(kind)] = true;
        series_ = kind;
        seriesLine_ = line_;
        return true;
    }

    // Eight multipliers in table order, then the number of T records that follow.
    bool Multi(const std::vector<std::string_view>& f) {
        TableSatellite* s = Current(f[0]);
        if (!s || !Arity(f, 10)) return false;
        if (series_ < 0) return Fail("MULTI record outside a SERIES");
        if (multisLeft_ == 0)
            return Fail("more MULTI records than the SERIES of line " + std::to_string(seriesLine_) +
                        " announces");
        TableMulti m;
        for (size_t i = 0; i < 8; ++i) {
            if (!ParseInt(f[i + 1], m.multipliers[i]))
                return Fail("multiplier " + Quote(f[i + 1]) + " is not an integer");
            if (std::abs(m.multipliers[i]) > kMultiplierLimit)
                return Fail("multiplier " + std::string(f[i + 1]) + " outside -20..20");
        }
        if (!Count(f[9], termsLeft_)) return false;
        --multisLeft_;
        multiLine_ = line_;
        s->series[static_cast<size_t>(series_)].push_back(std::move(m));
        inMulti_ = true;
        return true;
    }

    // Amplitude, phase and frequency, appended to the last MULTI; terms_ counts every term for the
    // END check.
    bool Term(const std::vector<std::string_view>& f) {
        if (!Arity(f, 4)) return false;
        if (!inMulti_) return Fail("T record outside a MULTI");
        if (termsLeft_ == 0)
            return Fail("more T records than the MULTI of line " + std::to_string(multiLine_) + " announces");
        TableTerm t;
        if (!Number(f[1], t.amplitude) || !Number(f[2], t.phase) || !Number(f[3], t.frequency)) return false;
        --termsLeft_;
        ++terms_;
        table_.satellites[static_cast<size_t>(satellite_)]
            .series[static_cast<size_t>(series_)]
            .back()
            .terms.push_back(t);
        return true;
    }

    // Line has already closed the MULTI and the series, so only the last satellite is left to
    // close here.
    bool End(const std::vector<std::string_view>& f) {
        if (!Arity(f, 2)) return false;
        int32_t total = 0;
        if (!ParseInt(f[1], total)) return Fail(Quote(f[1]) + " is not an integer");
        if (!CloseSatellite()) return false;
        for (size_t i = 0; i < 8; ++i)
            if (!table_.satellites[i].present) return Fail("satellite " + std::to_string(i) + " is missing");
        if (!table_.hasMatrix) return Fail("no MATRIX record");
        if (total != terms_)
            return Fail("END announces " + std::to_string(total) + " terms, the table holds " +
                        std::to_string(terms_));
        ended_ = true;
        return true;
    }

    // A MULTI's terms end where another record begins.
    bool CloseMulti() {
        // Applies only while a MULTI is open; a MULTI announcing zero terms closes without
        // complaint.
        if (inMulti_ && termsLeft_ != 0)
            return Fail("the MULTI of line " + std::to_string(multiLine_) + " announces " +
                        std::to_string(termsLeft_) + " more T records than follow");
        inMulti_ = false;
        return true;
    }

    bool CloseSeries() {
        if (series_ >= 0 && multisLeft_ != 0)
            return Fail("the SERIES of line " + std::to_string(seriesLine_) + " announces " +
                        std::to_string(multisLeft_) + " more MULTI records than follow");
        series_ = -1;
        return true;
    }

    // The satellite's records are complete and fit the header's evaluation.
    bool CloseSatellite() {
        if (satellite_ < 0) return true;
        const TableSatellite& s = table_.satellites[static_cast<size_t>(satellite_)];
        const std::string which =
            "satellite " + std::to_string(satellite_) + " (line " + std::to_string(satelliteLine_) + ")";
        if (!s.hasConstants) return Fail(which + " has no S0 record");
        for (size_t k = 0; k < 4; ++k)
            if (!s.hasSeries[k]) return Fail(which + " has no series " + std::to_string(k));
        const bool hyperion = satellite_ == 7;
        for (const auto& series : s.series)
            for (const TableMulti& m : series) {
                if (m.multipliers[7] != 0)
                    return Fail(which + " couples a term to Hyperion's mean longitude");
                if (hyperion)
                    for (int32_t x : m.multipliers)
                        if (x != 0) return Fail(which + ": Hyperion's terms take no multipliers");
            }
        if (!hyperion) {
            if (s.series[1].empty()) return Fail(which + " has no long-period terms");
            for (int32_t x : s.series[1][0].multipliers)
                if (x != 0) return Fail(which + ": the first MULTI of series 1 must have all multipliers 0");
        }
        satellite_ = -1;
        return true;
    }

    TassTable& table_;
    std::string error_;
    size_t line_ = 0;
    // -1 while no satellite is open; series_ below uses the same convention.
    int32_t satellite_ = -1;
    size_t satelliteLine_ = 0;
    int32_t series_ = -1;
    size_t seriesLine_ = 0;
    int32_t multisLeft_ = 0;
    bool inMulti_ = false;
    size_t multiLine_ = 0;
    int32_t termsLeft_ = 0;
    int32_t terms_ = 0;
    bool ended_ = false;
};

// The long-period values lon_0..lon_6 of the table's satellites at T days.
std::array<double, 8> LongPeriodValues(const TassTable& table, double t) {
    // lon[7] stays 0, and because CloseSatellite refuses multipliers in slot 7, Hyperion adds no
    // long-period value.
    std::array<double, 8> lon{};
    for (size_t i = 0; i < 7; ++i)
        for (const TableTerm& term : table.satellites[i].series[1][0].terms)
            lon[i] += term.amplitude * std::sin(term.phase + term.frequency * t);
    return lon;
}

// Little-endian output.
class Writer {
  public:
    // The cast to uint32_t keeps the two's-complement bits, so -1 is written as FF FF FF FF,
    // lowest byte first.
    void Int(int32_t v) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    }
    void Double(double d) {
        // Writes the IEEE bit pattern, so the reader gets back exactly the double written.
        const uint64_t v = std::bit_cast<uint64_t>(d);
        for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    }
    void Plain(const solarsystem::PlainTerm& t) {
        Double(t.amplitude);
        Double(t.phase);
        Double(t.frequency);
    }
    void Coupled(const solarsystem::CoupledTerm& t) {
        Double(t.amplitude);
        Double(t.phase);
        Double(t.frequency);
        for (int32_t m : t.multipliers) Int(m);
    }
    std::vector<uint8_t> bytes;
};

// A constant as a term of frequency 0: x alone (amplitude |x|, phase 0 or pi), or the pair
// (x, y) as amplitude sqrt(x^2 + y^2) and phase atan2(y, x). Nothing for a zero constant.
void AppendConstant(std::vector<solarsystem::PlainTerm>& out, double x, double y) {
    // For example, x = -0.5, y = 0 gives amplitude 0.5 and phase pi, and x = 3, y = 4 gives
    // amplitude 5 and phase atan2(4, 3).
    if (x == 0 && y == 0) return;
    if (y == 0 && x < 0) {
        out.push_back({-x, std::numbers::pi, 0.0});
        return;
    }
    out.push_back({std::hypot(x, y), std::atan2(y, x), 0.0});
}

solarsystem::CoupledTerm Coupled(const solarsystem::PlainTerm& t) {
    // Value-initialised, so all eight multipliers stay 0 for a constant term.
    solarsystem::CoupledTerm c{};
    c.amplitude = t.amplitude;
    c.phase = t.phase;
    c.frequency = t.frequency;
    return c;
}

// The table's multipliers in the program's satellite order.
std::array<int32_t, 8> ProgramMultipliers(const std::array<int32_t, 8>& table) {
    std::array<int32_t, 8> out{};
    // The only effect is to swap slots 6 and 7, since TableIndex maps every other index to itself.
    for (size_t j = 0; j < 8; ++j) out[j] = table[TableIndex(j)];
    return out;
}

// Every term of `multis` (from `first` on) as a CoupledTerm with frequencies per Julian year.
void AppendCoupled(std::vector<solarsystem::CoupledTerm>& out, const std::vector<TableMulti>& multis,
                   size_t first) {
    // With `first` = 1 the first MULTI of series 1 is skipped, because it is written separately as
    // the long-period list. Frequencies go from rad/day to rad/year by multiplying by 365.25.
    for (size_t i = first; i < multis.size(); ++i) {
        const std::array<int32_t, 8> m = ProgramMultipliers(multis[i].multipliers);
        for (const TableTerm& t : multis[i].terms) {
            solarsystem::CoupledTerm c{};
            c.amplitude = t.amplitude;
            c.phase = t.phase;
            c.frequency = t.frequency * kDaysPerYear;
            for (size_t j = 0; j < 8; ++j) c.multipliers[j] = m[j];
            out.push_back(c);
        }
    }
}

// Hyperion's terms keep rad/day and move their phases to Julian day 2451545.
void AppendHyperion(std::vector<solarsystem::PlainTerm>& out, const std::vector<TableMulti>& multis) {
    for (const TableMulti& m : multis)
        for (const TableTerm& t : m.terms) {
            // For example, phase 1 and frequency 0.001 give 1 + 7.305 = 8.305, reduced to about
            // 2.022 rad; fmod can return a negative value, which is then lifted into [0, 2pi).
            double phase = std::fmod(t.phase + t.frequency * kHyperionShift, kTwoPi);
            if (phase < 0) phase += kTwoPi;
            out.push_back({t.amplitude, phase, t.frequency});
        }
}

std::string Describe(double x) {
    char text[64];
    // Seventeen significant digits reproduce any double exactly in messages.
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

}  // namespace

bool ParseTassTable(std::string_view text, TassTable& table, std::string& error) {
    // Starts from an empty table, so nothing from an earlier parse remains.
    table = TassTable{};
    TableParser parser(table);
    size_t number = 0;
    size_t at = 0;
    // Lines are counted from 1. A final newline adds no empty last line, since the loop stops at
    // the end of the text.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (!parser.Line(++number, text.substr(at, end - at))) {
            error = parser.Error();
            return false;
        }
        at = end + 1;
    }
    if (!parser.Finish()) {
        error = parser.Error();
        return false;
    }
    return true;
}

TableElements EvaluateTable(const TassTable& table, int32_t index, double jd) {
    // `index` is in program order; it is mapped to the table's slot below. The long-period values
    // are shared by every series of the satellite.
    const double t = jd - kEpoch;
    const std::array<double, 8> lon = LongPeriodValues(table, t);
    const TableSatellite& s = table.satellites[TableIndex(static_cast<size_t>(index))];
    auto argument = [&](const TableMulti& m, const TableTerm& term) {
        double x = term.phase + term.frequency * t;
        // Only slots 0..6 enter; slot 7 is never used because of the parser's checks.
        for (size_t i = 0; i < 7; ++i) x += m.multipliers[i] * lon[i];
        return x;
    };
    TableElements e;
    e.p = s.constants[0];
    // Mean longitude is its constant plus n·t, plus the sine series; P uses cosines, and the k/h
    // and q/p pairs use cosine and sine of one argument.
    e.lambda = s.constants[1] + s.n * t;
    e.k = s.constants[2];
    e.h = s.constants[3];
    e.q = s.constants[4];
    e.pIncl = s.constants[5];
    for (const TableMulti& m : s.series[0])
        for (const TableTerm& term : m.terms) e.p += term.amplitude * std::cos(argument(m, term));
    for (const TableMulti& m : s.series[1])
        for (const TableTerm& term : m.terms) e.lambda += term.amplitude * std::sin(argument(m, term));
    for (const TableMulti& m : s.series[2])
        for (const TableTerm& term : m.terms) {
            const double x = argument(m, term);
            e.k += term.amplitude * std::cos(x);
            e.h += term.amplitude * std::sin(x);
        }
    for (const TableMulti& m : s.series[3])
        for (const TableTerm& term : m.terms) {
            const double x = argument(m, term);
            e.q += term.amplitude * std::cos(x);
            e.pIncl += term.amplitude * std::sin(x);
        }
    return e;
}

bool ConvertTassTable(const TassTable& table, std::vector<uint8_t>& bytes, std::string& error) {
    // The frame: rows of the rotation from Saturn's equator to the J2000 ecliptic.
    const double co = std::cos(kEquatorNode), so = std::sin(kEquatorNode);
    const double ci = std::cos(kEquatorInclination), si = std::sin(kEquatorInclination);
    // The expected rotation built from kEquatorNode and kEquatorInclination, compared element by
    // element with the table's MATRIX.
    const double expected[9] = {co, -so * ci, so * si, so, co * ci, -co * si, 0.0, si, ci};
    for (size_t i = 0; i < 9; ++i)
        if (std::abs(table.matrix[i] - expected[i]) > kMatrixTolerance) {
            error =
                "the table's frame matrix differs from Saturn's equator at node 169.5291 deg, inclination "
                "28.0512 deg (element " +
                std::to_string(i) + ")";
            return false;
        }
    for (size_t i = 0; i < 8; ++i) {
        const TableSatellite& s = table.satellites[TableIndex(i)];
        // Both sides are compared in program order, with the table's satellite found through
        // TableIndex.
        if (std::abs(s.n - kProgramMeanMotions[i]) > 1e-12) {
            error = "the mean motion of " + s.name + " (" + Describe(s.n) +
                    " rad/day) differs from the program's " + Describe(kProgramMeanMotions[i]);
            return false;
        }
    }
    const TableSatellite& hyperion = table.satellites[7];
    // Exact equality, because Hyperion's P and mean motion are not written to the file and the
    // program uses its own values.
    if (hyperion.constants[0] != kHyperionP0 || hyperion.n != kHyperionMotion) {
        error = "Hyperion's P constant or mean motion differs from the program's " + Describe(kHyperionP0) +
                ", " + Describe(kHyperionMotion);
        return false;
    }
    const double lambda0 = hyperion.constants[1] + hyperion.n * kHyperionShift;
    // remainder brings the difference into [-pi, pi], so a value off by whole turns still passes.
    if (std::abs(std::remainder(lambda0 - kHyperionLambda0, kTwoPi)) > kHyperionLambdaTolerance) {
        error = "Hyperion's mean longitude at 2451545 (" + Describe(std::fmod(lambda0, kTwoPi)) +
                ") differs from the program's " + Describe(kHyperionLambda0);
        return false;
    }

    solarsystem::SaturnMoonSeriesSet set;
    for (size_t i = 0; i < 8; ++i) {
        if (i == kHyperionIndex) continue;
        const TableSatellite& s = table.satellites[TableIndex(i)];
        auto& m = set.moons[i];
        std::vector<solarsystem::PlainTerm> constants;
        // The P constant becomes a frequency-0 term at the head of the mean-motion list; a zero
        // constant adds nothing.
        AppendConstant(constants, s.constants[0], 0.0);
        for (const auto& c : constants) m.meanMotion.push_back(Coupled(c));
        AppendCoupled(m.meanMotion, s.series[0], 0);
        // The first long-period entry holds the lambda constant in the amplitude slot and the mean
        // motion per year in the phase slot, with frequency 0. The terms of series 1's first MULTI
        // follow.
        m.longPeriod.push_back({s.constants[1], s.n * kDaysPerYear, 0.0});
        for (const TableTerm& t : s.series[1][0].terms)
            m.longPeriod.push_back({t.amplitude, t.phase, t.frequency * kDaysPerYear});
        AppendCoupled(m.meanLongitude, s.series[1], 1);
        constants.clear();
        // The k and h constants become a single term of amplitude hypot(k, h).
        AppendConstant(constants, s.constants[2], s.constants[3]);
        for (const auto& c : constants) m.eccentricity.push_back(Coupled(c));
        AppendCoupled(m.eccentricity, s.series[2], 0);
        constants.clear();
        AppendConstant(constants, s.constants[4], s.constants[5]);
        for (const auto& c : constants) m.inclination.push_back(Coupled(c));
        AppendCoupled(m.inclination, s.series[3], 0);
    }
    // Hyperion's P and lambda constants are the program's own (checked above).
    auto& h = set.hyperion;
    // Hyperion has no long-period list and no constants for P and lambda; its terms stay plain, in
    // rad/day.
    AppendHyperion(h.meanMotion, hyperion.series[0]);
    AppendHyperion(h.meanLongitude, hyperion.series[1]);
    AppendConstant(h.eccentricity, hyperion.constants[2], hyperion.constants[3]);
    AppendHyperion(h.eccentricity, hyperion.series[2]);
    AppendConstant(h.inclination, hyperion.constants[4], hyperion.constants[5]);
    AppendHyperion(h.inclination, hyperion.series[3]);

    // Five lists × eight satellites, in the order mean motion, long period, mean longitude,
    // eccentricity, inclination. Hyperion's long-period count is 0.
    std::array<std::array<int32_t, 8>, 5> counts{};
    for (size_t i = 0; i < 8; ++i) {
        std::array<size_t, 5> n{};
        if (i == kHyperionIndex)
            n = {h.meanMotion.size(), 0, h.meanLongitude.size(), h.eccentricity.size(), h.inclination.size()};
        else {
            const auto& m = set.moons[i];
            n = {m.meanMotion.size(), m.longPeriod.size(), m.meanLongitude.size(), m.eccentricity.size(),
                 m.inclination.size()};
        }
        for (size_t list = 0; list < 5; ++list) {
            // The reader keeps the same count limit, so a longer list would make a file it
            // refuses.
            if (n[list] > static_cast<size_t>(kCountLimit)) {
                error = "a series of satellite " + std::to_string(i) + " has more than " +
                        std::to_string(kCountLimit) + " terms";
                return false;
            }
            counts[list][i] = static_cast<int32_t>(n[list]);
        }
    }
    // Layout: the 40 counts list by list, then each other satellite's five lists in program order,
    // then Hyperion's four. A coupled term takes 56 bytes (three doubles and eight ints), a plain
    // one 24.
    Writer w;
    for (const auto& list : counts)
        for (int32_t c : list) w.Int(c);
    for (size_t i = 0; i < 8; ++i) {
        if (i == kHyperionIndex) continue;
        const auto& m = set.moons[i];
        for (const auto& t : m.meanMotion) w.Coupled(t);
        for (const auto& t : m.longPeriod) w.Plain(t);
        for (const auto& t : m.meanLongitude) w.Coupled(t);
        for (const auto& t : m.eccentricity) w.Coupled(t);
        for (const auto& t : m.inclination) w.Coupled(t);
    }
    for (const auto& t : h.meanMotion) w.Plain(t);
    for (const auto& t : h.meanLongitude) w.Plain(t);
    for (const auto& t : h.eccentricity) w.Plain(t);
    for (const auto& t : h.inclination) w.Plain(t);
    bytes = std::move(w.bytes);
    return true;
}

SelfCheckResult SelfCheck(const TassTable& table, std::span<const uint8_t> bytes) {
    // `passed` stays false when the reader refuses the bytes.
    SelfCheckResult result;
    solarsystem::SaturnMoonSeriesSet loaded;
    const std::string reason = solarsystem::ParseSaturnMoonSeries(bytes, loaded);
    if (!reason.empty()) {
        result.report = "the program's reader refuses the file: it " + reason;
        return result;
    }
    // SaturnMoonElementsAt reads the global series, so the loaded set takes its place for the
    // comparison and the kept value is put back before returning.
    const solarsystem::SaturnMoonSeriesSet kept = std::move(solarsystem::SaturnMoonSeries);
    solarsystem::SaturnMoonSeries = std::move(loaded);
    constexpr double kFirst = 2305447.5;  // 1600 January 1
    constexpr double kLast = 2597641.5;   // 2400 January 1
    constexpr int kInstants = 20;
    constexpr double kLambdaTolerance = 1e-9;
    constexpr double kOtherTolerance = 1e-10;
    bool passed = true;
    for (int k = 0; k < kInstants; ++k) {
        // Twenty evenly spaced instants: k = 0 gives kFirst, k = 19 gives kLast, about 15378.6
        // days apart.
        const double jd = kFirst + (kLast - kFirst) * k / (kInstants - 1);
        for (int32_t i = 0; i < 8; ++i) {
            const TableElements want = EvaluateTable(table, i, jd);
            const solarsystem::SaturnMoonElements got = solarsystem::SaturnMoonElementsAt(jd, i);
            // Longitude is compared modulo 2pi; the other five elements are compared directly,
            // taking the largest difference.
            const double dl = std::abs(std::remainder(got.lambda - want.lambda, kTwoPi));
            const double others[5] = {got.p - want.p, got.k - want.k, got.h - want.h, got.q - want.q,
                                      got.pIncl - want.pIncl};
            double d = 0;
            for (double x : others) d = std::max(d, std::abs(x));
            result.lambdaError = std::max(result.lambdaError, dl);
            result.otherError = std::max(result.otherError, d);
            // NaN fails every comparison, so non-finite differences are caught separately.
            if (dl > kLambdaTolerance || d > kOtherTolerance || !std::isfinite(dl) || !std::isfinite(d)) {
                passed = false;
                result.report += "satellite " + std::to_string(i) + " at JD " + Describe(jd) +
                                 ": lambda differs by " + Describe(dl) + " rad, P/k/h/q/p by " + Describe(d) +
                                 "\n";
            }
        }
    }
    solarsystem::SaturnMoonSeries = kept;
    result.passed = passed;
    // On success the summary replaces the empty report; on failure the report lists each failing
    // satellite and instant.
    if (passed)
        result.report = "self-check passed at 20 instants 1600-2400: lambda within " +
                        Describe(result.lambdaError) + " rad, P, k, h, q, p within " +
                        Describe(result.otherError) + "\n";
    return result;
}

// Returns 0 once the file is written and 1 on any failure, with the reasons appended to `report`;
// the table is read up to a limit of 16 MiB. The output is written only after parsing, conversion
// and the self-check have all passed.
int ConvertTassFile(const std::filesystem::path& table, const std::filesystem::path& output,
                    std::string& report) {
    constexpr size_t kTableLimit = 16u << 20;
    const platform::WholeFile text = platform::ReadWholeFile(table, kTableLimit);
    if (!text.Ok()) {
        report += table.string() + ": " + platform::DescribeFileReadError(text.error) + "\n";
        return 1;
    }
    TassTable parsed;
    std::string error;
    if (!ParseTassTable(text.Text(), parsed, error)) {
        report += table.string() + ": " + error + "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!ConvertTassTable(parsed, bytes, error)) {
        report += error + "\n";
        return 1;
    }
    const SelfCheckResult check = SelfCheck(parsed, bytes);
    report += check.report;
    if (!check.passed) {
        report += "self-check failed; nothing written\n";
        return 1;
    }
    // The bytes are handed over unchanged as the file's contents.
    const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::WriteFileAtomically(output, contents)) {
        report += "cannot write " + output.string() + "\n";
        return 1;
    }
    report += "wrote " + output.string() + ", " + std::to_string(bytes.size()) + " bytes\n";
    return 0;
}

}  // namespace datagen::tass
