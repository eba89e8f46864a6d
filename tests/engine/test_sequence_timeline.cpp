// The flat sequence against a chain of two-action sequences, the form sequences were stepped in
// before: the same calls on every step (start, progress bit for bit, stop) and the same node
// values after every frame, over a table of lists, frame lengths and interruptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace engine;

namespace {

// Comparing bit patterns instead of values makes the smallest rounding difference count, and even
// tells 0 from -0.
uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// One line of a log. Two runs agree when their logs hold equal events in the same order, so a call
// that is missing, doubled or moved shows up as well as a wrong value. The restart test adds two
// more letters, d for done and n for not done, with the elapsed time as bits.
struct Event {
  int who;     // the probe's number; -1 for the node's values after a frame
  char what;   // s start, u update, x stop, p position x, q position y, r rotation, k scale, o opacity
  uint32_t bits;
  bool operator==(const Event& o) const { return who == o.who && what == o.what && bits == o.bits; }
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
  float f;
  std::memcpy(&f, &e.bits, sizeof f);
  return os << e.who << e.what << '(' << f << ')';
}
using Log = std::vector<Event>;

// Where two logs part, for the failure message ("" when they agree).
std::string firstDifference(const Log& got, const Log& want) {
  // Stops at the first mismatch or at the end of the shorter log. If one log is merely the
  // beginning of the other, the message says "nothing" for the side that ran out.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "";
  std::ostringstream os;
  os << "event " << i << " of " << got.size() << " (want " << want.size() << "): got ";
  if (i < got.size()) os << got[i]; else os << "nothing";
  os << ", want ";
  if (i < want.size()) os << want[i]; else os << "nothing";
  return os.str();
}

// An interval action that writes down what it is asked to do.
class Probe : public ActionInterval {
 public:
  static Probe* create(Log* log, int who, float d) { return createAndInit<Probe>(log, who, d); }
  bool init(Log* log, int who, float d) {
    log_ = log;
    who_ = who;
    return initWithDuration(d);
  }
  // Start and stop are passed to the base class, so the probe keeps its target and timing like a
  // real interval action; update just records the progress and leaves the node alone.
  void startWithTarget(Node* t) override {
    ActionInterval::startWithTarget(t);
    log_->push_back({who_, 's', 0});
  }
  void update(float t) override { log_->push_back({who_, 'u', bitsOf(t)}); }
  void stop() override {
    log_->push_back({who_, 'x', 0});
    ActionInterval::stop();
  }
  // The copy writes to the same log under the same number, so a cloned list can be compared event
  // by event with the reference.
  Probe* clone() const override { return create(log_, who_, duration_); }

 private:
  Log* log_ = nullptr;
  int who_ = 0;
};

// An instant that writes itself down and may do something to its node.
class InstantProbe : public ActionInstant {
 public:
  static InstantProbe* create(Log* log, int who, std::function<void(Node*)> effect = nullptr) {
    return createAndInit<InstantProbe>(log, who, std::move(effect));
  }
  bool init(Log* log, int who, std::function<void(Node*)> effect) {
    log_ = log;
    who_ = who;
    effect_ = std::move(effect);
    return true;
  }
  // The call is logged before the effect runs, because the effect may stop the action or remove
  // its node. Progress is logged as 0: what an instant is handed is not compared, just when and
  // how often it runs.
  void update(float) override {
    log_->push_back({who_, 'u', 0});
    if (effect_ && target_) effect_(target_);
  }
  InstantProbe* clone() const override { return create(log_, who_, effect_); }

