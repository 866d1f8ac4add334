/*
 * Puts a traced picture into words by grouping its lit pixels and asking of each large enough
 * group where it lies, whether it shuts the lens in and whether it is stretched. The groups are
 * labelled once, inside the box around the lit pixels, and every later test works on indices into
 * that box, so an index means nothing without its Box. DescribeRun does this for the star alone;
 * for another picture it gives the name and the reading.
 */
#include "description.h"

#include "trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lens {

namespace {

// A lit pixel that no group has claimed yet. Group numbers start at 1, so they collide with
// neither this nor Background.
constexpr int Unlabelled = 0;
constexpr int Background = -1;

// The lit pixels' box, widened by a dark pixel on every side the picture
// allows: everything outside it is dark and open to the picture's edge,
// so the groups and what they enclose are found inside it alone.
struct Box {
    // A box left at these zeros stands for a picture without lit pixels: it holds no position, and
    // LabelGroups then makes no groups.
    int left = 0, top = 0, width = 0, height = 0;

    int index(int x, int y) const { return (y - top) * width + (x - left); }
    int x(int n) const { return left + n % width; }
    int y(int n) const { return top + n / width; }
    bool holds(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    bool onBorder(int n) const
    {
        const int bx = n % width, by = n / width;
        return bx == 0 || by == 0 || bx == width - 1 || by == height - 1;
    }
};

Box BoxAround(const Picture &work)
{
    // With nothing lit the left bound exceeds the right one, and the empty box is returned before
    // any widening could make it look real.
    const SourceBox lit = LitBox(work);
    if (lit.x0 > lit.x1)
        return {};
    const int left = std::max(0, lit.x0 - 1), top = std::max(0, lit.y0 - 1);
    const int right = std::min(Picture::Width - 1, lit.x1 + 1), bottom = std::min(Picture::Height - 1, lit.y1 + 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

// Labels 1, 2, … for the 8-connected groups of lit pixels, by their
// indices in the box.
struct Groups {
    Box box;
    std::vector<int> label;
    std::vector<std::vector<int>> members;
};

Groups LabelGroups(const Picture &work)
{
    Groups groups;
    const Box &box = groups.box = BoxAround(work);
    const int size = box.width * box.height;
    groups.label.assign(std::size_t(size), Unlabelled);
    // An unused entry for number 0, so that a group's label is also its index in members.
    // FindStarImages starts at 1 for the same reason.
    groups.members.emplace_back();
    for (int y = box.top, n = 0; y < box.top + box.height; ++y) {
        const std::uint32_t *row = work.bits() + std::size_t(y) * Picture::Width;
        for (int x = box.left; x < box.left + box.width; ++x, ++n)
            if (!Picture::isLit(row[x]))
                groups.label[std::size_t(n)] = Background;
    }
    // The fill keeps its own stack instead of recursing, so a large group cannot exhaust the call
    // stack.
    std::vector<int> stack;
    for (int start = 0; start < size; ++start) {
        if (groups.label[std::size_t(start)] != Unlabelled)
            continue;
        const int id = int(groups.members.size());
        std::vector<int> &members = groups.members.emplace_back();
        groups.label[std::size_t(start)] = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            members.push_back(n);
            const int x = box.x(n), y = box.y(n);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!box.holds(x + dx, y + dy))
                        continue;
                    const int next = box.index(x + dx, y + dy);
                    // This passes over dark pixels and those already claimed. The label is set
                    // when a pixel is pushed, not when it is popped, so a pixel enters the stack
                    // and members only once.
                    if (groups.label[std::size_t(next)] != Unlabelled)
                        continue;
                    groups.label[std::size_t(next)] = id;
                    stack.push_back(next);
                }
        }
    }
    return groups;
}

// Whether the group shuts the lens in: no 4-connected path outside it
// leads from the lens beyond the box, whose border is open to the
// picture's edge. Searched from the lens, depth first, so that an open
// group is told in about as many steps as the lens lies from the border,
// and a ring by filling what it holds.
bool Encloses(const Groups &groups, int id, int lensX, int lensY)
{
    const Box &box = groups.box;
    // A lens outside the box has an open way to the picture's edge, and a lens on one of the
    // group's own pixels has no free pixel to search from. Both count as not enclosed.
    if (!box.holds(lensX, lensY) || groups.label[std::size_t(box.index(lensX, lensY))] == id)
        return false;
    std::vector<std::uint8_t> reached(groups.label.size(), 0);
    std::vector<int> stack{box.index(lensX, lensY)};
    reached[std::size_t(stack.back())] = 1;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (box.onBorder(n))
            return false;
        // The neighbours need no bounds check because a border pixel has already ended the search.
        // Only straight steps are taken: the group is joined across corners too, and a diagonal
        // step would slip through a ring that is closed only at a corner. Pixels of other groups
        // are no obstacle.
        for (const int next : {n + 1, n - 1, n + box.width, n - box.width})
            if (!reached[std::size_t(next)] && groups.label[std::size_t(next)] != id) {
                reached[std::size_t(next)] = 1;
                stack.push_back(next);
            }
    }
    return true;
}

