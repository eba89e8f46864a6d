#include "engine/input/TouchDispatcher.h"

#include "engine/base/Recycling.h"
#include "engine/node/Node.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
  locked_ = 0;
  removeAllDelegates();
  applyPending();
}

void TouchDispatcher::insertHandler(const std::shared_ptr<Handler>& h) {
  // The list is in priority order (dead entries keep their places): the first at or above
  // this priority by halving, as a full sea adds a fish's handler at a time.
  auto pos = std::lower_bound(handlers_.begin(), handlers_.end(), h->priority,
                              [](const std::shared_ptr<Handler>& x, int p) { return x->priority < p; });
  handlers_.insert(pos, h);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
  if (!delegate || hasDelegate(delegate)) return;
  // Every fish registers as it enters the sea: its handler lives in a recycled block.
  auto h = std::allocate_shared<Handler>(RecyclingAllocator<Handler>());
  h->delegate = delegate;
  h->ref = dynamic_cast<Ref*>(delegate);
  if (h->ref) h->ref->retain();
  h->priority = priority;
  h->swallows = swallows;
  live_.set(delegate, h.get());
  if (locked_)
    pendingAdds_.push_back(h);
  else
    insertHandler(h);
}

void TouchDispatcher::kill(const std::shared_ptr<Handler>& h) {
  if (h->dead) return;
  h->dead = true;
  h->claimed.clear();
  Handler* const* mine = live_.find(h->delegate);
  if (mine && *mine == h.get()) live_.erase(h->delegate);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
  if (!delegate) return;
  Handler* const* found = live_.find(delegate);
  if (!found) return;  // nothing live; dead ones are already let go, or will be after the dispatch
  Handler* h = *found;
  live_.erase(delegate);
  h->dead = true;
  h->claimed.clear();
  if (locked_) return;  // the dispatch's end sweeps and lets go
  // Outside a dispatch the delegate is let go now, as a sweep would; the entry stays as a
  // tombstone (every walk skips the dead) until enough of them pile up.
  if (Ref* r = h->ref) {
    h->ref = nullptr;
    if (++tombs_ * 2 > handlers_.size()) applyPending();
    r->release();  // last: it may destroy the delegate, whose destructor may call back in here
    return;
  }
  if (++tombs_ * 2 > handlers_.size()) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
  for (auto& h : pendingAdds_) kill(h);
  for (auto& h : handlers_) kill(h);
  if (!locked_) applyPending();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
  for (auto& h : pendingAdds_)
    if (h->delegate == delegate && !h->dead) h->priority = priority;
  for (size_t i = 0; i < handlers_.size(); ++i) {
    auto h = handlers_[i];
    if (h->delegate != delegate || h->dead) continue;
    if (h->priority == priority) return;
    if (locked_) {
      // re-placed once the dispatch is over; the dead one keeps its place and priority, so the
      // list stays in order
      auto moved = std::make_shared<Handler>(*h);
      moved->priority = priority;
      kill(h);
      live_.set(delegate, moved.get());
      if (moved->ref) moved->ref->retain();
      pendingAdds_.push_back(moved);
    } else {
      h->priority = priority;
      handlers_.erase(handlers_.begin() + static_cast<long>(i));
      insertHandler(h);
    }
    return;
  }
}

bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const { return delegate && live_.find(delegate); }

int TouchDispatcher::getPriority(TouchDelegate* delegate) const {
  for (auto& h : handlers_)
    if (h->delegate == delegate && !h->dead) return h->priority;
  for (auto& h : pendingAdds_)
    if (h->delegate == delegate && !h->dead) return h->priority;
  return 0;
}

size_t TouchDispatcher::delegateCount() const {
  size_t n = 0;
  for (auto& h : handlers_) n += h->dead ? 0 : 1;
  for (auto& h : pendingAdds_) n += h->dead ? 0 : 1;
  return n;
}