 private:
  Log* log_ = nullptr;
  int who_ = 0;
  std::function<void(Node*)> effect_;
};

// The two-action sequence as it was before the flat list (the reference); lists nest it to the
// left, ((a, b), c).
class PairSequence : public ActionInterval {
 public:
  static PairSequence* create(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createAndInit<PairSequence>(one, two);
  }
  // Takes a reference to both actions, which the destructor gives back. A null argument fails
  // before anything is retained, and the destructor copes with the empty slots.
  bool init(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return false;
    initWithDuration(one->getDuration() + two->getDuration());
    one->retain();
    two->retain();
    actions_[0] = one;
    actions_[1] = two;
    // The share of the total time that belongs to the first action: lengths 0.15 and 0.06 give
    // 0.15 / 0.21, about 0.714. Two zero-length actions give 0, so any progress from 0 up selects
    // the second and passes through the first on the way.
    split_ = duration_ > 0 ? one->getDuration() / duration_ : 0;
    return true;
  }
  ~PairSequence() override {
    for (auto* a : actions_)
      if (a) a->release();
  }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    // -1 means neither action has been started in this run. Resetting it here is what lets the
    // same pair be run again.
    last_ = -1;
  }
  void stop() override {
    // Just the action that is under way needs stopping. One without a target has been stopped
    // already, and stopping it again would add an event to the log.
    if (last_ != -1 && actions_[last_]->getTarget()) actions_[last_]->stop();
    ActionInterval::stop();
  }
  // Maps the pair's progress to one of the two actions and that action's own progress. With a
  // split of 0.714, progress 0.5 is the first action at 0.7, and 0.857 is the second at about 0.5.
  void update(float t) override {
    // The tolerance is a time, so it is divided by the duration to become progress. Progress that
    // rounding left a hair short of the split then counts as having reached it.
    const float tol = duration_ > 0 ? static_cast<float>(kActionTimeEpsilon / duration_) : 0.0f;
    int found;
    float local;
    if (t + tol < split_) {
      found = 0;
      local = split_ > 0 ? t / split_ : 1;
    } else {
      found = 1;
      // A second action of no length puts the split at 1, where the division would be by zero; it
      // is simply run to its end.
      local = split_ >= 1 ? 1 : (t - split_) / (1 - split_);
    }
    // Needed because of the tolerance: progress slightly below the split selects the second action
    // with a slightly negative local value, which becomes 0 here.
    local = std::min(1.0f, std::max(0.0f, local));
    // An action's update can stop the whole run or remove the node, which may drop the last
    // outside reference to this pair. Holding one here keeps the members valid until the method
    // returns.
    RefPtr<PairSequence> keep(this);
    Node* target = target_;
    if (!target) return;
    // Before the second action may run, the first must have had its full course. If one large step
    // jumped over it, it is started, taken to 1 and stopped on the spot; if it was under way, it
    // is just finished.
    if (found == 1) {
      if (last_ == -1) {
        actions_[0]->startWithTarget(target);
        actions_[0]->update(1);
        actions_[0]->stop();
      } else if (last_ == 0) {
        actions_[0]->update(1);
        actions_[0]->stop();
      }
    }
    // Finishing the first action may have stopped this pair and cleared its target. The second
    // must not start then, and this is what ends the rows where an instant stops everything
    // midway.
    if (!target_) return;
    // An action without length does all its work in one update, so further updates while it stays
    // selected must not run it again.
    if (found == last_ && actions_[found]->getDuration() <= 0) return;
    if (found != last_) actions_[found]->startWithTarget(target);
    // Set after the start but before the update, so a stop() made from inside that update finds
    // the right action to stop.
    last_ = found;
    actions_[found]->update(local);
  }

 private:
  FiniteTimeAction* actions_[2] = {nullptr, nullptr};
  float split_ = 0;
  int last_ = -1;
};

using Steps = std::vector<FiniteTimeAction*>;
using SeqMaker = std::function<ActionInterval*(const Steps&)>;

ActionInterval* flat(const Steps& s) { return Sequence::create(s); }
// Leaves out null entries and folds the rest from the left: a, b, c becomes ((a, b), c). At least
// one entry must be non-null, since the first is read unconditionally.
ActionInterval* nested(const Steps& s) {
  std::vector<FiniteTimeAction*> v;
  for (auto* a : s)
    if (a) v.push_back(a);
  // A pair needs two actions, so a single step gets a delay of no length behind it. This also
  // guarantees that the result is a PairSequence, which the cast at the end relies on.
  if (v.size() == 1) v.push_back(DelayTime::create(0));
  FiniteTimeAction* acc = v[0];
  for (size_t i = 1; i < v.size(); ++i) acc = PairSequence::create(acc, v[i]);
  return static_cast<ActionInterval*>(acc);
}

}  // namespace

