#include "binaryfinite.h"

#include "amplification.h"
#include "binaryframe.h"
#include "constants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

namespace lens {

using binary::Complex;
using binary::Frame;

// The caustics as segments in chunks with bounding boxes, so that a star
// far from most of them passes them over quickly.
struct BinaryFiniteSource::Caustics {
    struct Chunk {
        double x0, x1, y0, y1;
        int curve, first, end; // segments first..end-1, k to k + 1 closing round
    };
    explicit Caustics(const BinaryLens &lens) : frame(lens) {}
    Frame frame;
    std::vector<std::vector<Complex>> curves;
    std::vector<Chunk> chunks;
};

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Finer than for drawing: a crossing the polyline misses lies within this
// of the caustic [Einstein radii].
constexpr double CausticGap = 1e-3;
constexpr int ChunkSegments = 32;

// The rim's samples to start with, and how many it may come to.
constexpr int FirstSamples = 24;
constexpr int MaxSamples = 4000;
// Below this radius [Einstein radii] the disc is taken as a point.
constexpr double PointRadius = 1e-10;
// How near the rim may pass the lone lens, relative to the radius.
constexpr double LoneLensRim = 1e-9;

struct RimImage {
    Complex z, dz, d2z; // position and derivatives along the rim angle t
    bool positive = true;
};

struct RimSample {
    double t = 0;
    int count = 0;
    RimImage images[binary::MaxImages];
    binary::ImageSet set;
};

struct Piece {
    int a = 0, b = 0; // samples at its ends
    double area = 0, error = 0;
    bool alive = true;
};

// The angles t at which the rim centre + rho e^{it} crosses a caustic.
std::vector<double> Crossings(const BinaryFiniteSource::Caustics &caustics, Complex centre, double rho)
{
    std::vector<double> angles;
    for (const auto &chunk : caustics.chunks) {
        if (chunk.x1 < centre.re - rho || chunk.x0 > centre.re + rho || chunk.y1 < centre.im - rho
            || chunk.y0 > centre.im + rho)
            continue;
        // A box wholly inside the disc holds no crossing either.
        const double far
            = std::max(Norm(Complex{chunk.x0, chunk.y0} - centre), Norm(Complex{chunk.x1, chunk.y1} - centre));
        const double far2
            = std::max(Norm(Complex{chunk.x0, chunk.y1} - centre), Norm(Complex{chunk.x1, chunk.y0} - centre));
        if (std::max(far, far2) < rho * rho)
            continue;
        const std::vector<Complex> &points = caustics.curves[std::size_t(chunk.curve)];
        const int n = int(points.size());
        for (int k = chunk.first; k < chunk.end; ++k) {
            const Complex p = points[std::size_t(k)], d = points[std::size_t((k + 1) % n)] - p;
            const Complex from = p - centre;
            // |from + lambda d| = rho for lambda in [0, 1).
            const double a = Norm(d), b = from.re * d.re + from.im * d.im, c = Norm(from) - rho * rho;
            const double discriminant = b * b - a * c;
            if (!(a > 0) || discriminant < 0)
                continue;
            const double root = std::sqrt(discriminant);
            for (const double lambda : {(-b - root) / a, (-b + root) / a}) {
                if (lambda >= 0 && lambda < 1) {
                    const Complex at = from + lambda * d;
                    double t = std::atan2(at.im, at.re);
                    angles.push_back(t < 0 ? t + 2 * Pi : t);
                }
            }
        }
    }
    std::sort(angles.begin(), angles.end());
    return angles;
}

// The signed area between a chord and the curve over it, the curve taken
// as the polynomial in tau from 0 to 1 with the given end derivatives with
// respect to tau (Hermite interpolation): quintic with the second
// derivatives, cubic without. For z = sum c_k tau^k, with the chord's start
// as origin, (1/2) integral of Im(conj(z) z') is
// (1/2) sum over 1 <= j < k of Im(conj(c_j) c_k) (k - j) / (j + k).
double HermiteBulge(Complex step, Complex v0, Complex v1, Complex a0, Complex a1)
{
    const Complex c[6] = {{},
                          v0,
                          0.5 * a0,
                          10 * step - 6 * v0 - 4 * v1 - 1.5 * a0 + 0.5 * a1,
                          -15 * step + 8 * v0 + 7 * v1 + 1.5 * a0 - a1,
                          6 * step - 3 * v0 - 3 * v1 - 0.5 * a0 + 0.5 * a1};
    double sum = 0;
    for (int j = 1; j < 6; ++j)
        for (int k = j + 1; k < 6; ++k)
            sum += binary::Cross(c[j], c[k]) * (k - j) / (j + k);
    return sum / 2;
}

double HermiteBulge(Complex step, Complex v0, Complex v1)
{
    const Complex c[4] = {{}, v0, 3 * step - 2 * v0 - v1, -2 * step + v0 + v1};
    double sum = 0;
    for (int j = 1; j < 4; ++j)
        for (int k = j + 1; k < 4; ++k)
            sum += binary::Cross(c[j], c[k]) * (k - j) / (j + k);
    return sum / 2;
}

// Quadratic Bezier from p0 to p2 leaving along d0 and arriving along d2:
// the signed area between it and its chord, or NaN if the tangents do not
// make such a curve.
double BezierBulge(Complex p0, Complex d0, Complex p2, Complex d2)
{
    const Complex chord = p2 - p0;
    const double turn = binary::Cross(d0, d2);
    if (turn == 0)
        return NaN;
    const double lambda = binary::Cross(chord, d2) / turn, mu = binary::Cross(d0, chord) / turn;
    if (!(lambda > 0 && mu > 0))
        return NaN;
    // Two thirds of the triangle p0, p0 + lambda d0, p2.
    return lambda * binary::Cross(d0, chord) / 3;
}

// A piece of the images' boundary: its share of the area and the error.
struct Estimate {
    double area = 0;
    double error = 0;
};

struct Link {
    int from, to; // image indices at the piece's start and end
};

// Links the images at a piece's ends, h apart in t, and marks the linked
// ones used. Images keep their parity along a curve, so positive ones are
// linked to positive ones and negative to negative, choosing the links
// whose ends best agree with their derivatives. Returns the count.
int LinkImages(const RimSample &a, const RimSample &b, double h, Link *links, bool *usedA, bool *usedB)
{
    int count = 0;
    for (const bool positive : {true, false}) {
        int ia[binary::MaxImages], ib[binary::MaxImages], na = 0, nb = 0;
        for (int k = 0; k < a.count; ++k)
            if (a.images[k].positive == positive)
                ia[na++] = k;
        for (int k = 0; k < b.count; ++k)
            if (b.images[k].positive == positive)
                ib[nb++] = k;
        // Every way to link min(na, nb) of them; at most 3 x 2 x 1.
        const bool fromA = na <= nb;
        const int nSmall = fromA ? na : nb, nLarge = fromA ? nb : na;
        int perm[binary::MaxImages], best[binary::MaxImages];
        for (int k = 0; k < nLarge; ++k)
            perm[k] = best[k] = k;
        double bestCost = std::numeric_limits<double>::infinity();
        do {
            double cost = 0;
            for (int k = 0; k < nSmall; ++k) {
                const RimImage &p = a.images[fromA ? ia[k] : ia[perm[k]]];
                const RimImage &q = b.images[fromA ? ib[perm[k]] : ib[k]];
                cost += Norm(q.z - p.z - (h / 2) * (p.dz + q.dz));
            }
            if (cost < bestCost) {
                bestCost = cost;
                std::copy(perm, perm + nLarge, best);
            }
        } while (std::next_permutation(perm, perm + nLarge));
        for (int k = 0; k < nSmall; ++k) {
            const Link link{fromA ? ia[k] : ia[best[k]], fromA ? ib[best[k]] : ib[k]};
            usedA[link.from] = usedB[link.to] = true;
            links[count++] = link;
        }
    }
    return count;
}

// The boundary from image p to image q of the next sample, h later, taken
// along t as the image's parity orients it.
Estimate FollowImage(const RimImage &p, const RimImage &q, double h)
{
    const double sign = p.positive ? 1 : -1;
    const Complex step = q.z - p.z;
    // As Cross(p, q) / 2, without the rounding of two large products.
    const double chord = binary::Cross(p.z, step) / 2;
    const double bulge = HermiteBulge(step, h * p.dz, h * q.dz, h * h * p.d2z, h * h * q.d2z);
    // Unresolved: ends that disagree with their derivatives, or a bulge
    // no smooth arc over this chord has (a half circle's is 0.39 |step|^2).
    // The chord is all that is known then, and the derivatives say how far
    // the curve may stray.
    const double mismatch = Abs(step - (h / 2) * (p.dz + q.dz));
    if (mismatch > 0.3 * Abs(step) || !(std::abs(bulge) <= 0.5 * Norm(step))) {
        const double reach = h * std::max(Abs(p.dz), Abs(q.dz));
        return {sign * chord, Norm(step) + reach * reach};
    }
    // The cubic and the parabola from either end are two orders less exact
    // than the quintic, and blind to different things: the cubic to the
    // curvature, the parabola to its change. Where an image brushes past a
    // critical curve the quintic can agree with one of them by chance.
    const double rough = HermiteBulge(step, h * p.dz, h * q.dz);
    const double parabola = h * h * h / 24 * (binary::Cross(p.dz, p.d2z) + binary::Cross(q.dz, q.d2z));
    return {sign * (chord + bulge), std::abs(bulge - rough) + std::abs(bulge - parabola)};
}

// Where a pair of images is born on a caustic (pair from the later sample)
// or vanishes (from the earlier), the boundary runs from one to the other
// across the critical curve: on the positive image forward in t, on the
// negative one backward. Born, it comes back along the negative image to
// its end and goes on along the positive one; vanishing, the other way.
Estimate JoinPair(const RimImage &plus, const RimImage &minus, bool born)
{
    const Complex p0 = born ? minus.z : plus.z, p2 = born ? plus.z : minus.z;
    const Complex d0 = born ? -minus.dz : plus.dz, d2 = born ? plus.dz : -minus.dz;
    const double chord = binary::Cross(p0, p2 - p0) / 2;
    const double bezier = BezierBulge(p0, d0, p2, d2);
    if (std::isnan(bezier) || !(std::abs(bezier) <= 0.5 * Norm(p2 - p0)))
        return {chord, Norm(p2 - p0)};
    // The curve is smooth in u = sqrt(|t - t_c|): as a parabola in u, its
    // ends' tangents are 4 delta z', with delta = |t - t_c| as the chord
    // and the speeds give it. The quadratic Bezier is a parabola too; how
    // far the two disagree tells how far the curve is from one.
    const double speed = Abs(d0) + Abs(d2);
    const double delta = speed > 0 ? Abs(p2 - p0) / (2 * speed) : 0;
    const double parabola = binary::Cross(4 * delta * d0, 4 * delta * d2) / 12;
    return {chord + bezier, std::abs(bezier - parabola) + std::abs(bezier) * 0.1};
}

class RimIntegral {
public:
    RimIntegral(const Frame &frame, Complex centre, double rho) : f_(frame), centre_(centre), rho_(rho) {}

