// The screen layouts read with the engine's reader: every member and selector the screens bind
// is there, of the right kind, with its picture found; the buttons call what they name; and each
// screen is drawn offscreen to build/screenshots/ for a look.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../render/RenderFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

enum class Kind { Sprite, Label, Menu, ImageButton };

bool isKind(Node* n, Kind k) {
  switch (k) {
    case Kind::Sprite: return dynamic_cast<engine::Sprite*>(n) != nullptr;
    case Kind::Label: return dynamic_cast<LabelTTF*>(n) != nullptr;
    case Kind::Menu: return dynamic_cast<engine::Menu*>(n) != nullptr;
    case Kind::ImageButton: return dynamic_cast<MenuItemImage*>(n) != nullptr;
  }
  // The switch returns for every enumerator, so this is reached only by a value outside the enum;
  // it gives the function a result on that path too.
  return false;
}

// What a screen expects of its layout: member names with their kinds, selector names.
struct ScreenLayout {
  const char* file;
  // The class name that SetUp registers the recorder's loader under, so the reader builds a
  // Recorder wherever the layout asks for that class.
  const char* loaderName;
  std::vector<std::pair<std::string, Kind>> members;
  std::vector<std::string> selectors;
};

// Stands in for the screen class: takes exactly the members and selectors that its screen
// binds, of the named kind, and records them and every press.
class Recorder : public Layer, public LayoutMemberAssigner, public LayoutSelectorResolver, public NodeLoaderListener {
 public:
  // Handed over through a static because `create` takes no arguments. It must be set before the
  // reader runs, and the table it points to must outlive the recorder, which keeps the pointer.
  static const ScreenLayout* pending;  // what the next create() expects
  static Recorder* create() {
    auto* r = createAndInit<Recorder>();
    if (r) r->layout = pending;
    return r;
  }
  // Accepts a node once per listed name. A wrong kind or a repeated name is refused and not
  // stored, so the member count stays short and `loadedWithAllMembers` shows it as well.
  bool onAssignLayoutMember(Ref* target, const std::string& name, Node* node) override {
    if (target != this || !layout) return false;
    for (const auto& m : layout->members)
      if (m.first == name) {
        if (!isKind(node, m.second) || members.count(name)) return false;
        members[name] = node;
        return true;
      }
    return false;
  }
  // An unlisted name gets an empty callback. For a listed one the callback holds a plain `this`,
  // so it must not be called after the recorder is gone.
  MenuCallback onResolveLayoutSelector(Ref* target, const std::string& name) override {
    if (target != this || !layout) return nullptr;
    for (const auto& s : layout->selectors)
      if (s == name) {
        resolved.insert(name);
        return [this, name](Ref* sender) {
          auto* n = dynamic_cast<Node*>(sender);
          // The tag tells apart buttons that share a selector, such as the map's stages; -1 is
          // stored when the sender is not a Node.
          presses.push_back({name, n ? n->getTag() : -1});
        };
      }
    return nullptr;
  }
  void onNodeLoaded(Node* node, NodeLoader*) override {
    // Comparing sizes is enough: only listed names enter the map, each once, and no table repeats
    // a name. The login table has nine entries, so nine stored members mean none is missing. The
    // result is taken at this moment, so members assigned later do not count.
    if (node == this) loadedWithAllMembers = layout && members.size() == layout->members.size();
  }

  const ScreenLayout* layout = nullptr;
  std::map<std::string, Node*> members;
  std::set<std::string> resolved;
  std::vector<std::pair<std::string, int>> presses;
  bool loadedWithAllMembers = false;
};
const ScreenLayout* Recorder::pending = nullptr;
class RecorderLoader : public NodeLoaderFor<Recorder> {};

const ScreenLayout kLogin{"LoginLayer.ccbi",
                        "LoginLayer",
                        {{"bg", Kind::Sprite},
                         {"startGame", Kind::ImageButton},
                         {"menu", Kind::Menu},
                         {"shadowEffects", Kind::Sprite},
                         {"aboutButton", Kind::ImageButton},
                         {"settingButton", Kind::ImageButton},
                         {"kefuButton", Kind::ImageButton},
                         {"goldPlate", Kind::Sprite},
                         {"pearlPlate", Kind::Sprite}},
                        {"startGamePressed", "aboutButtonPressed", "settingButtonPressed", "kefuButtonPressed"}};