class SequenceTimelineTest : public enginetest::EngineTest {
 protected:
  // Runs the action under a speed wrapper whose speed follows `speeds` frame by frame, and
  // writes down the probes' calls and the node's values after each frame.
  Log play(const std::function<ActionInterval*(Log*, const SeqMaker&)>& make, const SeqMaker& seq,
           const std::vector<float>& speeds, int maxFrames) {
    Log log;
    RefPtr<Node> n(Node::create());
    n->setPosition(100, 50);
    scene->addChild(n.get());
    RefPtr<Speed> speed(Speed::create(make(&log, seq), speeds[0]));
    n->runAction(speed.get());
    // Ends as soon as the node has no running action, so the length of the log also shows the
    // frame on which the action finished. The frame limit is for actions that never end.
    for (int f = 0; f < maxFrames && n->numberOfRunningActions() > 0; ++f) {
      // The speed is set before the frame it applies to, and the list of speeds starts over when
      // it runs out. A 0 in it gives a frame in which no action time passes.
      speed->setSpeed(speeds[static_cast<size_t>(f) % speeds.size()]);
      frames(1);
      for (auto [what, v] : {std::pair<char, float>{'p', n->getPositionX()}, {'q', n->getPositionY()},
                             {'r', n->getRotation()}, {'k', n->getScaleX()}, {'o', float(n->getOpacity())}})
        log.push_back({-1, what, bitsOf(v)});
    }
    // Stopping before returning makes a step that is still running log its stop, which is then
    // compared too. It also ends the probes' use of the log, a local of this method.
    n->stopAllActions();
    n->removeFromParent();
    return log;
  }
};

