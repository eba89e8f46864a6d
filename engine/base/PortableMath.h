// Trigonometry whose results are the same bits on every processor. The C library's float
// acosf, tanf and atan2f are not: ARM64 and x86-64 builds of the same library disagree in the
// last bit on about one input in a hundred to one in two thousand, and x86-64 picks a fused
// multiply-add variant by the processor it finds. Where such a result reaches the play (the
// cannon's turn, a bullet's path, a fish's heading, hence the catches of a seeded replay) it
// comes from here: only + - * / and sqrt, which IEEE 754 rounds exactly, in double precision,
// rounded to float once. (sinf and cosf agree across processors and stay the library's.)
// docs/PORTABILITY.md says which results must be bit-identical and why.
#pragma once

namespace engine::portable {

// Arc tangent in radians, in [-pi/2, pi/2].
double atan(double x);
// Arc cosine in radians, in [0, pi]; NaN outside [-1, 1].
float acos(float x);
// Tangent of an angle in radians (|x| up to a few thousand; larger loses precision, not sameness).
float tan(float x);

}  // namespace engine::portable
