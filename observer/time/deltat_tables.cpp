#include "observer/time/deltat_tables.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "foundation/files/data_files.h"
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

// The number at the start of `token`, in the C locale; false when there is none.
template <typename T>
bool ParseNumber(std::string_view token, T& value) {
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc();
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
    while (foundation::ReadTextLine(file.get(), line)) {
        const auto fields = Tokens(line, " \t,");
        UtcRecord record;
        // A line whose year is not a number (empty, a comment, the line of zeros) ends the data.
        if (fields.empty() || !ParseNumber(fields[0], record.year) || record.year == 0) break;
        if (fields.size() < 6 || !ParseNumber(fields[1], record.month) ||
            !ParseNumber(fields[2], record.day) || !ParseNumber(fields[3], record.taiMinusUtc) ||
            !ParseNumber(fields[4], record.referenceMjd) || !ParseNumber(fields[5], record.rate)) {
            continue;
        }
        table.push_back(record);
    }
    if (table.empty()) return;
    table.push_back({});
    UtcTable = std::move(table);
}

namespace {

// Reads "year seconds" lines. Only lines whose first token is a nonzero number, or begins with
// the digit 0, count; so header and comment lines don't. False, with `table` unusable, when
// the file yields no rows or its years are not strictly ascending (the interpolation divides by
// their differences).
bool ReadDeltaTFile(std::FILE* file, std::vector<DeltaTEntry>& table) {
    std::string line;
    while (foundation::ReadTextLine(file, line)) {
        const auto tokens = Tokens(line, " \t\r\n");
        if (tokens.empty()) continue;
        double year = 0.0;
        const bool number = ParseNumber(tokens[0], year);
        if (!((number && year != 0.0) || tokens[0].front() == '0')) continue;
        double seconds = 0.0;
        if (tokens.size() < 2 || !ParseNumber(tokens[1], seconds)) continue;
        const DeltaTEntry entry{static_cast<float>(year), static_cast<float>(seconds)};
        if (!table.empty() && !(entry.year > table.back().year)) return false;
        table.push_back(entry);
    }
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
    if (const foundation::FileHandle file = OpenTimeFile("dati\\deltat.dat")) {
        std::vector<DeltaTEntry> table;
        if (ReadDeltaTFile(file.get(), table)) DeltaTTable = std::move(table);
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
