// One simulated player playing one session of the real game: the play scene runs headless
// (no drawing unless a renderer is given), and the player acts through the same touches and
// buttons a person uses. Every rule that moves gold, pearls and experience is the game's own.
// One session a process: the engine and the player record are process-wide, and a session is
// a launch of the game (its daily refresh, its first loading) as a real player's is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace economysim {

enum class Aim { Nearest, Valuable, Random };
const char* aimName(Aim aim);
bool parseAim(const std::string& text, Aim* out);

struct Policy {
  Aim aim = Aim::Nearest;
  int framesPerTap = 10;     // 2.5 taps a second at 25 frames a second
  int reserveShots = 50;     // a rung is affordable while the gold pays this many shots at it
  bool buySkills = true;     // rampage and freeze when pearls are plentiful
  int skillPearlFloor = 120; // pearls kept back before a skill is bought
  bool buyUnlocks = true;    // scenes and cannon rungs with pearls, before each session
  // A keen player: every reviewSeconds of play, the next scene when the pearls and the cannon
  // allow it (leaving the sea for the scene selection, buying, and playing on in the deepest
  // open scene), else the next cannon rung through the play's own unlock panel. A player whose
  // gold no longer pays 10 shots of the sea's lowest multiplier goes back to a shallower sea.
  bool buyDuringPlay = true;
  int reviewSeconds = 15;
  bool withServer = true;    // relief gold and the daily reward from the game's server
  bool periodicSave = false; // the game's save every 3 s of play; the session's end saves anyway
};

struct SessionSetup {
  std::string dataDir;      // the player's own folder: save, settings, device id
  std::string resourceRoot; // the folder holding Resources/
  uint32_t seed = 1;
  int scene = 1;            // from 1
  int64_t unixStart = 0;    // time of day at launch
  double minutes = 30;
  Policy policy;
  engine::Renderer* renderer = nullptr;  // null: nothing is drawn
};

// A moment the player feels as a reward, at a minute of the session's play.
struct Moment {
  char kind = 0;  // 'L' level-up, 'M' mission paid, 'B' big catch, 'R' relief, 'S' scene bought, 'C' rung bought
  int what = 0;   // the level reached, the mission type, the catch in shots, 0 for relief,
                  // the scene number, the rung's multiplier
  double minute = 0;
  bool operator==(const Moment& o) const { return kind == o.kind && what == o.what && minute == o.minute; }
};
// A big catch: one frame's catches worth this many shots at the cannon's multiplier, the size
// of catch the game marks with its big payout number (a fish of value 100 or more).
constexpr int kBigCatchShots = 100;

struct SessionResult {
  bool ok = false;
  std::string error;
  long long gold = 0, pearls = 0, exp = 0;
  int level = 0;
  int topMultiplier = 0;   // the highest unlocked rung's multiplier
  int scenesOpen = 0;      // scenes open at the end
  int playedScene = 0;
  long long shots = 0;     // paid shots (the game's own count)
  long long framesBroke = 0;  // frames with gold for fewer than 10 shots at the scene's lowest multiplier
  bool brokeAtEnd = false;
  std::vector<std::pair<int, double>> levelUps;  // (level reached, minute of this session)
  int frames = 0;
  int scenesBought = 0, rungsBought = 0;
  int reliefTaps = 0;      // taps on a claimable relief button
  int noticesClosed = 0;   // gold-shortage notices the player closed
  int scenesLeftBroke = 0; // seas left for a shallower one when the gold no longer paid their lowest multiplier
  long long dailyGold = 0; // the day's login reward, claimed on the scene selection
  std::vector<Moment> moments;  // in the order they came; purchases before the play at minute 0
};

// Boots the game in this process and plays the session. Call once per process.
SessionResult playSession(const SessionSetup& setup);

// One line of text for a pipe, and back.
std::string encode(const SessionResult& r);
bool decode(const std::string& line, SessionResult* r);

}  // namespace economysim
