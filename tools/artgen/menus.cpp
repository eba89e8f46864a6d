// Menus: loading and title screens, scene selection, panels, missions, unlock cards, daily
// reward, settings, guide, level names and the in-game frame's pictures.
#include <cmath>

#include "fish_looks.h"
#include "gen.h"

namespace artgen {

namespace {

// Draws the menu art with cairo and registers it under the names the game loads. registerMenus
// stores lambdas, and the worker threads in main.cpp call them later, possibly several at once and
// in no fixed order. For that reason each lambda captures by value, draws on a canvas it creates
// itself and hands that canvas back. Pictures go either into a sheet's frames or, through r.png,
// into files of their own. Positions are canvas pixels from the top left with y down, apart from
// the glyphs for round buttons, which use small units around the origin.
const RGB kBlue = hex(0x2A90F0);
const RGB kOrange = hex(0xF08A20);
const RGB kGreen = hex(0x30B860);
const RGB kRed = hex(0xE04040);

// Draws a title ribbon shaded from light to dark, with the text in the middle at half the banner's
// height, so a 50-high banner gets text of size 25. All colours except the text fill derive from
// base. The width is not adjusted to the text, so the caller must pass one that is wide enough.
CanvasPtr banner(int w, int h, const std::string& text, RGB base) {
  auto c = std::make_unique<Canvas>(w, h);
  cairo_t* cr = c->cr();
  cairo_new_path(cr);  // ribbon with notched ends
  cairo_move_to(cr, 2, 6);
  cairo_line_to(cr, w - 2, 6);
  // The point 16 in from the edge, against 2 for the corners, cuts a notch 14 deep; the left end
  // mirrors it.
  cairo_line_to(cr, w - 16, h / 2.0);
  cairo_line_to(cr, w - 2, h - 6);
  cairo_line_to(cr, 2, h - 6);
  cairo_line_to(cr, 16, h / 2.0);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, h - 6);
  addStop(g, 0, lighten(base, 0.35));
  addStop(g, 1, darken(base, 0.25));
  cairo_set_source(cr, g);
  // Keeps the path so that the stroke below outlines the same ribbon.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(base, 0.65));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  TextStyle st;
  st.size = h * 0.5;
  st.outline = darken(base, 0.7);
  st.outlineWidth = 2.5;
  st.fill2 = {1, 0.92, 0.6};
  drawText(cr, text, w / 2.0, h / 2.0, st);
  return c;
}

// Scene icons and their overlays share one card: 154 by 160, so that four sit in a 650-wide
// row 165 apart and two rows fill the 332-high list.
constexpr int kIcoW = 154, kIcoH = 160;
// Only adds the card's outline to the path; the caller clips, fills or strokes it. The scene icon
// and its plus, lock and progress pictures all use it, so an overlay drawn at the same place
// covers the card exactly. A change here moves them together.
void icoCard(cairo_t* cr) { roundRect(cr, 4, 5, kIcoW - 8, kIcoH - 10, 18); }

// scene runs from 1 to kSceneCount, as it indexes the name table with scene - 1. The sea is
// painted through the card as a clip, and the frame and texts follow after the restore so that
// they are not cut off.
CanvasPtr sceneIcon(int scene) {
  auto c = std::make_unique<Canvas>(kIcoW, kIcoH);
  cairo_t* cr = c->cr();
  auto sea = seaPicture(scene, 0);
  cairo_save(cr);
  icoCard(cr);
  cairo_clip(cr);
  // Scales the sea to the card's height: 150 / 480 = 0.3125, which makes it 250 wide. Shifting it
  // by 77 - 125 = -48 centres it, so the card shows roughly columns 166 to 634 of the 800 and the
  // sides are cropped.
  const double k = (kIcoH - 10) / 480.0;
  cairo_translate(cr, kIcoW / 2.0 - 400 * k, 5);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, sea->surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // cairo_clip used up the first outline, so it is added again for the frame.
  icoCard(cr);
  setRGB(cr, hex(0xFFD050));
  cairo_set_line_width(cr, 5);
  // The path is kept and stroked twice, 5 wide in yellow and then 2 wide in brown, which leaves
  // 1.5 of yellow on either side of the brown line.
  cairo_stroke_preserve(cr);
  setRGB(cr, hex(0x7A4A00));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  static const char* names[kSceneCount] = {"珊瑚礁", "海藻林", "沉船湾", "热带泻湖", "冰海", "火山口", "深海沟", "珍珠宫", "风暴海", "龙宫"};
  TextStyle st;
  st.size = 22;
  st.outline = hex(0x0A2A5A);
  st.outlineWidth = 3;
  st.fill2 = hex(0xFFE070);
  drawText(cr, names[scene - 1], kIcoW / 2.0, kIcoH - 28, st);
  // Copies the name's style so that the number differs from it in size alone.
  TextStyle num = st;
  num.size = 18;
  drawText(cr, fmt("%d", scene), 24, 25, num);
  return c;
}

// Saves the small pictures from handling a canvas themselves: fn gets a context in plain pixels,
// and the finished canvas is returned. fn runs before this returns and is not kept.
CanvasPtr plainIcon(int w, int h, std::function<void(cairo_t*)> fn) {
  auto c = std::make_unique<Canvas>(w, h);
  fn(c->cr());
  return c;
}

// n runs from 1 to 17, matching the names table. Names above 10 switch to a golden fill with a
// brown outline, so 10 is still blue and 11 is the first golden one. All share an 84 by 30 canvas.
CanvasPtr levelName(int n) {
  static const char* names[17] = {"渔童", "渔夫", "水手", "舵手", "大副", "船长", "舰长", "提督", "海将",
                                  "海帅", "海王", "海皇", "海神", "龙王", "海圣", "海尊", "海主宰"};
  TextStyle st;
  st.size = 20;
  st.fill = {1, 1, 1};
  st.fill2 = n > 10 ? hex(0xFFB030) : hex(0xA0E0FF);
  st.outline = n > 10 ? hex(0x5A1A00) : hex(0x0A2A5A);
  st.outlineWidth = 2.5;
  return captionPicture(names[n - 1], st, 84, 30);
}

}  // namespace