void TouchDispatcher::applyPending() {
  std::vector<Ref*> toRelease = std::move(spareReleases_);
  toRelease.clear();
  auto sweep = [&](std::vector<std::shared_ptr<Handler>>& v) {
    for (auto& h : v)
      if (h->dead && h->ref) toRelease.push_back(h->ref);
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::shared_ptr<Handler>& h) { return h->dead; }), v.end());
  };
  sweep(handlers_);
  sweep(pendingAdds_);
  tombs_ = 0;
  std::vector<std::shared_ptr<Handler>> adds = std::move(spareAdds_);
  adds.clear();
  adds.swap(pendingAdds_);
  for (auto& h : adds) insertHandler(h);
  adds.clear();
  if (adds.capacity() > spareAdds_.capacity()) spareAdds_ = std::move(adds);
  // last: a release may destroy a delegate, whose destructor may call back in here
  for (Ref* r : toRelease) r->release();
  toRelease.clear();
  if (toRelease.capacity() > spareReleases_.capacity()) spareReleases_ = std::move(toRelease);
}

void TouchDispatcher::dispatch(Touch* touch, Phase phase) {
  RefPtr<Touch> keepTouch(touch);
  ++locked_;
  size_t n = handlers_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<Handler> h = handlers_[i];
    if (h->dead) continue;
    RefPtr<Ref> keep(h->ref);
    bool claimed = false;
    if (phase == Began) {
      if (h->delegate->onTouchBegan(touch)) {
        claimed = true;
        // The callback may have removed its own delegate; a dead handler must not record a claim.
        if (!h->dead) h->claimed.insert(touch);
      }
    } else if (h->claimed.count(touch)) {
      claimed = true;
      // Claims are stored by address, so one left behind could match a later Touch allocated at
      // the same place.
      if (phase != Moved) h->claimed.erase(touch);
      if (phase == Moved)
        h->delegate->onTouchMoved(touch);
      else if (phase == Ended)
        h->delegate->onTouchEnded(touch);
      else
        h->delegate->onTouchCancelled(touch);
    }
    if (claimed && h->swallows) break;
  }
  // Only the outermost dispatch applies changes; a nested one, begun from a callback, leaves them
  // waiting.
  if (--locked_ == 0) applyPending();
}

void TouchDispatcher::handleTouchesBegan(const std::vector<Touch*>& touches) {
  if (!dispatchEvents_) return;
  for (Touch* t : touches) dispatch(t, Began);
}

void TouchDispatcher::handleTouchesMoved(const std::vector<Touch*>& touches) {
  if (!dispatchEvents_) return;
  for (Touch* t : touches) dispatch(t, Moved);
}

void TouchDispatcher::handleTouchesEnded(const std::vector<Touch*>& touches) {
  if (!dispatchEvents_) return;
  for (Touch* t : touches) dispatch(t, Ended);
}

void TouchDispatcher::handleTouchesCancelled(const std::vector<Touch*>& touches) {
  if (!dispatchEvents_) return;
  for (Touch* t : touches) dispatch(t, Cancelled);
}

void TouchDispatcher::touchBegan(int id, const Vec2& p) {
  auto old = touches_.find(id);
  if (old != touches_.end()) {  // a lost end: close the old touch first
    RefPtr<Touch> t = old->second;
    touches_.erase(old);
    handleTouchesCancelled({t.get()});
  }
  Touch* t = new Touch();
  t->setTouchInfo(id, p);
  touches_[id] = t;
  t->release();  // the map holds it
  handleTouchesBegan({t});
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  // The local reference keeps the touch alive if a callback ends or cancels this id and so erases
  // it from the map.
  RefPtr<Touch> t = it->second;
  t->moveTo(p);
  handleTouchesMoved({t.get()});
}

void TouchDispatcher::touchEnded(int id, const Vec2& p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  RefPtr<Touch> t = it->second;
  touches_.erase(it);
  t->moveTo(p);
  handleTouchesEnded({t.get()});
}

void TouchDispatcher::touchCancelled(int id, const Vec2& p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  RefPtr<Touch> t = it->second;
  touches_.erase(it);
  t->moveTo(p);
  handleTouchesCancelled({t.get()});
}

