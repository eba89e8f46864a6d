// The holder through which the game layers reach the play scene and so each other.
#pragma once

class Game_Scene;

class Global {
 public:
  Game_Scene* gameScene = nullptr;  // the running play scene, null outside a play
};
