// Layout files: the document parser, then the node builder with the default loaders.
#include "FuzzSupport.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Node.h"

// Puts one input through the parser and, if it parses, through the timelines and the node builder
// too; the drain at the end runs for rejected text as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  // Made on the first input and kept for the life of the process, so later inputs share it.
  static engine::RefPtr<engine::NodeLoaderLibrary> library =
      engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  std::string text = fuzz::bytes(data, size);
  engine::LayoutDocument doc;
  if (engine::LayoutDocument::parse(text, doc)) {
    // Samples each track before the start, at 0, at half a second and at the timeline's length.
    for (const auto& tl : doc.timelines)
      for (const auto& tr : tl.tracks)
        for (float t : {-1.f, 0.f, 0.5f, tl.duration}) tr.valueAt(t);
    engine::RefPtr<engine::LayoutReader> reader = engine::LayoutReader::create(library.get());
    engine::RefPtr<engine::Node> node = reader->readNodeGraphFromString(text, nullptr, engine::Size(800, 480));
  }
  fuzz::drain();
  return 0;
}