void TouchDispatcher::cancelAllTouches() {
  std::map<int, RefPtr<Touch>> all;
  // Swapping empties touches_ before the callbacks run, so one that begins or ends a touch cannot
  // disturb this loop.
  all.swap(touches_);
  for (auto& kv : all) handleTouchesCancelled({kv.second.get()});
}

// --- keypad ---

KeypadDispatcher::~KeypadDispatcher() {
  locked_ = 0;
  removeAll();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
  if (!d || hasDelegate(d)) return;
  auto e = std::make_shared<Entry>();
  e->d = d;
  e->ref = dynamic_cast<Ref*>(d);
  if (e->ref) e->ref->retain();
  entries_.push_back(e);
}

void KeypadDispatcher::sweep() {
  // A dispatch walks entries_ by index, so nothing is erased until it has ended; its last step
  // calls here again.
  if (locked_) return;
  std::vector<Ref*> toRelease;
  for (auto& e : entries_)
    if (e->dead && e->ref) toRelease.push_back(e->ref);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const std::shared_ptr<Entry>& e) { return e->dead; }),
                 entries_.end());
  // Releasing comes after the erase because a destructor run by it may call removeDelegate and
  // change entries_.
  for (Ref* r : toRelease) r->release();
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
  for (auto& e : entries_)
    if (e->d == d) e->dead = true;
  sweep();
}

void KeypadDispatcher::removeAll() {
  for (auto& e : entries_) e->dead = true;
  sweep();
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* d) const {
  for (auto& e : entries_)
    if (e->d == d && !e->dead) return true;
  return false;
}

namespace {
// Where a node comes in the drawing walk: (z, arrival) of each step down from the root, then
// (0, 0) for the node itself, which is drawn after its children of negative z and before the
// rest (arrivals start at 1).
std::vector<std::pair<int, uint64_t>> drawPlace(const Node* n, const Node** root) {
  std::vector<std::pair<int, uint64_t>> path{{0, 0}};
  for (; n->getParent(); n = n->getParent()) path.emplace_back(n->getZOrder(), n->getOrderOfArrival());
  *root = n;
  std::reverse(path.begin(), path.end());
  return path;
}

// True when a is drawn over b. Listeners that are not nodes of one tree keep the rule of the
// newest registration.
bool drawnOver(Ref* a, Ref* b) {
  auto* na = dynamic_cast<const Node*>(a);
  auto* nb = dynamic_cast<const Node*>(b);
  if (!na || !nb) return false;
  const Node *ra = nullptr, *rb = nullptr;
  auto pa = drawPlace(na, &ra), pb = drawPlace(nb, &rb);
  return ra == rb && pa > pb;
}
}  // namespace

bool KeypadDispatcher::dispatch(bool back) {
  ++locked_;
  bool heard = false;
  const size_t n = entries_.size();
  if (!back) {
    // Menu goes to every listener.
    for (size_t k = 0; k < n; ++k) {
      std::shared_ptr<Entry> e = entries_[k];
      if (e->dead) continue;
      RefPtr<Ref> keep(e->ref);
      heard = true;
      e->d->keyMenuClicked();
    }
  } else {
    // Back is one press for the topmost listener, as a phone's Back closes only the top window.
    // The topmost is the one drawn last, whatever the order the listeners joined in: a panel
    // that joined before its screen (added before the screen entered the stage) is still over it.
    std::shared_ptr<Entry> top;
    for (size_t k = n; k-- > 0;) {
      const std::shared_ptr<Entry>& e = entries_[k];
      if (e->dead) continue;
      if (!top || drawnOver(e->ref, top->ref)) top = e;
    }
    if (top) {
      RefPtr<Ref> keep(top->ref);
      heard = true;
      top->d->keyBackClicked();
    }
  }
  if (--locked_ == 0) sweep();
  return heard;
}

bool KeypadDispatcher::dispatchBack() { return dispatch(true); }
bool KeypadDispatcher::dispatchMenu() { return dispatch(false); }

}  // namespace engine
