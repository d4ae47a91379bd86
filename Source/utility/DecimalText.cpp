#include "DecimalText.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace
{
    using DecimalText::Detail::powersOfTen;

    constexpr std::uint64_t integerPowersOfTen[] {
        1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull
    };

    // Where the digits of the exponent of the number at the text's start begin and end, when its
    // exponent has more than nine digits besides leading zeros; { nullptr, nullptr } otherwise.
    // The framework's reader adds an exponent's digits up in an int, which such an exponent
    // overflows; nine nines say as much as any longer one (too large or too small for a double).
    std::pair<const char*, const char*> findOverlongExponent (std::string_view text) noexcept
    {
        const auto* p = text.data ();
        const auto* const end = p + text.size ();
        auto isDigitAt = [&end] (const char* q) { return q < end && *q >= '0' && *q <= '9'; };
        while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
            ++p;
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (auto point = false; p < end && (isDigitAt (p) || (*p == '.' && ! point)); ++p)
            point = point || *p == '.';
        if (! (p < end && (*p == 'e' || *p == 'E')))
            return { nullptr, nullptr };
        ++p;
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        const auto* const digits = p;
        while (p < end && *p == '0')
            ++p;
        const auto* const significant = p;
        while (isDigitAt (p))
            ++p;
        if (p - significant <= 9)
            return { nullptr, nullptr };
        return { digits, p };
    }

    // Room for every text the short paths write (a sign, 13 digits, a point and 10 decimals).
    constexpr std::ptrdiff_t shortTextRoom = 32;

    // "00" to "99"
    constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                  "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                  "8081828384858687888990919293949596979899";

    // magnitude * 10^decimals rounded to the nearest integer as the exact product rounds (an exact
    // tie to even, as the standard conversions do). False where the double product cannot tell:
    // near a half, or too large for its rounding error to stay far below one.
    bool roundScaled (double magnitude, int decimals, std::uint64_t& rounded) noexcept
    {
        const auto scaled = magnitude * powersOfTen[decimals];
        // below 2^40 the product is within 2^-14 of the exact one
        if (! (scaled < 1099511627776.0))
            return false;
        const auto whole = static_cast<std::uint64_t> (static_cast<std::int64_t> (scaled));
        const auto fraction = scaled - static_cast<double> (static_cast<std::int64_t> (whole));   // exact
        constexpr double margin = 1.0 / 1024.0;
        if (fraction > 0.5 - margin && fraction < 0.5 + margin)
            return false;
        rounded = whole + (fraction > 0.5 ? 1u : 0u);
        return true;
    }

    // 'count' digits of 'value', zero-padded on the left, two at a time.
    char* writeDigits (char* out, std::uint64_t value, int count) noexcept
    {
        auto index = count;
        for (; index >= 2; index -= 2)
        {
            std::memcpy (out + index - 2, digitPairs + 2 * (value % 100), 2);
            value /= 100;
        }
        if (index == 1)
            out[0] = static_cast<char> ('0' + value % 10);
        return out + count;
    }

    // fixed point with a constant number of decimals
    template <int decimals>
    char* writeFixed (char* out, char* last, std::uint64_t rounded) noexcept
    {
        constexpr auto scale = integerPowersOfTen[decimals];
        out = std::to_chars (out, last, rounded / scale).ptr;
        *out++ = '.';
        return writeDigits (out, rounded % scale, decimals);
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
}

namespace DecimalText
{
    std::to_chars_result toFixedChars (char* first, char* last, double value, int decimals) noexcept
    {
        std::uint64_t rounded = 0;
        if (decimals < 0 || decimals > 9 || ! std::isfinite (value) || last - first < shortTextRoom
            || ! roundScaled (std::abs (value), decimals, rounded))
            return std::to_chars (first, last, value, std::chars_format::fixed, decimals);

        auto* out = first;
        if (std::signbit (value))
            *out++ = '-';
        // the files' decimals by constant divisors
        switch (decimals)
        {
            case 0: return { std::to_chars (out, last, rounded).ptr, std::errc () };
            case 1: return { writeFixed<1> (out, last, rounded), std::errc () };
            case 2: return { writeFixed<2> (out, last, rounded), std::errc () };
            case 4: return { writeFixed<4> (out, last, rounded), std::errc () };
            default: break;
        }
        const auto scale = integerPowersOfTen[decimals];
        out = std::to_chars (out, last, rounded / scale).ptr;
        *out++ = '.';
        return { writeDigits (out, rounded % scale, decimals), std::errc () };
    }

    std::to_chars_result toGeneralChars (char* first, char* last, double value) noexcept
    {
        const auto standard = [&] { return std::to_chars (first, last, value, std::chars_format::general, 6); };
        const auto magnitude = std::abs (value);
        // the fixed-point forms: a decimal exponent from -4 to 5 once rounded to six digits
        if (! (magnitude >= 1e-5 && magnitude < 1e6) || last - first < shortTextRoom)
            return standard ();

        // the decade of the magnitude from its binary exponent, put right by the number of digits
        // that rounding to six gives
        static constexpr double decades[] { 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6 };
        std::uint64_t bits = 0;
        std::memcpy (&bits, &magnitude, sizeof (bits));
        const auto binaryExponent = static_cast<int> ((bits >> 52) & 0x7ff) - 1023;
        auto exponent = (binaryExponent * 1233) >> 12;   // floor (binaryExponent * log10 (2)), from -6 to 5
        if (magnitude >= decades[exponent + 6])
            ++exponent;

        for (auto attempt = 0; attempt < 3; ++attempt)
        {
            const auto decimals = 5 - exponent;
            std::uint64_t rounded = 0;
            if (decimals < 0 || decimals > 12 || ! roundScaled (magnitude, decimals, rounded))
                return standard ();
            if (rounded >= 1000000)
            {
                ++exponent;
                continue;
            }
            if (rounded < 100000)
            {
                --exponent;
                continue;
            }
            if (exponent < -4)
                return standard ();

            // the six digits, the point after the first exponent + 1 of them (after "0." and
            // zeros for a negative exponent), trailing zeros of the fraction left out
            char digits[16] {};
            // (the three pairs from 'rounded' side by side, not one after the other)
            const auto high = rounded / 10000;
            const auto upper = rounded / 100;
            const auto middle = upper - high * 100;
            const auto low = rounded - upper * 100;
            std::memcpy (digits, digitPairs + 2 * high, 2);
            std::memcpy (digits + 2, digitPairs + 2 * middle, 2);
            std::memcpy (digits + 4, digitPairs + 2 * low, 2);
            // (the first digit is never zero)
            const auto trailingZeros = low != 0 ? (low % 10 == 0 ? 1 : 0) : middle != 0 ? (middle % 10 == 0 ? 3 : 2) : (high % 10 == 0 ? 5 : 4);
            const auto significant = 6 - (int) trailingZeros;

            auto* out = first;
            if (value < 0.0)
                *out++ = '-';
            if (exponent < 0)
            {
                std::memcpy (out, "0.000000", 8);
                out += 1 - exponent;
                std::memcpy (out, digits, 8);
                return { out + significant, std::errc () };
            }
            const auto integerDigits = exponent + 1;
            std::memcpy (out, digits, 8);
            if (significant <= integerDigits)
                return { out + integerDigits, std::errc () };
            out += integerDigits;
            *out = '.';
            std::memcpy (out + 1, digits + integerDigits, 8);
            return { out + 1 + significant - integerDigits, std::errc () };
        }
        return standard ();
    }

    double Detail::readDoubleOtherwise (std::string_view text) noexcept
    {
        // a plain decimal ("-12.5": a sign, digits, a point, digits; at most 17 digits, no
        // exponent) reads as the framework's reader (strtod on the same digits) rounds it
        const auto* const start = text.data ();
        const auto* const end = start + text.size ();
        const auto* p = start;
        const auto negative = p < end && *p == '-';
        if (negative)
            ++p;
        if (p < end && isDigit (*p))
        {
            std::uint64_t mantissa = 0;
            auto digits = 0, fractionDigits = 0;
            for (; p < end && isDigit (*p); ++p, ++digits)
                mantissa = mantissa * 10 + static_cast<std::uint64_t> (*p - '0');
            if (p < end && *p == '.')
                for (++p; p < end && isDigit (*p); ++p, ++digits, ++fractionDigits)
                    mantissa = mantissa * 10 + static_cast<std::uint64_t> (*p - '0');

            if (digits <= 17 && ! (p < end && (*p == 'e' || *p == 'E')))
            {
                // the digits as one integer divided by a power of ten, both exact, round once
                if (mantissa <= (1ull << 53))
                {
                    auto value = static_cast<double> (mantissa);
                    if (fractionDigits > 0)
                        value /= powersOfTen[fractionDigits];
                    return negative ? -value : value;
                }
                double value = 0.0;
                if (const auto result = std::from_chars (start, p, value, std::chars_format::fixed); result.ec == std::errc () && result.ptr == p)
                    return value;
            }
        }

        if (const auto [exponentStart, exponentEnd] = findOverlongExponent (text); exponentStart != nullptr)
        {
            auto capped = std::string (start, exponentStart) + "999999999";
            auto pointer = juce::CharPointer_UTF8 (capped.c_str ());
            return juce::CharacterFunctions::readDoubleValue (pointer);
        }
        static const char emptyText[] = "";
        auto pointer = juce::CharPointer_UTF8 (text.empty () ? emptyText : start);
        return juce::CharacterFunctions::readDoubleValue (pointer);
    }
}
