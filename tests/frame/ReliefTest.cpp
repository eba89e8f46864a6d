// Relief gold against a real server on 127.0.0.1: the check's answers set the button, the
// countdown runs to claimable, a claim pays its row, and failures never change gold.
#include <cmath>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/director/Director.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "widgets/CommonDialog.h"
#include "widgets/StrokeLabelTTF.h"

namespace {

// A missing node counts as hidden, so callers need no null check of their own.
bool shown(engine::Node* n) { return n && n->isVisible(); }

// One answer to the check and the button state it must lead to. The table lists the gold of each
// row, and the enabled flag is compared just where the button is shown.
struct CheckCase {
  const char* name;
  std::vector<int> table;
  std::string answer;
  bool button, enabled, countdown;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ReliefCheck : public FrameTest, public ::testing::WithParamInterface<CheckCase> {};

// Entering the frame sends the check and waits for its answer, so the table and the server's
// answers have to be set first. The expected list also proves that exactly one request went out
// and that it was unsigned.
TEST_P(ReliefCheck, AnswerSetsTheButton) {
  const CheckCase& c = GetParam();
  setReliefTable(c.table);
  answers(c.answer);
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->lowgold && f->lowGoldTime);
  EXPECT_EQ(seen(), std::vector<std::string>{"is_get_subsistence"});
  EXPECT_EQ(shown(f->lowgold), c.button);
  if (c.button) {
    EXPECT_EQ(f->lowgold->isEnabled(), c.enabled);
  }
  EXPECT_EQ(shown(f->lowGoldTime), c.countdown);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagOfflineNotice), nullptr);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagOfflineNote), nullptr) << "an answer is not offline";
  if (c.countdown) {
    // 25 frames of 0.04 s make one tick. Waiting goes from 65 to 64 and stays disabled, while
    // WaitingNoTime is at 0 after the tick and becomes claimable.
    frames(25);
    EXPECT_EQ(f->lowgold->isEnabled(), f->reliefSeconds == 0);
    EXPECT_EQ(f->lowGoldTime->getString(), Frame_Layer::formatCountdown(f->reliefSeconds));
  }
}

