#pragma once
// Something that takes room on the floor: a circle around its object's position. Walkers keep at
// least the sum of the two radii from every body of their crowd (NavCrowd).

#include <glm/glm.hpp>

class Transform;

class CrowdBody {
public:
    // Whether it takes room now (its object is out on the floor); one that does not is passed by.
    virtual bool InCrowd() const = 0;
    // Its object's transform: the crowd reads the position through it.
    virtual const Transform& CrowdTransform() const = 0;
    virtual float CrowdRadius() const = 0;
    // Units per second; zero for one that stands.
    virtual glm::vec3 CrowdVelocity() const = 0;
    // Whether a walker held up by it for long may squeeze past it (AIPath).
    virtual bool CrowdGivesWay() const = 0;

protected:
    ~CrowdBody() = default;
};
