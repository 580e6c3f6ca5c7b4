#include "platform/time/system_time_zone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files/byte_reader.h"
#include "platform/files/whole_file.h"

namespace platform {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Far above any TZif file; keeps a hostile TZ (a device, a huge file) from being read whole.
constexpr std::size_t kMaxZoneFileBytes = 1 << 20;

// --- proleptic Gregorian day counts (POSIX rules are always Gregorian) ---

// Days from 1970-01-01. H. Hinnant, "chrono-Compatible Low-Level Date Algorithms".
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int WeekdayOfDays(int64_t days) { return static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4); }

bool IsGregorianLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthLength(int64_t y, int m) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsGregorianLeap(y) ? 29 : kLengths[m - 1];
}

// --- the rule grammar ---

struct RuleDate {
    char kind = 'M';  // 'M' month.week.day, 'J' Julian day 1..365 without 29 February, 'N' day 0..365
    int month = 0, week = 0, weekday = 0, day = 0;
    int64_t time = 2 * 3600;  // seconds of local time after 0h of that day
};

struct ParsedRule {
    std::string stdName, dstName;
    int64_t stdOffset = 0, dstOffset = 0;  // seconds, positive west of Greenwich
    bool hasDst = false;
    RuleDate start, end;
};

class RuleParser {
  public:
    explicit RuleParser(std::string_view text) : s_(text) {}

    std::optional<ParsedRule> Parse() {
        ParsedRule r;
        if (!Name(r.stdName) || !Offset(r.stdOffset, 24)) return std::nullopt;
        if (AtEnd()) return r;
        r.hasDst = true;
        if (!Name(r.dstName)) return std::nullopt;
        r.dstOffset = r.stdOffset - 3600;
        if (!AtEnd() && Peek() != ',' && !Offset(r.dstOffset, 24)) return std::nullopt;
        if (AtEnd()) {
            // glibc's default for a daylight name without rules.
            r.start = {'M', 3, 2, 0, 0, 2 * 3600};
            r.end = {'M', 11, 1, 0, 0, 2 * 3600};
            return r;
        }
        if (!Take(',') || !Date(r.start) || !Take(',') || !Date(r.end) || !AtEnd()) return std::nullopt;
        return r;
    }

