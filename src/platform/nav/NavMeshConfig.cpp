#include "platform/nav/NavMeshConfig.h"

namespace {

constexpr float kBelowFloor = 1.0f;  // room under the lowest floor, so no span sits on the edge

// The outline of a box seen from above (x, z), as Recast's convex area marking wants it.
std::vector<glm::vec2> FootprintOutline(const NavFootprint& box, float& bottom, float& top) {
    std::vector<glm::vec2> points;
    bottom = std::numeric_limits<float>::max();
    top = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                               (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                               (i & 4) ? box.halfExtents.z : -box.halfExtents.z};
        const glm::vec3 world = box.center + box.rotation * corner;
        bottom = std::min(bottom, world.y);
        top = std::max(top, world.y);
        points.emplace_back(world.x, world.z);
    }
    // Andrew's monotone chain: deterministic for the same corners.
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<glm::vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const glm::vec2& p : points) {
        while (k >= 2 && NavCross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && NavCross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

std::pair<float, float> NavQuadRowSpan(const std::array<glm::vec3, 4>& quad, float z) {
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3& a = quad[i];
        const glm::vec3& b = quad[(i + 1) % 4];
        if ((z < a.z && z < b.z) || (z > a.z && z > b.z)) continue;
        if (a.z == b.z) {
            low = std::min({low, a.x, b.x});
            high = std::max({high, a.x, b.x});
        } else {
            const float x = a.x + (z - a.z) * (b.x - a.x) / (b.z - a.z);
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    return {low, high};
}

bool MakeNavMeshConfig(const NavMeshSettings& s,
                       const std::vector<std::array<glm::vec3, 4>>& floors, rcConfig& cfg,
                       float& heightBias) {
    if (floors.empty()) return false;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const auto& floor : floors)
        for (const glm::vec3& corner : floor) {
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
        }

    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxSimplificationError = 1.3f;
    cfg.bmin[0] = lo.x;
    cfg.bmin[1] = lo.y - kBelowFloor;
    cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = hi.y + s.agentHeight;
    cfg.bmax[2] = hi.z;
    // Floors come from content: a grid this wide is a content mistake rather than a shop, and
    // would not fit in memory (non-finite corners give no grid at all).
    constexpr float kMaxCellsPerSide = 4096;
    const glm::vec3 extent = hi - lo;
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.z) ||
        extent.x / s.cellSize > kMaxCellsPerSide || extent.z / s.cellSize > kMaxCellsPerSide)
        return false;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return false;

    // Recast stores heights in whole cells, rounded up: the lowest floor comes out up to a cell
    // high.
    heightBias = cfg.bmin[1] + std::ceil((lo.y - cfg.bmin[1]) * (1.0f / cfg.ch)) * cfg.ch - lo.y;
    return true;
}

std::optional<NavObstacleOutline> NavOutlineOf(const NavFootprint& box) {
    NavObstacleOutline obstacle;
    obstacle.outline = FootprintOutline(box, obstacle.bottom, obstacle.top);
    const bool finite =
        std::isfinite(obstacle.bottom) && std::isfinite(obstacle.top) &&
        std::all_of(obstacle.outline.begin(), obstacle.outline.end(),
                    [](const glm::vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (!finite || obstacle.outline.size() < 3) return std::nullopt;
    return obstacle;
}
