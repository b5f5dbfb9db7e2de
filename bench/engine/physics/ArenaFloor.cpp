/*
 * Runs the arena's rules on plain arrays and a grid, with closed-form geometry in place of a
 * physics engine. The constructor lays out the boxes and files them into the grid once; Frame then
 * runs the 50 Hz steps that are due, moves and ages the bullets, fires, casts the lasers and
 * probes the ground. The bullet grid stores indices into the bullet array, so it goes stale when
 * bullets move, are removed or are added, and has to be filed again before it is read. Rays report
 * the distance to the first surface, and one that starts inside a shape does not hit that shape.
 */
#include "bench/engine/physics/ArenaFloor.h"

#include <algorithm>
#include <cmath>

namespace arena {
namespace {

using engine::Vector3;

constexpr float kCell = 2.0f;
// The grid spans -42 to 42, one cell beyond the floor's edge on each side.
constexpr float kGridMin = -42.0f;
constexpr int kCells = 42;  // per side: 84 units
constexpr float kBulletRadius = 0.15f;
constexpr float kBulletSpeed = 8.0f;
constexpr int kBulletFrames = 240;  // 4 s at 60 fps
// A capsule 1.6 high with radius 0.3 has its end spheres centred 0.5 above and below the middle.
constexpr float kPlayerRadius = 0.3f, kPlayerHalfSegment = 0.5f;
// Far beyond every reach used here, so a miss drops out of std::min without a separate flag.
constexpr float kNoHit = 1e30f;

// Where a ray from outside first meets a sphere, or kNoHit; a ray from inside passes out of it.
float RaySphere(const Vector3& centre, float radius, const Vector3& origin, const Vector3& direction) {
    Vector3 towards = origin - centre;
    float c = glm::dot(towards, towards) - radius * radius;
    if (c <= 0) return kNoHit;
    float b = glm::dot(towards, direction);
    // With a unit direction, the distance solves t*t + 2bt + c = 0. For a centre 5 ahead and
    // radius 0.15, b is -5 and the discriminant 0.0225, which gives 5 - 0.15 = 4.85.
    float discriminant = b * b - c;
    if (b > 0 || discriminant < 0) return kNoHit;
    return -b - std::sqrt(discriminant);
}

// An upright capsule: its two end spheres and the cylinder between.
float RayCapsule(const Vector3& centre, const Vector3& origin, const Vector3& direction) {
    float best = std::min(RaySphere(centre + Vector3(0, kPlayerHalfSegment, 0), kPlayerRadius, origin, direction),
                          RaySphere(centre - Vector3(0, kPlayerHalfSegment, 0), kPlayerRadius, origin, direction));
    float ox = origin.x - centre.x, oz = origin.z - centre.z;
    float a = direction.x * direction.x + direction.z * direction.z;
    float b = ox * direction.x + oz * direction.z;
    float c = ox * ox + oz * oz - kPlayerRadius * kPlayerRadius;
    // The side is tested in plan view: the ray must not be vertical, must start outside the
    // circle, head towards it and reach it.
    if (a > 1e-12f && c > 0 && b < 0 && b * b - a * c >= 0) {
        float t = (-b - std::sqrt(b * b - a * c)) / a;
        float y = origin.y + direction.y * t - centre.y;
        // The formula is for an endless cylinder, so a hit above or below the straight part is
        // left to the end spheres.
        if (std::abs(y) <= kPlayerHalfSegment) best = std::min(best, t);
    }
    return best;
}

// Finds the nearest point on the capsule's middle line and compares squared distances. With radius
// 0.15 the reach is 0.45, and exactly 0.45 does not count as touching.
bool SphereTouchesCapsule(const Vector3& position, float radius, const Vector3& centre) {
    float y = std::clamp(position.y - centre.y, -kPlayerHalfSegment, kPlayerHalfSegment);
    Vector3 nearest(centre.x, centre.y + y, centre.z);
    float reach = radius + kPlayerRadius;
    return glm::dot(position - nearest, position - nearest) < reach * reach;
}

}  // namespace

ArenaFloor::ArenaFloor() {
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k)
            _boxes.push_back({Vector3(-36.0f + 8 * i, -0.5f, -36.0f + 8 * k), Vector3(4, 0.5f, 4),
                              {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}, false});
    for (int k = 0; k < 100; ++k) {
        float angle = 2.0f * engine::math::kPi * static_cast<float>(k) / 100.0f;
        Vector3 out(std::cos(angle), 0, std::sin(angle));
        // Side, up and out are perpendicular unit vectors, as RayBox and the nearest-point test in
        // Step need to measure along them by dot product.
        Vector3 side = glm::normalize(glm::cross(Vector3(0, 1, 0), out));
        _boxes.push_back({out * 30.0f + Vector3(0, 1, 0), Vector3(1, 1, 0.3f), {side, Vector3(0, 1, 0), out}, true});
    }
    for (int k = 0; k < 40; ++k) {
        float angle = 2.0f * engine::math::kPi * static_cast<float>(k) / 40.0f;
        _shooters.emplace_back(std::cos(angle) * 20.0f, 1.0f, std::sin(angle) * 20.0f);
    }
    _player = Vector3(0, 0.8f, 0);
    // Comes after all boxes are in, because the cells hold their indices.
    FileStatics();
}