// One selector serves many buttons here: every stage calls `stagePressed` and the other menu calls
// `menuPressed`, with the tag saying which button it was.
const ScreenLayout kMap{"MapLayer.ccbi",
                      "MapLayer",
                      {{"bg", Kind::Sprite},
                       {"shadowEffects", Kind::Sprite},
                       {"goldPlate", Kind::Sprite},
                       {"stageMenu", Kind::Menu},
                       {"menu", Kind::Menu},
                       {"backButton", Kind::ImageButton},
                       {"noticeButton", Kind::ImageButton},
                       {"settingButton", Kind::ImageButton},
                       {"packageButton", Kind::ImageButton}},
                      {"stagePressed", "menuPressed"}};

const ScreenLayout kMission{"MissonLayer.ccbi",
                          "MissonLayer",
                          {{"goldcount", Kind::Label},
                           {"fishcount", Kind::Label},
                           {"propertycount", Kind::Label},
                           {"timecount", Kind::Label},
                           {"menu", Kind::Menu},
                           {"menuItem", Kind::ImageButton},
                           {"sp_fish", Kind::Sprite},
                           {"sp_property", Kind::Sprite}},
                          {"getReward"}};

// Names are compared letter by letter with those in the layout file, so the unusual spellings here
// must stay in step with it; a tidied spelling would leave the member or selector unbound.
const ScreenLayout kMissionRow{"MissonTabelCell.ccbi",
                             "MissonTabelCell",
                             {{"itemmenu", Kind::Menu},
                              {"sp_stagepic", Kind::Sprite},
                              {"sp_fishpic", Kind::Sprite},
                              {"ttf_fishnumber", Kind::Label},
                              {"ttf_rewardgold", Kind::Label},
                              {"ttf_missiondes", Kind::Label},
                              {"missionlock", Kind::Sprite}},
                             {"missinItemClick"}};

// Full 800 by 480 screens only. The mission row is a 518 by 107 cell, so it would fail the size
// check made on these and has its own test and its own loader registration.
const ScreenLayout* const kScreens[] = {&kLogin, &kMap, &kMission};

// Visits a node before its children. A callback that returns early skips only that node, and its
// children are still visited. The callbacks passed here only inspect the tree; adding or removing
// nodes from one could disturb the loop over the children.
void walk(Node* n, const std::function<void(Node*)>& f) {
  f(n);
  for (Node* c : n->getChildren()) walk(c, f);
}

class ScreenLayoutsTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto* fu = FileUtils::getInstance();
    // Saved before the first assertion that can end SetUp early, because TearDown still runs then
    // and puts these paths back.
    savedPaths = fu->getSearchPaths();
    fu->setSearchPaths({SEABRISK_RESOURCES_DIR});
    // The sheets are loaded before any layout is read, so that pictures named as frames can be
    // found in the cache. A sheet that adds no frames stops the test here instead of showing up
    // later as a missing picture.
    for (const char* sheet : {"outsideMenu.plist", "publicMenu.plist", "mission.plist", "SceneSelect.plist"})
      ASSERT_GT(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet), 0) << sheet;
    library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    for (const ScreenLayout* s : kScreens) library->registerNodeLoader(s->loaderName, RecorderLoader::loader());
    library->registerNodeLoader(kMissionRow.loaderName, RecorderLoader::loader());
    reader = LayoutReader::create(library.get());
  }
  void TearDown() override {
    FileUtils::getInstance()->setSearchPaths(savedPaths);
    // The reader goes before the library it was created with, and both go before the base fixture
    // is taken down.
    reader = nullptr;
    library = nullptr;
    RenderTest::TearDown();
  }
  // Returns null when the file gives no root or the root is not a Recorder, so callers assert on
  // it with the reader's messages. `pending` is cleared afterwards: a recorder created outside
  // this call has no table and refuses everything.
  Recorder* read(const ScreenLayout& s) {
    Recorder::pending = &s;
    auto* r = dynamic_cast<Recorder*>(reader->readNodeGraphFromFile(s.file, nullptr, Size(800, 480)));
    Recorder::pending = nullptr;
    return r;
  }
  std::string log() const {
    std::string all;
    for (const auto& m : reader->messages()) all += m + "\n";
    return all;
  }
  // Press and release use the same touch id and the same point, which makes a plain tap with no
  // drag.
  void tapAt(Vec2 p) {
    auto* t = director->getTouchDispatcher();
    t->touchBegan(1, p);
    t->touchEnded(1, p);
  }

  std::vector<std::string> savedPaths;
  RefPtr<NodeLoaderLibrary> library;
  RefPtr<LayoutReader> reader;
};