// Each sheet is filled completely before the next one is requested, so a reference such as pub is
// not used after a later r.sheet call. Keep that order, or ask for the sheet again by its plist
// name, when adding frames further down.
void registerMenus(Registry& r) {
  // loading and title screens (read as files)
  r.png("SceneSelect_bg.png", [] {
    auto c = std::make_unique<Canvas>(800, 480);
    auto sea = seaPicture(4, 1);
    cairo_set_source_surface(c->cr(), sea->surface(), 0, 0);
    cairo_paint(c->cr());
    return c;
  });
  r.png("background_logo.png", [] {
    auto c = std::make_unique<Canvas>(420, 170);
    cairo_t* cr = c->cr();
    // The glow is painted before the text so that it lies behind the letters.
    radialGlow(cr, 210, 85, 200, hex(0x80E0FF), 0.5);
    TextStyle st;
    st.size = 84;
    st.fill = hex(0xFFF8B0);
    st.fill2 = hex(0xFF9A10);
    st.outline = hex(0x0A2A6A);
    st.outlineWidth = 6;
    drawText(cr, "海捕乐", 210, 78, st);
    TextStyle sub;
    sub.size = 24;
    sub.outline = hex(0x0A2A6A);
    drawText(cr, "SEABRISK", 210, 145, sub);
    return c;
  });
  r.png("VeyraLogo.png", [] {
    // the partner's splash fills the window: it is placed by its lower-left corner at the origin
    auto c = std::make_unique<Canvas>(800, 480);
    cairo_t* cr = c->cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 480);
    addStop(g, 0, hex(0x0A2A5A));
    addStop(g, 1, hex(0x03101F));
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    radialGlow(cr, 400, 230, 260, hex(0x3AA0E0), 0.35);
    // a wave mark over the name
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRGB(cr, hex(0xA0E8FF));
    cairo_move_to(cr, 300, 200);
    // The two curves meet at (400, 190). The control points on either side, (380, 150) and (420,
    // 230), lie on one line through it, so the wave passes the join without a corner.
    cairo_curve_to(cr, 340, 150, 380, 150, 400, 190);
    cairo_curve_to(cr, 420, 230, 460, 230, 500, 180);
    cairo_stroke(cr);
    TextStyle st;
    st.size = 48;
    st.fill = hex(0xFFFFFF);
    st.fill2 = hex(0xA0E8FF);
    st.outline = hex(0x0A2A5A);
    st.outlineWidth = 4;
    drawText(cr, "海捕乐工作室", 400, 265, st);
    TextStyle sub;
    sub.size = 20;
    sub.fill = hex(0xA0E8FF);
    sub.fill2 = hex(0xA0E8FF);
    drawText(cr, "VEYRA GAMES", 400, 320, sub);
    return c;
  });
  // The loop variable is captured by value, since the drawing runs long after this loop has ended.
  for (int i = 1; i <= 18; ++i)
    r.png(fmt("ShadowEffects%d.png", i), [i] {
      // caustic light drifting over the screen, 18 frames of one loop
      auto c = std::make_unique<Canvas>(800, 480);
      cairo_t* cr = c->cr();
      // The fixed seed gives each frame the same 70 strokes, and only t moves them. Another seed
      // per frame would make the light jump about instead of drift.
      Rng rng(4242);
      // t runs from 0 to 17/18 and does not reach 1, because a frame at 1 would equal the first
      // and make the loop pause there.
      double t = (i - 1) / 18.0;
      cairo_set_line_width(cr, 3);
      for (int k = 0; k < 70; ++k) {
        // The values are drawn in this order for each stroke, so adding or moving a call to rng
        // changes the whole pattern in all 18 frames.
        double x = rng.range(0, 800), y = rng.range(0, 480), w = rng.range(30, 80), ph = rng.range(0, 6.28);
        // Each stroke sways by up to 12 across and 6 down with its own phase ph, so they do not
        // all move together.
        double dx = 12 * std::sin(t * 2 * M_PI + ph), dy = 6 * std::cos(t * 2 * M_PI + ph);
        cairo_new_path(cr);
        cairo_move_to(cr, x + dx, y + dy);
        // The start shifts by +dx, +dy and the end by -dx, -dy, so a stroke stretches and shrinks
        // as it sways.
        cairo_curve_to(cr, x + w * 0.3 + dx, y - 10 + dy, x + w * 0.7 - dx, y + 10 - dy, x + w - dx, y - dy);
        // The opacity swings between 0.04 and 0.16 with the same phase.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.10 + 0.06 * std::sin(t * 2 * M_PI + ph));
        cairo_stroke(cr);
      }
      return c;
    });
  r.png("loadingPro_Bg.png", [] {
    auto c = std::make_unique<Canvas>(420, 30);
    roundRect(c->cr(), 1, 1, 418, 28, 14);
    setRGB(c->cr(), hex(0x0A2A4A), 0.85);
    cairo_fill_preserve(c->cr());
    setRGB(c->cr(), hex(0xA0D8FF));
    cairo_set_line_width(c->cr(), 2);
    cairo_stroke(c->cr());
    return c;
  });
  r.png("loadingPro_Pro.png", [] {
    auto c = std::make_unique<Canvas>(420, 30);
    // The canvas has the size of loadingPro_Bg.png, with the bar inset by 4 against the trough's
    // 1. Laid over each other at the same place, the bar sits inside the trough's border.
    glossyPlate(c->cr(), 4, 4, 412, 22, 11, hex(0x40D0FF), 1.5);
    return c;
  });

  // shared widgets
  SheetSpec& pub = r.sheet("publicMenu.plist", "publicMenu.png");
  pub.frames.push_back({"BaseMenuShadow.png", [] {
    auto c = std::make_unique<Canvas>(64, 64);
    // One flat colour over the whole tile, so it can be stretched to any size without a visible
    // seam.
    cairo_set_source_rgba(c->cr(), 0, 0, 0.05, 0.6);
    cairo_paint(c->cr());
    return c;
  }});
  pub.frames.push_back({"BaseMenuBG.png", [] { return warmPanel(600, 400); }});
  pub.frames.push_back({"dialog_bg.png", [] { return warmPanel(420, 260); }});
  // The cross runs from -0.6 to 0.6 with a line width of 0.32, so it needs a context that is
  // already centred and scaled, unlike the pixel coordinates plainIcon uses. Both move_to calls
  // belong to one path, which a single stroke draws.
  auto closeIcon = [](cairo_t* cr) {
    cairo_move_to(cr, -0.6, -0.6); cairo_line_to(cr, 0.6, 0.6);
    cairo_move_to(cr, 0.6, -0.6); cairo_line_to(cr, -0.6, 0.6);
    cairo_set_line_width(cr, 0.32);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  };
  // The glyph is copied into the lambda, because the local closeIcon is gone when the drawing
  // runs. The two states use the same size and colour, so swapping them does not move the button.
  pub.frames.push_back({"Close.png", [closeIcon] { return roundIconButton(50, kRed, State::Normal, closeIcon); }});
  pub.frames.push_back({"ClosePressed.png", [closeIcon] { return roundIconButton(50, kRed, State::Pressed, closeIcon); }});
  pub.frames.push_back({"NumIndexSelect.png", [] { return plainIcon(18, 18, [](cairo_t* cr) {
    cairo_arc(cr, 9, 9, 7, 0, 2 * M_PI); setRGB(cr, hex(0xFFD040)); cairo_fill_preserve(cr);
    setRGB(cr, hex(0x7A4A00)); cairo_set_line_width(cr, 1.5); cairo_stroke(cr); }); }});
  pub.frames.push_back({"NumIndexUnselect.png", [] { return plainIcon(18, 18, [](cairo_t* cr) {
    cairo_arc(cr, 9, 9, 6, 0, 2 * M_PI); setRGB(cr, hex(0x9AB0C8), 0.8); cairo_fill_preserve(cr);
    setRGB(cr, hex(0x3A4A5A)); cairo_set_line_width(cr, 1.5); cairo_stroke(cr); }); }});
  pub.frames.push_back({"loadingKuang.png", [] {
    auto c = std::make_unique<Canvas>(220, 90);
    roundRect(c->cr(), 2, 2, 216, 86, 14);
    cairo_set_source_rgba(c->cr(), 0.02, 0.1, 0.2, 0.8);
    cairo_fill_preserve(c->cr());
    setRGB(c->cr(), hex(0x80C8FF));
    cairo_set_line_width(c->cr(), 2);
    cairo_stroke(c->cr());
    return c;
  }});
  pub.frames.push_back({"loadingActi.png", [] { return plainIcon(48, 48, [](cairo_t* cr) {
    // Twelve spokes, 30 degrees apart, go from an opacity of 0.15 at k = 0 to 1 at k = 11, which
    // reads as a fading tail. With its round cap a spoke ends 23 from the centre, inside the
    // 48-pixel square.
    for (int k = 0; k < 12; ++k) {
      double a = k * M_PI / 6;
      cairo_move_to(cr, 24 + 10 * std::cos(a), 24 + 10 * std::sin(a));
      cairo_line_to(cr, 24 + 21 * std::cos(a), 24 + 21 * std::sin(a));
      cairo_set_source_rgba(cr, 1, 1, 1, 0.15 + 0.85 * k / 11.0);
      cairo_set_line_width(cr, 4);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    } }); }});
  pub.frames.push_back({"shop_free_gold_title.png", [] { return banner(260, 50, "免费金币", kOrange); }});
  pub.frames.push_back({"shop_free_zhenzhu_title.png", [] { return banner(260, 50, "免费珍珠", hex(0xB060E0)); }});
  pub.frames.push_back({"label_setting.png", [] { return banner(220, 50, "设置", kBlue); }});
  pub.frames.push_back({"label_package.png", [] { return banner(220, 50, "背包", kBlue); }});
  pub.frames.push_back({"label_gonggao.png", [] { return banner(220, 50, "公告", kBlue); }});
  pub.frames.push_back({"label_bgMusic.png", [] { return caption("背景音乐", 22); }});
  pub.frames.push_back({"label_effMusic.png", [] { return caption("音效", 22); }});
  pub.frames.push_back({"label_eff.png", [] { return caption("画面特效", 22); }});  // checked: full effects
  pub.frames.push_back({"AboutLabel.png", [] { return banner(220, 50, "关于", kBlue); }});
  pub.frames.push_back({"kefuLabel.png", [] { return banner(220, 50, "客服", kBlue); }});
  // customer service rows: QQ, WeChat, e-mail, phone; label, button, hint
  const char* kefu[4] = {"客服QQ：", "客服微信：", "客服邮箱：", "客服电话："};
  // Rows are numbered from 1 and the table from 0, hence kefu[i - 1]. Capturing kefu copies the
  // array of pointers, and the literals they point to live as long as the program. Row 4 is the
  // phone, so its button dials and is green, while the others copy to the clipboard.
  for (int i = 1; i <= 4; ++i) {
    pub.frames.push_back({fmt("kefuLabel_%d_1.png", i), [i, kefu] { return caption(kefu[i - 1], 22, {1, 1, 1}, hex(0xFFE070), hex(0x5A2A00)); }});
    pub.frames.push_back({fmt("kefuLabel_%d_2.png", i), [i] { return captionButton(100, 42, i == 4 ? "拨打" : "复制", i == 4 ? kGreen : kBlue, State::Normal, 20); }});
    pub.frames.push_back({fmt("kefuLabel_%d_3.png", i), [i] { return caption(i == 4 ? "点击拨打客服电话" : "点击复制到剪贴板", 16, hex(0xFFFFFF), hex(0xD8F0FF), hex(0x0A2A5A)); }});
  }
  pub.frames.push_back({"pro_bar.png", [] { return plainIcon(30, 30, [](cairo_t* cr) {
    cairo_arc(cr, 15, 15, 12, 0, 2 * M_PI); setRGB(cr, hex(0xFFF0C0)); cairo_fill_preserve(cr);
    setRGB(cr, hex(0x7A4A00)); cairo_set_line_width(cr, 2.5); cairo_stroke(cr); }); }});
  pub.frames.push_back({"setting_pro_bg.png", [] { return plainIcon(260, 20, [](cairo_t* cr) {
    roundRect(cr, 1, 1, 258, 18, 9); setRGB(cr, hex(0x5A3A1A), 0.8); cairo_fill(cr); }); }});
  pub.frames.push_back({"setting_pro_gress.png", [] { return plainIcon(260, 20, [](cairo_t* cr) {
    // Inset by 2 on a canvas of the same size as setting_pro_bg.png, so the filled part stays
    // inside the groove when both are drawn at one place.
    glossyPlate(cr, 2, 2, 256, 16, 8, hex(0x40C0FF), 1); }); }});
  pub.frames.push_back({"effCheck.png", [] { return plainIcon(40, 40, [](cairo_t* cr) {
    glossyPlate(cr, 2, 2, 36, 36, 8, kGreen, 2);
    cairo_move_to(cr, 10, 20); cairo_line_to(cr, 17, 28); cairo_line_to(cr, 30, 11);
    cairo_set_line_width(cr, 4.5); cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1); cairo_stroke(cr); }); }});
  pub.frames.push_back({"effUncheck.png", [] { return plainIcon(40, 40, [](cairo_t* cr) {
    glossyPlate(cr, 2, 2, 36, 36, 8, hex(0x9A9AA0), 2); }); }});
  pub.frames.push_back({"userPho_s_1.png", [] { return plainIcon(60, 60, [](cairo_t* cr) {
    glossyPlate(cr, 2, 2, 56, 56, 12, kBlue, 2.5);
    cairo_arc(cr, 30, 24, 10, 0, 2 * M_PI); setRGB(cr, hex(0xFFE0C0)); cairo_fill(cr);
    // Angles from M_PI to 2 * M_PI give the upper half of the disc, as y points down. Its top at
    // 52 - 18 = 34 meets the bottom of the head at 24 + 10 = 34.
    cairo_arc(cr, 30, 52, 18, M_PI, 2 * M_PI); setRGB(cr, hex(0xFFFFFF)); cairo_fill(cr); }); }});
  for (int n = 1; n <= 17; ++n) pub.frames.push_back({fmt("levelname_%d.png", n), [n] { return levelName(n); }});
  for (int d = 1; d <= 7; ++d)
    pub.frames.push_back({fmt("DailyReward%d.png", d), [d] {
      // The seventh day gets a stronger yellow panel than the other six.
      auto c = warmPanel(120, 130, d == 7 ? hex(0xFFD060) : hex(0xF8E0B0));
      cairo_t* cr = c->cr();
      TextStyle st;
      st.size = 20;
      st.outline = hex(0x6A2A00);
      st.outlineWidth = 2.5;
      st.fill2 = hex(0xFFE070);
      drawText(cr, fmt("第%d天", d), 60, 24, st);
      // Each coin sits 10 further right and 3 higher than the one before and is painted over it.
      // Day 3 shows coins at (40, 78), (50, 75) and (60, 72); from day 5 on the pile stays at
      // five.
      for (int k = 0; k < std::min(d, 5); ++k) drawCoin(cr, 40 + k * 10, 78 - k * 3, 18, 18, hex(0xF8C020), "");
      return c;
    }});
  pub.frames.push_back({"DailyRewardDone.png", [] {
    auto c = std::make_unique<Canvas>(100, 60);
    cairo_t* cr = c->cr();
    // Moves the origin to the middle of the canvas and then tilts by 0.3 radians, about 17 degrees
    // counterclockwise. The frame and the text are both placed around (0, 0), so they tilt
    // together like a rubber stamp.
    cairo_translate(cr, 50, 30);
    cairo_rotate(cr, -0.3);
    roundRect(cr, -44, -20, 88, 40, 8);
    setRGB(cr, kRed, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    TextStyle st;
    st.size = 24;
    st.fill = kRed;
    st.fill2 = kRed;
    st.outline = {1, 1, 1};
    st.outlineWidth = 1.5;
    st.shadow = false;
    drawText(cr, "已领取", 0, 0, st);
    return c;
  }});
  pub.frames.push_back({"DailyReward_Title.png", [] { return banner(300, 56, "每日登录奖励", kOrange); }});

  // missions
  SheetSpec& mis = r.sheet("mission.plist", "mission.png");
  mis.frames.push_back({"mission_title.png", [] { return banner(260, 56, "每日任务", kOrange); }});
  mis.frames.push_back({"mission_count_bg.png", [] { return plainIcon(34, 34, [](cairo_t* cr) {
    cairo_arc(cr, 17, 17, 15, 0, 2 * M_PI); setRGB(cr, kRed); cairo_fill_preserve(cr);
    setRGB(cr, {1, 1, 1}); cairo_set_line_width(cr, 2.5); cairo_stroke(cr); }); }});
  mis.frames.push_back({"mission_flag.png", [] { return plainIcon(40, 48, [](cairo_t* cr) {
    cairo_move_to(cr, 8, 4); cairo_line_to(cr, 8, 46); cairo_set_line_width(cr, 3); setRGB(cr, hex(0x6A4A2A)); cairo_stroke(cr);
    cairo_move_to(cr, 9, 5); cairo_curve_to(cr, 20, 0, 28, 14, 38, 8); cairo_line_to(cr, 38, 26);
    cairo_curve_to(cr, 28, 32, 20, 18, 9, 24); cairo_close_path(cr); setRGB(cr, kRed); cairo_fill_preserve(cr);
    setRGB(cr, hex(0x6A0A0A)); cairo_set_line_width(cr, 1.5); cairo_stroke(cr); }); }});
  addFrames(mis, "mission_finish_ani_%d.png", 1, 17, [](double t, int) {
    auto c = std::make_unique<Canvas>(300, 140);
    cairo_t* cr = c->cr();
    // The glow spreads with t from a radius of 56 at 0 to 140 at 1.
    radialGlow(cr, 150, 70, 140 * (0.4 + 0.6 * t), hex(0xFFE070), 0.7);
    TextStyle st;
    // The text swells from 40 to 46 at the halfway point and comes back to 40.
    st.size = 40 + 6 * std::sin(t * M_PI);
    st.fill = hex(0xFFFFC0);
    st.fill2 = hex(0xFF9A10);
    st.outline = hex(0x5A1A00);
    st.outlineWidth = 4;
    drawText(cr, "任务完成", 150, 70, st);
    for (int k = 0; k < 6; ++k) {
      // Six stars, 60 degrees apart, travel on an ellipse of 120 by 55 around the text. They turn
      // by 3 radians as t goes from 0 to 1, a little under half a circle, while their opacity
      // falls from 1 to 0.4.
      double a = k * M_PI / 3 + t * 3;
      star(cr, 150 + 120 * std::cos(a), 70 + 55 * std::sin(a), 4, 10, 3);
      setRGB(cr, {1, 1, 0.9}, 1 - t * 0.6);
      cairo_fill(cr);
    }
    return c;
  });
  addFrames(mis, "mission_gold%02d.png", 1, 5, [](double t, int) {
    auto c = std::make_unique<Canvas>(30, 30);
    // Shows a coin spinning about its upright axis by changing its half width alone: 13 at t = 0,
    // about 9.2 at t = 1/8 and 13 again at t = 0.5. fabs is needed because the cosine is negative
    // while the back faces the viewer.
    double sx = std::cos(t * 2 * M_PI);
    drawCoin(c->cr(), 15, 15, 13 * std::fabs(sx), 13, hex(0xF8C020), "");
    return c;
  });

  // scene selection
  SheetSpec& ss = r.sheet("SceneSelect.plist", "SceneSelect.pvr.ccz");
  // The two-digit number is part of the name, so scene 1 is sceneIco_01.png. The sheet's texture
  // name ends in .pvr.ccz, which makes buildSheet choose the compressed format over PNG.
  for (int s = 1; s <= kSceneCount; ++s) ss.frames.push_back({fmt("sceneIco_%02d.png", s), [s] { return sceneIcon(s); }});
  ss.frames.push_back({"sceneIco_plus.png", [] {
    auto c = std::make_unique<Canvas>(kIcoW, kIcoH);
    cairo_t* cr = c->cr();
    icoCard(cr);
    setRGB(cr, hex(0x0A3A6A), 0.6);
    // Keeps the card's outline for the dashed border that follows.
    cairo_fill_preserve(cr);
    double dash[2] = {10, 6};
    cairo_set_dash(cr, dash, 2, 0);
    setRGB(cr, hex(0xA0D8FF));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Switches the dashes off again; otherwise they would also break up the two bars of the plus
    // sign.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_move_to(cr, kIcoW / 2.0, kIcoH / 2.0 - 30); cairo_line_to(cr, kIcoW / 2.0, kIcoH / 2.0 + 30);
    cairo_move_to(cr, kIcoW / 2.0 - 30, kIcoH / 2.0); cairo_line_to(cr, kIcoW / 2.0 + 30, kIcoH / 2.0);
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return c;
  }});
  ss.frames.push_back({"SceneIco_lock.png", [] {
    auto c = std::make_unique<Canvas>(kIcoW, kIcoH);
    cairo_t* cr = c->cr();
    icoCard(cr);
    // Darkens the card's shape alone, so the icon underneath stays faintly visible and the area
    // outside the rounded corners is untouched.
    cairo_set_source_rgba(cr, 0, 0, 0.05, 0.55);
    cairo_fill(cr);
    drawPadlock(cr, kIcoW / 2.0, kIcoH / 2.0 - 8, 2.6);
    return c;
  }});
  ss.frames.push_back({"SceneSelectTimeBg.png", [] { return plainIcon(110, 28, [](cairo_t* cr) {
    roundRect(cr, 1, 1, 108, 26, 13); cairo_set_source_rgba(cr, 0.02, 0.08, 0.2, 0.8); cairo_fill_preserve(cr);
    setRGB(cr, hex(0xFFD050)); cairo_set_line_width(cr, 2); cairo_stroke(cr); }); }});
  ss.frames.push_back({"sceneIco_Progress.png", [] { return plainIcon(kIcoW, kIcoH, [](cairo_t* cr) {
    // Uses the same card outline as sceneIcon, so the blue tint covers an icon to its edges
    // without showing past the corners.
    icoCard(cr); cairo_set_source_rgba(cr, 0.1, 0.5, 1, 0.45); cairo_fill(cr); }); }});

  SheetSpec& out = r.sheet("outsideMenu.plist", "outsideMenu.png");
  // A chevron in the same small units as closeIcon. It is one path through three points, so the
  // round join shapes the tip and the round caps shape the ends.
  auto arrowBack = [](cairo_t* cr) {
    cairo_move_to(cr, 0.6, -0.7); cairo_line_to(cr, -0.5, 0); cairo_line_to(cr, 0.6, 0.7);
    cairo_set_line_width(cr, 0.3); cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); cairo_set_source_rgb(cr, 1, 1, 1); cairo_stroke(cr);
  };
  out.frames.push_back({"back_normal.png", [arrowBack] { return roundIconButton(60, kBlue, State::Normal, arrowBack); }});
  out.frames.push_back({"back_selected.png", [arrowBack] { return roundIconButton(60, kBlue, State::Pressed, arrowBack); }});
  out.frames.push_back({"SceneSelect_title.png", [] { return banner(300, 60, "选择场景", kBlue); }});
  struct Btn { const char* name; const char* text; RGB col; };
  const Btn btns[3] = {{"SceneTask", "每日任务", kOrange}, {"UnlockBullet", "解锁炮台", kGreen}, {"UnlockScene", "解锁场景", kBlue}};
  for (const auto& b : btns) {
    // The lambdas need a copy of their own, because btns is a local array that no longer exists
    // when they run.
    Btn bb = b;
    // Each button comes as a pair, the plain name for the normal state and the same name with _sel
    // for the pressed one, both in the same size.
    out.frames.push_back({fmt("%s.png", b.name), [bb] { return captionButton(130, 54, bb.text, bb.col, State::Normal, 22); }});
    out.frames.push_back({fmt("%s_sel.png", b.name), [bb] { return captionButton(130, 54, bb.text, bb.col, State::Pressed, 22); }});
  }
  // the unlock panels' cards: unlock.cpp
  out.frames.push_back({"SceneUnlock_Title.png", [] { return banner(280, 56, "解锁场景", kBlue); }});
  out.frames.push_back({"BulletUnlock_Title.png", [] { return banner(280, 56, "解锁炮台", kGreen); }});


  // A kit for the layout files of the screens: blank and captioned buttons, bars and cells.
  struct Named { const char* name; const char* text; RGB col; int w, h; };
  // Each row yields two frames, name.png and name_sel.png. The last two values are the width and
  // height in pixels; the names must stay unique within the sheet.
  const Named kit[] = {
      {"btn_blank_blue", "", kBlue, 160, 56},       {"btn_blank_orange", "", kOrange, 160, 56},
      {"btn_blank_green", "", kGreen, 160, 56},     {"btn_start", "开始游戏", kOrange, 240, 84},
      {"btn_about", "关于", kBlue, 110, 50},         {"btn_setting", "设置", kBlue, 110, 50},
      {"btn_kefu", "客服", kBlue, 110, 50},          {"map_btn_notice", "公告", kBlue, 96, 46},
      {"map_btn_setting", "设置", kBlue, 96, 46},    {"map_btn_mission", "任务", kOrange, 96, 46},
      {"map_btn_daily", "签到", kGreen, 96, 46},     {"map_btn_package", "背包", kBlue, 96, 46},
      {"map_btn_help", "帮助", kBlue, 96, 46},       {"map_btn_shop", "商城", kOrange, 96, 46},
      {"btn_get_reward", "领取", kOrange, 130, 50},  {"btn_unlock", "解锁", kGreen, 130, 50},
  };
  for (const auto& k : kit) {
    Named kk = k;
    // The text size follows the button's height: 84 gives about 35, and 46 gives about 19. The
    // width plays no part, so a longer text needs a wider row in the table.
    out.frames.push_back({fmt("%s.png", k.name), [kk] { return captionButton(kk.w, kk.h, kk.text, kk.col, State::Normal, kk.h * 0.42); }});
    out.frames.push_back({fmt("%s_sel.png", k.name), [kk] { return captionButton(kk.w, kk.h, kk.text, kk.col, State::Pressed, kk.h * 0.42); }});
  }
  out.frames.push_back({"map_top_bar.png", [] { return plainIcon(800, 46, [](cairo_t* cr) {
    // The plate is larger than the 800 by 46 canvas and starts outside it, so its left, right and
    // upper edges are cut off. What remains is a bar across the screen with its lower edge at y =
    // 44.
    glossyPlate(cr, -10, -12, 820, 56, 14, hex(0x1E4E8A), 3); }); }});
  out.frames.push_back({"counter_bg.png", [] { return plainIcon(170, 34, [](cairo_t* cr) {
    roundRect(cr, 1, 1, 168, 32, 16); setRGB(cr, hex(0x0A1E3A), 0.85); cairo_fill_preserve(cr);
    setRGB(cr, hex(0xFFD050)); cairo_set_line_width(cr, 2); cairo_stroke(cr);
    drawCoin(cr, 17, 17, 12, 12, hex(0xF8C020), ""); }); }});
  // Has the same size and body as counter_bg.png, with a pearl and a violet rim in place of the
  // coin and the golden one.
  out.frames.push_back({"pearl_counter_bg.png", [] { return plainIcon(170, 34, [](cairo_t* cr) {
    roundRect(cr, 1, 1, 168, 32, 16); setRGB(cr, hex(0x0A1E3A), 0.85); cairo_fill_preserve(cr);
    setRGB(cr, hex(0xE0B0FF)); cairo_set_line_width(cr, 2); cairo_stroke(cr);
    drawPearl(cr, 17, 17, 11); }); }});
  out.frames.push_back({"mission_cell_bg.png", [] { return warmPanel(518, 107, hex(0xFFE8C0)); }});
  out.frames.push_back({"panel_inner_bg.png", [] { return plainIcon(480, 260, [](cairo_t* cr) {
    roundRect(cr, 2, 2, 476, 256, 14); setRGB(cr, hex(0x7A4A20), 0.18); cairo_fill_preserve(cr);
    setRGB(cr, hex(0x9A6A30), 0.6); cairo_set_line_width(cr, 2); cairo_stroke(cr); }); }});
  r.png("title_bg.png", [] {
    // the title: a bright lagoon with a school of the game's fish crossing it
    auto c = std::make_unique<Canvas>(800, 480);
    cairo_t* cr = c->cr();
    auto sea = seaPicture(1, 1);
    cairo_set_source_surface(cr, sea->surface(), 0, 0);
    cairo_paint(cr);
    // Coordinates here are canvas pixels with y down, not the game's y up as in the play still of
    // main.cpp. s is the scale, and rot is in degrees clockwise, so negative values turn a fish
    // counterclockwise.
    struct P { int art; double x, y, s, rot; };
    const P school[] = {{22, 130, 330, 0.8, -12}, {16, 640, 360, 0.8, 8}, {1, 300, 120, 0.9, 5}, {2, 360, 95, 0.9, -5},
                        {4, 420, 125, 0.9, 10}, {12, 690, 180, 0.7, -15}, {7, 100, 150, 0.9, 20}, {26, 560, 270, 0.55, 0}};
    for (auto& f : school) {
      auto pic = fishFrame(f.art, 1);
      cairo_save(cr);
      cairo_translate(cr, f.x, f.y);
      cairo_rotate(cr, f.rot * M_PI / 180);
      cairo_scale(cr, f.s, f.s);
      // Offsetting by half the picture's size puts its middle on the point set above, so the turn
      // and the scale act about the fish's centre.
      cairo_set_source_surface(cr, pic->surface(), -pic->w() / 2.0, -pic->h() / 2.0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    return c;
  });

  // in-game frame
  SheetSpec& in = r.sheet("insideMenu.plist", "insideMenu.png");
  const char* tipLeft[3] = {"深海霸主", "黄金巨兽", "传说BOSS"};
  // The array tipLeft is copied into each lambda along with k. The third caption is shaded violet,
  // the first two orange.
  for (int k = 0; k <= 2; ++k)
    in.frames.push_back({fmt("boss_tip_left_%d.png", k), [k, tipLeft] {
      return caption(tipLeft[k], 30, {1, 1, 0.8}, k == 2 ? hex(0xD070FF) : hex(0xFFA020), hex(0x4A0A00));
    }});
  in.frames.push_back({"boss_tip_right_0.png", [] { return caption("倍", 30, {1, 1, 0.8}, hex(0xFFA020), hex(0x4A0A00)); }});
  in.frames.push_back({"boss_tip_right_1.png", [] { return caption("至", 18, {1, 1, 0.8}, hex(0xFFA020), hex(0x4A0A00)); }});
  in.frames.push_back({"fishschooliscome.png", [] { return banner(360, 70, "鱼潮来袭！", hex(0x1A70D0)); }});
  in.frames.push_back({"brokeBonusBG.png", [] { return warmPanel(600, 130, hex(0xFFE8B0)); }});
  in.frames.push_back({"add_lowgold_zhi.png", [] {
    // centred on the 360 by 130 notice; the two numbers sit at (270, 85) and (201, 45), y up
    auto c = std::make_unique<Canvas>(360, 130);
    TextStyle st;
    st.size = 22;
    st.outline = hex(0x5A2A00);
    st.outlineWidth = 2.5;
    st.fill2 = hex(0xFFE070);
    // The canvas is 130 high, so the numbers' y-up heights 85 and 45 are 45 and 85 in canvas
    // terms. The texts therefore use these two lines and leave a gap around x = 270 on the upper
    // line and x = 201 on the lower; moving a text means checking it against its number.
    drawText(c->cr(), "获得救济金", 160, 45, st);
    drawText(c->cr(), "金币", 330, 45, st);
    TextStyle sm = st;
    sm.size = 18;
    drawText(c->cr(), "下次可领", 120, 85, sm);
    drawText(c->cr(), "金币", 262, 85, sm);
    return c;
  }});
  in.frames.push_back({"lowgold_get.png", [] { return captionButton(110, 44, "领取救济", kOrange, State::Normal, 20); }});
  // The grey picture has the same size as the orange lowgold_get.png, so one can take the other's
  // place without moving anything.
  in.frames.push_back({"lowgold_time.png", [] { return captionButton(110, 44, "救济金", hex(0x8A8A90), State::Normal, 20); }});

  SheetSpec& lv = r.sheet("levelup.plist", "levelup.png");
  addFrames(lv, "levelup_%d.png", 1, 10, [](double t, int) {
    auto c = std::make_unique<Canvas>(320, 160);
    cairo_t* cr = c->cr();
    // As t grows the glow widens from a radius of 45 to 150 and fades from 0.96 to 0.16.
    radialGlow(cr, 160, 80, 150 * (0.3 + 0.7 * t), hex(0xFFE870), 0.8 * (1.2 - t));
    for (int k = 0; k < 12; ++k) {
      double a = k * M_PI / 6 + t;
      cairo_move_to(cr, 160, 80);
      // Each ray is a thin triangle from the centre, 0.12 radians wide, whose length grows with t.
      // At t = 1 it reaches the ellipse that touches all four edges of the canvas. Adding t to the
      // angle turns the rays slowly as they grow.
      cairo_line_to(cr, 160 + 160 * t * std::cos(a - 0.06), 80 + 80 * t * std::sin(a - 0.06));
      cairo_line_to(cr, 160 + 160 * t * std::cos(a + 0.06), 80 + 80 * t * std::sin(a + 0.06));
      cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 0.8, 0.6);
    // All twelve rays are in one path and are filled once, so their translucent tips do not add up
    // to a brighter spot where they meet in the centre.
    cairo_fill(cr);
    TextStyle st;
    // The text grows from 20 to its full 40 by the middle of the animation and then holds that
    // size while the rays go on growing.
    st.size = 40 * (0.5 + 0.5 * std::min(1.0, t * 2));
    st.fill = hex(0xFFFFC0);
    st.fill2 = hex(0xFF9A10);
    st.outline = hex(0x5A1A00);
    st.outlineWidth = 4;
    drawText(cr, "升级啦", 160, 80, st);
    return c;
  });
  lv.frames.push_back({"levelup_kuang.png", [] {
    auto c = warmPanel(300, 100, hex(0xFFE8B0));
    TextStyle st;
    st.size = 20;
    st.outline = hex(0x5A2A00);
    st.outlineWidth = 2;
    st.fill2 = hex(0xFFE070);
    // the numbers go at (width - 125, height - 30) and (width - 125, height - 55), y up
    drawText(c->cr(), "金币奖励", 100, 30, st);
    // On the 300 by 100 panel the numbers go at (175, 70) and (175, 45) with y up, which is 30 and
    // 55 in canvas terms. Each caption and its icon use the same height as their number, so the
    // rows stay level.
    drawText(c->cr(), "珍珠奖励", 100, 55, st);
    drawCoin(c->cr(), 35, 30, 10, 10, hex(0xF8C020), "");
    drawPearl(c->cr(), 35, 55, 9);
    return c;
  }});

  // digit strips and number fonts the menus read as files
  r.png("levelup_num.png", [] { return digitAtlas(18, 22, "0123456789", hex(0xFFFFA0), hex(0xFFA010), hex(0x5A2A00)); });
  // the relief countdown sits on the sea: light digits in a heavy dark outline
  r.png("lowgold_num.png", [] { return digitAtlas(14, 21, "0123456789:", hex(0xFFFFC0), hex(0xFFD040), hex(0x2A1400)); });
  // The string passed to digitAtlas lists the characters to draw. The three colours follow the
  // same light to dark scheme as the captions, with the last one the darkest.
  r.png("boss_tip_num.png", [] { return digitAtlas(20, 25, "0123456789", hex(0xFFFFC0), hex(0xFF9A10), hex(0x5A1A00)); });
  r.png("UnlockLevelNum.png", [] { return digitAtlas(13, 22, "0123456789", hex(0xFFFFFF), hex(0xA0E0FF), hex(0x0A2A5A)); });
  r.png("UnlockPearlNum.png", [] { return digitAtlas(12, 19, "0123456789", hex(0xFFFFFF), hex(0xF0C8FF), hex(0x3A0A5A)); });
  r.png("UnlockBeiPaoNum.png", [] { return digitAtlas(14, 27, "0123456789", hex(0xFFFFA0), hex(0xFFA010), hex(0x5A2A00)); });
  // The colon follows the 9 here as it does in the character table, where it has the code after
  // that of the digit 9. Counting from the code of 0 therefore gives it index 10, right behind the
  // ten digits.
  r.png("map_usergoldfont.png", [] { return digitAtlas(10, 19, "0123456789:", hex(0xFFFFA0), hex(0xFFB010), hex(0x4A2000)); });
  // The red and green strips share their measures and characters and differ only in colour, so a
  // label can switch between them without shifting its digits.
  r.png("column_label_red_label.png", [] { return digitAtlas(11, 18, "0123456789", hex(0xFFFFFF), hex(0xFFB0B0), hex(0x8A0A0A)); });
  r.png("column_label_greed_label.png", [] { return digitAtlas(11, 18, "0123456789", hex(0xFFFFFF), hex(0xB0FFB0), hex(0x0A5A1A)); });
  r.png("add_lowgold_num.png", [] { return digitAtlas(19, 23, "0123456789", hex(0xFFFFA0), hex(0xFFA010), hex(0x5A2A00)); });
}

}  // namespace artgen
