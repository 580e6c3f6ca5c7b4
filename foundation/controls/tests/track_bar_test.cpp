/*
 * Checks TrackBarState: snapping positions to ruler ticks and clamping them to the range, the
 * start values and how the range is stored, and the transfer record of three int32 values.
 */
#include "foundation/controls/track_bar.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace foundation;

namespace {

TEST(TrackBar, SnapsToTicksWithinTheRange) {
    struct Case {
        int32_t min, max, gap;
        bool snap;
        int32_t value, expected;
    };
    // Ticks count from the minimum and the position rounds to the nearest one, with halves going
    // up: 14 gives 10 and 15 gives 20, and in 50..150, 73 gives 70. Values outside the range are
    // clamped. A maximum of 95 that lies off the ticks is still reachable. A gap of zero or less
    // turns snapping off. The full int32 range gives no overflow.
    const Case cases[] = {
        {0, 100, 10, true, 14, 10},
        {0, 100, 10, true, 15, 20},
        {0, 100, 10, true, 250, 100},
        {0, 100, 10, true, -3, 0},
        {50, 150, 10, false, 73, 73},
        {50, 150, 10, true, 73, 70},
        {0, 95, 10, true, 95, 95},
        {0, 95, 10, true, 94, 90},
        {0, 100, 0, true, 37, 37},
        {0, 100, -5, true, 37, 37},
        {INT32_MIN, INT32_MAX, 10, true, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        TrackBarState bar;
        bar.SetRange(c.min, c.max);
        bar.SetRuler(c.gap, c.snap);
        EXPECT_EQ(bar.SetPosition(c.value), c.expected)
            << c.min << ".." << c.max << " gap " << c.gap << " " << c.value;
        EXPECT_EQ(bar.GetPosition(), c.expected);
    }
}

TEST(TrackBar, StartValuesAndRange) {
    TrackBarState bar;
    int32_t min = -1, max = -1;
    bar.GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(bar.TickGap(), 10);
    EXPECT_TRUE(bar.Snap());
    EXPECT_EQ(bar.GetPosition(), 0);

    bar.SetPosition(80);
    bar.SetRange(5, 5);
    // Range() counts 1 for equal bounds, and 10 when the bounds are given in reverse order.
    EXPECT_EQ(bar.Range(), 1);
    EXPECT_EQ(bar.GetPosition(), 80);  // not moved until the next SetPosition
    bar.SetRange(20, 10);
    EXPECT_EQ(bar.Range(), 10);
}

TEST(TrackBar, TransferRecord) {
    TrackBarState bar;
    bar.SetRuler(10, false);
    bar.SetRange(0, 340);
    bar.SetPosition(120);
    const ScrollBarTransfer record = bar.ReadTransfer();
    int32_t raw[3];
    // The record holds min, max and position, in that order, as three int32 values.
    std::memcpy(raw, &record, sizeof raw);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 340);
    EXPECT_EQ(raw[2], 120);

    TrackBarState other;
    other.WriteTransfer({10, 20, 99});
    // A position of 99 written with range 10..20 reads back clamped to 20.
    EXPECT_EQ(other.GetPosition(), 20);
    EXPECT_EQ(other.Range(), 10);
}

}  // namespace
