/*
 * Builds the wrapper scene through the engine's shared create-and-init helper.
 */
#include "shell/CommonScene.h"

CommonScene* CommonScene::create() { return engine::createAndInit<CommonScene>(); }
