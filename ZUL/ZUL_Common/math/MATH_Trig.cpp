/*
 * Computes sines, cosines and their inverses in integer arithmetic from two lookup tables. Sin and
 * Cos reduce the angle to one turn, fold it into the first quadrant and interpolate there; the
 * degree versions convert first and then call them. ACos and ATan2 both rest on ASin, which
 * interpolates in its own table.
 */
#include "math/MATH_Trig.h"

#include "math/MATH_Tables.h"

namespace math {

namespace {

constexpr int32_t HALF_PI = 102944;
constexpr int32_t PI = 205887;
constexpr int32_t THREE_HALF_PI = 308831;
constexpr int32_t TWO_PI = 411775;

int32_t Wrap(int64_t p_iValue)
{
    return static_cast<int32_t>(static_cast<uint64_t>(p_iValue));
}

// The angle brought into 0..2pi-1 raw through the 16.16 quotient a / 2pi.
int32_t ReduceAngle(int32_t p_iAngle)
{
    // The division truncates towards zero but the shift below rounds down, so a small negative
    // angle can count as zero turns: -1 raw leaves r = -1, and adding a turn makes it 411774.
    int32_t q = Wrap(static_cast<int64_t>(p_iAngle) * 65536 / TWO_PI);
    q = (q >> 16) * 65536;
    int32_t r = Wrap(static_cast<int64_t>(p_iAngle) - ((static_cast<int64_t>(q) * TWO_PI) >> 16));
    if (r < 0) r += TWO_PI;
    return r;
}

// Sine of u in 0..pi/2 from the table, 512 raw per step.
int32_t SinFirstQuadrant(int32_t p_iU)
{
    const int32_t i = p_iU >> 9;
    // pi/2 itself falls at index 201 (102944 >> 9), where i + 1 would run past the table, so the
    // last partial step returns exactly 1.0.
    if (i > 200) return 65536;
    const int32_t a = l_vSinLookup[i];
    const int32_t b = l_vSinLookup[i + 1];
    // The low nine bits become a 16.16 fraction: u = 768 gives i = 1 and f = 32768, halfway
    // between two entries.
    const int64_t f = static_cast<int64_t>(p_iU & 511) << 7;
    return a + Wrap((f * (b - a)) >> 16);
}

int32_t DegreesToRadians(int32_t p_iDegrees)
{
    // 11796480 is 180.0 raw, so q is the angle in half turns. 90 degrees gives q = 32768 and then
    // 102943, one raw unit below HALF_PI.
    const int32_t q = Wrap(static_cast<int64_t>(p_iDegrees) * 65536 / 11796480);
    return Wrap((static_cast<int64_t>(q) * PI) >> 16);
}

}  // namespace

Fixed Sin(Fixed p_angle)
{
    const int32_t r = ReduceAngle(p_angle.Raw());
    int32_t v;
    if (r <= HALF_PI)
        v = SinFirstQuadrant(r);
    else if (r <= PI)
        v = SinFirstQuadrant(PI - r);
    else if (r <= THREE_HALF_PI)
        v = -SinFirstQuadrant(r - PI);
    else
        v = -SinFirstQuadrant(TWO_PI - r);
    return Fixed::FromRaw(v);
}

Fixed Cos(Fixed p_angle)
{
    const int32_t r = ReduceAngle(p_angle.Raw());
    int32_t v;
    if (r <= HALF_PI)
        v = SinFirstQuadrant(HALF_PI - r);
    else if (r <= PI)
        v = -SinFirstQuadrant(r - HALF_PI);
    else if (r <= THREE_HALF_PI)
        v = -SinFirstQuadrant(THREE_HALF_PI - r);
    else
        v = SinFirstQuadrant(r - THREE_HALF_PI);
    return Fixed::FromRaw(v);
}

Fixed SinDeg(Fixed p_degrees)
{
    return Sin(Fixed::FromRaw(DegreesToRadians(p_degrees.Raw())));
}

Fixed CosDeg(Fixed p_degrees)
{
    return Cos(Fixed::FromRaw(DegreesToRadians(p_degrees.Raw())));
}

Fixed ASin(Fixed p_sine)
{
    const int32_t shifted = (p_sine + FIXED_ONE).Raw();
    const int32_t h = Wrap(static_cast<int64_t>(shifted) * 65536 / 131072);
    // Maps sines -1..1 to table positions 0..201, as 13172736 is 201 in 16.16. A sine of 0 gives h
    // = 32768 and position 100.5, midway between entries 100 and 101.
    const int32_t p = Wrap((static_cast<int64_t>(h) * 13172736) >> 16);
    const int32_t k = p >> 16;
    if (k > 200) return Fixed::FromRaw(l_vAsinLookup[201]);
    if (k < 0) return Fixed::FromRaw(l_vAsinLookup[0]);
    const int32_t a = l_vAsinLookup[k];
    const int32_t b = l_vAsinLookup[k + 1];
    const int64_t f = p - k * 65536;
    return Fixed::FromRaw(a + Wrap((f * (b - a)) >> 16));
}

Fixed ACos(Fixed p_cosine)
{
    return FIXED_HALF_PI - ASin(p_cosine);
}

Fixed ATan2(Fixed p_y, Fixed p_x)
{
    const Fixed c = Sqrt(p_y * p_y + p_x * p_x);
    // The floor of 66 raw keeps the divisor from being zero for a null or tiny vector.
    const Fixed divisor = c.Raw() > 65 ? c : Fixed::FromRaw(66);
    const Fixed s = ASin(p_y / divisor);
    // ASin covers only the right half plane, so x <= 0 is mirrored about the Y axis: (0, -1) gives
    // about pi + pi/2.
    return p_x > Fixed() ? s : FIXED_PI - s;
}

}  // namespace math
