// The real activity class in a JVM (-Xcheck:jni) as the phone runs it: made on its main
// thread, its GL view's surface created on the view's GL thread with a real EGL context (the
// stand-in's native helper, Mesa with no display), frames drawn with GLES 2 and read back,
// a two-finger touch, Back, pause and resume (a new context, nativeInit again), the end. And
// the copy of the game's files out of the assets.
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

#include "AndroidGlue.h"
#include "JvmHarness.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/TextureLoader.h"
#include "widgets/CommonDialog.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace fs = std::filesystem;
using namespace jvmtest;

namespace {

jobject g_activity = nullptr;

jobject callObject(jobject obj, const char* name, const char* sig) {
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(obj);
  jmethodID m = e->GetMethodID(c, name, sig);
  e->DeleteLocalRef(c);
  if (!m) return nullptr;
  jobject out = e->CallObjectMethod(obj, m);
  if (e->ExceptionCheck()) e->ExceptionDescribe(), e->ExceptionClear(), out = nullptr;
  return out;
}

bool callBool(jobject obj, const char* name, const char* sig, ...) {
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(obj);
  jmethodID m = e->GetMethodID(c, name, sig);
  e->DeleteLocalRef(c);
  if (!m) return false;
  va_list args;
  va_start(args, sig);
  jboolean out = e->CallBooleanMethodV(obj, m, args);
  va_end(args);
  if (e->ExceptionCheck()) e->ExceptionDescribe(), e->ExceptionClear(), out = JNI_FALSE;
  return out == JNI_TRUE;
}

void callVoid(jobject obj, const char* name) {
  JNIEnv* e = env();
  jclass c = e->GetObjectClass(obj);
  jmethodID m = e->GetMethodID(c, name, "()V");
  e->DeleteLocalRef(c);
  ASSERT_NE(m, nullptr) << name;
  e->CallVoidMethod(obj, m);
  ASSERT_FALSE(e->ExceptionCheck()) << name;
}

jobject view() { return callObject(g_activity, "view", "()Landroid/opengl/GLSurfaceView;"); }

bool drawFrames(int n, bool readBack) {
  jobject v = view();
  const bool ok = callBool(v, "drawFrames", "(IZ)Z", n, readBack ? JNI_TRUE : JNI_FALSE);
  env()->DeleteLocalRef(v);
  return ok;
}

void waitForGlThread() {
  jobject v = view();
  EXPECT_TRUE(callBool(v, "waitForGlThread", "()Z"));
  env()->DeleteLocalRef(v);
}

// The last frame read back on the GL thread, top row first.
std::vector<uint8_t> lastFrame() {
  jobject v = view();
  auto a = static_cast<jbyteArray>(callObject(v, "lastFrame", "()[B"));
  env()->DeleteLocalRef(v);
  std::vector<uint8_t> up, px;
  if (!a) return px;
  up.resize(size_t(env()->GetArrayLength(a)));
  env()->GetByteArrayRegion(a, 0, jsize(up.size()), reinterpret_cast<jbyte*>(up.data()));
  env()->DeleteLocalRef(a);
  const int w = 800, h = int(up.size() / (800 * 4));
  px.resize(up.size());
  for (int y = 0; y < h; ++y) std::copy_n(&up[size_t(h - 1 - y) * w * 4], size_t(w) * 4, &px[size_t(y) * w * 4]);
  return px;
}

// Not one colour: at least a tenth of a sample of pixels is far from the first one.
bool looksDrawn(const std::vector<uint8_t>& px) {
  if (px.size() != 800u * 480 * 4) return false;
  size_t varied = 0, n = 0;
  for (size_t i = 0; i < px.size(); i += 4 * 97, ++n) varied += std::abs(int(px[i + 2]) - int(px[2])) > 20;
  return varied > n / 10;
}

double shareOff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t off = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 16) {
        ++off;
        break;
      }
  return double(off) / double(a.size() / 4);
}