int ArenaFloor::CellOf(float x, float z) const {
    // Points off the grid are clamped into its edge cells, so the index is valid for them too. For
    // x = 1, z = -36 the column is 21 and the row 3, giving 3 * 42 + 21 = 147.
    int cx = std::clamp(static_cast<int>((x - kGridMin) / kCell), 0, kCells - 1);
    int cz = std::clamp(static_cast<int>((z - kGridMin) / kCell), 0, kCells - 1);
    return cz * kCells + cx;
}

// Each static box goes into every cell its ground box, grown by a bullet's radius, covers.
void ArenaFloor::FileStatics() {
    _staticCells.assign(kCells * kCells, {});
    for (size_t b = 0; b < _boxes.size(); ++b) {
        const Box& box = _boxes[b];
        Vector3 extent(0.0f);
        // Adds up the half sizes as seen along the world axes, which gives the upright box around
        // a turned one.
        for (int axis = 0; axis < 3; ++axis) extent += glm::abs(box.axes[axis]) * box.half[axis];
        // Because of this margin, Step need only look in the cell that holds a bullet's centre. A
        // tile centred at -36 reaches from -40.15 to -31.85 and so fills columns 0 to 5.
        extent += Vector3(kBulletRadius);
        int lo = CellOf(box.centre.x - extent.x, box.centre.z - extent.z);
        int hi = CellOf(box.centre.x + extent.x, box.centre.z + extent.z);
        for (int z = lo / kCells; z <= hi / kCells; ++z)
            for (int x = lo % kCells; x <= hi % kCells; ++x) _staticCells[z * kCells + x].push_back(static_cast<int>(b));
    }
}

// A counting sort of the bullets by cell.
void ArenaFloor::FileBullets() {
    _bulletStart.assign(kCells * kCells + 1, 0);
    // Counts go one place late so that the running sum leaves each cell's start in its own slot:
    // counts 2, 0, 3 become starts 0, 2, 2, 5, and cell c ends where c + 1 starts.
    for (const Bullet& bullet : _bullets) ++_bulletStart[CellOf(bullet.position.x, bullet.position.z) + 1];
    for (int c = 0; c < kCells * kCells; ++c) _bulletStart[c + 1] += _bulletStart[c];
    _bulletOrder.resize(_bullets.size());
    // A copy serves as write positions, since the starts themselves must survive for the lookups.
    std::vector<uint32_t> next(_bulletStart.begin(), _bulletStart.end() - 1);
    for (size_t i = 0; i < _bullets.size(); ++i)
        _bulletOrder[next[CellOf(_bullets[i].position.x, _bullets[i].position.z)]++] = static_cast<uint32_t>(i);
}

float ArenaFloor::RayBox(const Box& box, const Vector3& origin, const Vector3& direction, float reach) const {
    Vector3 from = origin - box.centre;
    // The ray's stretch inside the box is narrowed axis by axis, starting from the whole reach.
    // Straight down from 0.8 onto a tile, the y axis gives 0.8 to 1.8, so the answer is 0.8.
    float enter = 0, leave = reach;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        float o = glm::dot(from, box.axes[axis]), d = glm::dot(direction, box.axes[axis]), h = box.half[axis];
        inside = inside && std::abs(o) < h;
        // A ray parallel to these faces cannot be divided by d; it misses if it runs outside them,
        // and otherwise this axis sets no limit.
        if (std::abs(d) < 1e-12f) {
            if (std::abs(o) > h) return kNoHit;
            continue;
        }
        float t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return kNoHit;
    }
    return inside ? kNoHit : enter;
}

void ArenaFloor::Fire() {
    for (const Vector3& from : _shooters) {
        Vector3 aim = _player - from;
        aim.y = 0;
        aim = glm::normalize(aim);
        for (float turn : {-20.0f, 0.0f, 20.0f}) {
            float radians = turn * engine::math::kDeg2Rad;
            // A turn about the up axis, as AngleAxis turns it.
            Vector3 way(aim.x * std::cos(radians) + aim.z * std::sin(radians), 0,
                        -aim.x * std::sin(radians) + aim.z * std::cos(radians));
            _bullets.push_back({from, way * kBulletSpeed, 0});
            ++fired;
        }
    }
}

