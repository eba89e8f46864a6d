/*
 * Creates two kinds of touchable label through one helper, which deletes a label whose init fails
 * and autoreleases a good one.
 */
#include "widgets/CommonTouchLabelTTF.h"


namespace {
// Takes an object already made by the caller, because the labels' constructors are protected and
// out of this template's reach.
template <class T>
T* makeLabel(T* l, const std::string& text, const std::string& fontName, float fontSize) {
  if (!l->initWithString(text, fontName, fontSize)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}
}  // namespace

CommonTouchLabelTTF* CommonTouchLabelTTF::create(const std::string& text, const std::string& fontName,
                                                 float fontSize) {
  return makeLabel(new CommonTouchLabelTTF(), text, fontName, fontSize);
}

TouchLabelTTF* TouchLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return makeLabel(new TouchLabelTTF(), text, fontName, fontSize);
}

void TouchLabelTTF::touchUpInside() { lastTappedTag_ = getTag(); }
