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
#include "JniHostBridge.h"
#include "bridge/HostBridge.h"
#include "bridge/PlatformSupport.h"
#include "bridge/MyCCDevice.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Texture2D.h"
#include "frontend/ActivityIndicator.h"
#include "shell/Analytics.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace {

// Filled in by main when it creates the VM, before any test runs.
JavaVM* g_vm = nullptr;
jobject g_loader = nullptr;  // the isolated loader of the host classes
std::string g_files;

// Does not attach: the tests run on the thread that created the VM, which is attached already. On
// a thread unknown to the VM the result is null.
JNIEnv* env() {
  JNIEnv* e = nullptr;
  g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
  return e;
}

// Asks the isolated loader by dotted name, since FindClass on this thread would ask the system
// loader. The caller gets a local reference to delete, or null once the exception is printed and
// cleared.
jclass hostClass(const char* dotted) {
  JNIEnv* e = env();
  jclass loaderClass = e->FindClass("java/lang/ClassLoader");
  jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = e->NewStringUTF(dotted);
  auto cls = static_cast<jclass>(e->CallObjectMethod(g_loader, loadClass, name));
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(loaderClass);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    return nullptr;
  }
  return cls;
}

// The arguments pass unchecked, so they must match sig in number and type; a float is promoted to
// double, which is what the V form reads. A failed ASSERT leaves only this helper, and the calling
// test carries on.
void callStaticVoid(const char* cls, const char* name, const char* sig, ...) {
  JNIEnv* e = env();
  jclass c = hostClass(cls);
  ASSERT_NE(c, nullptr) << cls;
  jmethodID m = e->GetStaticMethodID(c, name, sig);
  ASSERT_NE(m, nullptr) << name;
  va_list args;
  va_start(args, sig);
  e->CallStaticVoidMethodV(c, m, args);
  va_end(args);
  ASSERT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(c);
}

// Calls a static Java method that takes nothing and returns text. Both a null answer and an
// exception come back as "(null)", so a failed comparison prints something readable.
std::string staticText(const char* cls, const char* name) {
  JNIEnv* e = env();
  jclass c = hostClass(cls);
  jmethodID m = e->GetStaticMethodID(c, name, "()Ljava/lang/String;");
  auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    s = nullptr;
  }
  std::string out = s ? jnihost::toStdString(e, s) : "(null)";
  if (s) e->DeleteLocalRef(s);
  e->DeleteLocalRef(c);
  return out;
}

// Goes through the Java method rather than androidglue::renderFrame, so every frame also crosses
// the JNI entry point.
void renderFrames(int n) {
  for (int i = 0; i < n; ++i) callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeRender", "()V");
}

// The tests run in declaration order on the VM's own thread and share one application.
TEST(JvmHost, LoadingTheLibraryAnswersJni14AndKeepsTheHostLoader) {
  // JNI packs its version with the major number in the high 16 bits and the minor in the low 16,
  // so this is 1.4.
  EXPECT_EQ(androidglue::state().jniVersion, 0x00010004);
  EXPECT_TRUE(androidglue::state().hostLoaderCached);
  EXPECT_EQ(Analytics::getInstance()->hostClass(), "com/kestrane/tidewick/Seabrisk");
  EXPECT_EQ(androidglue::state().resourceRoot, SEABRISK_RESOURCES_ROOT);
  EXPECT_EQ(androidglue::state().writablePath, g_files + "/");
  EXPECT_EQ(GameApp::sharedApplication(), nullptr) << "no application before the surface";
}

// Later tests use the application, renderer and bridge that this surface creates, so they depend
// on it having run.
TEST(JvmHost, FirstSurfaceStartsTheOneApplication) {
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeInit", "(II)V", 800, 480);
  ASSERT_NE(GameApp::sharedApplication(), nullptr);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kFirstLoading);
  renderFrames(40);
  // No frame ran before this test and the first surface started the animation, so all 40 calls
  // count.
  EXPECT_EQ(androidglue::state().framesRun, 40);
  EXPECT_GT(engine::TextureCache::getInstance()->count(), 0u) << "the first loading loads pictures";
}