// The level counts the rows already claimed, so level 2 of a three-row table still has its third
// row to pay, while level 3 has none and hides the button. Status and level are accepted as
// strings or as numbers.
INSTANTIATE_TEST_SUITE_P(
    Frame, ReliefCheck,
    ::testing::Values(
        CheckCase{"StatusZero", {300, 500, 800}, R"({"status":"0","can_subistence_lev":"0"})", false, false, false},
        CheckCase{"ClaimableFirst", {300, 500, 800}, R"({"status":"1","can_subistence_lev":"0"})", true, true, false},
        CheckCase{"ClaimableAsNumbers", {300, 500, 800}, R"({"status":1,"can_subistence_lev":2})", true, true, false},
        CheckCase{"NoRowLeft", {300, 500, 800}, R"({"status":"1","can_subistence_lev":"3"})", false, false, false},
        CheckCase{"Waiting", {300, 500, 800}, R"({"status":"2","can_subistence_lev":"1","daojishi":65})", true, false, true},
        // a wait the server gives as 0 ends claimable after one tick, not stuck waiting
        CheckCase{"WaitingNoTime", {300, 500, 800}, R"({"status":"2","daojishi":0})", true, false, true},
        CheckCase{"EmptyTable", {}, R"({"status":"1","can_subistence_lev":"0"})", false, false, false},
        CheckCase{"OtherStatus", {300, 500, 800}, R"({"status":"9","daojishi":65})", false, false, false},
        CheckCase{"NoStatusReadsAsZero", {300, 500, 800}, R"({"daojishi":65})", false, false, false},
        // levels from outside are bounded before the +1 and +2 row lookups
        CheckCase{"LevelAtIntLimit", {300, 500, 800}, R"({"status":"1","can_subistence_lev":"2147483647"})", false, false, false},
        CheckCase{"LevelAtIntLimitAsNumber", {300, 500, 800}, R"({"status":1,"can_subistence_lev":2147483647})", false, false, false},
        CheckCase{"LevelBeyondInt", {300, 500, 800}, R"({"status":"1","can_subistence_lev":"99999999999999999999"})", false, false, false},
        CheckCase{"NegativeLevelIsTheFirst", {300, 500, 800}, R"({"status":"1","can_subistence_lev":"-2147483648"})", true, true, false}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// 3725 s is 1 h, 2 min and 5 s. Hours are not wrapped at a day or cut to two digits: 360000 s
// gives 100:00:00.
TEST(ReliefCountdown, Format) {
  struct {
    int seconds;
    const char* text;
  } cases[] = {{3725, "01:02:05"}, {64, "00:01:04"}, {0, "00:00:00"}, {600, "00:10:00"}, {360000, "100:00:00"}};
  for (auto& c : cases) EXPECT_EQ(Frame_Layer::formatCountdown(c.seconds), c.text);
}

// Follows one wait from start to end at 25 frames a second. The check's answer is handled inside
// enterFrame, so the counting below starts from 65.
TEST_F(FrameTest, CountdownOf65RunsToClaimable) {
  setReliefTable({300, 500});
  answers(R"({"status":"2","can_subistence_lev":"1","daojishi":65})");
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->lowgold->isEnabled());
  frames(25);  // the first second
  EXPECT_EQ(f->lowGoldTime->getString(), "00:01:04");
  EXPECT_FALSE(f->lowgold->isEnabled());
  // Readable at 800 x 480: digits as tall as the button's caption, the whole time on screen.
  engine::Rect digits = f->lowGoldTime->getBoundingBox();
  EXPECT_GE(digits.size.height, 18.0f);
  EXPECT_LE(digits.getMaxX(), 400.0f);
  EXPECT_GT(digits.getMinX(), f->lowgold->getBoundingBox().getMaxX()) << "beside the button, not on it";
  shot("frame_relief_countdown.png");
  // 63 more seconds take 64 down to 1. The button must still be disabled here, since it opens at 0
  // and not a second early.
  frames(25 * 63);
  EXPECT_EQ(f->lowGoldTime->getString(), "00:00:01");
  EXPECT_FALSE(f->lowgold->isEnabled());
  EXPECT_TRUE(shown(f->lowGoldTime));
  frames(25);
  EXPECT_EQ(f->lowGoldTime->getString(), "00:00:00");
  EXPECT_TRUE(f->lowgold->isEnabled());
  EXPECT_FALSE(shown(f->lowGoldTime)) << "a claimable button shows no countdown";
  // Three further seconds: a tick that kept running would take reliefSeconds below 0 or bring the
  // countdown back.
  frames(75);  // the tick has stopped
  EXPECT_EQ(f->reliefSeconds, 0);
  EXPECT_TRUE(f->lowgold->isEnabled());
  EXPECT_FALSE(shown(f->lowGoldTime));
  shot("frame_relief_claimable.png");
}

// Two claims in a row through a three-row table. Each pays the row at the current level, moves the
// level up by one and starts a new wait of 600 s; the notice shows the gold paid under tag 1 and
// the next row's gold under tag 2.
TEST_F(FrameTest, ClaimsPayTheirRowsAndTheFirstAddsARampage) {
  setReliefTable({300, 500, 800});
  answers(R"({"status":"1","can_subistence_lev":"0"})", R"({"status":"1","daojishi":600})");
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->lowgold->isEnabled());
  const long long gold0 = user->getGold();
  const int free0 = user->getFreeBaozouCount();

  // The answer is handled while frames run, so the state between this call and settle is that of a
  // claim still under way.
  f->lowgoldgetling();
  EXPECT_FALSE(f->lowgold->isEnabled());  // disabled while the claim is out
  ASSERT_TRUE(settle());
  EXPECT_EQ(seen().back(), "get_subsistence_allowances+sign");
  EXPECT_EQ(user->getGold(), gold0 + 300);
  // The free rampage comes with the claim made at level 0; the one made at level 1 below must
  // leave the count alone.
  EXPECT_EQ(user->getFreeBaozouCount(), free0 + 1);
  EXPECT_EQ(f->reliefLevel, 1);
  EXPECT_FALSE(f->lowgold->isEnabled());
  EXPECT_TRUE(shown(f->lowGoldTime));
  auto* notice = f->getChildByTag(Frame_Layer::kTagReliefNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(dynamic_cast<engine::LabelAtlas*>(notice->getChildByTag(1))->getString(), "300");
  EXPECT_EQ(dynamic_cast<engine::LabelAtlas*>(notice->getChildByTag(2))->getString(), "500");
  frames(25);
  EXPECT_EQ(f->lowGoldTime->getString(), "00:09:59");
  shot("frame_relief_claimed.png");
  // With the 25 frames before, this makes 85 frames or 3.4 s, past the notice's time. It has to be
  // gone so that the notice found after the second claim is a new one.
  frames(60);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagReliefNotice), nullptr);  // gone after 3 s

  // Called directly while the button is disabled and the wait is running: the method itself does
  // not ask for either to be over. The total becomes 300 + 500 = 800.
  f->lowgoldgetling();  // the second claim: row 2, no rampage
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0 + 800);
  EXPECT_EQ(user->getFreeBaozouCount(), free0 + 1);
  EXPECT_EQ(f->reliefLevel, 2);
  notice = f->getChildByTag(Frame_Layer::kTagReliefNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(dynamic_cast<engine::LabelAtlas*>(notice->getChildByTag(2))->getString(), "800");
  frames(25);
  // Had the old countdown gone on, more than four seconds would be missing from the ten minutes by
  // now.
  EXPECT_EQ(f->lowGoldTime->getString(), "00:09:59");  // the wait started afresh
}

