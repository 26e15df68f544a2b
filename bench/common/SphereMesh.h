// A UV sphere of radius 1 about the origin, as the kernels take meshes:
// 4-float vertices and 4-int triangles (2 * segments * (rings - 1) of them).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

inline void sphereMesh(int rings, int segments, std::vector<float>& positions, std::vector<int32_t>& triangles)
{
	for (int i = 0; i <= rings; ++i)
	{
		const float theta = float(M_PI) * float(i) / rings;
		for (int j = 0; j < segments; ++j)
		{
			const float phi = 2.0f * float(M_PI) * float(j) / segments;
			positions.insert(positions.end(), {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi), 0.0f});
		}
	}
	for (int i = 1; i <= rings; ++i)
	{
		for (int j = 0; j < segments; ++j)
		{
			const int next = (j + 1) % segments, cur = i * segments, prev = (i - 1) * segments;
			if (i >= 2) triangles.insert(triangles.end(), {cur + j, prev + j, prev + next, 0});
			if (i < rings) triangles.insert(triangles.end(), {cur + next, cur + j, prev + next, 0});
		}
	}
}
