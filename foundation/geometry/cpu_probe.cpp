/*
 * Reads the processor's identification words with the cpuid instruction and decodes them in a
 * separate function, so the decoding can be checked with fixed words on any machine. ProbeCpu
 * gathers leaf 0, leaf 1 and, when it exists, extended leaf 0x80000001, then hands them to
 * DecodeCpuIdentification.
 */
#include "foundation/geometry/cpu_probe.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

void StoreWord(uint32_t word, char* out) {
    // Least significant byte first, so each register adds its four characters in memory order.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
}

}  // namespace

uint32_t DecodeCpuIdentification(const CpuIdentificationWords& words, std::span<char, 13> vendor,
                                 uint32_t& type, uint32_t& family, uint32_t& model, uint32_t& stepping) {
    uint32_t flags = kCpuHasIdentification;
    StoreWord(words.leaf0Ebx, vendor.data());
    StoreWord(words.leaf0Edx, vendor.data() + 4);
    StoreWord(words.leaf0Ecx, vendor.data() + 8);
    vendor[12] = '\0';
    // For a leaf 1 EAX of 0x1652 this gives type 1, family 6, model 5 and stepping 2.
    type = (words.leaf1Eax >> 12) & 0x3u;
    family = (words.leaf1Eax >> 8) & 0xFu;
    model = (words.leaf1Eax >> 4) & 0xFu;
    stepping = words.leaf1Eax & 0xFu;
    if (words.leaf1Edx & (1u << 23)) flags |= kCpuHasMmx;
    if (words.highestExtendedLeaf > 0x80000000u && (words.extendedLeaf1Edx & (1u << 31))) {
        flags |= kCpuHas3dNow;
    }
    return flags;
}

uint32_t ProbeCpu(std::span<char, 13> vendor, uint32_t& type, uint32_t& family, uint32_t& model,
                  uint32_t& stepping) {
#if defined(__x86_64__) || defined(__i386__)
    // On 32-bit x86 this toggles the ID bit of the flags register; on x86-64 the instruction
    // always exists.
    if (__get_cpuid_max(0, nullptr) == 0) return 0;
    CpuIdentificationWords words;
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    words.leaf0Ebx = ebx;
    words.leaf0Edx = edx;
    words.leaf0Ecx = ecx;
    __cpuid(1, eax, ebx, ecx, edx);
    words.leaf1Eax = eax;
    words.leaf1Edx = edx;
    __cpuid(0x80000000u, eax, ebx, ecx, edx);
    words.highestExtendedLeaf = eax;
    // Read only when the highest extended leaf is above 0x80000000; otherwise its word stays 0 and
    // the decoder sets no 3DNow! bit.
    if (eax > 0x80000000u) {
        __cpuid(0x80000001u, eax, ebx, ecx, edx);
        words.extendedLeaf1Edx = edx;
    }
    return DecodeCpuIdentification(words, vendor, type, family, model, stepping);
#else
    (void)vendor;
    (void)type;
    (void)family;
    (void)model;
    (void)stepping;
    return 0;
#endif
}
