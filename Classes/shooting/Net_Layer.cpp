#include "shooting/Net_Layer.h"

#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ParticleSystem.h"
#include "shooting/ShootArt.h"
#include "sound/SoundManager.h"

Net_Layer* Net_Layer::create(PlayScene* play) { return createForPlay<Net_Layer>(play); }

namespace {
const std::string kStar = "HitFishStar.plist";  // made once: the name is too long to be free
}  // namespace

bool Net_Layer::init() {
  if (!engine::Layer::init()) return false;
  netBatch = engine::SpriteBatchNode::create("net.pvr.ccz", 29);
  if (netBatch) addChild(netBatch);
  particles = EffectPile::create();
  particles->setPosition(0, 0);
  addChild(particles, 1);
  // Every net opens a star that lives under a second (0.1 s of emission, particles up to 0.7 s):
  // a full volley's nets (some 25 a frame, 20 frames each) find theirs made.
  stars_.preload(kStar, 512);
  return true;
}

Net_Layer::NetKind& Net_Layer::netKind(int kind) {
  for (NetKind& k : nets_)
    if (k.kind == kind) return k;
  nets_.push_back(NetKind{kind, ShootArt::format("net_%d.png", kind), {}});
  return nets_.back();
}

engine::Sprite* Net_Layer::makeNet(NetKind& nk, engine::Action** open) {
  engine::Sprite* net = ShootArt::sprite(nk.frame);
  if (!net) return nullptr;
  *open = engine::Sequence::create(
      {engine::ScaleTo::create(0.15f, 1.0f), engine::ScaleTo::create(0.06f, 0.8f),
       engine::ScaleTo::create(0.06f, 1.0f), engine::ScaleTo::create(0.06f, 0.8f),
       engine::ScaleTo::create(0.06f, 1.0f), engine::RemoveSelf::create()});
  nk.pool.add(net, *open);
  return net;
}

float Net_Layer::netSeconds() { return 0.15f + 4 * 0.06f; }

void Net_Layer::reserveNets(size_t count) {
  NetKind& nk = netKind(play_->cannonKind());
  nk.pool.reserve(count);
  engine::Action* open = nullptr;
  while (nk.pool.size() < std::min(count, NodePool<engine::Sprite>::kMaxItems))
    if (!makeNet(nk, &open)) break;
}

void Net_Layer::reserveStars(size_t count) {
  stars_.preload(kStar, count);
  if (particles) particles->reserve(count);
}

float Net_Layer::starSeconds() { return stars_.seconds(kStar); }

void Net_Layer::net_open(int, const engine::Vec2& p) {
  NetKind* nk = &netKind(play_->cannonKind());
  const std::string& frame = nk->frame;
  // A closed net opens again with its own action; new ones join the pool.
  engine::Sprite* net = nullptr;
  engine::Action* open = nullptr;
  if (auto* item = nk->pool.takeFree()) {
    net = item->node.get();
    open = item->action.get();
  } else {
    net = makeNet(*nk, &open);
  }
  if (net) {
    net->setPosition(p);
    net->setOpacity(204);
    net->setScale(0.5f);
    if (netBatch && ShootArt::hasFrame(frame))
      netBatch->addChild(net);
    else
      addChild(net);
    net->runAction(open);
  }
  if (engine::ParticleSystem* star = stars_.particle(kStar)) {
    star->setPosition(p);
    star->setAutoRemoveOnFinish(true);
    particles->add(star);
  }
  SoundManager::sharedManager()->playNetEffect();
}
