#include "observer/time/deltat_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <tuple>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/files/utf8_files.h"
#include "observer/generated/deltat_builtin.h"

namespace observer {

std::vector<UtcRecord> UtcTable = BuiltInUtcTable();
std::vector<DeltaTEntry> DeltaTTable = BuiltInDeltaTTable();
DeltaTExtrapolationRecord DeltaTExtrapolation;
int32_t DeltaTHint = -1;
int32_t UseManualDeltaT = 0;
double ManualDeltaTSeconds = 0.0;

namespace {

// The time files are optional (the built-in tables hold), so they are never asked for.
foundation::FileHandle OpenTimeFile(const std::string& name) {
    if (auto file = foundation::OpenDataFileInBase(name, "rt")) return file;
    return foundation::OpenDataFileInAlternates(name, "rt");
}

// Splits at any of `separators`, dropping empty fields.
std::vector<std::string_view> Tokens(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < line.size()) {
        start = line.find_first_not_of(separators, start);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(line.find_first_of(separators, start), line.size());
        out.push_back(line.substr(start, end - start));
        start = end;
    }
    return out;
}

enum class Number { kNone, kRead, kOutOfRange };

// The number at the start of `token`, in the C locale. A number too large for T reads as out
// of range, never as none: it is a bad value, not a comment.
template <typename T>
Number ReadNumber(std::string_view token, T& value) {
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) return Number::kOutOfRange;
    return result.ec == std::errc() ? Number::kRead : Number::kNone;
}

// Limits of a value that can be meant: beyond them a field is damaged, and some (a NaN, a
// rate of -86400 s per day that zeroes the inverse's divisor, a year that overflows the day
// count) would break every later conversion.
constexpr double kMaxSeconds = 1e6;       // |TAI-UTC|, |Delta-T|
constexpr double kMaxRate = 0.01;         // s per day; the published rates are below 0.003
constexpr double kMaxReferenceMjd = 1e7;  // days
constexpr double kMaxYear = 1e6;

bool Within(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

// A damaged file is refused as a whole; the start-up log says which and why.
void LogRefusedFile(const std::string& name, int32_t line, std::string_view reason) {
    foundation::WriteStartupLogText("File [" + name + "] refused, line " + std::to_string(line) + ": " +
                                    std::string(reason) + "; the previous table stays\n");
}

// Why `record` cannot be used after `previous` (null for the first record); empty when it can.
std::string_view UtcRecordProblem(const UtcRecord& record, const UtcRecord* previous) {
    if (!Within(record.year, kMaxYear)) return "year out of range";
    if (record.month < 1 || record.month > 12) return "month out of range";
    if (record.day < 1 || record.day > 31) return "day out of range";
    if (!Within(record.taiMinusUtc, kMaxSeconds)) return "TAI-UTC out of range";
    if (!Within(record.referenceMjd, kMaxReferenceMjd)) return "reference day out of range";
    if (!Within(record.rate, kMaxRate)) return "rate out of range";
    if (previous && std::tie(record.year, record.month, record.day) <=
                        std::tie(previous->year, previous->month, previous->day))
        return "not after the previous record";
    return {};
}

}  // namespace