    FiniteMagnification run(const std::vector<double> &crossings, double tolerance);

private:
    void addSample(double t, double room, const RimSample *near);
    void addPiece(int a, int b);
    void sum();
    void integrate(Piece &piece) const;
    double span(const Piece &piece) const;
    int crossingsWithin(const Piece &piece) const;

    const Frame &f_;
    Complex centre_;
    double rho_;
    std::vector<double> crossings_;
    std::vector<RimSample> samples_;
    std::vector<Piece> pieces_;
    std::priority_queue<std::pair<double, int>> worst_;
    double area_ = 0, error_ = 0;
    // The area an unresolved piece may stand to lose: the disc's, or the
    // first estimate of the images' if larger.
    double unresolvedScale_ = 0;
};

// The images of the rim point at angle t and how they move along the rim:
// from d(zeta) = dz + conj(E) conj(dz), with E = sum m_i / (z - z_i)^2,
//   z' = (zeta' - conj(E) conj(zeta')) / J,
// and once more, with F = -2 sum m_i / (z - z_i)^3,
//   z'' = (R - conj(E) conj(R)) / J,  R = zeta'' - conj(F) conj(z')^2.
void RimIntegral::addSample(double t, double room, const RimSample *near)
{
    RimSample sample;
    // Right on a caustic an image has no derivatives: a step aside, within
    // the room there is.
    const double aside[] = {0, 1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3};
    const double t0 = t;
    for (const double step : aside) {
        t = t0 + step * room;
        if (near)
            sample.set = near->set;
        binary::SolveImages(f_, centre_ + rho_ * binary::Polar(t), sample.set, near != nullptr);
        bool critical = false;
        for (int k = 0; k < sample.set.count; ++k)
            critical = critical || std::abs(sample.set.images[k].jacobian) < 1e-14;
        if (!critical)
            break;
    }
    sample.t = t;
    const Complex e = binary::Polar(t);
    const Complex dzeta = Complex{0, rho_} * e, d2zeta = -rho_ * e;
    sample.count = sample.set.count;
    for (int k = 0; k < sample.count; ++k) {
        const binary::Image &image = sample.set.images[k];
        const Complex shearBar = Conj(image.shear);
        const Complex inverse1 = 1 / (image.z - Complex{f_.z1, 0});
        Complex f = -2 * f_.m1 * (inverse1 * inverse1 * inverse1);
        if (f_.m2 > 0) {
            const Complex inverse2 = 1 / (image.z - Complex{f_.z2, 0});
            f = f - 2 * f_.m2 * (inverse2 * inverse2 * inverse2);
        }
        RimImage &out = sample.images[k];
        out.z = image.z;
        out.positive = image.jacobian > 0;
        out.dz = (dzeta - shearBar * Conj(dzeta)) / image.jacobian;
        const Complex r = d2zeta - Conj(f) * Conj(out.dz) * Conj(out.dz);
        out.d2z = (r - shearBar * Conj(r)) / image.jacobian;
    }
    samples_.push_back(sample);
}

double RimIntegral::span(const Piece &piece) const
{
    const double h = samples_[std::size_t(piece.b)].t - samples_[std::size_t(piece.a)].t;
    return h > 0 ? h : h + 2 * Pi;
}

int RimIntegral::crossingsWithin(const Piece &piece) const
{
    const double from = samples_[std::size_t(piece.a)].t, h = span(piece);
    int count = 0;
    for (const double t : crossings_) {
        const double after = t - from < 0 ? t - from + 2 * Pi : t - from;
        count += after > 0 && after < h;
    }
    return count;
}

// The images' boundary between a piece's two samples.
void RimIntegral::integrate(Piece &piece) const
{
    const RimSample &a = samples_[std::size_t(piece.a)], &b = samples_[std::size_t(piece.b)];
    const double h = span(piece), disc = Pi * rho_ * rho_;
    Estimate total;
    // Two crossings could hide a pair born and gone again.
    if (crossingsWithin(piece) > 1)
        total.error += disc;

    Link links[binary::MaxImages];
    bool usedA[binary::MaxImages] = {}, usedB[binary::MaxImages] = {};
    const int count = LinkImages(a, b, h, links, usedA, usedB);
    for (int k = 0; k < count; ++k) {
        const Estimate e = FollowImage(a.images[links[k].from], b.images[links[k].to], h);
        total.area += e.area;
        total.error += e.error;
    }

    // Images left over at either end: a pair born between a and b (left
    // over in b), or vanished (in a).
    for (const bool born : {true, false}) {
        const RimSample &s = born ? b : a;
        const bool *used = born ? usedB : usedA;
        int plus = -1, minus = -1, extra = 0;
        for (int k = 0; k < s.count; ++k) {
            if (!used[k]) {
                ++extra;
                (s.images[k].positive ? plus : minus) = k;
            }
        }
        if (extra == 0)
            continue;
        if (extra != 2 || plus < 0 || minus < 0) {
            total.error += disc;
            continue;
        }
        const Estimate e = JoinPair(s.images[plus], s.images[minus], born);
        total.area += e.area;
        total.error += e.error;
    }
    piece.area = total.area;
    piece.error = total.error;
}

void RimIntegral::addPiece(int a, int b)
{
    Piece piece;
    piece.a = a;
    piece.b = b;
    integrate(piece);
    // Unresolved is unresolved: a bound keeps the running sums' rounding
    // small against what is left once such pieces are halved away.
    const double unresolved = 10 * unresolvedScale_;
    if (!(piece.error < unresolved) || !std::isfinite(piece.area)) {
        piece.error = unresolved;
        if (!std::isfinite(piece.area))
            piece.area = 0;
    }
    area_ += piece.area;
    error_ += piece.error;
    pieces_.push_back(piece);
    worst_.push({piece.error, int(pieces_.size()) - 1});
}

void RimIntegral::sum()
{
    area_ = error_ = 0;
    for (const Piece &piece : pieces_) {
        if (piece.alive) {
            area_ += piece.area;
            error_ += piece.error;
        }
    }
}

FiniteMagnification RimIntegral::run(const std::vector<double> &crossings, double tolerance)
{
    crossings_ = crossings;
    samples_.reserve(MaxSamples);
    for (int k = 0; k < FirstSamples; ++k)
        addSample(2 * Pi * k / FirstSamples, Pi / FirstSamples, k > 0 ? &samples_.back() : nullptr);
    unresolvedScale_ = std::numeric_limits<double>::infinity();
    for (int k = 0; k < FirstSamples; ++k)
        addPiece(k, (k + 1) % FirstSamples);
    unresolvedScale_ = std::max(Pi * rho_ * rho_, std::abs(area_));
    for (Piece &piece : pieces_)
        piece.error = std::min(piece.error, 10 * unresolvedScale_);
    sum();

    while (int(samples_.size()) < MaxSamples && !worst_.empty()) {
        if (error_ <= tolerance * std::abs(area_)) {
            // The running sums keep in their last bits what huge errors,
            // since halved away, left there: decide on fresh ones.
            sum();
            if (error_ <= tolerance * std::abs(area_))
                break;
        }
        const int at = worst_.top().second;
        worst_.pop();
        Piece &piece = pieces_[std::size_t(at)];
        const double from = samples_[std::size_t(piece.a)].t, h = span(piece);
        // A piece too short to halve stays as it is.
        if (!piece.alive || from + h / 2 == from || from + h / 2 == from + h)
            continue;
        piece.alive = false;
        area_ -= piece.area;
        error_ -= piece.error;
        const int a = piece.a, b = piece.b;
        const double t = from + h / 2;
        addSample(t >= 2 * Pi ? t - 2 * Pi : t, h / 2, &samples_[std::size_t(a)]);
        const int mid = int(samples_.size()) - 1;
        addPiece(a, mid);
        addPiece(mid, b);
    }
    sum();

    const double disc = Pi * rho_ * rho_;
    FiniteMagnification result;
    result.magnification = area_ / disc;
    result.error = error_ / disc;
    result.samples = int(samples_.size());
    return result;
}

} // namespace