  private:
    bool AtEnd() const { return p_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[p_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++p_;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    bool Name(std::string& out) {
        const std::size_t begin = p_;
        if (Take('<')) {
            while (!AtEnd() && (IsAlpha(Peek()) || IsDigit(Peek()) || Peek() == '+' || Peek() == '-')) ++p_;
            if (!Take('>')) return false;
            out = std::string(s_.substr(begin + 1, p_ - begin - 2));
        } else {
            while (!AtEnd() && IsAlpha(Peek())) ++p_;
            out = std::string(s_.substr(begin, p_ - begin));
        }
        return out.size() >= 3;
    }

    // Up to `maxDigits` digits into `value`, at least one.
    bool Number(int64_t& value, int maxDigits) {
        int n = 0;
        value = 0;
        while (!AtEnd() && IsDigit(Peek()) && n < maxDigits) {
            value = value * 10 + (s_[p_++] - '0');
            ++n;
        }
        return n > 0 && (AtEnd() || !IsDigit(Peek()));
    }

    // [+-]hh[:mm[:ss]] with hours up to maxHours, into seconds.
    bool Offset(int64_t& seconds, int64_t maxHours) {
        int64_t sign = 1;
        if (Take('-')) {
            sign = -1;
        } else {
            Take('+');
        }
        int64_t h = 0, m = 0, sec = 0;
        if (!Number(h, 3) || h > maxHours) return false;
        if (Take(':')) {
            if (!Number(m, 2) || m > 59) return false;
            if (Take(':') && (!Number(sec, 2) || sec > 59)) return false;
        }
        seconds = sign * (h * 3600 + m * 60 + sec);
        return true;
    }

    bool Date(RuleDate& out) {
        int64_t a = 0, b = 0, c = 0;
        if (Take('M')) {
            if (!Number(a, 2) || a < 1 || a > 12 || !Take('.') || !Number(b, 1) || b < 1 || b > 5 ||
                !Take('.') || !Number(c, 1) || c > 6)
                return false;
            out = {'M', static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), 0, 2 * 3600};
        } else if (Take('J')) {
            if (!Number(a, 3) || a < 1 || a > 365) return false;
            out = {'J', 0, 0, 0, static_cast<int>(a), 2 * 3600};
        } else {
            if (!Number(a, 3) || a > 365) return false;
            out = {'N', 0, 0, 0, static_cast<int>(a), 2 * 3600};
        }
        if (Take('/')) return Offset(out.time, 167);
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

// Seconds of local time from 0h on 1 January of `year` to the rule's instant in that year.
int64_t RuleSecondsInYear(const RuleDate& rule, int64_t year) {
    int64_t dayOfYear = 0;  // 0 = 1 January
    if (rule.kind == 'J') {
        dayOfYear = rule.day - 1 + (IsGregorianLeap(year) && rule.day >= 60 ? 1 : 0);
    } else if (rule.kind == 'N') {
        dayOfYear = rule.day;
    } else {
        const int64_t first = DaysFromCivil(year, rule.month, 1);
        int day = 1 + (rule.weekday - WeekdayOfDays(first) + 7) % 7 + (rule.week - 1) * 7;
        while (day > MonthLength(year, rule.month)) day -= 7;
        dayOfYear = first + day - 1 - DaysFromCivil(year, 1, 1);
    }
    return dayOfYear * kSecondsPerDay + rule.time;
}

SystemTime RuleToSystemTime(const RuleDate& rule, int64_t year) {
    SystemTime t;
    if (rule.kind == 'M' && rule.time >= 0 && rule.time < kSecondsPerDay) {
        // Exact in every year.
        t.wMonth = static_cast<uint16_t>(rule.month);
        t.wDay = static_cast<uint16_t>(rule.week);
        t.wDayOfWeek = static_cast<uint16_t>(rule.weekday);
        t.wHour = static_cast<uint16_t>(rule.time / 3600);
        t.wMinute = static_cast<uint16_t>(rule.time / 60 % 60);
        t.wSecond = static_cast<uint16_t>(rule.time % 60);
        return t;
    }
    // Anything else holds for this year only, as the yearly record of Windows does.
    const int64_t seconds = RuleSecondsInYear(rule, year);
    const int64_t days = DaysFromCivil(year, 1, 1) + FloorDiv(seconds, kSecondsPerDay);
    const int64_t timeOfDay = seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    t.wMonth = static_cast<uint16_t>(m);
    t.wDay = static_cast<uint16_t>((d - 1) / 7 + 1);
    t.wDayOfWeek = static_cast<uint16_t>(WeekdayOfDays(days));
    t.wHour = static_cast<uint16_t>(timeOfDay / 3600);
    t.wMinute = static_cast<uint16_t>(timeOfDay / 60 % 60);
    t.wSecond = static_cast<uint16_t>(timeOfDay % 60);
    return t;
}

int32_t RoundToMinutes(int64_t seconds) {
    return static_cast<int32_t>(std::llround(static_cast<double>(seconds) / 60.0));
}

void CopyName(char16_t (&out)[32], std::string_view name) {
    std::size_t i = 0;
    for (; i < name.size() && i < 31; ++i) out[i] = static_cast<unsigned char>(name[i]);
    for (; i < 32; ++i) out[i] = u'\0';
}

// Moves `reader` over a TZif header and data block; false when the header is not there or the
// block runs past the bytes. `timeSize` is 4 for the version-1 block and 8 for the later one.
bool SkipTzifBlock(ByteReader& reader, uint64_t timeSize) {
    const std::span<const uint8_t> magic = reader.Bytes(4);
    if (!reader.Ok() || magic[0] != 'T' || magic[1] != 'Z' || magic[2] != 'i' || magic[3] != 'f')
        return false;
    reader.Skip(16);  // version and reserved bytes
    const uint64_t isutcnt = reader.Uint32BigEndian();
    const uint64_t isstdcnt = reader.Uint32BigEndian();
    const uint64_t leapcnt = reader.Uint32BigEndian();
    const uint64_t timecnt = reader.Uint32BigEndian();
    const uint64_t typecnt = reader.Uint32BigEndian();
    const uint64_t charcnt = reader.Uint32BigEndian();
    // Each count is below 2^32, so the sum cannot overflow 64 bits; on a 32-bit size_t a sum
    // beyond it is past any buffer anyway.
    const uint64_t data =
        timecnt * timeSize + timecnt + typecnt * 6 + charcnt + leapcnt * (timeSize + 4) + isstdcnt + isutcnt;
    return reader.Ok() && data <= reader.Remaining() && reader.Skip(static_cast<std::size_t>(data));
}

// The text of a small system file, or nullopt when it is missing, not a regular file, too large
// or fails to read. `notRegular`, when given, is set for a folder, FIFO or device.
std::optional<std::string> ReadSmallFile(const std::string& path, bool* notRegular = nullptr) {
    const WholeFile file = ReadWholeFile(path, kMaxZoneFileBytes);
    if (notRegular != nullptr) *notRegular = file.error == FileReadError::NotRegular;
    if (!file.Ok()) return std::nullopt;
    return std::string(file.Text());
}

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A fixed zone at glibc's offset for now, without daylight saving time.
TimeZoneInformation FixedZoneAtCurrentOffset() {
    std::tm utc = SystemTimeToTm(GetSystemTime());
    const std::time_t t = timegm(&utc);
    tzset();
    std::tm local{};
    TimeZoneInformation info;
    info.DaylightBias = -60;
    if (localtime_r(&t, &local) != nullptr) {
        info.Bias = -RoundToMinutes(local.tm_gmtoff);
        if (local.tm_zone != nullptr) CopyName(info.StandardName, local.tm_zone);
    }
    return info;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string LocaltimeIdentifier() {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        const std::string text = target.string();
        const std::size_t at = text.find("zoneinfo/");
        if (at != std::string::npos) return text.substr(at + 9);
    }
    if (auto content = ReadSmallFile("/etc/timezone")) {
        std::string line = FirstLine(*content);
        if (!line.empty()) return line;
    }
    return {};
}

}  // namespace

std::optional<std::string> TzifFooterRule(std::span<const uint8_t> bytes) {
    if (bytes.size() < 5 || bytes[4] < '2') return std::nullopt;
    ByteReader reader(bytes);
    if (!SkipTzifBlock(reader, 4) || !SkipTzifBlock(reader, 8)) return std::nullopt;
    if (reader.Uint8() != '\n' || !reader.Ok()) return std::nullopt;
    const std::size_t footer = reader.Position();
    std::size_t end = footer;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    if (end >= bytes.size() || end == footer) return std::nullopt;
    return reader.Text(end - footer);
}

std::optional<TimeZoneInformation> TimeZoneFromRule(std::string_view text, int32_t year) {
    auto parsed = RuleParser(text).Parse();
    if (!parsed) return std::nullopt;
    ParsedRule r = *parsed;
    TimeZoneInformation info;
    info.DaylightBias = -60;
    if (r.hasDst) {
        const int64_t daysInYear = IsGregorianLeap(year) ? 366 : 365;
        const bool allYear =
            RuleSecondsInYear(r.start, year) == 0 &&
            RuleSecondsInYear(r.end, year) == daysInYear * kSecondsPerDay + (r.stdOffset - r.dstOffset);
        if (allYear) {
            info.Bias = RoundToMinutes(r.dstOffset);
            CopyName(info.StandardName, r.dstName);
            return info;
        }
        if (r.dstOffset > r.stdOffset) {
            // Daylight time behind standard time: name the summer half daylight time instead.
            std::swap(r.stdName, r.dstName);
            std::swap(r.stdOffset, r.dstOffset);
            std::swap(r.start, r.end);
        }
    }
    info.Bias = RoundToMinutes(r.stdOffset);
    CopyName(info.StandardName, r.stdName);
    if (!r.hasDst) return info;
    CopyName(info.DaylightName, r.dstName);
    info.DaylightBias = RoundToMinutes(r.dstOffset) - info.Bias;
    info.DaylightDate = RuleToSystemTime(r.start, year);
    info.StandardDate = RuleToSystemTime(r.end, year);
    return info;
}

SystemTimeZone ReadSystemTimeZone() {
    const int32_t year = GetSystemTime().wYear;
    SystemTimeZone result;
    std::string rule;
    bool notRegular = false;
    const char* tz = std::getenv("TZ");
    if (tz != nullptr && *tz == '\0') {
        CopyName(result.info.StandardName, "UTC");
        result.info.DaylightBias = -60;
        result.identifier = "UTC";
        return result;
    }
    if (tz == nullptr) {
        result.identifier = LocaltimeIdentifier();
        const auto content = ReadSmallFile("/etc/localtime", &notRegular);
        if (content) rule = TzifFooterRule(Bytes(*content)).value_or("");
        if (rule.empty()) result.problem = "/etc/localtime holds no usable time-zone rule";
    } else {
        std::string name = tz;
        if (name.front() == ':') name.erase(0, 1);
        result.identifier = name;
        std::string path = name;
        if (path.empty() || path.front() != '/') {
            const char* dir = std::getenv("TZDIR");
            path = std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + name;
        }
        const auto content = ReadSmallFile(path, &notRegular);
        const bool modernTzif = content && content->size() > 4 && content->compare(0, 4, "TZif") == 0 &&
                                static_cast<unsigned char>((*content)[4]) >= '2';
        if (modernTzif) {
            rule = TzifFooterRule(Bytes(*content)).value_or("");
            if (rule.empty()) result.problem = "the time-zone file of TZ holds no usable rule";
        } else {
            rule = name;
        }
    }
    if (result.problem.empty()) {
        if (auto info = TimeZoneFromRule(rule, year)) {
            result.info = *info;
            if (result.identifier.empty()) result.identifier = rule;
            return result;
        }
        // Cut: TZ may hold anything, and the text goes to the start-up log.
        result.problem = "the time-zone rule \"" + rule.substr(0, 80) + "\" does not parse";
    }
    // glibc would open that file itself, and a FIFO would block it for ever; it takes UTC for
    // anything else that is not a zone file.
    if (notRegular) {
        result.info = {};
        CopyName(result.info.StandardName, "UTC");
        result.info.DaylightBias = -60;
    } else {
        result.info = FixedZoneAtCurrentOffset();
    }
    if (result.identifier.empty()) result.identifier = rule;
    return result;
}

}  // namespace platform