// One answer to a claim made at level 0. The requests field is the whole exchange since the frame
// was entered, so an extra or missing request fails the case.
struct ClaimCase {
  const char* name;
  std::vector<int> table;
  std::string claim;
  long long paid;
  bool button, countdown;
  std::vector<std::string> requests;
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class ReliefClaim : public FrameTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ReliefClaim, AnswerDecides) {
  const ClaimCase& c = GetParam();
  setReliefTable(c.table);
  answers(R"({"status":"1","can_subistence_lev":"0"})", c.claim);
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  const long long gold0 = user->getGold();
  const int free0 = user->getFreeBaozouCount();
  f->lowgoldgetling();
  // Waits until no request is left, which in StatusTwoChecksAgain includes the second check sent
  // in response to the claim.
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold() - gold0, c.paid);
  // Holds for the paid case too: a first claim whose answer leaves no further wait pays its gold
  // but adds no rampage, unlike the one answered with 600 s.
  EXPECT_EQ(user->getFreeBaozouCount(), free0);
  EXPECT_EQ(shown(f->lowgold), c.button);
  EXPECT_EQ(shown(f->lowGoldTime), c.countdown);
  EXPECT_EQ(seen(), c.requests);
  // The notice goes with a payment, so a claim that paid nothing must not show one.
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagReliefNotice) != nullptr, c.paid > 0);
}

// The usual exchange: the check goes unsigned, the claim signed.
const std::vector<std::string> kCheckClaim = {"is_get_subsistence", "get_subsistence_allowances+sign"};

// A wait in the answer counts just with status 1. The 30 s sent with status 2 or 0 start no
// countdown; after status 2 the repeated check decides, and it again says level 0 is claimable.
INSTANTIATE_TEST_SUITE_P(
    Frame, ReliefClaim,
    ::testing::Values(
        // paid, and no further relief: everything hides and the level starts over
        ClaimCase{"NoWaitHides", {300, 500}, R"({"status":"1","daojishi":0})", 300, false, false, kCheckClaim},
        // the server asks the check again, whose answer makes the button claimable
        ClaimCase{"StatusTwoChecksAgain", {300, 500}, R"({"status":"2","daojishi":30})", 0, true, false,
                  {"is_get_subsistence", "get_subsistence_allowances+sign", "is_get_subsistence"}},
        ClaimCase{"OtherStatusHides", {300, 500}, R"({"status":"0","daojishi":30})", 0, false, false, kCheckClaim}),
    [](const ::testing::TestParamInfo<ClaimCase>& i) { return std::string(i.param.name); });

TEST_F(FrameTest, ClaimWithoutARowPaysNothingAndKeepsTheButtonDisabled) {
  setReliefTable({300});
  answers(R"({"status":"1","can_subistence_lev":"0"})", R"({"status":"1","daojishi":600})");
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  // Set by hand after entering, because a check that answered level 1 for this one-row table would
  // have hidden the button. The claim now looks for a second row and finds none, so even an answer
  // of status 1 pays nothing.
  f->reliefLevel = 1;  // the server counted past the table
  const long long gold0 = user->getGold();
  f->lowgoldgetling();
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0);
  EXPECT_FALSE(f->lowgold->isEnabled());
}