std::vector<UtcRecord> BuiltInUtcTable() {
    // TAI-UTC as published by the IERS (Bulletin C; the same history as ERFA's eraDat): the
    // rate-based periods of 1961 to 1971, then the whole-second offsets of tzdata's
    // leap-seconds.list.
    std::vector<UtcRecord> table = {
        {1961, 1, 1, 1.4228180, 37300.0, 0.001296},  {1961, 8, 1, 1.3728180, 37300.0, 0.001296},
        {1962, 1, 1, 1.8458580, 37665.0, 0.0011232}, {1963, 11, 1, 1.9458580, 37665.0, 0.0011232},
        {1964, 1, 1, 3.2401300, 38761.0, 0.001296},  {1964, 4, 1, 3.3401300, 38761.0, 0.001296},
        {1964, 9, 1, 3.4401300, 38761.0, 0.001296},  {1965, 1, 1, 3.5401300, 38761.0, 0.001296},
        {1965, 3, 1, 3.6401300, 38761.0, 0.001296},  {1965, 7, 1, 3.7401300, 38761.0, 0.001296},
        {1965, 9, 1, 3.8401300, 38761.0, 0.001296},  {1966, 1, 1, 4.3131700, 39126.0, 0.002592},
        {1968, 2, 1, 4.2131700, 39126.0, 0.002592},
    };
    constexpr int32_t kLeapSeconds[][3] = {
        {1972, 1, 10}, {1972, 7, 11}, {1973, 1, 12}, {1974, 1, 13}, {1975, 1, 14}, {1976, 1, 15},
        {1977, 1, 16}, {1978, 1, 17}, {1979, 1, 18}, {1980, 1, 19}, {1981, 7, 20}, {1982, 7, 21},
        {1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25}, {1991, 1, 26}, {1992, 7, 27},
        {1993, 7, 28}, {1994, 7, 29}, {1996, 1, 30}, {1997, 7, 31}, {1999, 1, 32}, {2006, 1, 33},
        {2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37},
    };
    for (const auto& leap : kLeapSeconds) table.push_back({leap[0], leap[1], 1, double(leap[2]), 0.0, 0.0});
    table.push_back({});
    return table;
}

std::vector<DeltaTEntry> BuiltInDeltaTTable() { return {BuiltInDeltaTRows.begin(), BuiltInDeltaTRows.end()}; }

void LoadUtcTable(const std::string& name) {
    const foundation::FileHandle file = OpenTimeFile(name);
    if (!file) return;
    std::vector<UtcRecord> table;
    std::string line;
    int32_t line_number = 0;
    foundation::LineRead read;
    while ((read = foundation::ReadTextLineChecked(file.get(), line)) == foundation::LineRead::Line) {
        ++line_number;
        const auto fields = Tokens(line, " \t,");
        UtcRecord record;
        // A line whose year is not a number (empty, a comment, the line of zeros) ends the data.
        const Number year = fields.empty() ? Number::kNone : ReadNumber(fields[0], record.year);
        if (year == Number::kOutOfRange) return LogRefusedFile(name, line_number, "year out of range");
        if (year == Number::kNone || record.year == 0) break;
        if (fields.size() < 6) continue;
        const Number numbers[] = {ReadNumber(fields[1], record.month), ReadNumber(fields[2], record.day),
                                  ReadNumber(fields[3], record.taiMinusUtc),
                                  ReadNumber(fields[4], record.referenceMjd),
                                  ReadNumber(fields[5], record.rate)};
        if (std::ranges::find(numbers, Number::kOutOfRange) != std::end(numbers))
            return LogRefusedFile(name, line_number, "number out of range");
        if (std::ranges::find(numbers, Number::kNone) != std::end(numbers)) continue;
        const std::string_view problem = UtcRecordProblem(record, table.empty() ? nullptr : &table.back());
        if (!problem.empty()) return LogRefusedFile(name, line_number, problem);
        table.push_back(record);
    }
    // A read error is no end of the file: what was read may be a cut table.
    if (read == foundation::LineRead::Error) return LogRefusedFile(name, line_number + 1, "read error");
    if (table.empty()) return LogRefusedFile(name, line_number, "no records");
    table.push_back({});
    UtcTable = std::move(table);
}

namespace {

// Reads "year seconds" lines. Only lines whose first token is a nonzero number, or begins with
// the digit 0, count; so header and comment lines don't. False, with `table` unusable and the
// reason logged, when the file yields no rows, a value is out of range or the years are not
// strictly ascending (the interpolation divides by their differences).
bool ReadDeltaTFile(std::FILE* file, const std::string& name, std::vector<DeltaTEntry>& table) {
    std::string line;
    int32_t line_number = 0;
    foundation::LineRead read;
    while ((read = foundation::ReadTextLineChecked(file, line)) == foundation::LineRead::Line) {
        ++line_number;
        const auto tokens = Tokens(line, " \t\r\n");
        if (tokens.empty()) continue;
        double year = 0.0;
        const Number number = ReadNumber(tokens[0], year);
        if (number == Number::kOutOfRange) {
            LogRefusedFile(name, line_number, "year out of range");
            return false;
        }
        if (!((number == Number::kRead && year != 0.0) || tokens[0].front() == '0')) continue;
        double seconds = 0.0;
        const Number second_number = tokens.size() < 2 ? Number::kNone : ReadNumber(tokens[1], seconds);
        if (second_number == Number::kNone) continue;
        std::string_view problem;
        if (second_number == Number::kOutOfRange || !Within(seconds, kMaxSeconds))
            problem = "Delta-T out of range";
        if (!Within(year, kMaxYear)) problem = "year out of range";
        if (problem.empty()) {
            const DeltaTEntry entry{static_cast<float>(year), static_cast<float>(seconds)};
            if (table.empty() || entry.year > table.back().year) {
                table.push_back(entry);
                continue;
            }
            problem = "year not after the previous row";
        }
        LogRefusedFile(name, line_number, problem);
        return false;
    }
    if (read == foundation::LineRead::Error) {
        LogRefusedFile(name, line_number + 1, "read error");
        return false;
    }
    if (table.empty()) LogRefusedFile(name, line_number, "no rows");
    return !table.empty();
}

}  // namespace