TEST(JvmHost, BridgeCallsReachTheJavaHost) {
  // The same version that main hands to the VM as the seabrisk.version property.
  EXPECT_EQ(PlatformSupport::getAppVersionName(), "9.8.7");
  const std::string id = PlatformSupport::getUniId();
  // The value cannot be known beforehand, so its form is checked, 32 lowercase hex digits, and
  // then that a second call repeats it.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(PlatformSupport::getUniId(), id) << "the same id on every call";
  EXPECT_EQ(PlatformSupport::getSkyChannel(), "official");
  EXPECT_TRUE(PlatformSupport::checkInternetConnection());

  // Part of this text lies outside ASCII, so it matches only if its UTF-8 bytes survive the way
  // into Java and back.
  PlatformSupport::clipBoardCopy("客服QQ：800012345");
  EXPECT_EQ(staticText("android.content.ClipboardManager", "lastText"), "客服QQ：800012345");
  PlatformSupport::phoneCallNumber("4008001234");
  // Android's own Intent has no lastStarted: the android classes on the host's jars record what
  // they were given, here the action and the address with a space between.
  EXPECT_EQ(staticText("android.content.Intent", "lastStarted"), "android.intent.action.DIAL tel:4008001234");
  MyCCDevice::sharedDevice()->OpenUrlByBrowserView("https://download.example.org/seabrisk");
  EXPECT_EQ(staticText("android.content.Intent", "lastStarted"),
            "android.intent.action.VIEW https://download.example.org/seabrisk");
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
    // One class name fills all three slots, so every method is looked up in the same broken host.
    // The bridge is separate from the game's, so its cache starts empty and its failure count at
    // 0.
    jnihost::JniHostBridge bridge(jnihost::HostClassNames{c.cls, c.cls, c.cls});
    std::string out = "untouched";
    EXPECT_FALSE(bridge.getStringByKey("VersionName", &out));
    EXPECT_FALSE(bridge.getStringByKey2("ClipBoardCopy", "x", &out));
    // Holds for both calls above, since the bridge writes to out only when it has text.
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(bridge.isConnectingToInternet());
    bridge.sendMsg(3);
    EXPECT_FALSE(env()->ExceptionCheck()) << "nothing left pending";
    // A lookup that failed once is not tried again on every call.
    const int failed = bridge.failedLookups();
    // A different key but the same Java method: the cache goes by class, name and signature, so
    // this call finds the stored entry and looks nothing up.
    EXPECT_FALSE(bridge.getStringByKey("PNP", &out));
    EXPECT_EQ(bridge.failedLookups(), failed);
    // The throwing host has all four methods, so its lookups succeed and only the calls fail,
    // giving 0. In the other two cases getStringByKey, getStringByKey2, isConnectingToInternet and
    // sendMsg each miss once, giving 4.
    if (std::string(c.what) == "methods that throw") EXPECT_EQ(failed, 0);
    else EXPECT_EQ(failed, 4);
  }
}

TEST(JvmHost, ANativeThreadIsAttachedForTheCallAndDetachedAfter) {
  std::string channel, version;
  jint afterCall = JNI_OK;
  // The VM does not know this thread, so every bridge call made on it has to attach first.
  std::thread worker([&] {
    channel = PlatformSupport::getSkyChannel();
    version = PlatformSupport::getAppVersionName();
    void* e = nullptr;
    // Asks the VM directly, without a ScopedEnv that would attach the thread again and hide the
    // answer.
    afterCall = g_vm->GetEnv(&e, JNI_VERSION_1_4);
  });
  // The worker only stores its results; they are read after the join, when nothing writes to them
  // any more.
  worker.join();
  EXPECT_EQ(channel, "official");
  EXPECT_EQ(version, "9.8.7");
  EXPECT_EQ(afterCall, JNI_EDETACHED);
}

