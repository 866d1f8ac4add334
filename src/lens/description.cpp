#include "description.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lens {

namespace {

constexpr int Unlabelled = 0;
constexpr int Background = -1;

// Labels 1, 2, … for the 8-connected groups of lit pixels.
struct Groups {
    std::vector<int> label;
    std::vector<std::vector<int>> members;
};

Groups LabelGroups(const Picture &work)
{
    constexpr int W = Picture::Width, H = Picture::Height;
    Groups groups;
    groups.label.assign(std::size_t(W) * H, Unlabelled);
    groups.members.emplace_back();
    for (int n = 0; n < W * H; ++n)
        if (!Picture::isLit(work.bits()[n]))
            groups.label[n] = Background;
    std::vector<int> stack;
    for (int start = 0; start < W * H; ++start) {
        if (groups.label[start] != Unlabelled)
            continue;
        const int id = int(groups.members.size());
        std::vector<int> &members = groups.members.emplace_back();
        groups.label[start] = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            members.push_back(n);
            const int x = n % W, y = n / W;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (!Picture::contains(nx, ny) || groups.label[ny * W + nx] != Unlabelled)
                        continue;
                    groups.label[ny * W + nx] = id;
                    stack.push_back(ny * W + nx);
                }
        }
    }
    return groups;
}

// Whether the group shuts the lens in: no 4-connected path outside it
// leads from the lens beyond the picture's edge. Searched from the lens,
// depth first, so that an open group is told in about as many steps as
// the lens lies from the edge, and a ring by filling what it holds.
bool Encloses(const Groups &groups, int id, int lensX, int lensY)
{
    constexpr int W = Picture::Width, H = Picture::Height;
    if (!Picture::contains(lensX, lensY) || groups.label[lensY * W + lensX] == id)
        return false;
    std::vector<std::uint8_t> reached(std::size_t(W) * H, 0);
    std::vector<int> stack{lensY * W + lensX};
    reached[std::size_t(stack.back())] = 1;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const int x = n % W, y = n / W;
        if (x == 0 || y == 0 || x == W - 1 || y == H - 1)
            return false;
        for (const int next : {n + 1, n - 1, n + W, n - W})
            if (!reached[std::size_t(next)] && groups.label[std::size_t(next)] != id) {
                reached[std::size_t(next)] = 1;
                stack.push_back(next);
            }
    }
    return true;
}

Direction DirectionOf(double dx, double up)
{
    const double degrees = std::atan2(up, dx) * 180 / Pi;
    const int sector = int(std::lround((degrees < 0 ? degrees + 360 : degrees) / 45)) % 8;
    return Direction(sector);
}

// Its extent round the lens (the arc its angles span, times its mean
// distance) against its extent across (the spread of its distances).
bool Stretched(const std::vector<int> &members, int lensX, int lensY)
{
    std::vector<double> angles;
    double nearest = 1e9, farthest = 0, sum = 0;
    for (const int n : members) {
        const double dx = n % Picture::Width - lensX, dy = n / Picture::Width - lensY;
        const double r = std::hypot(dx, dy);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        sum += r;
        angles.push_back(std::atan2(dy, dx));
    }
    std::sort(angles.begin(), angles.end());
    double widestGap = angles.front() + 2 * Pi - angles.back();
    for (std::size_t k = 1; k < angles.size(); ++k)
        widestGap = std::max(widestGap, angles[k] - angles[k - 1]);
    const double along = (2 * Pi - widestGap) * sum / double(members.size());
    return along > 2 * (farthest - nearest + 1);
}

} // namespace

std::vector<StarImage> FindStarImages(const Picture &work, int lensX, int lensY)
{
    const Groups groups = LabelGroups(work);
    std::vector<StarImage> images;
    for (int id = 1; id < int(groups.members.size()); ++id) {
        const std::vector<int> &members = groups.members[std::size_t(id)];
        if (int(members.size()) < LeastImagePixels)
            continue;
        double sx = 0, sy = 0;
        for (const int n : members) {
            sx += n % Picture::Width;
            sy += n / Picture::Width;
        }
        const double count = double(members.size());
        StarImage image;
        image.pixels = int(members.size());
        image.direction = DirectionOf(sx / count - lensX, lensY - sy / count);
        image.ring = Encloses(groups, id, lensX, lensY);
        image.arc = !image.ring && Stretched(members, lensX, lensY);
        images.push_back(image);
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const StarImage &a, const StarImage &b) { return a.pixels > b.pixels; });
    return images;
}

namespace {

const char *DirectionKey(Direction d)
{
    static const char *const keys[] = {"describe.where.right", "describe.where.upperright", "describe.where.up",
                                       "describe.where.upperleft", "describe.where.left", "describe.where.lowerleft",
                                       "describe.where.down", "describe.where.lowerright"};
    return keys[int(d)];
}

std::string ImageClause(const Texts &texts, const StarImage &image)
{
    if (image.ring)
        return texts("describe.image.ring");
    return texts(image.arc ? "describe.image.arc" : "describe.image.spot", {{"where", texts(DirectionKey(image.direction))}});
}

} // namespace

std::string DescribeRun(const Texts &texts, const LensState &state, const Reading &reading,
                        const std::string &pictureName)
{
    const std::string measured = texts("describe.reading", {{"reading", ReadingText(texts, reading)}});
    if (!state.Source.isStar())
        return texts("describe.other", {{"name", pictureName}}) + " " + measured;
    const std::vector<StarImage> images =
        FindStarImages(state.WorkBitmap, StarX + state.LensOffsetX, StarY + state.LensOffsetY);
    if (images.empty())
        return texts("describe.none") + " " + measured;
    std::string clauses;
    for (std::size_t k = 0; k < images.size(); ++k) {
        if (k > 0)
            clauses += texts(k + 1 == images.size() ? "describe.and" : "describe.comma");
        clauses += ImageClause(texts, images[k]);
    }
    const std::string count = images.size() == 1
        ? texts("describe.count.one")
        : texts("describe.count.many", {{"count", std::to_string(images.size())}});
    return texts("describe.images", {{"count", count}, {"images", clauses}}) + " " + measured;
}

} // namespace lens
