#pragma once
// The processor probe run once by the start-up data loading.

#include <cstdint>
#include <span>

// Feature bits of ProbeCpu's result.
inline constexpr uint32_t kCpuHasIdentification = 1;  // the identification instruction exists
inline constexpr uint32_t kCpuHasMmx = 2;             // leaf 1 EDX bit 23
inline constexpr uint32_t kCpuHas3dNow = 4;           // extended leaf 0x80000001 EDX bit 31

// The identification words ProbeCpu reads.
struct CpuIdentificationWords {
    uint32_t leaf0Ebx = 0, leaf0Edx = 0, leaf0Ecx = 0;  // vendor text, 4 characters each
    uint32_t leaf1Eax = 0;                              // signature
    uint32_t leaf1Edx = 0;                              // feature bits
    uint32_t highestExtendedLeaf = 0;                   // EAX of leaf 0x80000000
    uint32_t extendedLeaf1Edx = 0;                      // EDX of leaf 0x80000001
};

// Decodes the words of a processor that has the identification instruction: writes the
// 12-character vendor (EBX, EDX, ECX of leaf 0, least significant byte first) and its NUL, and
// from leaf 1 EAX the type (bits 12-13), family (8-11), model (4-7) and stepping (0-3); the
// extended family and model are not used. Returns kCpuHasIdentification, with kCpuHasMmx and
// kCpuHas3dNow as the words say; 3DNow! only when the highest extended leaf is above 0x80000000.
uint32_t DecodeCpuIdentification(const CpuIdentificationWords& words, std::span<char, 13> vendor,
                                 uint32_t& type, uint32_t& family, uint32_t& model, uint32_t& stepping);

// Probes this processor as DecodeCpuIdentification describes. Without the identification
// instruction (and on processors other than x86) returns 0 and leaves every output untouched;
// callers clear the vendor buffer beforehand.
uint32_t ProbeCpu(std::span<char, 13> vendor, uint32_t& type, uint32_t& family, uint32_t& model,
                  uint32_t& stepping);
