#include "platform/runtime/Decimal.h"

#include "platform/runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zv {

namespace {

__extension__ typedef __int128 Wide;

// Powers of ten up to 10^38, the largest that fits.
constexpr Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Every value stays below 10^37 in units so that a sum of two never
// overflows the 128-bit integer.
const Wide kLimit = pow10(37);

Wide absolute(Wide v)
{
    return v < 0 ? -v : v;
}

// v / 10^digits rounded half away from zero.
Wide roundDown(Wide v, int digits)
{
    if (digits <= 0)
        return v;
    if (digits > 38)
        return 0;
    Wide p = pow10(digits);
    Wide q = v / p;
    Wide r = absolute(v % p);
    if (r * 2 >= p)
        q += v < 0 ? -1 : 1;
    return q;
}

// v * 10^digits; nothing when it leaves the range.
std::optional<Wide> scaledUp(Wide v, int digits)
{
    Wide result = v;
    for (int i = 0; i < digits; ++i) {
        if (__builtin_mul_overflow(result, Wide(10), &result) || absolute(result) >= kLimit)
            return std::nullopt;
    }
    return result;
}

// The same, throwing when it leaves the range.
Wide scaleUp(Wide v, int digits)
{
    if (std::optional<Wide> result = scaledUp(v, digits))
        return *result;
    throw RuntimeError("Przekroczony zakres liczby");
}

} // namespace

Decimal Decimal::make(Units units, int scale)
{
    static_assert(kSumLimit == pow10(37), "the inline sum checks the same range");
    if (absolute(units) >= kLimit)
        throw RuntimeError("Przekroczony zakres liczby");
    return Decimal(units, scale);
}

Decimal Decimal::fromUnitsRescaled(long long units, int scale)
{
    if (scale < 0)
        return make(scaleUp(units, -scale), 0);
    return make(roundDown(units, scale - kMaxScale), kMaxScale);
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    if (i == n)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    Wide units = 0;
    int scale = 0, digits = 0, dropped = 0;
    bool point = false;
    Wide roundDigit = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
        if (point && scale == kMaxScale) {
            // Digits past the kept scale only decide the rounding.
            if (dropped++ == 0)
                roundDigit = c - '0';
            continue;
        }
        units = units * 10 + (c - '0');
        if (units >= kLimit)
            return std::nullopt;
        if (point)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (roundDigit >= 5)
        units += 1;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::fromDouble(double value, int maxScale)
{
    if (!std::isfinite(value))
        throw RuntimeError("Przekroczony zakres liczby");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        throw RuntimeError("Przekroczony zakres liczby");
    auto parsed = parse(std::string_view(buf, res.ptr - buf));
    if (!parsed)
        throw RuntimeError("Przekroczony zakres liczby");
    return parsed->scale() > maxScale ? parsed->rounded(maxScale) : *parsed;
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals < 0) {
        Wide whole = roundDown(m_units, m_scale - decimals);
        return make(scaleUp(whole, -decimals), 0);
    }
    decimals = std::min(decimals, kMaxScale);
    if (decimals >= m_scale)
        return make(scaleUp(m_units, decimals - m_scale), decimals);
    return Decimal(roundDown(m_units, m_scale - decimals), decimals);
}

std::optional<Decimal> Decimal::roundedWithin(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    if (decimals < m_scale)
        return Decimal(roundDown(m_units, m_scale - decimals), decimals);
    std::optional<Wide> units = scaledUp(m_units, decimals - m_scale);
    if (!units)
        return std::nullopt;
    return Decimal(*units, decimals);
}

Decimal Decimal::normalized() const
{
    Wide u = m_units;
    int s = m_scale;
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, s);
}

namespace {

// Two decimal digits at a time: half the divisions of one at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The lowest `count` digits of `value` placed to end before `at` (zeros
// where it has fewer); returns where they begin and leaves the rest in value.
char *lowDigits(uint64_t &value, int count, char *at)
{
    for (; count >= 2; count -= 2) {
        const uint64_t pair = value % 100;
        value /= 100;
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * pair, 2);
    }
    if (count == 1) {
        *--at = char('0' + int(value % 10));
        value /= 10;
    }
    return at;
}

