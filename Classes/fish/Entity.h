// Base of the game's fish records; carries nothing of its own.
#pragma once
#include "engine/base/Ref.h"

class Entity : public engine::Ref {
 public:
  Entity() = default;
  Entity(const Entity&) : engine::Ref() {}
  Entity& operator=(const Entity&) { return *this; }
  ~Entity() override = default;
};