void FitDeltaTExtrapolation() {
    DeltaTExtrapolation = {};
    constexpr size_t kFitted = 12;
    if (DeltaTTable.size() < kFitted) return;
    const double a = DeltaTExtrapolation.a;
    double sx = 0.0, sxx = 0.0, sd = 0.0, sxd = 0.0;
    for (size_t i = DeltaTTable.size() - kFitted; i < DeltaTTable.size(); ++i) {
        const double x = DeltaTTable[i].year;
        const double d = DeltaTTable[i].seconds - a * x * x;
        sx += x;
        sxx += x * x;
        sd += d;
        sxd += x * d;
    }
    const double det = kFitted * sxx - sx * sx;
    if (det == 0.0) return;
    DeltaTExtrapolation.c = (sxx * sd - sx * sxd) / det;
    DeltaTExtrapolation.b = (kFitted * sxd - sx * sd) / det;
}

void LoadTimeTables() {
    LoadUtcTable("dati\\utc.dat");
    const std::string deltat_name = "dati\\deltat.dat";
    if (const foundation::FileHandle file = OpenTimeFile(deltat_name)) {
        std::vector<DeltaTEntry> table;
        if (ReadDeltaTFile(file.get(), deltat_name, table)) DeltaTTable = std::move(table);
    }
    FitDeltaTExtrapolation();
}

double DeltaTSeconds(double year) {
    if (UseManualDeltaT) return ManualDeltaTSeconds;
    const auto& t = DeltaTTable;
    const auto n = static_cast<int32_t>(t.size());
    if (n == 0 || !(year >= t[0].year)) {
        const double u = (year - 1800.0) * 0.01;
        return 44.3 * u * u + 320.0 * u + 1360.0;
    }
    if (year > t[n - 1].year) {
        const auto& e = DeltaTExtrapolation;
        return (e.a * year + e.b) * year + e.c;
    }
    if (year == t[n - 1].year) {
        DeltaTHint = n - 1;
        return t[n - 1].seconds;
    }
    // Hunt from the previous interval, then bisect: year[lo] <= year < year[hi].
    int32_t lo = DeltaTHint;
    int32_t hi = n;
    if (lo < 0 || lo > n - 1) {
        lo = -1;
    } else if (year >= t[lo].year) {
        int32_t step = 1;
        hi = lo + 1;
        while (hi < n && year >= t[hi].year) {
            lo = hi;
            step *= 2;
            hi = lo + step;
        }
        if (hi > n) hi = n;
    } else {
        int32_t step = 1;
        hi = lo;
        while (lo >= 0 && t[lo].year > year) {
            hi = lo;
            step *= 2;
            lo = step > hi ? -1 : hi - step;
        }
    }
    while (hi - lo > 1) {
        const int32_t middle = (hi + lo) >> 1;
        if (year >= t[middle].year) {
            lo = middle;
        } else {
            hi = middle;
        }
    }
    DeltaTHint = lo;
    const DeltaTEntry& p = t[lo];
    const DeltaTEntry& q = t[lo + 1];
    const float ds = q.seconds - p.seconds;
    const float dy = q.year - p.year;
    return p.seconds + ds * (year - p.year) / dy;
}

}  // namespace observer
