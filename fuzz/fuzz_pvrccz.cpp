// The compressed texture container.
#include "FuzzSupport.h"
#include "engine/render/PvrCcz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::pvrccz::Image img;
  std::string err;
  if (engine::pvrccz::decode(data, size, img, &err) &&
      img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
    __builtin_trap();  // a decoded image always holds its own size
  return 0;
}