// The digits of a whole number, at least one, placed to end before `at`.
template <typename U>
char *wholeDigits(U value, char *at)
{
    for (; value >= 100; value /= 100) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * value, 2);
    } else {
        *--at = char('0' + int(value));
    }
    return at;
}

} // namespace

char *Decimal::toCharsEndingAt(char *end) const
{
    Wide v = absolute(m_units);
    char *at = end;
    // Digits in 128 bits only while the value needs them: a 128-bit
    // division is a call, a 64-bit one by ten a multiplication.
    int wide = 0;
    for (; v > Wide(std::numeric_limits<uint64_t>::max()); v /= 10, ++wide)
        *--at = char('0' + int(v % 10));
    uint64_t low = uint64_t(v);
    // The digits after the point (zeros where the value has fewer), the
    // point, then at least one digit before it.
    if (m_scale > 0) {
        if (wide > m_scale) {
            // A value of more than 19 digits with its point among the wide
            // digits: the point goes in its place there.
            std::memmove(at - 1, at, size_t(wide - m_scale));
            at[wide - m_scale - 1] = '.';
            --at;
        } else {
            at = lowDigits(low, m_scale - wide, at);
            *--at = '.';
        }
    }
    at = wholeDigits(low, at);
    if (m_units < 0)
        *--at = '-';
    return at;
}

