/*
 * Builds an identifier from sixteen random bytes, overwrites the bits that mark version and
 * variant, then prints the bytes as hex with dashes.
 */
#include "platform/core/Guid.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/core/Random.h"

std::string Guid::NewGuid() {
    static RandomSource source(std::random_device{}());
    std::array<uint8_t, 16> bytes{};
    // The upper bound is exclusive, so it takes 256 for a byte to reach 255.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(source.Range(0, 256));
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}
