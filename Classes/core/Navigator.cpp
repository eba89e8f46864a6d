/*
 * Keeps one unowned pointer to the installed navigator and forwards requests to it; whoever
 * installs it must keep it alive.
 */
#include "core/Navigator.h"

namespace {
Navigator* installed = nullptr;
}

Navigator* Navigator::current() { return installed; }
void Navigator::install(Navigator* navigator) { installed = navigator; }

void Navigator::go(SceneType type) {
  if (installed) installed->setCurrentSceneType(type);
}

engine::Layer* Navigator::sceneSelectLayer() { return installed ? installed->getSceneSelectLayer() : nullptr; }