// Repeats nativeInit with the application alive. The game must keep its application and its
// screen, while the textures are loaded again and the return to the foreground is announced once.
TEST(JvmHost, SecondSurfaceReloadsAndKeepsTheGame) {
  GameApp* app = GameApp::sharedApplication();
  const SceneType screen = SceneManager::getInstance()->getCurrentSceneType();
  int notices = 0;
  // Gives the observer an owner of its own, so removal by owner touches no other observer.
  struct Observer : engine::Ref {} owner;
  engine::NotificationCenter::getInstance()->addObserver(
      &owner, [&](engine::Ref*) { ++notices; }, "event_come_to_foreground");
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeInit", "(II)V", 800, 480);
  EXPECT_EQ(GameApp::sharedApplication(), app) << "never a second application";
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), screen);
  EXPECT_EQ(notices, 1);
  EXPECT_GT(engine::TextureCache::getInstance()->lastReloadCount(), 0);
  // One from the first surface test and one from here, so the count depends on both having run.
  EXPECT_EQ(androidglue::state().surfaceCreations, 2);
  // The callback refers to the local counter, so it has to be gone before this function returns.
  engine::NotificationCenter::getInstance()->removeAllObservers(&owner);
  renderFrames(5);
}

TEST(JvmHost, TheHostShowsAndHidesTheBusyIndicator) {
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "isShowHud", "(Z)V", JNI_TRUE);
  EXPECT_TRUE(hud->isShowing());
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "isShowHud", "(Z)V", JNI_FALSE);
  EXPECT_FALSE(hud->isShowing());
  // The callbacks that have no effect are accepted.
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "setNoticeShowState", "(I)V", 1);
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "scheduleDilalog", "()V");
  // One string serves both calls and is then released by hand: this thread does not return to
  // Java, which is when local references would be freed for it.
  jstring s = env()->NewStringUTF("ok");
  callStaticVoid("com.kestrane.tidewick.util.CommonJNITool", "postNotification", "(Ljava/lang/String;)V", s);
  callStaticVoid("com.kestrane.engine.EngineActivity", "CreateAvatarRet", "(Ljava/lang/String;)V", s);
  env()->DeleteLocalRef(s);
}

// Has to stay the last test, because nativeEnd destroys the application that the others share.
TEST(JvmHost, PauseResumeAndTheEnd) {
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeOnPause", "()V");
  const int before = androidglue::state().framesRun;
  // The calls still reach the native side, but the stopped animation makes renderFrame return
  // before it counts.
  renderFrames(3);
  EXPECT_EQ(androidglue::state().framesRun, before) << "no frames while paused";
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeOnResume", "()V");
  // A tap in the middle of the 800 by 480 surface. Its effect is not checked, only that neither
  // call leaves an exception.
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeTouchesBegin", "(IFF)V", 0, 400.f, 240.f);
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeTouchesEnd", "(IFF)V", 0, 400.f, 240.f);
  renderFrames(3);
  // The three paused calls added nothing, so only the three after resuming show up.
  EXPECT_EQ(androidglue::state().framesRun, before + 3);
  callStaticVoid("com.kestrane.engine.EngineRenderer", "nativeEnd", "()V");
  EXPECT_EQ(GameApp::sharedApplication(), nullptr);
}