Direction DirectionOf(double dx, double up)
{
    // Degrees run anticlockwise from the right, and the nearest multiple of 45 picks the sector,
    // in the order of the enumerators in Direction. For example, -10 degrees becomes 350, 350 / 45
    // rounds to 8, and the remainder by 8 turns that into 0, Right.
    const double degrees = std::atan2(up, dx) * 180 / Pi;
    const int sector = int(std::lround((degrees < 0 ? degrees + 360 : degrees) / 45)) % 8;
    return Direction(sector);
}

// Its extent round the lens (the arc its angles span, times its mean
// distance) against its extent across (the spread of its distances).
bool Stretched(const Box &box, const std::vector<int> &members, int lensX, int lensY)
{
    std::vector<double> angles;
    double nearest = 1e9, farthest = 0, sum = 0;
    for (const int n : members) {
        const double dx = box.x(n) - lensX, dy = box.y(n) - lensY;
        const double r = std::hypot(dx, dy);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        sum += r;
        angles.push_back(std::atan2(dy, dx));
    }
    std::sort(angles.begin(), angles.end());
    // The angles jump from pi to -pi on the left of the lens, so the span is found as the full
    // turn less the widest empty gap. For pixels at 170 and -170 degrees the gap across the jump
    // is 20 and the other 340, which leaves a span of 20. The list must not be empty.
    double widestGap = angles.front() + 2 * Pi - angles.back();
    for (std::size_t k = 1; k < angles.size(); ++k)
        widestGap = std::max(widestGap, angles[k] - angles[k - 1]);
    const double along = (2 * Pi - widestGap) * sum / double(members.size());
    // The 1 adds a pixel's own width, so an arc one pixel thick still has an extent across. A
    // quarter turn at a mean distance of 95, with distances from 85 to 105, gives about 149 along
    // against 2 * 21 = 42: an arc.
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
            sx += groups.box.x(n);
            sy += groups.box.y(n);
        }
        const double count = double(members.size());
        StarImage image;
        image.pixels = int(members.size());
        // Rows count downwards, so the vertical difference is taken the other way round to make up
        // positive.
        image.direction = DirectionOf(sx / count - lensX, lensY - sy / count);
        image.ring = Encloses(groups, id, lensX, lensY);
        image.arc = !image.ring && Stretched(groups.box, members, lensX, lensY);
        images.push_back(image);
    }
    // Groups of equal size keep the order in which the scan met them, top row first, so the same
    // picture gives the same sentence.
    std::stable_sort(images.begin(), images.end(),
                     [](const StarImage &a, const StarImage &b) { return a.pixels > b.pixels; });
    return images;
}

namespace {

const char *DirectionKey(Direction d)
{
    // Indexed by the enumerator's value, so the order must stay that of Direction.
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
        // With three images a comma goes before the second and the "and" text before the last;
        // with two, only the "and" text is used.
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
