// The native library inside a real JVM with the JNI checker on. The host's classes come from
// an isolated URLClassLoader (as an app's loader behaves on a phone), the library is loaded by
// the host's own activity, and the tests drive it through the Java entry points.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include "AndroidGlue.h"
#include "JniEnv.h"
#include "JvmHarness.h"
#ifdef HAVE_EGL_CONTEXT
#include "EglContext.h"
#endif
#include "JniHostBridge.h"
#include "bridge/HostBridge.h"
#include "bridge/PlatformSupport.h"
#include "bridge/MyCCDevice.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Texture2D.h"
#include "widgets/ActivityIndicator.h"
#include "core/Analytics.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace {

using namespace jvmtest;

#ifdef HAVE_EGL_CONTEXT
// The surface's context, as the phone's view makes it current on the thread that calls the
// renderer's natives (here the VM's).
std::unique_ptr<eglctx::Context> g_surface;
#endif
// Stands for the view making a fresh surface. In a build without EGL it does nothing and the tests
// run on without a context. The ASSERT returns from this helper only, so a calling test goes on
// after the failure is recorded.
void newSurfaceContext() {
#ifdef HAVE_EGL_CONTEXT
  // The old context is gone before the new one is made, so what the engine had put in it is lost;
  // the second surface test needs that.
  g_surface.reset();
  std::string err;
  g_surface = eglctx::Context::create(800, 480, &err);
  ASSERT_TRUE(g_surface) << err;
#endif
}

// The frames run one after the other on the calling thread, so the frame counter can be compared
// as soon as this returns.
void renderFrames(int n) {
  for (int i = 0; i < n; ++i) callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeRender", "()V");
}

// The tests run in declaration order on the VM's own thread and share one application.
TEST(JvmHost, LoadingTheLibraryAnswersJni14AndKeepsTheHostLoader) {
  // The high half is the major version and the low half the minor: 0x00010004 is 1.4.
  EXPECT_EQ(androidglue::state().jniVersion, 0x00010004);
  EXPECT_TRUE(androidglue::state().hostLoaderCached);
  // The name is in JNI's form with slashes, not the dotted form that hostClass takes.
  EXPECT_EQ(Analytics::getInstance()->hostClass(), "com/kestrane/tidewick/Seabrisk");
  EXPECT_EQ(androidglue::state().resourceRoot, SEABRISK_RESOURCES_ROOT);
  // runJvm hands the folder over without a closing slash; the stored path must have one.
  EXPECT_EQ(androidglue::state().writablePath, g_files + "/");
  EXPECT_EQ(GameApp::sharedApplication(), nullptr) << "no application before the surface";
}

TEST(JvmHost, FirstSurfaceStartsTheOneApplication) {
  newSurfaceContext();
  // This has to be the first nativeInit of the process: later tests count surfaces and frames from
  // here.
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeInit", "(II)V", 800, 480);
  ASSERT_NE(GameApp::sharedApplication(), nullptr);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kFirstLoading);
  renderFrames(40);
  // An exact count: it fails too if a frame was run before this test, or if one call ran more than
  // one frame.
  EXPECT_EQ(androidglue::state().framesRun, 40);
  EXPECT_GT(engine::TextureCache::getInstance()->count(), 0u) << "the first loading loads pictures";
}

TEST(JvmHost, BridgeCallsReachTheJavaHost) {
  // The value comes from -Dseabrisk.version, set in main.
  EXPECT_EQ(PlatformSupport::getAppVersionName(), "9.8.7");
  const std::string id = PlatformSupport::getUniId();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(PlatformSupport::getUniId(), id) << "the same id on every call";
  EXPECT_EQ(PlatformSupport::getSkyChannel(), "official");
  EXPECT_TRUE(PlatformSupport::checkInternetConnection());

  // The host does these on its UI thread: they are seen once that thread has run them.
  auto uiDone = [] { callStaticVoid("android.app.Activity", "waitForUiThread", "()V"); };
  PlatformSupport::clipBoardCopy("客服QQ：800012345");
  uiDone();
  // The Chinese characters show that text survives the way into Java and, through staticText, the
  // way back.
  EXPECT_EQ(staticText("android.content.ClipboardManager", "lastText"), "客服QQ：800012345");
  EXPECT_EQ(staticText("android.content.ClipboardManager", "lastThread"), "the UI thread");
  PlatformSupport::phoneCallNumber("4008001234");
  uiDone();
  EXPECT_EQ(staticText("android.content.Intent", "lastStarted"), "android.intent.action.DIAL tel:4008001234");
  MyCCDevice::sharedDevice()->OpenUrlByBrowserView("https://download.example.org/seabrisk");
  uiDone();
  EXPECT_EQ(staticText("android.content.Intent", "lastStarted"),
            "android.intent.action.VIEW https://download.example.org/seabrisk");
  // There is no answer to compare; what counts is that no Java exception stays pending, since most
  // JNI calls are not allowed while one is.
  PlatformSupport::closeGonggao();
  EXPECT_FALSE(env()->ExceptionCheck());
}

struct BrokenHostCase {
  const char* what;
  const char* cls;  // every method looked up here
};

