// The cameras' entries in the device's kernel table: the camera bridges'
// creators and updaters, the camera navigation of the device and the
// multi-camera operations. Built once, outside the two kernel builds; the
// entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, PinHoleCamera__new);
  ZELVIN_REGISTER_ENTRY(t, PinHoleCamera__Update);
  ZELVIN_REGISTER_ENTRY(t, SphericalCamera__new);
  ZELVIN_REGISTER_ENTRY(t, SphericalCamera__Update);
  ZELVIN_REGISTER_ENTRY(t, ParallelCamera__new);
  ZELVIN_REGISTER_ENTRY(t, ParallelCamera__Update);
  ZELVIN_REGISTER_ENTRY(t, BakingCamera__new);
  ZELVIN_REGISTER_ENTRY(t, BakingCamera__Update);

  ZELVIN_REGISTER_ENTRY(t, CameraPan);
  ZELVIN_REGISTER_ENTRY(t, CameraRotate);
  ZELVIN_REGISTER_ENTRY(t, CameraDolly);
  ZELVIN_REGISTER_ENTRY(t, CameraRoll);
  ZELVIN_REGISTER_ENTRY(t, CameraDecreaseRadius);
  ZELVIN_REGISTER_ENTRY(t, CameraIncreaseRadius);
  ZELVIN_REGISTER_ENTRY(t, CameraUpdateParams);
  ZELVIN_REGISTER_ENTRY(t, CameraGetParameters);

  ZELVIN_REGISTER_ENTRY(t, MultiCamera__new);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__addCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__getCount);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__removeCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__swapCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__selectCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__moveCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__resizeCamera);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__setFirstCameraSize);
  ZELVIN_REGISTER_ENTRY(t, MultiCamera__resizeAllCameras);
});

}  // namespace
