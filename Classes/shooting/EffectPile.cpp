#include "shooting/EffectPile.h"

// A run at the pile's origin with no transform of its own: its effects draw exactly where
// they would as the pile's own children.
class EffectPile::Run : public engine::Node {
 public:
  static Run* create(EffectPile* pile) {
    auto* r = new Run();
    r->pile_ = pile;
    r->init();
    r->autorelease();
    return r;
  }
  void removeChild(engine::Node* child, bool cleanup) override {
    engine::Node::removeChild(child, cleanup);
    if (getChildrenCount() == 0 && pile_ && getParent() == pile_) pile_->runEmptied(this);
  }
  void forget() { pile_ = nullptr; }
  size_t arrivals = 0;  // effects it took since it joined the pile

 private:
  EffectPile* pile_ = nullptr;
};

EffectPile* EffectPile::create() { return engine::createAndInit<EffectPile>(); }

EffectPile::Run* EffectPile::takeRun() {
  engine::RefPtr<Run> run;
  if (!spare_.empty()) {
    run = spare_.back();
    spare_.pop_back();
  } else {
    run = Run::create(this);
  }
  run->arrivals = 0;
  addChild(run.get());
  return run.get();
}

void EffectPile::add(engine::Node* effect, int tag) {
  if (!effect || effect->getParent()) return;
  // A run takes kRun effects in all, then the next run (drawn after it) takes the new ones.
  if (last_ && last_->arrivals >= kRun && last_->getChildrenCount() == 0)
    last_->arrivals = 0;  // all gone already: it is still last, so it may start over
  else if (!last_ || last_->arrivals >= kRun)
    last_ = takeRun();
  ++last_->arrivals;
  last_->addChild(effect, 0, tag);
}

void EffectPile::runEmptied(Run* run) {
  if (run == last_) return;  // still taking effects: it stays last
  engine::RefPtr<Run> keep(run);
  if (spare_.capacity() == 0) spare_.reserve(64);
  spare_.push_back(keep);
  removeChild(run, false);
}

size_t EffectPile::effectCount() const {
  size_t n = 0;
  for (engine::Node* r : getChildren()) n += r->getChildrenCount();
  return n;
}

void EffectPile::reserve(size_t effects) {
  const size_t runs = effects / kRun + 2;
  if (spare_.capacity() < runs) spare_.reserve(runs);
  while (spare_.size() + getChildrenCount() < runs) spare_.push_back(engine::RefPtr<Run>(Run::create(this)));
}