// One 50 Hz step: the player's circle, then which bullets touch a wall (and go) or the player.
void ArenaFloor::Step() {
    float f = 0.02f * static_cast<float>(_frame);
    _player += Vector3(5.0f * std::cos(f), 0, 5.0f * std::sin(f)) * 0.02f;
    FileBullets();
    // The index moves on only when the bullet stays, because a removal puts an unchecked bullet in
    // the same slot.
    for (size_t i = 0; i < _bullets.size();) {
        Bullet& bullet = _bullets[i];
        bool gone = false;
        for (int b : _staticCells[CellOf(bullet.position.x, bullet.position.z)]) {
            const Box& box = _boxes[b];
            if (!box.wall) continue;
            // Clamping the offset along each of the box's axes gives the point of the box nearest
            // to the bullet.
            Vector3 from = bullet.position - box.centre, nearest = box.centre;
            for (int axis = 0; axis < 3; ++axis)
                nearest += box.axes[axis] * std::clamp(glm::dot(from, box.axes[axis]), -box.half[axis], box.half[axis]);
            if (glm::dot(bullet.position - nearest, bullet.position - nearest) < kBulletRadius * kBulletRadius) {
                gone = true;
                break;
            }
        }
        // Counted before the removal below, which overwrites the slot that bullet refers to. A
        // bullet that also touches a wall in this step still counts.
        playerTouches += SphereTouchesCapsule(bullet.position, kBulletRadius, _player);
        if (gone) {
            _bullets[i] = _bullets.back();
            _bullets.pop_back();
            ++freed;
        } else {
            ++i;
        }
    }
}

void ArenaFloor::CastLasers() {
    // Bullets have moved, and some may have gone or been fired, since the last filing.
    FileBullets();
    for (size_t s = 0; s < _shooters.size(); s += 2) {
        Vector3 origin = _shooters[s];
        Vector3 direction = glm::normalize(_player - origin);
        for (int ray = 0; ray < 3; ++ray) {
            constexpr float kReach = 20.0f;
            float best = std::min(kNoHit, RayCapsule(_player, origin, direction));
            // Cells along the ray, each with its neighbours, since a bullet reaches past its cell.
            int steps = static_cast<int>(kReach / (kCell * 0.5f)) + 1;
            int lastCell = -1;
            for (int k = 0; k <= steps; ++k) {
                // Samples are 1 unit apart, half a cell, so the same cell often comes up twice
                // running and is skipped below.
                float t = std::min(kReach, static_cast<float>(k) * kCell * 0.5f);
                // Stops 3 units past the nearest hit so far; testing the player first often makes
                // this come early.
                if (t > best + kCell * 1.5f) break;
                Vector3 at = origin + direction * t;
                int cell = CellOf(at.x, at.z);
                if (cell == lastCell) continue;
                lastCell = cell;
                for (int b : _staticCells[cell]) best = std::min(best, RayBox(_boxes[b], origin, direction, kReach));
                int cx = cell % kCells, cz = cell / kCells;
                for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, kCells - 1); ++z)
                    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, kCells - 1); ++x) {
                        int c = z * kCells + x;
                        for (uint32_t j = _bulletStart[c]; j < _bulletStart[c + 1]; ++j)
                            best = std::min(best, RaySphere(_bullets[_bulletOrder[j]].position, kBulletRadius, origin, direction));
                    }
            }
            // RayCapsule and RaySphere know no reach, so hits beyond 20 units are turned away here
            // along with kNoHit.
            if (best > kReach) break;
            ++rayHits;
            // The 0.01 puts the next start inside the shape just hit, which then no longer counts,
            // so the ray goes on to what is behind it.
            origin = origin + direction * (best + 0.01f);
        }
    }
}

void ArenaFloor::Probe() {
    for (int d = 0; d < 8; ++d) {
        float angle = 2.0f * engine::math::kPi * static_cast<float>(d) / 8.0f;
        Vector3 direction(std::cos(angle), 0, std::sin(angle));
        for (int j = 0; j < 10; ++j) {
            Vector3 q = _player + direction * (0.6f + 0.14f * static_cast<float>(j));
            bool hit = false;
            for (int b : _staticCells[CellOf(q.x, q.z)])
                if (RayBox(_boxes[b], q, Vector3(0, -1, 0), 2.5f) <= 2.5f) {
                    hit = true;
                    break;
                }
            if (!hit) break;
            ++probeHits;
        }
    }
}

void ArenaFloor::Frame() {
    constexpr float kFrame = 1.0f / 60.0f;
    ++_frame;
    _physicsClock += kFrame;
    // Six frames make five steps: the first runs none and the next five one each. The small
    // tolerance lets a sum that rounding leaves just under 0.02 still count as a full step.
    while (_physicsClock >= 0.02 - 1e-9) {
        _physicsClock -= 0.02;
        Step();
    }
    for (Bullet& bullet : _bullets) {
        bullet.position += bullet.velocity * kFrame;
        ++bullet.age;
    }
    size_t kept = 0;
    for (Bullet& bullet : _bullets)
        if (bullet.age < kBulletFrames) _bullets[kept++] = bullet;
    freed += static_cast<int>(_bullets.size() - kept);
    _bullets.resize(kept);
    // Firing after the move means new bullets stay at the muzzle for this frame's lasers. Each
    // volley adds 120 bullets that last at most 240 frames, so no more than 8 volleys, or 960
    // bullets, are alive at once.
    if (_frame % 30 == 0) Fire();
    CastLasers();
    Probe();
}

}  // namespace arena
