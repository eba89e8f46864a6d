#include "WebHostBridge.h"

#include <emscripten.h>

#include <cstdio>

namespace {

// The opened page is not handed the game's page (its opener is cut). Not "noopener" in the
// features: with it the browser answers null even when the tab opened, and a blocked pop-up
// could not be told apart.
EM_JS(int, web_open_tab, (const char* url), {
  var w = window.open(UTF8ToString(url), "_blank");
  if (!w) return 0;
  try { w.opener = null; } catch (e) {}
  return 1;
});

// The asynchronous clipboard needs a secure page (127.0.0.1 counts) and usually a tap just
// before; where it is refused the copy is only noted.
EM_JS(int, web_copy_text, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
    console.log("[host] clipboard refused: " + e);
  });
  return 1;
});

EM_JS(int, web_online, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

WebHostBridge::WebHostBridge(const std::string& dataDir) : files_(dataDir, "web") {
  urlOpener = [](const std::string& url) { return web_open_tab(url.c_str()) != 0; };
  clipboardWriter = [](const std::string& text) { return web_copy_text(text.c_str()) != 0; };
  log = [](const std::string& line) { std::fprintf(stderr, "[host] %s\n", line.c_str()); };
  files_.log = [this](const std::string& line) {
    if (log) log(line);
  };
}

bool WebHostBridge::getStringByKey(const std::string& key, std::string* out) {
  return files_.getStringByKey(key, out);
}

bool WebHostBridge::getStringByKey2(const std::string& key, const std::string& arg, std::string* out) {
  out->clear();
  if (key == "ClipBoardCopy") {
    if (!clipboardWriter || !clipboardWriter(arg)) log("clipboard unavailable");
  } else if (key == "PhoneCallNumber") {
    log("a phone call is not made from a browser");
  } else if (key == "openurlbybrowserview") {
    if (!DesktopHostBridge::isWebUrl(arg)) {
      log("refused to open a link that is not http or https");
      return true;
    }
    if (!urlOpener || !urlOpener(arg)) log("could not open " + arg + " (pop-ups blocked?)");
  } else {
    return false;
  }
  return true;
}

bool WebHostBridge::isConnectingToInternet() { return web_online() != 0; }

void WebHostBridge::sendMsg(int what) {
  if (what == 3) log("notice view closed");
}
