#pragma once

// Live-link frames as the desktop host writes them: a little-endian int32
// L (the bytes after it), the int32 command id, then the payload.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarel_link {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t MoveId = 1;
constexpr std::int32_t RotateId = 2;
constexpr std::int32_t TransformId = 101;
constexpr std::int32_t HideShowId = 102;
constexpr std::int32_t DisableKeysId = 103;
constexpr std::size_t GuidSize = 36;

// A 4x4 matrix as the scene file orders it: m00, m01, ... m33 (translation in m03, m13, m23).
using Matrix = std::array<double, 16>;
Matrix translationMatrix(double x, double y, double z);

struct TransformRecord {
  std::string guid;
  Matrix matrix;
};

void appendInt32(Bytes& out, std::int32_t value);
void appendFloat(Bytes& out, float value);
void appendDouble(Bytes& out, double value);
// The GUID's bytes, NUL-padded to 36; a longer GUID is cut to 36.
void appendGuid(Bytes& out, const std::string& guid);

// L = 4 + payload size.
Bytes frame(std::int32_t id, const Bytes& payload);
Bytes moveFrame(float x, float y, float z);
Bytes rotateFrame(float pitch, float yaw);
Bytes transformFrame(const std::vector<TransformRecord>& records);
Bytes hideShowFrame(const std::string& guid, bool hide);
Bytes disableKeysFrame(const std::vector<std::int32_t>& codes);

} // namespace quarel_link