TEST_F(ScreenLayoutsTest, EveryMemberAndSelectorIsBoundWithItsPicture) {
  for (const ScreenLayout* s : kScreens) {
    SCOPED_TRACE(s->file);
    Recorder* r = read(*s);
    ASSERT_NE(r, nullptr) << log();
    // Nothing logged: no unknown picture, no member nobody took, no selector left unresolved.
    EXPECT_TRUE(reader->messages().empty()) << log();
    EXPECT_EQ(r->getContentSize(), Size(800, 480));
    for (const auto& m : s->members) EXPECT_TRUE(r->members.count(m.first)) << "member " << m.first;
    for (const auto& sel : s->selectors) EXPECT_TRUE(r->resolved.count(sel)) << "selector " << sel;
    EXPECT_TRUE(r->loadedWithAllMembers);
    // Every visible picture was found and lies on the 800 by 480 screen.
    walk(r, [&](Node* n) {
      auto* sp = dynamic_cast<engine::Sprite*>(n);
      // Hidden sprites are left out, as are those whose direct parent is hidden. Hidden ancestors
      // further up are not looked at.
      if (!sp || !sp->isVisible() || !sp->getParent() || !sp->getParent()->isVisible()) return;
      EXPECT_NE(sp->getTexture(), nullptr);
      Rect box = sp->getBoundingBox();
      // The bounding box is in the parent's space, so the parent converts its corners. The
      // recorder is not in a scene here, so the result is in the layout's own coordinates. The
      // limits below allow one unit of overhang on each side.
      Vec2 lo = sp->getParent()->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
      Vec2 hi = sp->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
      EXPECT_GT(hi.x - lo.x, 0);
      EXPECT_GE(lo.x, -1);
      EXPECT_GE(lo.y, -1);
      EXPECT_LE(hi.x, 801);
      EXPECT_LE(hi.y, 481);
    });
  }
}

TEST_F(ScreenLayoutsTest, ButtonsCallTheirSelectorWithTheirTag) {
  // A null selector means that the tap must press nothing. A tag of -1 means that the tag is not
  // compared, as for the login buttons, which each have a selector of their own.
  struct Case { const ScreenLayout* screen; Vec2 at; const char* selector; int tag; } cases[] = {
      {&kLogin, {400, 142}, "startGamePressed", -1},    {&kLogin, {72, 40}, "aboutButtonPressed", -1},
      {&kLogin, {192, 40}, "settingButtonPressed", -1}, {&kLogin, {312, 40}, "kefuButtonPressed", -1},
      {&kMap, {140, 330}, "stagePressed", 1},           {&kMap, {660, 160}, "stagePressed", 10},
      {&kMap, {640, 457}, "menuPressed", 1},            {&kMap, {744, 457}, "menuPressed", 2},
      {&kMap, {752, 23}, "menuPressed", 9},             {&kMap, {46, 450}, "menuPressed", 10},
      {&kMission, {600, 76}, nullptr, -1},  // the hidden reward button takes no touch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen->file) + " " + (c.selector ? c.selector : "-") + " " + std::to_string(c.tag));
    // Each case reads a new recorder, so its press list holds this tap alone.
    Recorder* r = read(*c.screen);
    ASSERT_NE(r, nullptr) << log();
    scene->addChild(r);
    frames(1);
    tapAt(c.at);
    if (!c.selector) {
      EXPECT_TRUE(r->presses.empty());
      r->removeFromParent();
      continue;
    }
    // Exactly one press: none means the button is not at that point, and two would mean the tap
    // was taken twice.
    ASSERT_EQ(r->presses.size(), 1u);
    EXPECT_EQ(r->presses[0].first, c.selector);
    if (c.tag >= 0) {
      EXPECT_EQ(r->presses[0].second, c.tag);
    }
    // Takes the screen out before the next case, so that its buttons cannot receive the next tap.
    r->removeFromParent();
  }
}