namespace {

// 10^0 .. 10^19.
constexpr auto kPowers = [] {
    std::array<uint64_t, 20> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// The digits of `value` with `decimals` (0..19) of them after a point,
// placed to end before `at` as toCharsEndingAt() places them; in 32 bits
// once the value fits, where a division by a constant is cheaper.
template <typename U>
char *plainDigits(U value, int decimals, char *at)
{
    if (decimals > 0) {
        int count = decimals;
        for (; count >= 2; count -= 2) {
            at -= 2;
            std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
            value /= 100;
        }
        if (count == 1) {
            *--at = char('0' + int(value % 10));
            value /= 10;
        }
        *--at = '.';
    }
    return wholeDigits(value, at);
}

} // namespace

char *Decimal::toCharsEndingAt(char *end, int decimals) const
{
    // A table write prints every number of every record, nearly all of
    // them a few digits at the field's own scale or below it.
    const auto units = static_cast<long long>(m_units);
    if (Units(units) == m_units && unsigned(decimals) <= unsigned(kMaxScale)) {
        uint64_t v = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
        bool fits = true;
        if (decimals > m_scale) {
            fits = !__builtin_mul_overflow(v, kPowers[size_t(decimals - m_scale)], &v);
        } else if (decimals < m_scale) {
            // Half away from zero, as roundDown() rounds.
            const uint64_t p = kPowers[size_t(m_scale - decimals)], r = v % p;
            v = v / p + (r >= p - r ? 1 : 0);
        }
        if (fits) {
            char *at = v <= std::numeric_limits<uint32_t>::max() ? plainDigits(uint32_t(v), decimals, end)
                                                                 : plainDigits(v, decimals, end);
            if (units < 0 && v != 0)
                *--at = '-';
            return at;
        }
    }
    return rounded(decimals).toCharsEndingAt(end);
}

std::string Decimal::toString() const
{
    char text[kMaxChars];
    return std::string(toCharsEndingAt(text + kMaxChars), text + kMaxChars);
}

double Decimal::toDouble() const
{
    // from_chars ignores the locale: a Polish LC_NUMERIC must not turn the
    // point into a comma.
    std::string text = toString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

long long Decimal::toInteger() const
{
    // A whole number (scale 0) needs no 128-bit division.
    const Wide whole = m_scale == 0 ? m_units : m_units / pow10(m_scale);
    if (whole > Wide(INT64_MAX) || whole < Wide(INT64_MIN))
        throw RuntimeError("Przekroczony zakres liczby");
    return static_cast<long long>(whole);
}

std::optional<long long> Decimal::asWholeScaled() const
{
    // Units within 64 bits, as most are: no 128-bit division.
    if (m_units >= Wide(INT64_MIN) && m_units <= Wide(INT64_MAX)) {
        const auto units = static_cast<long long>(m_units);
        if (m_scale == 0)
            return units;
        const auto unit = static_cast<long long>(pow10(m_scale)); // kMaxScale is 18
        if (units % unit != 0)
            return std::nullopt;
        return units / unit;
    }
    const Wide unit = pow10(m_scale);
    if (m_units % unit != 0 || m_units / unit > Wide(INT64_MAX) || m_units / unit < Wide(INT64_MIN))
        return std::nullopt;
    return static_cast<long long>(m_units / unit);
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    int scale = std::max(a.m_scale, b.m_scale);
    return Decimal::make(scaleUp(a.m_units, scale - a.m_scale) + scaleUp(b.m_units, scale - b.m_scale),
                         scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    Wide product;
    int scale = a.m_scale + b.m_scale;
    if (!__builtin_mul_overflow(a.m_units, b.m_units, &product)) {
        if (scale > Decimal::kMaxScale) {
            product = roundDown(product, scale - Decimal::kMaxScale);
            scale = Decimal::kMaxScale;
        }
        return Decimal::make(product, scale);
    }
    // Too many digits at full precision: drop decimals of the factors first.
    Decimal x = a, y = b;
    while (x.m_scale + y.m_scale > 0) {
        if (x.m_scale >= y.m_scale)
            x = x.rounded(x.m_scale - 1);
        else
            y = y.rounded(y.m_scale - 1);
        if (!__builtin_mul_overflow(x.m_units, y.m_units, &product))
            return Decimal::make(product, x.m_scale + y.m_scale).rounded(std::min(scale, Decimal::kMaxScale));
    }
    throw RuntimeError("Przekroczony zakres liczby");
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    if (b.m_units == 0)
        throw RuntimeError("Dzielenie przez zero");
    int minScale = std::max(a.m_scale, b.m_scale);
    int target = std::max(minScale, Decimal::kDivisionScale);
    // a/b at scale t is a.units * 10^(t + b.scale - a.scale) / b.units.
    for (int t = target; t >= 0; --t) {
        int shift = t + b.m_scale - a.m_scale;
        Wide numerator = a.m_units, denominator = b.m_units;
        bool overflow = false;
        if (shift >= 0) {
            for (int i = 0; i < shift && !overflow; ++i)
                overflow = __builtin_mul_overflow(numerator, Wide(10), &numerator);
        } else {
            for (int i = 0; i < -shift && !overflow; ++i)
                overflow = __builtin_mul_overflow(denominator, Wide(10), &denominator);
        }
        if (overflow)
            continue;
        Wide q = numerator / denominator;
        Wide r = absolute(numerator % denominator);
        if (r * 2 >= absolute(denominator))
            q += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
        if (absolute(q) >= kLimit)
            continue;
        Decimal result(q, t);
        if (r == 0) {
            // Exact: drop the padding zeros, but keep the operands' scale.
            Decimal n = result.normalized();
            return n.m_scale < minScale ? n.rounded(minScale) : n;
        }
        return result;
    }
    throw RuntimeError("Przekroczony zakres liczby");
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // At one scale the units order as the values do (a field's values,
    // whole numbers): no 128-bit division.
    if (a.m_scale == b.m_scale)
        return a.m_units < b.m_units ? -1 : (a.m_units > b.m_units ? 1 : 0);
    // Whole parts first, then the fractions at a common scale; no overflow.
    Wide wa = a.m_units / pow10(a.m_scale), wb = b.m_units / pow10(b.m_scale);
    if (wa != wb)
        return wa < wb ? -1 : 1;
    Wide fa = (a.m_units % pow10(a.m_scale)) * pow10(kMaxScale - a.m_scale);
    Wide fb = (b.m_units % pow10(b.m_scale)) * pow10(kMaxScale - b.m_scale);
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

} // namespace zv