void keep(const char* name, const std::vector<uint8_t>& px) {
  const fs::path dir = fs::path(SEABRISK_RESOURCES_ROOT) / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!px.empty()) engine::savePng((dir / name).string(), px.data(), 800, int(px.size() / 3200));
}

// A touch event as the phone's view receives it.
void touch(int action, std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
  JNIEnv* e = env();
  jclass me = hostClass("android.view.MotionEvent");
  jmethodID obtain = e->GetStaticMethodID(me, "obtain", "(I[I[F[F)Landroid/view/MotionEvent;");
  jintArray ja = e->NewIntArray(jsize(ids.size()));
  e->SetIntArrayRegion(ja, 0, jsize(ids.size()), ids.data());
  jfloatArray jx = e->NewFloatArray(jsize(xs.size())), jy = e->NewFloatArray(jsize(ys.size()));
  e->SetFloatArrayRegion(jx, 0, jsize(xs.size()), xs.data());
  e->SetFloatArrayRegion(jy, 0, jsize(ys.size()), ys.data());
  jobject ev = e->CallStaticObjectMethod(me, obtain, action, ja, jx, jy);
  ASSERT_FALSE(e->ExceptionCheck());
  jobject v = view();
  EXPECT_TRUE(callBool(v, "dispatchTouchEvent", "(Landroid/view/MotionEvent;)Z", ev));
  for (jobject o : {jobject(ja), jobject(jx), jobject(jy), ev, v, jobject(me)}) e->DeleteLocalRef(o);
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The copy of the game's files: a small assets folder, and the files folder a phone keeps.
TEST(Assets, CopiedOnceAgainAfterANewVersionAndNeverHalf) {
  const fs::path root = fs::path(g_files) / "asset-test", assets = root / "apk", files = root / "files";
  fs::create_directories(assets / "Resources" / "sub");
  for (int i = 0; i < 6; ++i) std::ofstream(assets / "Resources" / ("f" + std::to_string(i) + ".txt")) << "v1 " << i;
  std::ofstream(assets / "Resources" / "sub" / "deep.txt") << "v1 deep";
  fs::create_directories(files);
  auto install = [&](const char* version, int failAfter) {
    JNIEnv* e = env();
    jclass c = hostClass("com.kestrane.hosttest.AssetCheck");
    jmethodID m = e->GetStaticMethodID(c, "install", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)Z");
    jstring a = e->NewStringUTF(assets.c_str()), f = e->NewStringUTF(files.c_str()), v = e->NewStringUTF(version);
    const bool ok = e->CallStaticBooleanMethod(c, m, a, f, v, failAfter) == JNI_TRUE;
    if (e->ExceptionCheck()) e->ExceptionDescribe(), e->ExceptionClear();
    for (jobject o : {jobject(a), jobject(f), jobject(v), jobject(c)}) e->DeleteLocalRef(o);
    return ok;
  };
  const fs::path game = files / "game";
  struct Step {
    const char* what;
    const char* version;
    int failAfter;
    bool ok;
    std::string marker;    // "" : no files/game at all
    std::string f0;        // what files/game/Resources/f0.txt then holds
  };
  const Step steps[] = {
      {"a first start cut short", "1 0.1", 3, false, "", ""},
      {"the next start copies it all", "1 0.1", -1, true, "1 0.1", "v1 0"},
      {"a start of the same version copies nothing", "1 0.1", -1, true, "1 0.1", "local"},
      {"a new version's copy cut short keeps the old files", "2 0.2", 4, false, "1 0.1", "local"},
      {"the next start of the new version copies again", "2 0.2", -1, true, "2 0.2", "v2 0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (std::string(s.what).find("new version's") != std::string::npos)
      for (int i = 0; i < 6; ++i) std::ofstream(assets / "Resources" / ("f" + std::to_string(i) + ".txt")) << "v2 " << i;
    EXPECT_EQ(install(s.version, s.failAfter), s.ok);
    if (s.marker.empty()) {
      EXPECT_FALSE(fs::exists(game));
    } else {
      EXPECT_EQ(slurp(game / "installed-version"), s.marker);
      EXPECT_EQ(slurp(game / "Resources" / "f0.txt"), s.f0);
      EXPECT_EQ(slurp(game / "Resources" / "sub" / "deep.txt"), "v1 deep");
    }
    // A local change tells whether the next same-version start copied.
    if (s.ok && s.f0 != "local") std::ofstream(game / "Resources" / "f0.txt") << "local";
  }
  EXPECT_FALSE(fs::exists(files / "game.partial")) << "a whole copy leaves no partial folder";
}

// The tests below share one activity, in order.
TEST(Activity, CreatedOnTheMainThreadWithItsGlView) {
  JNIEnv* e = env();
  jclass launcher = hostClass("com.kestrane.hosttest.Launcher");
  jmethodID create = e->GetStaticMethodID(launcher, "createRealActivity", "()Lcom/kestrane/tidewick/Seabrisk;");
  jobject a = e->CallStaticObjectMethod(launcher, create);
  ASSERT_FALSE(e->ExceptionCheck());
  ASSERT_NE(a, nullptr);
  g_activity = e->NewGlobalRef(a);
  e->DeleteLocalRef(a);
  e->DeleteLocalRef(launcher);
  EXPECT_EQ(androidglue::state().jniVersion, 0x00010004);
  EXPECT_EQ(androidglue::state().resourceRoot, g_files + "/game/");
  jobject v = view();
  EXPECT_NE(v, nullptr) << "no GL view";
  env()->DeleteLocalRef(v);
  EXPECT_EQ(GameApp::sharedApplication(), nullptr) << "no game before the surface";
}

TEST(Activity, TheSurfaceComesOnTheGlThreadAndTheGameDrawsWithGles2) {
  callVoid(g_activity, "resume");
  waitForGlThread();
  EXPECT_TRUE(callBool(g_activity, "assetsInstalled", "()Z"));
  EXPECT_TRUE(fs::exists(g_files + "/game/Resources")) << "the files came out of the assets";
  EXPECT_EQ(androidglue::state().surfaceCreations, 1);
  EXPECT_NE(androidglue::state().initThread, std::this_thread::get_id());
  ASSERT_NE(androidglue::renderer(), nullptr) << androidglue::state().rendererError;
  EXPECT_STREQ(androidglue::renderer()->backendName(), "gles2");
  ASSERT_NE(GameApp::sharedApplication(), nullptr);

  ASSERT_TRUE(drawFrames(100, true));
  EXPECT_EQ(androidglue::state().framesRun, 100);
  EXPECT_EQ(androidglue::state().renderThread, androidglue::state().initThread);
  // Read back (what it shows depends on the real clock: the first loading fades in).
  EXPECT_EQ(lastFrame().size(), 800u * 480 * 4);
  // On to the title (the first loading takes its time), read back through glReadPixels.
  for (int i = 0; i < 200 && SceneManager::getInstance()->getCurrentSceneType() != kTitleFade; ++i) {
    drawFrames(10, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kTitleFade);
  // The title comes in by a fade of 2.5 s on the real clock: frames paced as a phone's are.
  for (int i = 0; i < 80; ++i) {
    ASSERT_TRUE(drawFrames(1, i == 79));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  const std::vector<uint8_t> title = lastFrame();
  keep("android_title_gles2.png", title);
  EXPECT_TRUE(looksDrawn(title));
  // The sea is blue over most of the title's upper half.
  size_t blue = 0, n = 0;
  for (int y = 40; y < 200; y += 8)
    for (int x = 0; x < 800; x += 8, ++n) {
      const uint8_t* p = &title[(size_t(y) * 800 + x) * 4];
      blue += p[2] > p[0] + 40;
    }
  EXPECT_GT(blue, n / 2) << "no sea on the title";
  EXPECT_EQ(androidglue::state().framesWithGlErrors, 0);
}

TEST(Activity, EveryPointerOfATwoFingerTouchReachesTheGame) {
  const androidglue::State before = androidglue::state();
  constexpr int kPointerDown = 5, kPointerUp = 6, kShift = 8;
  touch(0, {0}, {700}, {300});                                     // the first finger
  touch(kPointerDown | 1 << kShift, {0, 7}, {700, 720}, {300, 320});  // the second, id 7
  touch(2, {0, 7}, {705, 725}, {305, 325});                        // both move
  touch(kPointerUp | 1 << kShift, {0, 7}, {705, 725}, {305, 325});  // the second lifts
  touch(1, {0}, {705}, {305});                                     // the first lifts
  touch(0, {2}, {710}, {310});
  touch(3, {2}, {710}, {310});  // a gesture the system took over
  waitForGlThread();
  const androidglue::State& s = androidglue::state();
  EXPECT_EQ(s.touchesBegan - before.touchesBegan, 3);
  EXPECT_EQ(s.touchesMoved - before.touchesMoved, 2);
  EXPECT_EQ(s.touchesEnded - before.touchesEnded, 2);
  EXPECT_EQ(s.touchesCancelled - before.touchesCancelled, 1);
  EXPECT_EQ(s.touchIdsSeen & 0x85, 0x85) << "ids 0, 2 and 7";
  drawFrames(2, false);
}

TEST(Activity, BackOpensTheQuitQuestion) {
  ASSERT_FALSE(CommonDialog::isShow);
  EXPECT_TRUE(callBool(g_activity, "keyDown", "(I)Z", 4));
  waitForGlThread();
  drawFrames(5, true);
  EXPECT_TRUE(CommonDialog::isShow) << "Back on the title asks whether to quit";
  keep("android_quit_question_gles2.png", lastFrame());
}

TEST(Activity, PauseAndResumeComeBackOnANewContext) {
  drawFrames(1, true);
  const std::vector<uint8_t> before = lastFrame();
  callVoid(g_activity, "pause");
  waitForGlThread();
  const int frames = androidglue::state().framesRun;
  drawFrames(3, false);
  EXPECT_EQ(androidglue::state().framesRun, frames) << "no frames without a surface";
  callVoid(g_activity, "resume");
  waitForGlThread();
  EXPECT_EQ(androidglue::state().surfaceCreations, 2);
  EXPECT_EQ(androidglue::state().contextsRestored, 1);
  ASSERT_TRUE(drawFrames(1, true));
  const std::vector<uint8_t> after = lastFrame();
  keep("android_after_resume_gles2.png", after);
  // Time moves on (the fish swim), but every picture is back: the frames are alike.
  EXPECT_LT(shareOff(before, after), 0.25);
  auto* gles = dynamic_cast<engine::Gles2Renderer*>(androidglue::renderer());
  ASSERT_NE(gles, nullptr);
  EXPECT_EQ(gles->staleBinds(), 0);
  EXPECT_GE(gles->contextGeneration(), 2);
  EXPECT_EQ(androidglue::state().framesWithGlErrors, 0);
}

TEST(Activity, DestroyEndsTheGame) {
  callVoid(g_activity, "pause");
  callVoid(g_activity, "destroy");
  EXPECT_EQ(GameApp::sharedApplication(), nullptr);
  EXPECT_EQ(androidglue::renderer(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SEABRISK_GL_CHECK", "1", 1);
  return runJvm({std::string("-Dseabrisk.egl=") + EGL_HELPER, std::string("-Dseabrisk.assets=") + SEABRISK_RESOURCES_ROOT},
                [] { return true; },
                [] {
                  if (g_activity) env()->DeleteGlobalRef(g_activity);
                  if (GameApp::sharedApplication()) androidglue::shutdown();
                });
}