TEST_F(SequenceTimelineTest, FlatListsStepAsTheirChainOfPairs) {
  using Make = std::function<ActionInterval*(Log*, const SeqMaker&)>;
  struct Case {
    const char* what;
    Make make;
  } cases[] = {
      {"a coin's hop and flight",
       [](Log* l, const SeqMaker& seq) {
         return seq({DelayTime::create(0.3f), MoveBy::create(0.2f, Vec2(0, 50)), MoveBy::create(0.2f, Vec2(0, -50)),
                     MoveBy::create(0.1f, Vec2(0, 25)), MoveBy::create(0.1f, Vec2(0, -25)), Probe::create(l, 1, 0.2f),
                     EaseOut::create(MoveTo::create(0.7342f, Vec2(12, 460)), 1.1f), InstantProbe::create(l, 2)});
       }},
      {"a net opening: five scales",
       [](Log* l, const SeqMaker& seq) {
         return seq({ScaleTo::create(0.15f, 1.0f), ScaleTo::create(0.06f, 0.8f), ScaleTo::create(0.06f, 1.0f),
                     ScaleTo::create(0.06f, 0.8f), ScaleTo::create(0.06f, 1.0f), InstantProbe::create(l, 1)});
       }},
      {"a payout number: delay, eased rise, fade",
       [](Log* l, const SeqMaker& seq) {
         return seq({DelayTime::create(0.2f), EaseIn::create(MoveBy::create(0.3f, Vec2(0, 70)), 0.5f),
                     FadeOut::create(0.2f), InstantProbe::create(l, 1)});
       }},
      {"odd lengths",
       [](Log* l, const SeqMaker& seq) {
         return seq({Probe::create(l, 1, 0.013f), Probe::create(l, 2, 0.37f), Probe::create(l, 3, 0.0071f),
                     Probe::create(l, 4, 1.111f), Probe::create(l, 5, 0.0399f)});
       }},
      {"zero-length steps and instants at both ends and in a row",
       [](Log* l, const SeqMaker& seq) {
         return seq({InstantProbe::create(l, 1), Probe::create(l, 2, 0), Probe::create(l, 3, 0.05f),
                     InstantProbe::create(l, 4), InstantProbe::create(l, 5), Probe::create(l, 6, 0),
                     Probe::create(l, 7, 0.1f), nullptr, Probe::create(l, 8, 0), InstantProbe::create(l, 9)});
       }},
      {"instants only", [](Log* l, const SeqMaker& seq) {
         // With no duration at all the whole list has to run in one update, in order: the outer
         // pair passes through the inner one, which runs 1 and 2, and then runs 3.
         return seq({InstantProbe::create(l, 1), InstantProbe::create(l, 2), InstantProbe::create(l, 3)});
       }},
      {"one step", [](Log* l, const SeqMaker& seq) { return seq({nullptr, Probe::create(l, 1, 0.13f)}); }},
      {"forty steps",
       [](Log* l, const SeqMaker& seq) {
         Steps s;
         // Every fifth step is an instant; the others cycle through seven lengths from 0.01 to
         // 0.112 s, so boundaries fall at many different places within a frame.
         for (int i = 0; i < 40; ++i)
           s.push_back(i % 5 == 4 ? static_cast<FiniteTimeAction*>(InstantProbe::create(l, i))
                                  : Probe::create(l, i, 0.01f + 0.017f * static_cast<float>(i % 7)));
         return seq(s);
       }},
      {"wrapped in a repeat forever",
       [](Log* l, const SeqMaker& seq) {
         // Never finishes by itself, so play ends it at the frame limit. It checks that a list
         // starts cleanly again, round after round.
         return RepeatForever::create(seq({Probe::create(l, 1, 0.05f), InstantProbe::create(l, 2),
                                           Probe::create(l, 3, 0.033f), RotateBy::create(0.07f, 30)}));
       }},
      {"a repeat of a list inside a list",
       [](Log* l, const SeqMaker& seq) {
         return seq({Repeat::create(seq({Probe::create(l, 1, 0.06f), InstantProbe::create(l, 2)}), 3),
                     Spawn::create({Probe::create(l, 3, 0.1f), FadeTo::create(0.23f, 40)}), Probe::create(l, 4, 0.09f)});
       }},
      {"a list as the first step of a list",
       [](Log* l, const SeqMaker& seq) {
         return seq({seq({Probe::create(l, 1, 0.07f), Probe::create(l, 2, 0.05f)}), Probe::create(l, 3, 0.11f),
                     seq({InstantProbe::create(l, 4), Probe::create(l, 5, 0.03f)})});
       }},
      {"stopped by a call-back in the middle",
       [](Log* l, const SeqMaker& seq) {
         // Probe 3 must never be started: the instant before it stops the run in the middle of the
         // list's own update.
         return seq({Probe::create(l, 1, 0.1f), InstantProbe::create(l, 2, [](Node* n) { n->stopAllActions(); }),
                     Probe::create(l, 3, 0.1f)});
       }},
      {"its node removed with clean-up in the middle",
       [](Log* l, const SeqMaker& seq) {
         return seq({Probe::create(l, 1, 0.12f),
                     InstantProbe::create(l, 2, [](Node* n) { n->removeFromParentAndCleanup(true); }),
                     Probe::create(l, 3, 0.1f)});
       }},
      {"its node taken off without clean-up in the middle",
       [](Log* l, const SeqMaker& seq) {
         return seq({Probe::create(l, 1, 0.12f), InstantProbe::create(l, 2, [](Node* n) { n->removeFromParent(); }),
                     Probe::create(l, 3, 0.1f), InstantProbe::create(l, 4)});
       }},
  };
  struct Pace {
    const char* what;
    // At 0.04 s a frame, speed 13 advances 0.52 s at once and 29 advances 1.16 s, enough to jump
    // over several steps in a single update.
    std::vector<float> speeds;
  } paces[] = {
      {"steady", {1}},
      {"changing speeds", {1, 0.37f, 2.5f, 0, 1.7f, 0.013f, 3.3f}},
      {"several steps a frame", {13, 0.5f, 29}},
  };
  for (const Case& c : cases)
    for (const Pace& p : paces) {
      Log reference = play(c.make, nested, p.speeds, 150);
      Log got = play(c.make, flat, p.speeds, 150);
      Log copied = play(
          [&c](Log* l, const SeqMaker& seq) {
            // The list built first is never run, just cloned, so whatever clone() failed to carry
            // over would be missing from this log.
            return static_cast<ActionInterval*>(c.make(l, seq)->clone());
          },
          flat, p.speeds, 150);
      // Two empty logs would agree as well, so the reference must contain at least one update for
      // the comparison to mean anything.
      ASSERT_TRUE(std::any_of(reference.begin(), reference.end(), [](const Event& e) { return e.what == 'u'; }))
          << c.what;  // the reference did run
      EXPECT_EQ(firstDifference(got, reference), "") << c.what << ", " << p.what;
      EXPECT_EQ(firstDifference(copied, reference), "") << c.what << ", " << p.what << ", a copy";
    }
}

