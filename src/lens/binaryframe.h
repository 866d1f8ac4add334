#pragma once

#include "binarylens.h"

#include <cmath>
#include <vector>

// Shared by the binary lens's point source, finite source and curves, not
// by the front ends: complex arithmetic, the lens in its own frame and the
// image solver.
namespace lens::binary {

// std::complex would do, but its division and checked multiplication are
// library calls in the innermost loops here.
struct Complex {
    double re = 0;
    double im = 0;
};
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator-(Complex a) { return {-a.re, -a.im}; }
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Complex operator*(double a, Complex b) { return {a * b.re, a * b.im}; }
inline Complex operator/(Complex a, Complex b)
{
    const double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline Complex operator/(double a, Complex b)
{
    const double k = a / (b.re * b.re + b.im * b.im);
    return {k * b.re, -k * b.im};
}
inline Complex operator/(Complex a, double b) { return {a.re / b, a.im / b}; }
inline Complex Conj(Complex a) { return {a.re, -a.im}; }
inline double Norm(Complex a) { return a.re * a.re + a.im * a.im; }
inline double Abs(Complex a) { return std::sqrt(a.re * a.re + a.im * a.im); }
// Im(conj(a) b): twice the signed area of the triangle (0, a, b).
inline double Cross(Complex a, Complex b) { return a.re * b.im - a.im * b.re; }
inline Complex Polar(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The lens turned so that its axis is the real axis, the barycentre at 0:
// the host at z1 <= 0, the companion at z2 > 0.
struct Frame {
    double m1 = 1, m2 = 0, z1 = 0, z2 = 0;
    double cosA = 1, sinA = 0;

    explicit Frame(const BinaryLens &lens);
    Complex fromSky(SkyPoint p) const { return {cosA * p.x + sinA * p.y, -sinA * p.x + cosA * p.y}; }
    SkyPoint toSky(Complex z) const { return {cosA * z.re - sinA * z.im, sinA * z.re + cosA * z.im}; }
    bool lone() const { return m2 == 0; }
    // The source an image at z shows, and there
    // E = sum m_i / (z - z_i)^2: the Jacobian's determinant is 1 - |E|^2.
    void map(Complex z, Complex &source, Complex &shear) const;
    Complex source(Complex z) const;
    Complex shear(Complex z) const;
};

constexpr int MaxImages = 5;

struct Image {
    Complex z;
    double jacobian = 1;
    Complex shear; // E at z
};

// The images of one source, and the roots of the polynomial they came from
// (relative to the companion, as the polynomial has them), so that a
// neighbouring source can start from them.
struct ImageSet {
    int count = 0;
    Image images[MaxImages];
    int rootCount = 0;
    Complex roots[MaxImages];
};

// Fills set with the images of the source zeta (frame coordinates). With
// warm, set.roots hold a solution for a nearby source to start from.
void SolveImages(const Frame &frame, Complex zeta, ImageSet &set, bool warm);

// The roots of sum_k c[k] z^k, degree <= MaxImages, by the simultaneous
// Aberth-Ehrlich iteration; with warm, roots hold the starting points.
// Leading coefficients negligible against the rest lower the degree.
// Returns the number of roots.
int PolynomialRoots(const Complex *c, int degree, Complex *roots, bool warm);

// The critical curves and caustics in the frame, as BinaryCriticalCurves
// returns them in the sky, with neighbouring points at most gap apart
// [Einstein radii] where a few thousand points per curve allow it.
struct FrameCurves {
    std::vector<std::vector<Complex>> critical;
    std::vector<std::vector<Complex>> caustics;
};
FrameCurves CurvesInFrame(const Frame &frame, double gap);

} // namespace lens::binary