TEST_F(ScreenLayoutsTest, TheMapHasTenStagesAndSevenMenuButtons) {
  Recorder* r = read(kMap);
  ASSERT_NE(r, nullptr) << log();
  auto tags = [](Node* menu) {
    std::set<int> t;
    for (Node* c : menu->getChildren()) t.insert(c->getTag());
    return t;
  };
  EXPECT_EQ(tags(r->members["stageMenu"]), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::set<int> menuTags = tags(r->members["menu"]);
  // A set drops repeats, so two buttons sharing a tag would leave six entries and fail.
  EXPECT_EQ(menuTags.size(), 7u);
  for (int t : {1, 2, 9, 10}) EXPECT_TRUE(menuTags.count(t)) << t;
}

TEST_F(ScreenLayoutsTest, TheMissionBoardKeepsTheTableAreaClear) {
  // The rows go at (141, 104), 518 by 271.6: nothing the layout shows may cover them.
  Recorder* r = read(kMission);
  ASSERT_NE(r, nullptr) << log();
  // Covers x from 141 to 659 and y from 104 to 375.6, the top edge that the rows are later stacked
  // down from.
  Rect table(141, 104, 518, 271.6f);
  walk(r, [&](Node* n) {
    // The root and the menus are containers, so their own boxes are not counted, but the items
    // inside a menu are still visited and checked.
    if (n == r || dynamic_cast<engine::Menu*>(n) || !n->isVisible() || n->getContentSize().width <= 0) return;
    EXPECT_FALSE(n->getBoundingBox().intersectsRect(table)) << "tag " << n->getTag();
  });
}

TEST_F(ScreenLayoutsTest, TheTitleStartButtonBreathes) {
  Recorder* r = read(kLogin);
  ASSERT_NE(r, nullptr) << log();
  scene->addChild(r);
  Node* start = r->members["startGame"];
  ASSERT_NE(start, nullptr);
  // The test starts no sequence itself, so reading the layout must already have set this one
  // running.
  EXPECT_EQ(reader->getAnimationManager()->getRunningSequenceName(), "breathe");
  frames(20);  // 0.8 s: the top of the breath
  EXPECT_GT(start->getScale(), 1.03f);
  // With the 20 frames before, this makes 80 frames or 3.2 s. A sequence that played once and
  // stopped would no longer be reported as running.
  frames(60);  // it keeps going round
  EXPECT_EQ(reader->getAnimationManager()->getRunningSequenceName(), "breathe");
}

// What the screen classes add in code, so the pictures show the screen as the player sees it.
void dressLogin(Node* root) {
  if (auto* logo = engine::Sprite::create("background_logo.png")) {
    logo->setPosition(Vec2(400, 290));
    root->addChild(logo);
  }
  struct { const char* text; float y; } counters[] = {{"12345", 444}, {"678", 402}};
  for (const auto& c : counters)
    if (auto* l = LabelAtlas::create(c.text, "Paotai_num.png", 13, 20, '0')) {
      // Anchored at the right edge, so the digits end at x 756 whatever their number: at 13 a
      // digit, "12345" starts at 691 and "678" at 717.
      l->setAnchorPoint(Vec2(1, 0.5f));
      l->setPosition(Vec2(756, c.y));
      root->addChild(l);
    }
  auto* version = LabelTTF::create("Version:1.0.0", "Helvetica", 15);
  // The wider the text, the further left it is placed: a width of 90 gives x 735, a width of 100
  // gives 725.
  version->setPosition(Vec2(800 - version->getContentSize().width + 25, version->getContentSize().height));
  root->addChild(version);
}

void dressMap(Node* root) {
  if (auto* gold = LabelAtlas::create("1234567", "map_usergoldfont.png", 10, 19, '0')) {
    gold->setPosition(Vec2(352, 22));
    root->addChild(gold);
  }
  if (auto* head = engine::Sprite::createWithSpriteFrameName("userPho_s_1.png")) {
    head->setScale(0.9f);
    // The anchor is the lower left corner, so scaling to 0.9 leaves that corner at (17, 0).
    head->setAnchorPoint(Vec2(0, 0));
    head->setPosition(Vec2(17, 0));
    root->addChild(head);
  }
}

// The panel, title and close button of the menu-layer base, and the rows of the table.
void dressMission(Node* root) {
  // A frame that is not found is skipped, so the picture is still drawn without it. Negative z
  // puts the shadow, the panel and the row backgrounds, in that order, behind the layout's own
  // nodes at z 0.
  auto add = [&](engine::Sprite* s, Vec2 p, int z) {
    if (!s) return;
    s->setPosition(p);
    root->addChild(s, z);
  };
  add(engine::Sprite::createWithSpriteFrameName("BaseMenuShadow.png"), Vec2(400, 240), -3);
  add(engine::Sprite::createWithSpriteFrameName("BaseMenuBG.png"), Vec2(400, 240), -2);
  add(engine::Sprite::createWithSpriteFrameName("mission_title.png"), Vec2(400, 408), 1);
  add(engine::Sprite::createWithSpriteFrameName("Close.png"), Vec2(700, 440), 1);
  // Centres the backgrounds at y 322.1 and 215.1. Each row is 107 high, so the first spans 268.6
  // to 375.6 and the second lies directly below it.
  for (int i = 0; i < 2; ++i) add(engine::Sprite::createWithSpriteFrameName("mission_cell_bg.png"),
                                  Vec2(400, 375.6f - 53.5f - 107 * i), -1);
}

TEST_F(ScreenLayoutsTest, DrawsEachScreen) {
  // `painted` lists points that something must cover: a pixel still within 4 levels of the
  // fixture's background colour counts as not drawn.
  struct Case { const ScreenLayout* screen; void (*dress)(Node*); const char* png; std::vector<Vec2> painted; } cases[] = {
      {&kLogin, dressLogin, "layout_login.png", {{400, 142}, {72, 40}, {700, 444}, {10, 10}}},
      {&kMap, dressMap, "layout_map.png", {{140, 330}, {400, 470}, {752, 23}, {400, 240}}},
      {&kMission, dressMission, "layout_mission.png", {{400, 76}, {400, 300}, {150, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.png);
    Recorder* r = read(*c.screen);
    ASSERT_NE(r, nullptr) << log();
    c.dress(r);
    scene->addChild(r);
    frames(2);
    shot(c.png);
    for (Vec2 p : c.painted) {
      Color4B got = at(p.x, p.y);
      EXPECT_FALSE(rendertest::colorNear(got, rendertest::kBack, 4)) << "nothing drawn at " << p.x << "," << p.y;
    }
    r->removeFromParent();
  }
}

// A board row: every member and its selector bound, the row one button, the lock hidden until
// the code shows it, and everything inside the 518 by 107 cell.
TEST_F(ScreenLayoutsTest, TheMissionRowBindsItsMembersAndIsOneButton) {
  Recorder* row = read(kMissionRow);
  ASSERT_NE(row, nullptr) << log();
  EXPECT_TRUE(reader->messages().empty()) << log();
  EXPECT_TRUE(row->loadedWithAllMembers);
  EXPECT_TRUE(row->resolved.count("missinItemClick"));
  // The row keeps its own size although `read` passes 800 by 480 for it as for the screens.
  EXPECT_EQ(row->getContentSize(), Size(518, 107));
  EXPECT_FALSE(row->members["missionlock"]->isVisible());
  walk(row, [&](Node* n) {
    auto* sp = dynamic_cast<engine::Sprite*>(n);
    if (!sp || !sp->getTexture()) return;
    Rect box = sp->getBoundingBox();
    EXPECT_GE(box.getMinX(), -1);
    EXPECT_GE(box.getMinY(), -1);
    EXPECT_LE(box.getMaxX(), 519);
    EXPECT_LE(box.getMaxY(), 108);
  });

  // Two rows in the board's table area, as the board stacks them; a tap on either row's text
  // presses that row.
  Recorder* board = read(kMission);
  ASSERT_NE(board, nullptr) << log();
  dressMission(board);
  // Each row is a recorder with its own press list, which is how the tap below can be traced to
  // one of them.
  Recorder* rows[2] = {row, read(kMissionRow)};
  ASSERT_NE(rows[1], nullptr) << log();
  for (int i = 0; i < 2; ++i) {
    // Positions are the rows' lower edges: 268.6 for the first and 161.6 for the second, matching
    // the backgrounds that `dressMission` placed.
    rows[i]->setPosition(Vec2(141, 375.6f - 107 * (i + 1)));
    board->addChild(rows[i], 2);
  }
  dynamic_cast<LabelTTF*>(rows[1]->members["ttf_fishnumber"])->setString("已完成");
  // Only the second row shows its lock, so the picture has one row in each state.
  rows[1]->members["missionlock"]->setVisible(true);
  scene->addChild(board);
  frames(2);
  shot("layout_mission_rows.png");
  EXPECT_FALSE(rendertest::colorNear(at(141 + 62, 375.6f - 53.5f), rendertest::kBack, 4));
  // Lands at (441, 322.1), half way up the first row. The second row ends at 268.6 and must record
  // nothing.
  tapAt(Vec2(141 + 300, 375.6f - 53.5f));
  EXPECT_EQ(rows[0]->presses.size(), 1u);
  EXPECT_TRUE(rows[1]->presses.empty());
  // The rows are children of the board, so they leave the scene with it.
  board->removeFromParent();
}

}  // namespace