// Advancing at once and starting again (a pooled net's action runs again and again).
TEST_F(SequenceTimelineTest, AdvanceAndRestartMatchTheChain) {
  // The list lasts 0.27 s with boundaries at 0.15 and 0.21, the instant sitting on the second. The
  // values cover no advance, the middle of a step, a boundary itself, just past the instant, and
  // beyond the end.
  for (float at : {0.0f, 0.05f, 0.15f, 0.2100001f, 0.3f, 1.0f}) {
    Log logs[2];
    for (int form = 0; form < 2; ++form) {
      Log* l = &logs[form];
      SeqMaker seq = form == 0 ? SeqMaker(nested) : SeqMaker(flat);
      RefPtr<ActionInterval> a(seq({Probe::create(l, 1, 0.15f), Probe::create(l, 2, 0.06f), InstantProbe::create(l, 3),
                                    Probe::create(l, 4, 0.06f)}));
      RefPtr<Node> n(Node::create());
      // The same object runs twice, so anything left over from the first round would change the
      // events of the second.
      for (int round = 0; round < 2; ++round) {
        a->startWithTarget(n.get());
        a->advance(at);
        // At most 0.16 s is added. An advance of 0.05 thus ends at 0.21 and is stopped unfinished,
        // while one of 0.15 reaches the end, so both ways of stopping are compared.
        for (int i = 0; i < 4 && !a->isDone(); ++i) a->step(0.04f);
        a->stop();
        l->push_back({-1, a->isDone() ? 'd' : 'n', bitsOf(static_cast<float>(a->getElapsed()))});
      }
    }
    EXPECT_EQ(firstDifference(logs[1], logs[0]), "") << "advanced by " << at;
  }
}

// Progress given straight to the list, alone and as the inside of a repeat, swept float by
// float across each boundary: the pairs' rounding decides there (an instant that the list has
// reached runs once, not again when the repeat, which rounds otherwise, finishes the round).
TEST_F(SequenceTimelineTest, ProgressAcrossBoundariesMatchesTheChain) {
  // The numbers are step lengths in seconds; a negative one stands for an instant, while 0 is a
  // probe without length.
  const std::vector<std::vector<float>> lists = {
      {0.1f, -1, 0.2f}, {0.07f, -1, -1, 0.013f, 0.3f}, {0.15f, 0.06f, -1, 0.06f, 0.06f}, {0.0333f, 0, -1, 0.9f},
      {0.1f, -1}, {0.37f, 0.011f, -1}};
  int cases = 0, differing = 0;
  for (const auto& durations : lists)
    for (int repeats : {0, 2}) {
      float total = 0, at = 0;
      for (float d : durations) total += std::max(0.0f, d);
      std::vector<float> boundaries;
      for (size_t b = 0; b + 1 < durations.size(); ++b) {
        at += std::max(0.0f, durations[b]);
        // For 0.1, instant, 0.2 the total is 0.3, and the boundary is 0.333 for the list alone or
        // 0.167 inside two repeats. The instant takes no time, so the same boundary appears twice.
        // Inside a repeat these lie in the first round; the turn between rounds is added below.
        boundaries.push_back(repeats ? at / total / repeats : at / total);
      }
      if (repeats) boundaries.push_back(1.0f / repeats);
      for (float boundary : boundaries) {
        float t = boundary;
        // Goes 300 representable floats below the boundary. The 600 steps of the next loop then
        // cover those, the boundary itself and the 299 floats above it.
        for (int i = 0; i < 300; ++i) t = std::nextafter(t, 0.0f);
        // Steps towards 2, not 1, because a list ending in an instant has a boundary at 1, where
        // stepping towards 1 would stand still.
        for (int i = 0; i < 600; ++i, t = std::nextafter(t, 2.0f)) {
          Log logs[2];
          for (int form = 0; form < 2; ++form) {
            Log* l = &logs[form];
            Steps steps;
            for (size_t k = 0; k < durations.size(); ++k)
              steps.push_back(durations[k] < 0 ? static_cast<FiniteTimeAction*>(InstantProbe::create(l, int(k)))
                                               : Probe::create(l, int(k), durations[k]));
            ActionInterval* list = form == 0 ? nested(steps) : flat(steps);
            RefPtr<ActionInterval> a(repeats ? Repeat::create(list, repeats) : list);
            RefPtr<Node> n(Node::create());
            a->startWithTarget(n.get());
            a->update(t);
            // A second update slightly further on shows whether an instant at the boundary runs
            // twice or is missed; the update to 1 then finishes whatever is left.
            a->update(std::min(1.0f, t + 1e-4f));
            a->update(1);
            a->stop();
          }
          ++cases;
          std::string diff = firstDifference(logs[1], logs[0]);
          // Every difference is counted, but just the first five are written out, so one rounding
          // error does not flood the output with thousands of messages.
          if (!diff.empty() && differing++ < 5)
            ADD_FAILURE() << "list " << &durations - &lists[0] << " in " << repeats << " repeats, progress " << t
                          << ": " << diff;
        }
      }
    }
  EXPECT_EQ(differing, 0) << "of " << cases;
}
