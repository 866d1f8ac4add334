#pragma once

#include "binarylens.h"

#include <memory>

namespace lens {

struct FiniteMagnification {
    double magnification = 1;
    // The method's own estimate of its absolute error in the magnification.
    double error = 0;
    // Points on the star's rim whose images were found.
    int samples = 0;
};

// A uniformly bright disc (a star of radius rho [Einstein radii]) behind a
// binary lens: its magnification is the area of its images over its own.
// The images' boundaries are the images of the disc's rim; the area within
// them follows from Green's theorem as the sum over the images of
// parity * (1/2) closed-integral of (x dy - y dx), taken along the rim.
// The rim is sampled, each sample's images found, neighbouring samples'
// images linked into curves (where the rim crosses a caustic, two images
// appear or vanish together and their curves join across the critical
// curve), and each piece integrated as its chord plus the area between
// chord and curve, the curve taken as the quintic through the images'
// positions and first and second derivatives along the rim at both ends.
// (The method is Gould and Gaucherel's 1997, as Dominik 2007 and Bozza
// 2010 refined it.) How far that quintic is from the cubic without the
// second derivatives and from the parabolas at either end bounds a piece's
// error; the piece with the largest is halved until the sum is within the
// tolerance, or until a few thousand samples.
//
// One object per lens: it keeps the caustics, where the rim's crossings
// are looked for before sampling. Answers are finite for any computable
// lens (binarylens.h) and any finite centre and radius, NaN otherwise or
// for a negative radius; a radius below 1e-10 is a point source, and a rim
// through the lone lens (q = 0) itself, to a part in 1e9, takes the closed
// form of amplification.h.
class BinaryFiniteSource {
public:
    explicit BinaryFiniteSource(const BinaryLens &lens);

    // tolerance: the error estimate the answer aims for, relative to the
    // magnification.
    FiniteMagnification magnification(SkyPoint centre, double radius, double tolerance = 1e-4) const;

    struct Caustics;

private:
    BinaryLens lens_;
    std::shared_ptr<const Caustics> caustics_;
};

} // namespace lens
