// Pictures into textures: PNG and JPEG through SDL_image, .pvr.ccz through our container
// reader, uploaded to the director's renderer when there is one (a logic-only run still
// gets the texture's name and size). Also the PNG writer for screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/PvrCcz.h"

namespace engine {

class Renderer;
class Texture2D;

// Straight-alpha RGBA, top row first. False for a missing or undecodable file.
bool decodeImageFile(const std::string& fullPath, pvrccz::Image& out, std::string* error = nullptr);

// A PNG's size from its header alone; false when the file is not a PNG or its size is out of
// bounds (the full decoder then decides).
bool readPngSize(const std::string& fullPath, int* width, int* height);
// The same from a JPEG's frame header (baseline, extended or progressive).
bool readJpegSize(const std::string& fullPath, int* width, int* height);
// Any of the three (a .pvr.ccz by its name, pvrccz::readSize).
bool readImageSize(const std::string& fullPath, int* width, int* height);

// A texture of these pixels, uploaded to `renderer` (the director's when null); autoreleased.
// Null only for an empty picture.
Texture2D* textureFromRGBA(const uint8_t* rgba, int w, int h, const std::string& name = "",
                           Renderer* renderer = nullptr);
// Decodes and uploads a file; autoreleased, null when the file cannot be read. With no
// renderer a PNG, JPEG or .pvr.ccz is not decoded: its headers give the size.
Texture2D* loadTextureFile(const std::string& fullPath);

// Decodes the file again into an existing texture, uploaded to the director's renderer.
bool reloadTextureFile(Texture2D* tex, const std::string& fullPath);

// Puts loadTextureFile behind the texture cache and the colour overlay behind the fade
// transition. Idempotent; sprites made from files call it themselves.
void installDrawingHooks();

// Sampling of a texture by the renderer that holds it: aliased (nearest) or antialiased (linear).
void setAliasTexParameters(Texture2D* tex);
void setAntiAliasTexParameters(Texture2D* tex);

bool savePng(const std::string& path, const uint8_t* rgba, int w, int h);
// The last presented frame of a renderer as a PNG; false when it keeps no pixels.
bool saveScreenshot(Renderer* renderer, const std::string& path);

}  // namespace engine
