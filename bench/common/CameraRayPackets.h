// The camera rays of a frame as the renderers make them: row by row, four
// pixels to a packet, in Embree 3's 4-wide layout, for the benchmarks that
// time bare Embree on the same rays. Include after the kernel headers.
#pragma once

#include <cmath>
#include <vector>

#include "cameras/Camera.h"
#include "core/simd/simd.h"

inline std::vector<RTCRayHit4> cameraRays(void* camera, int width, int height)
{
	using namespace zelvin::sse2;
	Camera* c = static_cast<Camera*>(camera);
	std::vector<RTCRayHit4> packets;
	packets.reserve(size_t(width / 4) * height);
	for (int y = 0; y < height; ++y)
	{
		for (int x = 0; x < width; x += 4)
		{
			zelvin::sse2::RTCRay ray;
			Camera__setRayDefaults(ray, vbool(true));
			const vfloat px = (toFloat(vint(x) + vint::laneIndex()) + vfloat(0.5f)) * vfloat(1.0f / float(width));
			c->ray(c, ray, vvec2f(px, vfloat((float(y) + 0.5f) / float(height))), vvec2f(vfloat(0.0f), vfloat(0.0f)), vbool(true));
			RTCRayHit4 p;
			for (int k = 0; k < 4; ++k)
			{
				p.ray.org_x[k] = ray.org.x[k], p.ray.org_y[k] = ray.org.y[k], p.ray.org_z[k] = ray.org.z[k];
				p.ray.dir_x[k] = ray.dir.x[k], p.ray.dir_y[k] = ray.dir.y[k], p.ray.dir_z[k] = ray.dir.z[k];
				p.ray.tnear[k] = 0.0f, p.ray.tfar[k] = INFINITY, p.ray.time[k] = 0.0f;
				p.ray.mask[k] = 0xffffffffu, p.ray.id[k] = unsigned(k), p.ray.flags[k] = 0;
				p.hit.geomID[k] = RTC_INVALID_GEOMETRY_ID;
			}
			packets.push_back(p);
		}
	}
	return packets;
}
