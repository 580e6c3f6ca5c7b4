/*
 * Tests the CPU identification decoder on hand-built register words, and the live probe on the
 * running machine. Decode gathers the flags, vendor and signature into one struct. IntelWords
 * supplies a fixed vendor, to which each case adds its leaf-1 and extended words.
 */
#include "foundation/geometry/cpu_probe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

struct Decoded {
    uint32_t flags = 0;
    char vendor[13] = {};
    // The fields start at 99 so that a field the decoder leaves unwritten cannot pass for a real
    // zero.
    uint32_t type = 99, family = 99, model = 99, stepping = 99;
};

Decoded Decode(const CpuIdentificationWords& words) {
    Decoded d;
    d.flags = DecodeCpuIdentification(words, d.vendor, d.type, d.family, d.model, d.stepping);
    return d;
}

// "GenuineIntel" as leaf 0 gives it: EBX "Genu", EDX "ineI", ECX "ntel".
CpuIdentificationWords IntelWords() {
    CpuIdentificationWords w;
    w.leaf0Ebx = 0x756E6547;
    w.leaf0Edx = 0x49656E69;
    w.leaf0Ecx = 0x6C65746E;
    return w;
}

TEST(CpuProbe, DecodesVendorAndSignature) {
    CpuIdentificationWords w = IntelWords();
    // 0x6FB gives stepping 0xB = 11 in bits 0-3, model 0xF = 15 in bits 4-7, family 6 in bits 8-11
    // and type 0 in bits 12-13.
    w.leaf1Eax = 0x000006FB;
    const Decoded d = Decode(w);
    EXPECT_STREQ(d.vendor, "GenuineIntel");
    EXPECT_EQ(d.type, 0u);
    EXPECT_EQ(d.family, 6u);
    EXPECT_EQ(d.model, 15u);
    EXPECT_EQ(d.stepping, 11u);
    EXPECT_EQ(d.flags, kCpuHasIdentification);

    w.leaf1Eax = 0x0FF73A21;  // type 3; the extended family and model fields are ignored
    const Decoded e = Decode(w);
    EXPECT_EQ(e.type, 3u);
    EXPECT_EQ(e.family, 0xAu);
    EXPECT_EQ(e.model, 2u);
    EXPECT_EQ(e.stepping, 1u);
}

TEST(CpuProbe, FeatureBits) {
    struct Case {
        uint32_t leaf1Edx, highestExtended, extendedEdx, expected;
    };
    // Bit 23 of leaf-1 EDX means MMX, and bit 31 of the extended EDX means 3DNow!, which counts
    // only when the highest extended leaf reaches 0x80000001.
    const Case cases[] = {
        {1u << 23, 0, 0, kCpuHasIdentification | kCpuHasMmx},
        {~(1u << 23), 0, 0, kCpuHasIdentification},
        {0, 0x80000001u, 1u << 31, kCpuHasIdentification | kCpuHas3dNow},
        {0, 0x80000008u, ~(1u << 31), kCpuHasIdentification},
        // Without extended leaves there is no 3DNow!, whatever the other words say.
        {1u << 23, 0x80000000u, 0xFFFFFFFFu, kCpuHasIdentification | kCpuHasMmx},
        {0, 0x0000000Du, 0xFFFFFFFFu, kCpuHasIdentification},
    };
    for (const Case& c : cases) {
        CpuIdentificationWords w = IntelWords();
        w.leaf1Edx = c.leaf1Edx;
        w.highestExtendedLeaf = c.highestExtended;
        w.extendedLeaf1Edx = c.extendedEdx;
        EXPECT_EQ(Decode(w).flags, c.expected) << std::hex << c.leaf1Edx << " " << c.highestExtended;
    }
}

TEST(CpuProbe, LiveProbe) {
    char vendor[13];
    // The '#' fill shows whether ProbeCpu wrote the buffer; off x86, the buffer and the signature
    // must stay untouched and the flags must be 0.
    std::memset(vendor, '#', sizeof vendor);
    uint32_t type = 99, family = 99, model = 99, stepping = 99;
    const uint32_t flags = ProbeCpu(vendor, type, family, model, stepping);
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(flags & kCpuHasIdentification);
    EXPECT_EQ(vendor[12], '\0');
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(vendor[i]))) << i;
    EXPECT_LE(type, 3u);
    EXPECT_LE(family, 15u);
#else
    EXPECT_EQ(flags, 0u);
    for (char c : vendor) EXPECT_EQ(c, '#');
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(family, 99u);
    EXPECT_EQ(model, 99u);
    EXPECT_EQ(stepping, 99u);
#endif
}

}  // namespace