// Builds the isolated loader and has the host's activity load the library.
bool startHost() {
  JNIEnv* e = env();
  jclass urlClass = e->FindClass("java/net/URL");
  jmethodID urlCtor = e->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  std::string jars = HOST_JARS;
  std::vector<std::string> paths;
  // Splits the list at its colons. For "a.jar:b.jar", 11 characters long, start 0 gives "a.jar",
  // start 6 gives "b.jar", and start 12 ends the loop.
  for (size_t start = 0; start <= jars.size();) {
    size_t colon = jars.find(':', start);
    if (colon == std::string::npos) colon = jars.size();
    paths.push_back(jars.substr(start, colon - start));
    start = colon + 1;
  }
  jobjectArray urls = e->NewObjectArray(static_cast<jsize>(paths.size()), urlClass, nullptr);
  for (size_t i = 0; i < paths.size(); ++i) {
    // URLClassLoader reads an address that ends in a slash as a directory and any other as a jar,
    // so these paths must name jar files.
    jstring spec = e->NewStringUTF(("file:" + paths[i]).c_str());
    jobject url = e->NewObject(urlClass, urlCtor, spec);
    if (e->ExceptionCheck()) {
      e->ExceptionDescribe();
      return false;
    }
    e->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
    // Released on each turn so that local references do not pile up with the number of jars.
    e->DeleteLocalRef(url);
    e->DeleteLocalRef(spec);
  }
  jclass loaderClass = e->FindClass("java/net/URLClassLoader");
  jmethodID loaderCtor = e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
  // The platform loader as parent: the system class path is not visible through it.
  jclass clClass = e->FindClass("java/lang/ClassLoader");
  jmethodID platform = e->GetStaticMethodID(clClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
  jobject parent = e->CallStaticObjectMethod(clClass, platform);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    return false;
  }
  jobject loader = e->NewObject(loaderClass, loaderCtor, urls, parent);
  if (e->ExceptionCheck() || !loader) {
    e->ExceptionDescribe();
    return false;
  }
  // Must be set before the next line, since hostClass loads through it. It is global because the
  // tests use it long after this function; main deletes it.
  g_loader = e->NewGlobalRef(loader);
  jclass launcher = hostClass("com.kestrane.hosttest.Launcher");
  if (!launcher) return false;
  jmethodID create = e->GetStaticMethodID(launcher, "createActivity", "()Lcom/kestrane/tidewick/Seabrisk;");
  // The library is loaded by a class of the isolated loader, so FindClass inside JNI_OnLoad
  // searches that loader and finds the host's classes.
  jobject activity = e->CallStaticObjectMethod(launcher, create);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    return false;
  }
  e->DeleteLocalRef(activity);
  return true;
}

}  // namespace

// Prepares a temporary directory with its own settings, runs the VM and all tests on a second
// thread, then removes the directory and returns the tests' status.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // mkdtemp writes the chosen name over the six X's, so this has to be a writable array, and dir
  // points into it.
  char tmpl[] = "/tmp/seabrisk-jvm-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  g_files = dir;
  // The game's settings name a port nothing listens on: a server someone runs on the default
  // port must not answer this test.
  std::filesystem::create_directories(g_files + "/config/seabrisk");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the game can read it.
  std::ofstream(g_files + "/config/seabrisk/settings.conf")
      << "[Server]\nSERVER_URL = http://127.0.0.1:1/\nRESOURCE_URL = http://127.0.0.1:1/img/\n";
  // Set while the process has only this thread of ours, as changing the environment while others
  // read it is not thread-safe.
  setenv("XDG_CONFIG_HOME", (g_files + "/config").c_str(), 1);
  // Stays 1 when the VM or the host fails to start, so a run without tests does not pass.
  int status = 1;
  // The JVM is made on a thread of its own: the process's first thread is not one it likes.
  std::thread vmThread([&] {
    // The options below hold only pointers, so these strings have to live until JNI_CreateJavaVM
    // returns.
    std::string filesOpt = "-Dseabrisk.files=" + g_files;
    std::string nativeOpt = std::string("-Dseabrisk.native=") + GLUE_LIBRARY;
    std::string resOpt = std::string("-Dseabrisk.resources=") + SEABRISK_RESOURCES_ROOT;
    JavaVMOption options[] = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Djava.class.path="), nullptr},
        {const_cast<char*>("-Dseabrisk.version=9.8.7"), nullptr},
        {const_cast<char*>(filesOpt.c_str()), nullptr},
        {const_cast<char*>(nativeOpt.c_str()), nullptr},
        {const_cast<char*>(resOpt.c_str()), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    // Makes the VM refuse to start on an option it does not recognize instead of dropping it.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
      std::fprintf(stderr, "cannot create a JVM\n");
      return;
    }
    if (!startHost()) {
      std::fprintf(stderr, "the host classes did not start\n");
      return;
    }
    status = RUN_ALL_TESTS();
    // The last test normally does this through nativeEnd; this covers a run where it was filtered
    // out or stopped early.
    if (GameApp::sharedApplication()) androidglue::shutdown();
    // Has to come before the VM is destroyed, while e is still valid.
    e->DeleteGlobalRef(g_loader);
    // DestroyJavaVM waits for every non-daemon thread; the game's workers are gone by now.
    g_vm->DestroyJavaVM();
  });
  vmThread.join();
  std::string rm = "rm -rf '" + g_files + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", g_files.c_str());
  return status;
}