BinaryFiniteSource::BinaryFiniteSource(const BinaryLens &lens) : lens_(lens)
{
    auto caustics = std::make_shared<Caustics>(lens);
    if (IsComputable(lens))
        caustics->curves = binary::CurvesInFrame(caustics->frame, CausticGap).caustics;
    for (int c = 0; c < int(caustics->curves.size()); ++c) {
        const std::vector<Complex> &points = caustics->curves[std::size_t(c)];
        const int n = int(points.size());
        if (n < 2)
            continue;
        for (int first = 0; first < n; first += ChunkSegments) {
            Caustics::Chunk chunk{points[std::size_t(first)].re,
                                  points[std::size_t(first)].re,
                                  points[std::size_t(first)].im,
                                  points[std::size_t(first)].im,
                                  c,
                                  first,
                                  std::min(n, first + ChunkSegments)};
            for (int k = first; k <= chunk.end; ++k) {
                const Complex p = points[std::size_t(k % n)];
                chunk.x0 = std::min(chunk.x0, p.re);
                chunk.x1 = std::max(chunk.x1, p.re);
                chunk.y0 = std::min(chunk.y0, p.im);
                chunk.y1 = std::max(chunk.y1, p.im);
            }
            caustics->chunks.push_back(chunk);
        }
    }
    caustics_ = std::move(caustics);
}

FiniteMagnification BinaryFiniteSource::magnification(SkyPoint centre, double radius, double tolerance) const
{
    FiniteMagnification result;
    if (!IsComputable(lens_) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !(radius >= 0)
        || std::isnan(tolerance)) {
        result.magnification = result.error = NaN;
        return result;
    }
    if (radius < PointRadius) {
        result.magnification = BinaryPointMagnification(lens_, centre);
        return result;
    }
    const Frame &f = caustics_->frame;
    const Complex c = f.fromSky(centre);
    // A rim through the lone lens's point caustic itself sweeps its images
    // half round the Einstein ring in no time at all, which no sampling
    // resolves; there the closed form takes over.
    const double fromLens = Abs(c - Complex{f.z1, 0});
    if (f.lone() && std::abs(fromLens - radius) <= LoneLensRim * radius) {
        result.magnification = FiniteSourceAmplification(fromLens, radius);
        return result;
    }
    RimIntegral integral(f, c, radius);
    return integral.run(Crossings(*caustics_, c, radius), tolerance);
}

} // namespace lens
