// Exact decimal number with a scale (digits after the point), for money,
// percentages and every number of a Value. 0.07 + 64.35 + 35.57 is exactly
// 99.99, and a number read from an N(10,2) field keeps its two decimals, so
// 4000 read from such a field prints as "4000.00".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

class Decimal {
public:
    // The most digits kept after the point; products and quotients are
    // rounded (half away from zero) to it.
    static constexpr int kMaxScale = 18;
    // Digits kept after the point by a division that does not come out exact.
    static constexpr int kDivisionScale = 16;

    constexpr Decimal() = default;
    // A whole number, scale 0.
    constexpr Decimal(long long value) : m_units(value) {}
    // units / 10^scale, for example fromUnits(1234, 2) is 12.34.
    static Decimal fromUnits(long long units, int scale)
    {
        return scale >= 0 && scale <= kMaxScale ? Decimal(Units(units), scale)
                                                : fromUnitsRescaled(units, scale);
    }
    // "12.50", "-3", " 7.1 " (surrounding blanks allowed); the scale is the
    // number of digits written after the point. Nothing for any other text.
    static std::optional<Decimal> parse(std::string_view text);
    // The shortest decimal that reads back as the same double, rounded to
    // maxScale digits. For values that come from outside as doubles only.
    static Decimal fromDouble(double value, int maxScale = 10);

    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units < 0 ? -1 : (m_units > 0 ? 1 : 0); }

    // Rounded half away from zero to `decimals` digits; the result has
    // exactly that scale (trailing zeros added when it had fewer). A negative
    // count rounds to tens, hundreds, ... with scale 0.
    Decimal rounded(int decimals) const;
    // The same for 0 or more decimals, or nothing where rounded() would
    // throw: the digits before the point and the decimals together leave
    // the range (a number read from a file need not fit it).
    std::optional<Decimal> roundedWithin(int decimals) const;
    // Same value, trailing zeros after the point removed.
    Decimal normalized() const;

    // "-1234.50": the digits of the own scale, a point as separator.
    std::string toString() const;
    // The characters of toString() placed to end right before `end`, which
    // has at least kMaxChars before it; returns where they begin. Makes no
    // string: a table write prints every number of every record.
    static constexpr int kMaxChars = 48;
    char *toCharsEndingAt(char *end) const;
    // The same for rounded(decimals), without the rounded Decimal on the way:
    // a number of up to 18 digits is rounded and printed in 64 bits.
    char *toCharsEndingAt(char *end, int decimals) const;
    // Rounded to `decimals` digits first.
    std::string toString(int decimals) const { return rounded(decimals).toString(); }
    double toDouble() const;
    // The whole part, cut toward zero; throws RuntimeError when out of range.
    long long toInteger() const;
    // The value when it is a whole number within 64 bits (4000.00 is, 12.5
    // is not); nothing otherwise. Inline for a whole number as read from a
    // field without decimals: keys are made of them a record at a time.
    std::optional<long long> asWhole() const
    {
        if (m_scale == 0 && m_units >= Units(INT64_MIN) && m_units <= Units(INT64_MAX))
            return static_cast<long long>(m_units);
        return asWholeScaled();
    }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    // Scale of a product is the sum of the scales (at most kMaxScale).
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Exact quotients keep the larger scale of the two (or more digits when
    // needed); others get kDivisionScale digits. Throws RuntimeError on 0.
    friend Decimal operator/(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &o)
    {
        // A total of one field's values: the scales agree, nothing to rescale.
        if (m_scale == o.m_scale) {
            const Units sum = m_units + o.m_units;
            if (sum < kSumLimit && sum > -kSumLimit) {
                m_units = sum;
                return *this;
            }
        }
        return *this = *this + o;
    }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    Decimal &operator*=(const Decimal &o) { return *this = *this * o; }
    Decimal &operator/=(const Decimal &o) { return *this = *this / o; }

    // Compares values, not scales: 4000.00 == 4000.
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return compare(a, b) <=> 0;
    }

private:
    __extension__ typedef __int128 Units;
    Decimal(Units units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal make(Units units, int scale); // checks the range
    static Decimal fromUnitsRescaled(long long units, int scale);
    static int compare(const Decimal &a, const Decimal &b);
    std::optional<long long> asWholeScaled() const;

    // The range of units (10^37), here for the inline sum.
    static constexpr Units kSumLimit = Units(10000000000000000000ull) * Units(1000000000000000000ull);
    Units m_units = 0; // value * 10^m_scale
    int m_scale = 0;
};

// Rounding of the utility library: n brought to nDec decimals, half away from zero.
inline Decimal ZAOKRAGLIJ(const Decimal &n, int nDec)
{
    return n.rounded(nDec);
}

} // namespace zv
