// Particle effects: the hit stars, the gold sparkle and the button bubbles, with their textures.
#include <cmath>
#include <map>

#include "gen.h"

namespace artgen {

namespace {

// Draws three small particle textures and writes the plists of the effects that use them. An
// Emitter carries the settings of one effect, particlePlist turns them into text, and
// registerParticles hands the drawing and writing closures to the registry under their file names.
// The texture name in an Emitter must match the name its picture is registered under, because the
// plist refers to it by that name. Emitters are filled by position, so reordering the fields
// silently changes the effects.
struct Emitter {
  std::string texture;
  // A Var field is the spread around the value before it: angle 90 with angleVar 60 covers 30 to
  // 150, a fan pointing up, and angleVar 180 covers the full circle. A duration of -1 keeps the
  // emitter running.
  double duration, maxParticles, life, lifeVar, speed, speedVar, angle, angleVar;
  double gravityX, gravityY, radialAcc, tangentialAcc;
  double startSize, startSizeVar, endSize, endSizeVar, spinStart, spinEnd;
  double posVarX, posVarY;
  RGB start, end;
  double startAlpha, endAlpha;
  bool additive;
};

// %g prints six significant digits without trailing zeros, so 0.30 becomes 0.3 and -1 stays -1.
std::string num(double v) { return fmt("%g", v); }

std::string particlePlist(const Emitter& e) {
  // The map sorts by key, so the output order doesn't depend on the order written here. The quoted
  // constants can't be set through an Emitter; the radius and rotatePerSecond keys are written as
  // 0.
  std::map<std::string, std::string> reals = {
      {"duration", num(e.duration)}, {"maxParticles", num(e.maxParticles)},
      {"particleLifespan", num(e.life)}, {"particleLifespanVariance", num(e.lifeVar)},
      {"speed", num(e.speed)}, {"speedVariance", num(e.speedVar)},
      {"angle", num(e.angle)}, {"angleVariance", num(e.angleVar)},
      {"gravityx", num(e.gravityX)}, {"gravityy", num(e.gravityY)},
      {"radialAcceleration", num(e.radialAcc)}, {"radialAccelVariance", "0"},
      {"tangentialAcceleration", num(e.tangentialAcc)}, {"tangentialAccelVariance", "0"},
      {"startParticleSize", num(e.startSize)}, {"startParticleSizeVariance", num(e.startSizeVar)},
      {"finishParticleSize", num(e.endSize)}, {"finishParticleSizeVariance", num(e.endSizeVar)},
      {"rotationStart", num(e.spinStart)}, {"rotationStartVariance", "0"},
      {"rotationEnd", num(e.spinEnd)}, {"rotationEndVariance", "0"},
      {"sourcePositionx", "0"}, {"sourcePositiony", "0"},
      {"sourcePositionVariancex", num(e.posVarX)}, {"sourcePositionVariancey", num(e.posVarY)},
      {"startColorRed", num(e.start.r)}, {"startColorGreen", num(e.start.g)},
      {"startColorBlue", num(e.start.b)}, {"startColorAlpha", num(e.startAlpha)},
      {"startColorVarianceRed", "0.1"}, {"startColorVarianceGreen", "0.1"},
      {"startColorVarianceBlue", "0.1"}, {"startColorVarianceAlpha", "0"},
      {"finishColorRed", num(e.end.r)}, {"finishColorGreen", num(e.end.g)},
      {"finishColorBlue", num(e.end.b)}, {"finishColorAlpha", num(e.endAlpha)},
      {"finishColorVarianceRed", "0"}, {"finishColorVarianceGreen", "0"},
      {"finishColorVarianceBlue", "0"}, {"finishColorVarianceAlpha", "0"},
      {"maxRadius", "0"}, {"maxRadiusVariance", "0"}, {"minRadius", "0"},
      {"rotatePerSecond", "0"}, {"rotatePerSecondVariance", "0"},
  };
  std::string o =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // With additive blending overlapping particles brighten each other, as the stars and the gold
  // do; the bubbles pass false and blend over what is behind them.
  o += "\t<key>blendFuncDestination</key>\n\t<integer>" + std::string(e.additive ? "1" : "771") + "</integer>\n";
  o += "\t<key>blendFuncSource</key>\n\t<integer>770</integer>\n";
  o += "\t<key>emitterType</key>\n\t<integer>0</integer>\n";
  for (auto& [k, v] : reals) o += "\t<key>" + k + "</key>\n\t<real>" + v + "</real>\n";
  // The texture name is the one free text here, so it is escaped; the keys are fixed and the other
  // values are numbers.
  o += "\t<key>textureFileName</key>\n\t<string>" + xmlEscape(e.texture) + "</string>\n";
  o += "</dict>\n</plist>\n";
  return o;
}

}  // namespace

void registerParticles(Registry& r) {
  r.png("HitFishStar.png", [] {
    auto c = std::make_unique<Canvas>(32, 32);
    // The glow goes down first so that the star stays crisp on top of it.
    radialGlow(c->cr(), 16, 16, 16, {1, 1, 0.8}, 0.6);
    // star leaves a path on the context, and the colour and fill that follow turn it into pixels.
    star(c->cr(), 16, 16, 5, 15, 6);
    setRGB(c->cr(), {1, 1, 1});
    cairo_fill(c->cr());
    return c;
  });
  r.png("goldfly.png", [] {
    auto c = std::make_unique<Canvas>(32, 32);
    radialGlow(c->cr(), 16, 16, 16, hex(0xFFD040), 1.0);
    star(c->cr(), 16, 16, 4, 15, 3);
    setRGB(c->cr(), {1, 1, 0.85});
    cairo_fill(c->cr());
    return c;
  });
  r.png("ParticleButtle.png", [] {
    auto c = std::make_unique<Canvas>(32, 32);
    cairo_t* cr = c->cr();
    cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    // Keeps the circle as the current path, so the stroke below outlines the same shape. Radius 14
    // plus half the line width reaches 15, inside the 16 available.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A small highlight up and to the left of the centre makes the ring read as a round bubble.
    cairo_arc(cr, 11, 11, 4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    return c;
  });
  // a quick burst of stars where a net opens
  Emitter hit{"HitFishStar.png", 0.1, 40, 0.5, 0.2, 160, 60, 90, 180, 0, -200, 0, 0,
              22, 8, 4, 2, 0, 360, 8, 8, hex(0xFFF8C0), hex(0xFFA020), 1, 0, true};
  // a fountain of gold sparkle for catches and level-ups
  Emitter gold{"goldfly.png", 0.3, 120, 1.0, 0.3, 260, 80, 90, 60, 0, -500, 0, 0,
               26, 10, 8, 4, 0, 180, 30, 10, hex(0xFFE060), hex(0xFF8A10), 1, 0, true};
  // bubbles rising behind buttons, forever
  Emitter bub{"ParticleButtle.png", -1, 30, 2.5, 0.8, 40, 15, 90, 20, 0, 20, 0, 0,
              10, 6, 16, 6, 0, 0, 40, 6, hex(0xFFFFFF), hex(0xC8F0FF), 0.8, 0, false};
  // The emitters are captured by value because they are locals, and a reference would dangle once
  // this function returns.
  r.file("HitFishStar.plist", [hit] { return particlePlist(hit); });
  r.file("goldfly.plist", [gold] { return particlePlist(gold); });
  r.file("ParticleButtle.plist", [bub] { return particlePlist(bub); });
}

}  // namespace artgen
