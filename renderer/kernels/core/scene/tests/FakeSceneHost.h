#pragma once
// The host side of the dynamic scene's look-ups, for the tests: the kernel
// objects DynamicSceneGetInstance answers with, by kind and id, and a log
// of the material updates the scene hands back.

#include <map>
#include <utility>
#include <vector>

struct FakeSceneHost {
  std::map<int, void*> scenes;    // kind 0: the kernel scene placed as instance id
  std::map<int, void*> instances; // kind 1: the Instance of geometry id
  std::vector<std::pair<int, void*>> materialUpdates;
};
