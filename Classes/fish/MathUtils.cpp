/*
 * Hands both bounds unchanged to the engine's random source, keeping no state.
 */
#include "fish/MathUtils.h"

#include "engine/base/Random.h"

int MathUtils::randomInt(int lo, int hi) { return engine::Random::randInt(lo, hi); }
