/*
 * Draws 128 random bits, stamps the version and variant into them and writes them as hexadecimal
 * text.
 */
#include "framework/backend/Uuid.h"

#include <cstdint>
#include <random>

namespace Varnel::Pubkit {

std::string Uuid::NewV4() {
    static std::random_device entropy;
    // Seeded once, at the first call, from two 32-bit draws joined into 64 bits.
    static std::mt19937_64 generator((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        uint64_t word = generator();
        for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace Varnel::Pubkit
