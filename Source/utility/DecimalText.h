#pragma once

#include <charconv>
#include <string_view>

// Decimal texts of doubles exactly as the standard conversions make and read them, with short
// paths for the short numbers of the card's files. Each function gives what its counterpart gives
// for every double and every text; the short path is taken only where it is exact, everything
// else goes to the counterpart itself.
namespace DecimalText
{
    // std::to_chars (first, last, value, std::chars_format::fixed, decimals).
    std::to_chars_result toFixedChars (char* first, char* last, double value, int decimals) noexcept;

    // std::to_chars (first, last, value, std::chars_format::general, 6): six significant digits
    // without trailing zeros, with an exponent for very large or small magnitudes.
    std::to_chars_result toGeneralChars (char* first, char* last, double value) noexcept;

    namespace Detail
    {
        // 10^0 to 10^22, every one exactly a double
        inline constexpr double powersOfTen[] {
            1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22
        };

        double readDoubleOtherwise (std::string_view text) noexcept;
    }

    // juce::String::getDoubleValue of the text: the decimal number (with an optional sign,
    // fraction and exponent) at its start, 0.0 when there is none; except that a plain decimal
    // with a minus sign that is zero ("-0", "-0.0") reads as negative zero, as strtod reads it.
    // The text must end where no number could go on (at a blank, a line end or a terminating
    // null): where the short path cannot read it, the framework's reader reads from its start up
    // to the end of the number.
    inline double readDouble (std::string_view text) noexcept
    {
        // the usual number: a sign, up to 15 digits and a point among them, nothing after it
        // that could go on with it; the digits as one integer divided by a power of ten, both
        // exact, round once, as the framework's reader (strtod) rounds them
        const auto* p = text.data ();
        const auto* const end = p + text.size ();
        const auto negative = p != end && *p == '-';
        p += negative ? 1 : 0;
        unsigned long long mantissa = 0;
        auto digits = 0, fractionDigits = -1;
        for (; p != end; ++p)
        {
            if (*p >= '0' && *p <= '9')
            {
                mantissa = mantissa * 10 + (unsigned long long) (*p - '0');
                ++digits;
                fractionDigits += fractionDigits >= 0 ? 1 : 0;
            }
            else if (*p == '.' && fractionDigits < 0 && digits > 0)
                fractionDigits = 0;
            else
                break;
        }
        if (digits == 0 || digits > 15 || (p != end && (*p == 'e' || *p == 'E')))
            return Detail::readDoubleOtherwise (text);
        auto value = (double) mantissa;
        if (fractionDigits > 0)
            value /= Detail::powersOfTen[fractionDigits];
        return negative ? -value : value;
    }
}
