// Textures made from pixels the engine generates (text, embedded particle images). The
// director's renderer uploads them; without one (logic-only runs) they keep their size only.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

class Texture2D;

// Autoreleased; null for an empty image.
Texture2D* createTextureFromRGBA(const std::string& name, const uint8_t* rgba, int w, int h);

}  // namespace engine
