#pragma once
// The host's side of the kernel call-backs in the test programs (defined
// once, in the SSE2 build's object of HostCallbacks.cpp).

extern "C" {
extern int g_serverID;
extern int g_serverCount;
void RenderSyncInit();
void RenderFinishFrame();
bool RenderCheckFinish();
}

namespace zelvin {
namespace testing_host {
// Answers DynamicSceneGetInstance(handle, kind, id); null: nothing found.
typedef void* (*LookUp)(void* handle, int kind, int id);
extern LookUp lookUp;

// Sets the server globals for a scope.
class Servers {
public:
  Servers(int id, int count) : id_(g_serverID), count_(g_serverCount) {
    g_serverID = id;
    g_serverCount = count;
  }
  ~Servers() {
    g_serverID = id_;
    g_serverCount = count_;
  }
  Servers(const Servers&) = delete;
  Servers& operator=(const Servers&) = delete;

private:
  int id_, count_;
};
} // namespace testing_host
} // namespace zelvin
