#include "app/fixedsteploop.h"

#include <cmath>

namespace {
// Beyond this many whole caps the cut-back is done in one division, so even an
// absurd backlog is cut in bounded time.
constexpr double manyCaps = 64.0;
}  // namespace

idleplan fixedsteploop::idle(double nowMs) {
    idleplan plan;
    double delta = 0.0;
    // A clock that went backwards (or a reset clock) adds nothing rather than
    // eating into the backlog.
    if (lastIdleMs >= 0.0 && nowMs > lastIdleMs) delta = nowMs - lastIdleMs;
    if (std::isfinite(nowMs)) lastIdleMs = nowMs;
    stepBacklogMs += delta;
    if (!std::isfinite(stepBacklogMs) || stepBacklogMs < 0.0) stepBacklogMs = 0.0;

    if (stepBacklogMs < fixedStepMs) {
        if (!idleSlept) plan.sleepMicros = static_cast<int>((fixedStepMs - stepBacklogMs) * 1000.0);
        idleSlept = true;
        return plan;
    }

    if (stepBacklogMs > stepBacklogCapMs) {
        if (stepBacklogMs > stepBacklogCapMs * manyCaps) {
            // Same result as cutting repeatedly: what is left lies in (0, cap].
            stepBacklogMs = std::fmod(stepBacklogMs, stepBacklogCapMs);
            if (stepBacklogMs <= 0.0) stepBacklogMs = stepBacklogCapMs;
        }
        while (stepBacklogMs > stepBacklogCapMs) stepBacklogMs -= stepBacklogCapMs;
        if (stepBacklogMs < fixedStepMs) {
            plan.redisplay = true;
            idleSlept = false;
            return plan;
        }
    }

    do {
        stepBacklogMs -= fixedStepMs;
        ++plan.steps;
    } while (stepBacklogMs >= fixedStepMs);
    plan.redisplay = true;
    idleSlept = false;
    return plan;
}