TEST(JvmHost, AMissingOrThrowingHostGivesTheEmptyAnswer) {
  const BrokenHostCase cases[] = {
      {"missing class", "com/kestrane/hosttest/NoSuchHost"},
      {"class without the methods", "com/kestrane/hosttest/Launcher"},
      {"methods that throw", "com/kestrane/hosttest/ThrowingHost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bridge for each case starts its count of failed lookups afresh. One class takes all
    // three places, so whichever of them a call uses, it meets the fault under test.
    jnihost::JniHostBridge bridge(jnihost::HostClassNames{c.cls, c.cls, c.cls});
    // A call that answers false must leave the caller's text alone, which an empty starting value
    // could not show.
    std::string out = "untouched";
    EXPECT_FALSE(bridge.getStringByKey("VersionName", &out));
    EXPECT_FALSE(bridge.getStringByKey2("ClipBoardCopy", "x", &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(bridge.isConnectingToInternet());
    bridge.sendMsg(3);
    EXPECT_FALSE(env()->ExceptionCheck()) << "nothing left pending";
    // A lookup that failed once is not tried again on every call.
    const int failed = bridge.failedLookups();
    EXPECT_FALSE(bridge.getStringByKey("PNP", &out));
    EXPECT_EQ(bridge.failedLookups(), failed);
    // Four different methods were called above. Where none can be found each counts once, giving
    // 4, and asking getStringByKey again with another key adds nothing. ThrowingHost has the
    // methods and only the calls fail, so its count is 0.
    if (std::string(c.what) == "methods that throw") EXPECT_EQ(failed, 0);
    else EXPECT_EQ(failed, 4);
  }
}

TEST(JvmHost, ANativeThreadIsAttachedForTheCallAndDetachedAfter) {
  std::string channel, version;
  // Starts as JNI_OK, so the last check passes only if the worker really stored JNI_EDETACHED.
  jint afterCall = JNI_OK;
  std::thread worker([&] {
    channel = PlatformSupport::getSkyChannel();
    version = PlatformSupport::getAppVersionName();
    void* e = nullptr;
    afterCall = g_vm->GetEnv(&e, JNI_VERSION_1_4);
  });
  // The results are read only after the join, when the worker can no longer be writing them.
  worker.join();
  EXPECT_EQ(channel, "official");
  EXPECT_EQ(version, "9.8.7");
  EXPECT_EQ(afterCall, JNI_EDETACHED);
}

TEST(JvmHost, SecondSurfaceReloadsAndKeepsTheGame) {
  GameApp* app = GameApp::sharedApplication();
  const SceneType screen = SceneManager::getInstance()->getCurrentSceneType();
  int notices = 0;
  struct Observer : engine::Ref {} owner;
  // The callback refers to locals of this test, so it must be removed before the test returns; a
  // later notice would otherwise write to a dead stack frame.
  engine::NotificationCenter::getInstance()->addObserver(
      &owner, [&](engine::Ref*) { ++notices; }, "event_come_to_foreground");
  newSurfaceContext();
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeInit", "(II)V", 800, 480);
  EXPECT_EQ(GameApp::sharedApplication(), app) << "never a second application";
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), screen);
  EXPECT_EQ(notices, 1);
  EXPECT_GT(engine::TextureCache::getInstance()->lastReloadCount(), 0);
  // The first of the two is the surface of FirstSurfaceStartsTheOneApplication, so this test
  // relies on that one having run.
  EXPECT_EQ(androidglue::state().surfaceCreations, 2);
  engine::NotificationCenter::getInstance()->removeAllObservers(&owner);
  renderFrames(5);
}

TEST(JvmHost, TheHostShowsAndHidesTheBusyIndicator) {
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  // The arguments pass as varargs and are read by the signature string, so the two must agree; the
  // compiler does not check it.
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "isShowHud", "(Z)V", JNI_TRUE);
  EXPECT_TRUE(hud->isShowing());
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "isShowHud", "(Z)V", JNI_FALSE);
  EXPECT_FALSE(hud->isShowing());
  // The callbacks that have no effect are accepted.
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "setNoticeShowState", "(I)V", 1);
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "scheduleDilalog", "()V");
  // The VM's thread does not return into Java after a test, so local references are not freed by
  // themselves: one string serves both calls and is then deleted by hand.
  jstring s = env()->NewStringUTF("ok");
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "postNotification", "(Ljava/lang/String;)V", s);
  callStaticVoid("com.kestrane.engine.EngineActivity", "CreateAvatarRet", "(Ljava/lang/String;)V", s);
  env()->DeleteLocalRef(s);
}

TEST(JvmHost, PauseResumeAndTheEnd) {
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeOnPause", "()V");
  const int before = androidglue::state().framesRun;
  renderFrames(3);
  EXPECT_EQ(androidglue::state().framesRun, before) << "no frames while paused";
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeOnResume", "()V");
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeTouchesBegin", "(IFF)V", 0, 400.f, 240.f);
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeTouchesEnd", "(IFF)V", 0, 400.f, 240.f);
  renderFrames(3);
  EXPECT_EQ(androidglue::state().framesRun, before + 3);
  // Ends the application the tests share, so a test that needs it has to be declared before this
  // one.
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeEnd", "()V");
  EXPECT_EQ(GameApp::sharedApplication(), nullptr);
}

// Has the host's activity load the library.
bool startHost() {
  // A false answer makes runJvm give up with status 1 before any test runs.
  JNIEnv* e = env();
  jclass launcher = hostClass("com.kestrane.hosttest.Launcher");
  if (!launcher) return false;
  jmethodID create = e->GetStaticMethodID(launcher, "createActivity", "()Lcom/kestrane/tidewick/Seabrisk;");
  jobject activity = e->CallStaticObjectMethod(launcher, create);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    return false;
  }
  e->DeleteLocalRef(activity);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return runJvm({"-Dseabrisk.version=9.8.7", std::string("-Dseabrisk.resources=") + SEABRISK_RESOURCES_ROOT}, startHost,
                [] {
                  // The last test normally ends the application. If it was filtered out or stopped
                  // early, the application is ended here, while its GL context still exists.
                  if (GameApp::sharedApplication()) androidglue::shutdown();
#ifdef HAVE_EGL_CONTEXT
                  // Freed on the VM's thread, where it was in use, and not left to the destruction
                  // of statics on the first thread.
                  g_surface.reset();
#endif
                });
}