TEST_F(FrameTest, FailedClaimAsksToGoOnlineAndGivesTheButtonBack) {
  setReliefTable({300, 500});
  answers(R"({"status":"1","can_subistence_lev":"0"})", "not json", 200);
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  const long long gold0 = user->getGold();
  // A body that cannot be read as JSON is a failure even with status 200. Both passes must end
  // alike: gold unchanged, a dialog on screen and the button enabled again, which also lets the
  // second pass claim.
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    answers(R"({"status":"1"})", "not json", status);
    f->lowgoldgetling();
    ASSERT_TRUE(settle());
    EXPECT_EQ(user->getGold(), gold0);
    EXPECT_TRUE(f->lowgold->isEnabled());
    CommonDialog* dialog = nullptr;
    // The dialog is added to the scene and not to the frame, so the search goes through the
    // scene's children.
    for (engine::Node* n : scene->getChildren())
      if (auto* d = dynamic_cast<CommonDialog*>(n)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // The text asks the player to go online and then claim.
    EXPECT_EQ(dialog->messageText, "请联网后领取");
    EXPECT_EQ(dialog->titleText, "");
    // Taken away so that the second pass cannot find the first pass's dialog and succeed without
    // one of its own.
    dialog->removeFromParent();
    frames(1);
  }
}

TEST_F(FrameTest, OfflineCheckShowsTheNoticeAndChangesNothing) {
  setReliefTable({300, 500});
  // Replaces the loopback address from SetUp with a port that refuses connections, so the check
  // fails without any answer. It must be set before enterFrame sends the request.
  Settings::getInstance()->setOverride("Server", "SERVER_URL",
                                       "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/");
  const long long gold0 = user->getGold();
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  auto* notice = f->getChildByTag(Frame_Layer::kTagOfflineNotice);
  ASSERT_NE(notice, nullptr);
  auto* text = dynamic_cast<engine::LabelTTF*>(notice->getChildByTag(1));
  ASSERT_NE(text, nullptr);
  // Says that the player is offline and cannot receive online rewards, and advises restarting the
  // game once connected.
  EXPECT_EQ(text->getString(),
            "您现在处于离线状态，无法领取在线奖励！\n\n联网后重新启动游戏，可获得最佳游戏体验。");
  EXPECT_FALSE(shown(f->lowgold));
  EXPECT_FALSE(shown(f->lowGoldTime));
  EXPECT_EQ(user->getGold(), gold0);
  frames(2);
  shot("frame_offline_notice.png");
  // With the two frames before the picture this is 78 frames, 3.12 s, by which time the passing
  // notice has removed itself.
  frames(76);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagOfflineNotice), nullptr);
  // What stays says why there is no relief, where its button would be.
  auto* note = dynamic_cast<StrokeLabelTTF*>(f->getChildByTag(Frame_Layer::kTagOfflineNote));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->getString(), Frame_Layer::kReliefOfflineText);
  // Drawn around its position by its own anchor (the node's box starts at the position).
  const engine::Size ns = note->getContentSize();
  const engine::Vec2 na = note->getStrokeAnchor();
  // Builds the box that is really drawn: with an anchor of 0.5, for example, it begins half the
  // width to the left of the position. A left edge below 0 would mean that the line is cut off by
  // the screen.
  const engine::Rect box(note->getPositionX() - ns.width * na.x, note->getPositionY() - ns.height * na.y, ns.width,
                         ns.height);
  EXPECT_TRUE(box.containsPoint(engine::Vec2(70, 355)) || std::abs(box.getMidY() - 355) < 1) << "where the button would be";
  EXPECT_GE(box.getMinX(), 0.0f);
  // Ten more seconds, well beyond the notice's life, tell the lasting line from the passing one.
  frames(250);
  EXPECT_NE(f->getChildByTag(Frame_Layer::kTagOfflineNote), nullptr) << "it lasts";
  shot("frame_offline_note.png");
}

// With no server set the check is not sent; the notice says so at the first play of a run,
// and the plays after it start without it (the lasting line where the relief would be stays).
TEST_F(FrameTest, WithNoServerTheOfflineNoticeShowsAtTheFirstPlayOnly) {
  setReliefTable({300, 500});
  Settings::getInstance()->setOverride("Server", "SERVER_URL", "");
  // Each pass builds a new Frame_Layer, so the memory of having shown the notice has to outlive
  // the layer.
  for (int play = 0; play < 3; ++play) {
    SCOPED_TRACE(play);
    Frame_Layer* f = enterFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagOfflineNotice) != nullptr, play == 0);
    EXPECT_NE(f->getChildByTag(Frame_Layer::kTagOfflineNote), nullptr) << "the lasting line says why in every play";
    EXPECT_TRUE(seen().empty()) << "nothing was sent";
    EXPECT_FALSE(shown(f->lowgold));
    // Takes this play's frame off the scene before the next one is entered, so the plays follow
    // one another instead of piling up.
    f->removeFromParent();
  }
}

}  // namespace
